// What a screen reader finds in the real talvor's control window, read through AT-SPI (the
// accessibility bus of a D-Bus session of the test's own) by a small pyatspi script: every
// control named, the set points as sliders in °C, the reading and the status lines as text, the
// chart described with its last value and the band; and a set point moved through AT-SPI goes
// by the same rules as a move of the bar.
#include "common/settings.h"
#include "support/controllersettings.h"
#include "support/dbussession.h"
#include "support/ptypair.h"
#include "support/xserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvelo;

namespace {

constexpr int kWait = 30000;

const QString kMaxBar = QStringLiteral("Set Point Temperatura Máxima (°C)");
const QString kMinBar = QStringLiteral("Set Point Temperatura Minima (°C)");

int portB(const QString &cardPath) {
    QFile f(cardPath);
    char c = 0;
    return f.open(QIODevice::ReadOnly) && f.seek(0x105) && f.getChar(&c) ? quint8(c) : -1;
}

} // namespace

class TestTalvorAccessible : public QObject {
    Q_OBJECT

    XServer x;
    DBusSession bus;
    QTemporaryDir dir;
    Pty serial; // a line that opens: a failing one would bring up its notice box
    QProcessEnvironment env;
    QProcess talvor;

    // The program's accessible objects, as the script prints them; with a name and a value, the
    // script first sets that object's value.
    QList<QJsonObject> tree(const QStringList &set = {}) {
        QProcess script;
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // pyatspi is the system's package, for the system's interpreter.
        script.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(ATSPI_TREE), QString::number(talvor.processId())} +
                         set);
        script.waitForFinished(kWait);
        QList<QJsonObject> objects;
        for (const QByteArray &line : script.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                objects << QJsonDocument::fromJson(line).object();
        return objects;
    }

    static QJsonObject find(const QList<QJsonObject> &objects, const QString &role,
                            const QString &name) {
        for (const QJsonObject &o : objects)
            if (o.value(u"role").toString() == role && o.value(u"name").toString() == name)
                return o;
        return {};
    }

