// The yardstick of the benchmarks: a Qt Widgets program with one empty window.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("orvelo_minimal"));
    window.show();
    return QApplication::exec();
}
