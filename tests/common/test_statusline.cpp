// The status line becomes selectable at the first press only (until then it is drawn without
// a text document, which is cheaper): it must look the same before and after, and the first
// drag must already select and take the focus for copying. In its box a new text lays nothing
// out, and a new height still reaches the window.
#include "common/statusline.h"
#include "support/layoutrequests.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace orvelo;

namespace {

// A window with the line at the bottom, below a field that has the focus.
struct Window {
    QWidget widget;
    QLineEdit *field = new QLineEdit(&widget);
    StatusLine *line = new StatusLine(&widget);

    explicit Window(const QString &status) {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(field);
        layout->addWidget(line);
        line->setStatus(status);
        widget.resize(520, 80);
        widget.show();
        field->setFocus();
    }
};

} // namespace

class TestStatusLine : public QObject {
    Q_OBJECT
private slots:
    void looksTheSameOnceSelectable_data() {
        QTest::addColumn<QString>("status");
        QTest::newRow("port") << QStringLiteral(
            "Puerto serie 1 (/dev/ttyUSB0): abierto, 9600 bit/s — último valor hace 3 s");
        QTest::newRow("broker") << QStringLiteral(
            "Broker MQTT: no se usa, un ajuste no es válido — ningún valor recibido");
        QTest::newRow("cut in the middle")
            << QStringLiteral("Puerto serie 1 (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_"
                              "A50285BI-if00-port0): no se puede abrir, se reintenta cada 5 s "
                              "— ningún valor recibido");
    }

    void looksTheSameOnceSelectable() {
        QFETCH(QString, status);
        Window w(status);
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        const QSize hint = w.line->sizeHint();
        const QRect geometry = w.line->geometry();
        const QImage before = w.line->grab().toImage();
        QTest::mouseClick(w.line, Qt::LeftButton, {}, QPoint(10, w.line->height() / 2));
        QCOMPARE(w.line->sizeHint(), hint);
        QCOMPARE(w.line->geometry(), geometry);
        QVERIFY(w.line->grab().toImage() == before);
    }

    void firstDragSelectsAndTakesTheFocus() {
        Window w(QStringLiteral("Puerto serie 1 (/dev/ttyUSB0): abierto — ningún valor"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        QTRY_VERIFY(w.field->hasFocus());
        const int y = w.line->height() / 2;
        QTest::mousePress(w.line, Qt::LeftButton, {}, QPoint(4, y));
        QTest::mouseMove(w.line, QPoint(w.line->width() - 4, y));
        QTest::mouseRelease(w.line, Qt::LeftButton, {}, QPoint(w.line->width() - 4, y));
        QVERIFY(w.line->hasSelectedText());
        QVERIFY(w.line->selectedText().contains(QStringLiteral("/dev/ttyUSB0")));
        QVERIFY(w.line->hasFocus());
    }

    void boxedLineTakesNewTextsWithoutLayout() {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        auto *line = new StatusLine;
        line->setStatus(QStringLiteral("Sensor simulado: 21.5 °C"));
        layout->addWidget(field);
        layout->addWidget(new StatusLineBox(line, &window));
        layout->addStretch(); // the line as tall as it asks to be
        window.resize(520, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(line->geometry(), line->parentWidget()->rect());
        QCOMPARE(line->parentWidget()->width(), field->width());
        QCOMPARE(line->height(), line->sizeHint().height());

        LayoutRequests requests({&window});
        for (const QString &status : {QStringLiteral("Sensor simulado: -100.0 °C"),
                                      QStringLiteral("Sensor simulado: 1.9 °C"),
                                      QStringLiteral("Falla del sensor simulado: sin lectura. "
                                                     "Salida en 0.")}) {
            line->setStatus(status);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(line->text(), status);
        }
        QCOMPARE(requests.seen, QStringList());

        // A larger font: the line's box and the window make room for it.
        QFont larger = line->font();
        larger.setPointSize(larger.pointSize() * 2);
        line->setFont(larger);
        QTRY_COMPARE(line->height(), line->sizeHint().height());
        QVERIFY(!requests.seen.isEmpty());
    }
};

QTEST_MAIN(TestStatusLine)
#include "test_statusline.moc"
