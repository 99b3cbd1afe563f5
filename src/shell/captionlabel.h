#pragma once

#include <QLabel>

namespace orvelo {

// A label whose caption change raises Change() synchronously, before the assigning
// code goes on; the set-point logic relies on that nesting.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QString caption() const { return text(); }
    void setCaption(const QString &caption) {
        if (caption == text())
            return;
        setText(caption);
        emit Change();
    }

signals:
    void Change();
};

} // namespace orvelo
