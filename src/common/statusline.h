#pragma once

#include <QLabel>

namespace orvelo {

// One line of status text that never widens its window: where the line is too short for
// the text, the text is cut in the middle, as both ends carry the meaning (which port;
// what happens next), and the whole text is in the tooltip. The text can be selected with
// the mouse (to copy a path or a reason).
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);

    // The whole text; text() is the part shown.
    QString status() const { return m_status; }
    void setStatus(const QString &status);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fit();

    QString m_status;
};

// A status line's place in a layout. A label in a layout asks its window for a whole new
// layout at every new text, and a line whose text changes each second (a sensor's reading)
// would lay its window out each second. Held in this box, the line's new text reaches the box
// alone, which passes a change on only when the line's height changed. The box takes the
// line's size policy and size hints, so the window looks as with the line itself.
class StatusLineBox : public QWidget {
    Q_OBJECT
public:
    explicit StatusLineBox(StatusLine *line, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    StatusLine *m_line;
    mutable int m_height; // the line's height as the layout was last told
};

} // namespace orvelo
