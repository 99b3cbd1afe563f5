#pragma once

#include <QGroupBox>

namespace orvelo {

// A group box drawn as a light panel: the palette's window colour inside a thin dark border
// with rounded corners, the caption inside the frame at its top left. Painted here rather
// than by a style sheet: a style sheet makes Qt style the panel's every child through its
// style-sheet engine, which costs the controller half a megabyte.
class PanelBox : public QGroupBox {
    Q_OBJECT
public:
    explicit PanelBox(const QString &title, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeContents();
    QRect captionRect() const;
};

} // namespace orvelo