private slots:
    void initTestCase() {
        QVERIFY(x.start());
        QProcessEnvironment base = x.environment();
        // Where the accessibility bus puts its socket.
        const QString runtime = base.value(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(bus.start(base));
        env = bus.environment(base);
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));

        settings::useProgram(settings::kController);
        settings::write(settings::serial::kDevice, serial.path());
        QVERIFY(useFixedReading(dir.filePath(QStringLiteral("temp.txt")), "40"));
    }
    void cleanupTestCase() {
        talvor.terminate();
        talvor.waitForFinished();
        bus.stop();
        x.stop();
    }

    void controlWindowAsAScreenReaderFindsIt() {
        const QString cardPath = dir.filePath(QStringLiteral("ioport"));
        QFile(cardPath).open(QIODevice::WriteOnly);
        settings::write(settings::io::kDevice, cardPath);
        talvor.setProcessEnvironment(env);
        talvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        talvor.start(QStringLiteral(TALVOR), {});
        QVERIFY(x.logIn(QStringLiteral("Operador"), QStringLiteral("Brunelto")));

        // Once the chart has drawn its first value.
        QList<QJsonObject> objects;
        QTRY_VERIFY_WITH_TIMEOUT((objects = tree(), find(objects, QStringLiteral("chart"),
                                                         QStringLiteral("Gráfica de temperatura"))
                                                        .value(u"description")
                                                        .toString()
                                                        .contains(QStringLiteral("40 °C"))),
                                 kWait);

        // The set points in degrees, with their scale.
        struct Bar {
            QString name;
            double value;
            QString description;
        };
        for (const Bar &bar :
             {Bar{kMaxBar, 50, QStringLiteral("Introduzca el valor maximo de temperatura")},
              Bar{kMinBar, -70, QStringLiteral("Introduzca el valor minimo de temperatura")}}) {
            const QJsonObject o = find(objects, QStringLiteral("slider"), bar.name);
            QVERIFY2(!o.isEmpty(), qPrintable(bar.name));
            QCOMPARE(o.value(u"value").toDouble(), bar.value);
            QCOMPARE(o.value(u"minimum").toDouble(), -100.0);
            QCOMPARE(o.value(u"maximum").toDouble(), 100.0);
            QCOMPARE(o.value(u"step").toDouble(), 2.0);
            QCOMPARE(o.value(u"description").toString(), bar.description);
        }

        // The values as text under names that say what they are.
        const QList<std::pair<QString, QString>> texts = {
            {QStringLiteral("Temperatura Actual"), QStringLiteral("40")},
            {QStringLiteral("Temperatura Maxima"), QStringLiteral("50")},
            {QStringLiteral("Temperatura Minima"), QStringLiteral("-70")},
            {QStringLiteral("Span"), QStringLiteral("120")},
            {QStringLiteral("Hot"), QStringLiteral("0")},
            {QStringLiteral("Cold"), QStringLiteral("0")}};
        for (const auto &[name, text] : texts)
            QCOMPARE(find(objects, QStringLiteral("label"), name).value(u"text").toString(), text);

        QCOMPARE(find(objects, QStringLiteral("chart"), QStringLiteral("Gráfica de temperatura"))
                     .value(u"description")
                     .toString(),
                 QStringLiteral(
                     "Tendencia de la temperatura. Último valor: 40 °C. Banda: de -70 a 50 °C."));
        QCOMPARE(find(objects, QStringLiteral("push button"), QStringLiteral("Imagen"))
                     .value(u"description")
                     .toString(),
                 QStringLiteral("Muestra Informacion General"));

        // Each status line reads as its whole text.
        for (const QString &purpose : {QStringLiteral("Estado de la tarjeta de E/S"),
                                       QStringLiteral("Estado del puerto serie"),
                                       QStringLiteral("Estado de la fuente de temperatura")}) {
            QJsonObject line;
            for (const QJsonObject &o : objects)
                if (o.value(u"description").toString() == purpose)
                    line = o;
            QVERIFY2(!line.value(u"text").toString().isEmpty(), qPrintable(purpose));
            QCOMPARE(line.value(u"name").toString(), line.value(u"text").toString());
        }

        // No control goes without a name.
        const QStringList controls = {QStringLiteral("push button"), QStringLiteral("slider"),
                                      QStringLiteral("label"),       QStringLiteral("progress bar"),
                                      QStringLiteral("text"),        QStringLiteral("menu item"),
                                      QStringLiteral("image"),       QStringLiteral("check box"),
                                      QStringLiteral("radio button")};
        for (const QJsonObject &o : objects)
            if (controls.contains(o.value(u"role").toString()))
                QVERIFY2(!o.value(u"name").toString().isEmpty(),
                         QJsonDocument(o).toJson(QJsonDocument::Compact).constData());

        // Set through AT-SPI, in degrees: the maximum to 30 °C, taken; the minimum to 40 °C,
        // above it, pushed back two steps below the maximum. The reading is now above the band.
        objects = tree({kMaxBar, QStringLiteral("30")});
        QTRY_COMPARE_WITH_TIMEOUT(
            find(objects = tree(), QStringLiteral("label"), QStringLiteral("Temperatura Maxima"))
                .value(u"text")
                .toString(),
            QStringLiteral("30"), kWait);
        QCOMPARE(find(objects, QStringLiteral("slider"), kMaxBar).value(u"value").toDouble(), 30.0);
        QCOMPARE(find(objects, QStringLiteral("label"), QStringLiteral("Span"))
                     .value(u"text")
                     .toString(),
                 QStringLiteral("100"));
        objects = tree({kMinBar, QStringLiteral("40")});
        QTRY_COMPARE_WITH_TIMEOUT(
            find(objects = tree(), QStringLiteral("slider"), kMinBar).value(u"value").toDouble(),
            26.0, kWait);
        QCOMPARE(find(objects, QStringLiteral("label"), QStringLiteral("Temperatura Minima"))
                     .value(u"text")
                     .toString(),
                 QStringLiteral("26"));
        QTRY_COMPARE_WITH_TIMEOUT(portB(cardPath), 1, kWait);
    }
};

QTEST_GUILESS_MAIN(TestTalvorAccessible)
#include "test_talvor_accessible.moc"
