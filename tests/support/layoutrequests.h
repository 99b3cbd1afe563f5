#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QStringList>
#include <QWidget>

// The layout requests that reach these windows themselves, as their class names, from now on
// until destroyed: each one lays its whole window out again.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(QList<QWidget *> windows) : m_windows(std::move(windows)) {
        qApp->installEventFilter(this);
    }
    ~LayoutRequests() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::LayoutRequest && m_windows.contains(watched))
            seen.append(QString::fromLatin1(watched->metaObject()->className()));
        return false;
    }

private:
    QList<QWidget *> m_windows;
};
