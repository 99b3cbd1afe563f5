#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// What a message box showed before the test closed it.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Closes the next application-modal message box (opened by a blocking exec() in the code
// under test) and records what it showed.
inline void closeNextModalBox(SeenBox *seen) {
    QTimer::singleShot(0, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            closeNextModalBox(seen); // not up yet: look again on the next turn
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        box->accept();
    });
}

// A non-blocking message box that is open now, if any, by its text.
inline QMessageBox *openBoxWithText(const QString &text) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible() && box->text().contains(text))
            return box;
    }
    return nullptr;
}

inline int countBoxesWithText(const QString &text) {
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        n += box && box->isVisible() && box->text().contains(text);
    }
    return n;
}
