#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

// Closes the next application-modal message box (opened by a blocking exec() in the code
// under test) and keeps what it showed. It looks on each turn of the event loop, for a few
// seconds at most, and stops when destroyed: declared in the test function, it cannot
// outlive its test.
class ModalBoxCloser : public QObject {
public:
    explicit ModalBoxCloser(int giveUpMs = 5000) : m_giveUpMs(giveUpMs) {
        m_poll.setInterval(0);
        connect(&m_poll, &QTimer::timeout, this, &ModalBoxCloser::look);
    }

    void arm() {
        m_since.start();
        m_poll.start();
    }

    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

private:
    void look() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (m_since.elapsed() > m_giveUpMs)
                m_poll.stop();
            return;
        }
        m_poll.stop();
        shown = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    }

    QTimer m_poll;
    QElapsedTimer m_since;
    int m_giveUpMs;
};

// The message boxes on screen now; with a name, only those of that object name.
inline QList<QMessageBox *> openBoxes(const QString &name = {}) {
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible() && (name.isEmpty() || box->objectName() == name))
            boxes.append(box);
    }
    return boxes;
}

// The open message box of that object name, if any.
inline QMessageBox *openBox(const QString &name) {
    return openBoxes(name).value(0);
}

// The open message boxes whose text contains this.
inline QList<QMessageBox *> openBoxesWithText(const QString &text) {
    QList<QMessageBox *> boxes = openBoxes();
    boxes.removeIf([&](QMessageBox *box) { return !box->text().contains(text); });
    return boxes;
}

inline QMessageBox *openBoxWithText(const QString &text) {
    return openBoxesWithText(text).value(0);
}

inline qsizetype countBoxesWithText(const QString &text) {
    return openBoxesWithText(text).size();
}
