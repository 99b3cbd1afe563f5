// miravel and orvelo-historia in English: no window keeps a Spanish word, neither on screen
// nor in what a screen reader reads.
#include "common/language.h"
#include "common/settings.h"
#include "history/historywindow.h"
#include "monitor/frmtemperatura.h"
#include "mqtt/telemetryjson.h"
#include "plant/plantmodel.h"
#include "plant/plantwindow.h"
#include "support/cyclerecords.h"
#include "support/filebytes.h"
#include "support/spanishleft.h"

#include <QDateTime>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace orvelo;

// Each test builds one window in English, after initTestCase has switched the language and filled
// spanishOnly from the English catalogue.
class TestMonitorEnglish : public QObject {
    Q_OBJECT

    QSet<QString> spanishOnly;

    // Fails the test, listing each leftover word on its own line, when spanishleft::left finds any
    // word from spanishOnly left in the window.
    void expectEnglish(QWidget *window) {
        const QStringList found = spanishleft::left(window, spanishOnly);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

private slots:
    void initTestCase() {
        settings::useProgram(settings::kMonitor);
        settings::write(settings::ui::kLanguage, QStringLiteral("en"));
        useLanguage();
        QCOMPARE(languageInUse(), QStringLiteral("en"));
        spanishOnly = spanishleft::spanishOnlyWords(
            QStringLiteral(ORVELO_SOURCE_DIR "/translations/orvelo_en.ts"));
        // The check itself: the catalogue holds these windows' texts.
        QVERIFY2(spanishOnly.contains(QStringLiteral("recibida")),
                 "translations/orvelo_en.ts does not hold miravel's texts");
    }

    void monitor() {
        // A port path that does not exist: the window must still show its texts in English.
        frmTemperatura window(QStringLiteral("/nonexistent/ttyORV"));
        window.show();
        // One tick run by hand, so the plot's texts exist without waiting for its timer.
        window.DynaPlot1_Tick();
        expectEnglish(&window);
    }

    void plant() {
        PlantWindow window(nullptr, "planta", QString());
        const QByteArray now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1();
        // Three reactors: r1 with a value and a state, r2 with no value, r3 only reported offline.
        window.model()->apply("planta/r1/temperature", temperatureJson(cycleAt(now, 21.0)));
        window.model()->apply("planta/r1/state", stateJson(cycleAt(now, 21.0, 2)));
        window.model()->apply("planta/r2/temperature", temperatureJson(cycleAt(now, std::nullopt)));
        window.model()->apply("planta/r3/status", "offline");
        // Flushed so the table holds all three rows before it is counted and checked.
        window.model()->flush();
        QCOMPARE(window.grdPlanta->model()->rowCount(), 3);
        window.show();
        expectEnglish(&window);
    }

    void history() {
        QTemporaryDir dir;
        const QDateTime from = QDateTime::currentDateTimeUtc().addSecs(-600);
        QByteArray day = "time_utc,temp_c,quality,min_c,max_c,output\n";
        // 300 seconds of samples, starting 600 s ago; each seventh one (s = 0, 7, 14, ...) is a
        // fault with no temperature and output 1.
        for (int s = 0; s < 300; ++s)
            day += from.addSecs(s).toString(Qt::ISODate).toLatin1() +
                   (s % 7 ? ",21.5,good,20,30,0\n" : ",,fault,20,30,1\n");
        writeAll(
            QDir(dir.path())
                .filePath(QStringLiteral("talvor-%1.csv").arg(from.date().toString(Qt::ISODate))),
            day + "hola\n");
        history::HistoryWindow window(QFile::encodeName(dir.path()), {}, true);
        window.show();
        // Waits for the window to be shown, so the chart's plot area has its size before the mouse
        // is moved to its centre.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect plot = window.chart()->plot();
        QTest::mouseMove(window.chart(), plot.center());
        expectEnglish(&window);
        // The texts are checked again after the range changes.
        window.showRange({10, 5});
        expectEnglish(&window);
    }
};

QTEST_MAIN(TestMonitorEnglish)
#include "test_monitor_english.moc"
