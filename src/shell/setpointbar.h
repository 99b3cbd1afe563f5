#pragma once

#include <QScrollBar>

namespace orvelo {

// A set point's scroll bar. The keyboard moves it as a click does: the arrows one position,
// Page Up and Page Down the large change, Home and End to the ends; the change handling is the
// same as for any move. With the focus (reached from the keyboard) it is framed, since the
// platform's style draws no focus on a scroll bar; without it, it looks as a plain bar.
class SetPointBar : public QScrollBar {
    Q_OBJECT
public:
    explicit SetPointBar(QWidget *parent = nullptr);

    // The set point the position stands for, in °C.
    int celsius() const;
    // Moves to the position nearest to `celsius` (within the scale), as an operator's move.
    void setCelsius(double celsius);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvelo
