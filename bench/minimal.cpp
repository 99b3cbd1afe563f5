// The yardstick of the benchmarks: a Qt Widgets program with one empty window.
// With --tick the window instead shows a number that counts the seconds: the least that a
// display updated once a second can do, as a yardstick for CPU time.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("orvelo_minimal"));
    if (QCoreApplication::arguments().contains(QStringLiteral("--tick"))) {
        auto *count = new QLabel(QStringLiteral("0"), &window);
        count->setFixedWidth(100);
        auto *timer = new QTimer(&window);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, count, [count, seconds = 0]() mutable {
            count->setText(QString::number(++seconds));
        });
        timer->start(1000);
    }
    window.show();
    return QApplication::exec();
}
