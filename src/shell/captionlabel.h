#pragma once

#include <QAccessible>
#include <QLabel>

namespace orvelo {

// A label whose caption change raises Change() synchronously, before the assigning
// code goes on; the set-point logic relies on that nesting. A screen reader reads the caption
// as the label's text (its name says what the value is) and hears of each change.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QString caption() const { return text(); }
    void setCaption(const QString &caption) {
        if (caption == text())
            return;
        const QString before = text();
        setText(caption);
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent event(this, 0, before.trimmed(), caption.trimmed());
            QAccessible::updateAccessibility(&event);
        }
        emit Change();
    }

signals:
    void Change();
};

} // namespace orvelo
