#pragma once

#include "common/focusframe.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace orvelo {

// A picture (or a caption) that acts as a button: clicked, or Space or Enter while it has the
// focus, which it takes from the keyboard only.
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    explicit ClickableImage(QWidget *parent = nullptr) : QLabel(parent) {
        setFocusPolicy(Qt::TabFocus);
    }
    explicit ClickableImage(const QString &text, QWidget *parent = nullptr) : QLabel(text, parent) {
        setFocusPolicy(Qt::TabFocus);
    }

    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
        QLabel::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        const int key = event->key();
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                emit clicked();
                return;
            }
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *event) override {
        QLabel::paintEvent(event);
        drawKeyboardFocus(this);
    }
};

} // namespace orvelo
