// The plant view against a real mosquitto: controllers publishing as talvor does, one gone by
// its last will, one in sensor fault; alarms, acknowledging, the broker going away; the pace
// of repaints under a flood.
#include "common/statusline.h"
#include "datalog/datalog.h"
#include "datalog/logline.h"
#include "mqtt/brokerconnection.h"
#include "mqtt/telemetryjson.h"
#include "mqtt/telemetrypublisher.h"
#include "plant/plantmodel.h"
#include "plant/plantwindow.h"
#include "support/cyclerecords.h"
#include "support/filebytes.h"
#include "support/localbroker.h"
#include "support/mosquittobroker.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace orvelo;

namespace {

const int kWait = 20000;

std::unique_ptr<PlantWindow> plantOf(const MosquittoBroker &broker) {
    return std::make_unique<PlantWindow>(PlantWindow::makeConnection(local(broker), "planta"),
                                         "planta", QString());
}

// What the table shows for one controller, by column, as the operator reads it.
QStringList shownRow(const PlantWindow &w, const QString &name) {
    const QAbstractItemModel *m = w.grdPlanta->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 0).data().toString() != name)
            continue;
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells += m->index(r, c).data().toString();
        return cells;
    }
    return {};
}

QColor shownColour(const PlantWindow &w, const QString &name, PlantColumn column) {
    const QAbstractItemModel *m = w.grdPlanta->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == name)
            return m->index(r, int(column)).data(Qt::ForegroundRole).value<QColor>();
    return {};
}

QStringList shownAlarms(const PlantWindow &w) {
    QStringList lines;
    for (int i = 0; i < w.lstAlarmas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = w.lstAlarmas->topLevelItem(i);
        lines += item->text(1) + u' ' + item->text(2) + u' ' + item->text(3);
    }
    lines.sort();
    return lines;
}

void selectAlarm(PlantWindow &w, const QString &controller) {
    w.lstAlarmas->clearSelection();
    for (int i = 0; i < w.lstAlarmas->topLevelItemCount(); ++i)
        if (w.lstAlarmas->topLevelItem(i)->text(1) == controller)
            w.lstAlarmas->topLevelItem(i)->setSelected(true);
}

// A client that says "online" with a last will of "offline", as a controller does, and can be
// killed without a goodbye.
class WillClient {
public:
    WillClient(const MosquittoBroker &broker, const QString &prefix) {
        m_process.start(QStringLiteral("mosquitto_sub"),
                        {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(broker.port()), QStringLiteral("-t"),
                         prefix + QStringLiteral("/nothing"), QStringLiteral("--will-topic"),
                         prefix + QStringLiteral("/status"), QStringLiteral("--will-payload"),
                         QStringLiteral("offline"), QStringLiteral("--will-retain"),
                         QStringLiteral("--will-qos"), QStringLiteral("1")});
    }
    ~WillClient() { kill(); }
    bool started() { return m_process.waitForStarted(); }
    void kill() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

class TestPlantBroker : public QObject {
    Q_OBJECT
private slots:
    void plantShownAndAlarmsKeptUntilSeen();
    void repaintsCoalescedUnderAFlood();
    void logKeepsAFolderPerController();
    void limitsBoundWhatPeersMakeItKeep();
    void keyboardAndScreenReader();
    void alarmListRedrawnOnlyWhenAnAlarmChanges();
};

// The view from the keyboard alone, in reading order: typing filters, the arrows move in the
// table and Enter opens the current row's controller, the alarms are picked with the arrows and
// acknowledged with Reconocer; Shift+Tab walks back. Each control is named for a screen reader.
void TestPlantBroker::keyboardAndScreenReader() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QVERIFY(broker.publish(QStringLiteral("planta/r1/temperature"),
                           temperatureJson(cycleAt(now, 21.0)), true));
    for (const char *name : {"r2", "r3"})
        QVERIFY(broker.publish(QStringLiteral("planta/%1/temperature").arg(name),
                               temperatureJson(cycleAt(now, std::nullopt)), true));
    auto w = plantOf(broker);
    QSignalSpy requested(w.get(), &PlantWindow::controllerRequested);
    QTRY_COMPARE_WITH_TIMEOUT(w->lstAlarmas->topLevelItemCount(), 2, kWait);
    QCOMPARE(w->grdPlanta->model()->rowCount(), 3);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    const auto focused = [] { return QApplication::focusWidget(); };

    QTRY_COMPARE(focused(), w->txtFiltro);
    QTest::keyClicks(focused(), QStringLiteral("R3"));
    QCOMPARE(w->grdPlanta->model()->rowCount(), 1);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    QCOMPARE(w->grdPlanta->model()->rowCount(), 3);

    // A list with the keyboard is framed in the highlight colour; one without is not.
    const auto framed = [](QWidget *list) {
        return list->grab().toImage().pixelColor(1, list->height() / 2) ==
               list->palette().color(QPalette::Highlight);
    };
    QVERIFY(!framed(w->grdPlanta));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), w->grdPlanta);
    QVERIFY(framed(w->grdPlanta));
    // Arriving, the first row is current and shown selected.
    QCOMPARE(w->grdPlanta->selectionModel()->selectedRows(),
             QModelIndexList{w->grdPlanta->model()->index(0, 0)});
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Enter);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    QCOMPARE(requested.size(), 3);
    QCOMPARE(requested[0][0].toString(), QStringLiteral("planta/r1"));
    QCOMPARE(requested[1][0].toString(), QStringLiteral("planta/r3"));
    QCOMPARE(requested[2][0].toString(), QStringLiteral("planta/r2"));

    // Tab leaves the table, not a cell for the next.
    press(Qt::Key_Tab);
    QCOMPARE(focused(), w->lstAlarmas);
    QVERIFY(framed(w->lstAlarmas) && !framed(w->grdPlanta));
    QVERIFY(!w->cmdReconocer->isEnabled());
    press(Qt::Key_Down); // from the first alarm to the second, which it selects
    QCOMPARE(w->lstAlarmas->selectedItems().size(), 1);
    const QString picked = w->lstAlarmas->selectedItems()[0]->text(1);
    QVERIFY(w->cmdReconocer->isEnabled());
    press(Qt::Key_Tab);
    QCOMPARE(focused(), w->cmdReconocer);
    press(Qt::Key_Space);
    // The list rebuilt keeps the keyboard where it was: on the button, and in the list on the
    // line picked.
    QCOMPARE(focused(), w->cmdReconocer);
    QCOMPARE(w->lstAlarmas->currentItem()->text(1), picked);
    QCOMPARE(shownAlarms(*w),
             QStringList({QStringLiteral("r2 falla del sensor activa") +
                              (picked == u"r2" ? QStringLiteral(", reconocida") : QString()),
                          QStringLiteral("r3 falla del sensor activa") +
                              (picked == u"r3" ? QStringLiteral(", reconocida") : QString())}));
    for (QWidget *back :
         {static_cast<QWidget *>(w->lstAlarmas), static_cast<QWidget *>(w->grdPlanta),
          static_cast<QWidget *>(w->txtFiltro)}) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), back);
    }

    const struct {
        QWidget *widget;
        QString name;
        QString description;
    } named[] = {
        {w->txtFiltro, "Filtrar por nombre",
         "Muestra solo los controladores cuyo nombre contiene este texto"},
        {w->grdPlanta, "Controladores",
         "Intro o doble clic abre la ventana de monitor del controlador"},
        {w->lstAlarmas, "Alarmas",
         "Seleccione alarmas con las flechas y reconózcalas con el botón Reconocer"},
        {w->cmdReconocer, "Reconocer", "Reconoce las alarmas seleccionadas"},
        {w->lblStatus, w->lblStatus->status(), QString()},
    };
    for (const auto &n : named) {
        const QAccessibleInterface *said = QAccessible::queryAccessibleInterface(n.widget);
        QCOMPARE(said->text(QAccessible::Name), n.name);
        QCOMPARE(said->text(QAccessible::Description), n.description);
    }
    QVERIFY(w->lblStatus->status().endsWith(QStringLiteral("3 controladores, 1 alarma sin "
                                                           "reconocer")));
}

// Each controller's temperatures go to a sub-folder of its own, with the band and output it
// last sent; a name that would leave the folder stays inside it, under its mapped name.
void TestPlantBroker::logKeepsAFolderPerController() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("planta"));
    QVERIFY(QDir().mkdir(folder));
    DataLog log(folder, 0);
    auto plant = plantOf(broker);
    plant->setLog(&log);
    QTRY_VERIFY_WITH_TIMEOUT(plant->connection()->isConnected(), kWait);
    const CycleRecord cycle = cycleAt(QStringLiteral("2026-12-13T04:05:06Z"), 24.5, 1);
    QVERIFY(broker.publish(QStringLiteral("planta/r1/state"), stateJson(cycle)));
    const QStringList names{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral(".."),
                            QStringLiteral("."), QStringLiteral("a b%")};
    for (const QString &name : names)
        QVERIFY(broker.publish(QStringLiteral("planta/") + name + QStringLiteral("/temperature"),
                               temperatureJson(cycle)));
    const QString day = QStringLiteral("/talvor-2026-12-13.csv");
    const QByteArray withBand = logHeader() + "2026-12-13T04:05:06Z,24.5,good,20,30,1\n";
    const QByteArray without = logHeader() + "2026-12-13T04:05:06Z,24.5,good,,,\n";
    QTRY_COMPARE_WITH_TIMEOUT(readAll(folder + QStringLiteral("/r1") + day), withBand, kWait);
    const QStringList folders{QStringLiteral("%2E"), QStringLiteral("%2E."),
                              QStringLiteral("a%20b%25"), QStringLiteral("r1"),
                              QStringLiteral("r2")};
    for (const QString &sub : folders)
        QTRY_COMPARE_WITH_TIMEOUT(readAll(folder + u'/' + sub + day),
                                  sub == QStringLiteral("r1") ? withBand : without, kWait);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), folders);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("planta")});
    QVERIFY(!log.failing());
}

// Whatever peers publish, the view keeps a bounded table: names past the byte limit or past
// the table's size are not taken, counted once each on the status line, and get no log folder;
// a controller silent for longer than the limit leaves the table (its unseen alarm stays until
// acknowledged) and makes room. A value no reading can be is a fault in the row and in the log;
// a controller's times going back a day each make no more files than the days kept.
void TestPlantBroker::limitsBoundWhatPeersMakeItKeep() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    QTemporaryDir dir;
    DataLog log(dir.path(), 90);
    log.setQueueLines(16384); // as miravel's plant log
    auto w = plantOf(broker);
    w->setLimits({16, 3, 60 * 1000});
    w->setLog(&log);
    BrokerConnection peer(local(broker));
    peer.start();
    QTRY_VERIFY_WITH_TIMEOUT(peer.isConnected() && w->connection()->isConnected(), kWait);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto send = [&](const QString &name, const QDateTime &time, const char *value) {
        QVERIFY(peer.publish("planta/" + name.toUtf8() + "/temperature",
                             "{\"time\":\"" + time.toString(Qt::ISODate).toLatin1() +
                                 "\",\"value\":" + value + ",\"quality\":\"good\"}",
                             0, false));
    };
    const auto status = [&] { return w->lblStatus->status(); };

    // 16 bytes in 8 characters fits; 17 bytes does not, in 17 characters or in 9.
    const QString fits(8, QChar(u'á'));
    const QStringList names{QStringLiteral("r1"), fits,
                            QString(17, u'x'),    fits + u'x',
                            QStringLiteral("r2"), QStringLiteral("r3"),
                            QStringLiteral("r4"), QStringLiteral("r3")};
    for (const QString &name : names)
        send(name, now, "21.5");
    QTRY_VERIFY_WITH_TIMEOUT(
        status().contains(QStringLiteral(" — 2 controladores ignorados: la tabla llega a 3")),
        kWait);
    QVERIFY2(status().contains(QStringLiteral(" — 2 nombres de más de 16 bytes ignorados")),
             qPrintable(status()));
    QTRY_COMPARE_WITH_TIMEOUT(w->grdPlanta->model()->rowCount(), 3, kWait);
    QVERIFY(log.waitForWrites());
    const QString fitsFolder = QStringLiteral("%C3%A1").repeated(8);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({fitsFolder, QStringLiteral("r1"), QStringLiteral("r2")}));

    // 1e300 is a fault in the row, and the log says so as well.
    send(fits, now.addSecs(1), "1e300");
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(*w, fits).value(5), QStringLiteral("falla del sensor"),
                              kWait);
    QVERIFY(log.waitForWrites());
    const QString day = u'/' + logFileName(now.date());
    const QByteArray time = now.toString(Qt::ISODate).toLatin1();
    QCOMPARE(readAll(dir.filePath(fitsFolder) + day),
             logHeader() + time + ",21.5,good,,,\n" +
                 now.addSecs(1).toString(Qt::ISODate).toLatin1() + ",,fault,,,\n");

    // r2's clock goes back a day at each message: the 91 days kept are written, no more, and
    // r1's line after them is written too.
    for (int back = 0; back < 3000; ++back) {
        send(QStringLiteral("r2"), now.addDays(-back), "20");
        if (back % 200 == 0)
            QTest::qWait(20);
    }
    send(QStringLiteral("r1"), now.addSecs(2), "22");
    QTRY_VERIFY_WITH_TIMEOUT(
        readAll(dir.filePath(QStringLiteral("r1")) + day).endsWith(",22,good,,,\n"), kWait);
    QVERIFY(log.waitForWrites());
    QCOMPARE(QDir(dir.filePath(QStringLiteral("r2"))).entryList(QDir::Files).size(), 91);
    QCOMPARE(log.outsideDaysLines(), 3000 - 91);
    QVERIFY(!log.failing());

    // Silent for longer than the limit: r2 and the one in fault go, r1 (heard since) stays,
    // and r4 now finds room.
    w->model()->advanceClockForTest(40000);
    send(QStringLiteral("r1"), now.addSecs(3), "23");
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(*w, QStringLiteral("r1")).value(1), QStringLiteral("23"),
                              kWait);
    w->model()->advanceClockForTest(21000);
    QTRY_COMPARE_WITH_TIMEOUT(w->grdPlanta->model()->rowCount(), 1, kWait);
    QCOMPARE(w->model()->find(QStringLiteral("r2")), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(
        shownAlarms(*w), QStringList({fits + QStringLiteral(" falla del sensor activa")}), kWait);
    selectAlarm(*w, fits);
    QTest::mouseClick(w->cmdReconocer, Qt::LeftButton);
    QCOMPARE(shownAlarms(*w), QStringList());
    send(QStringLiteral("r4"), now.addSecs(4), "24");
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(*w, QStringLiteral("r4")).value(1), QStringLiteral("24"),
                              kWait);
    QTRY_VERIFY_WITH_TIMEOUT(
        status().contains(QStringLiteral(" — 1 controlador ignorado: la tabla llega a 3")), kWait);
}

void TestPlantBroker::plantShownAndAlarmsKeptUntilSeen() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    TelemetryPublisher r1(local(broker), QStringLiteral("planta/r1"));
    TelemetryPublisher r2(local(broker), QStringLiteral("planta/r2"));
    r1.start();
    r2.start();
    QTRY_VERIFY_WITH_TIMEOUT(r1.connection()->isConnected() && r2.connection()->isConnected(),
                             kWait);
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    r1.publishCycle(cycleAt(now, 31.5, 0)); // above the band 20..30: red
    r2.publishCycle(cycleAt(now, std::nullopt));
    // r3: a retained value two hours old, then gone by its last will.
    WillClient r3client(broker, QStringLiteral("planta/r3"));
    QVERIFY(r3client.started());
    QVERIFY(broker.publish(QStringLiteral("planta/r3/status"), "online", true));
    const QString old = QDateTime::currentDateTimeUtc().addSecs(-7200).toString(Qt::ISODate);
    QVERIFY(broker.publish(QStringLiteral("planta/r3/temperature"),
                           temperatureJson(cycleAt(old, 18.0)), true));
    // Not a controller's topic or payload: no row.
    QVERIFY(broker.publish(QStringLiteral("planta/r9/temperature"), "caliente", true));
    QVERIFY(broker.publish(QStringLiteral("planta/x/y/status"), "online", true));

    auto w = plantOf(broker);
    QSignalSpy requested(w.get(), &PlantWindow::controllerRequested);
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(*w, QStringLiteral("r1")).mid(0, 6),
                              QStringList({"r1", "32", "20", "30", "en la banda", "en línea"}),
                              kWait);
    // The message carries whole seconds.
    QVERIFY(QStringList({"0 s", "1 s", "2 s"}).contains(shownRow(*w, QStringLiteral("r1"))[6]));
    QTRY_COMPARE_WITH_TIMEOUT(
        shownRow(*w, QStringLiteral("r2")).mid(0, 6),
        QStringList({"r2", "----", "20", "30", "en la banda", "falla del sensor"}), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(*w, QStringLiteral("r3")).mid(1),
                              QStringList({"18", "", "", "", "en línea", "2 h 00 min"}), kWait);
    QCOMPARE(w->grdPlanta->model()->rowCount(), 3);
    QCOMPARE(shownColour(*w, QStringLiteral("r1"), PlantColumn::Reading), QColor(255, 0, 0));
    QCOMPARE(shownColour(*w, QStringLiteral("r2"), PlantColumn::Reading), QColor(204, 102, 0));
    QTRY_COMPARE_WITH_TIMEOUT(shownAlarms(*w), QStringList({"r2 falla del sensor activa"}), kWait);
    QCOMPARE(w->beeps(), 1);

    r3client.kill();
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(*w, QStringLiteral("r3")).value(5),
                              QStringLiteral("fuera de línea"), kWait);
    QCOMPARE(shownColour(*w, QStringLiteral("r3"), PlantColumn::Reading), QColor(128, 128, 128));
    QTRY_COMPARE_WITH_TIMEOUT(
        shownAlarms(*w), QStringList({"r2 falla del sensor activa", "r3 fuera de línea activa"}),
        kWait);
    QCOMPARE(w->beeps(), 2);

    // Acknowledged while active: kept; back online: gone.
    QVERIFY(!w->cmdReconocer->isEnabled());
    selectAlarm(*w, QStringLiteral("r3"));
    QVERIFY(w->cmdReconocer->isEnabled());
    QTest::mouseClick(w->cmdReconocer, Qt::LeftButton);
    QCOMPARE(shownAlarms(*w),
             QStringList({"r2 falla del sensor activa", "r3 fuera de línea activa, reconocida"}));
    QVERIFY(w->lblStatus->status().contains(QStringLiteral("1 alarma sin reconocer")));
    QVERIFY(broker.publish(QStringLiteral("planta/r3/status"), "online", true));
    QTRY_COMPARE_WITH_TIMEOUT(shownAlarms(*w), QStringList({"r2 falla del sensor activa"}), kWait);

    // Ended unseen: kept until acknowledged.
    r2.publishCycle(cycleAt(now, 25.0));
    QTRY_COMPARE_WITH_TIMEOUT(shownAlarms(*w),
                              QStringList({"r2 falla del sensor normal, sin reconocer"}), kWait);
    QCOMPARE(shownColour(*w, QStringLiteral("r2"), PlantColumn::Reading), QColor(0, 0, 0));
    selectAlarm(*w, QStringLiteral("r2"));
    QTest::mouseClick(w->cmdReconocer, Qt::LeftButton);
    QCOMPARE(shownAlarms(*w), QStringList());
    QCOMPARE(w->beeps(), 2);

    // Filter, sort, open.
    w->txtFiltro->setText(QStringLiteral("R2"));
    QCOMPARE(w->grdPlanta->model()->rowCount(), 1);
    w->txtFiltro->clear();
    w->grdPlanta->sortByColumn(int(PlantColumn::Reading), Qt::DescendingOrder);
    QCOMPARE(w->grdPlanta->model()->index(0, 0).data().toString(), QStringLiteral("r1"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect cell = w->grdPlanta->visualRect(w->grdPlanta->model()->index(0, 3));
    QTest::mouseClick(w->grdPlanta->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w->grdPlanta->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested[0][0].toString(), QStringLiteral("planta/r1"));

    // The ages grow with no message; with the broker gone no row passes for live.
    w->model()->advanceClockForTest(65000);
    QTRY_VERIFY_WITH_TIMEOUT(
        shownRow(*w, QStringLiteral("r1")).value(6).startsWith(QStringLiteral("1 min 0")), kWait);
    // Gone at once: a broker ending properly first hands on r1's and r2's last wills, which
    // a busy machine may deliver before the plant's own session ends (two real alarms).
    broker.stop(true);
    for (const QString name : {"r1", "r2", "r3"}) {
        QTRY_COMPARE_WITH_TIMEOUT(shownRow(*w, name).value(5),
                                  QStringLiteral("sin conexión con el broker"), kWait);
        QCOMPARE(shownColour(*w, name, PlantColumn::Reading), QColor(128, 128, 128));
    }
    QVERIFY(w->lblStatus->status().contains(QStringLiteral("sin conexión")));
    // Nobody's alarm is made up from the broker's absence.
    QCOMPARE(shownAlarms(*w), QStringList());
}

// Thousands of messages a second reach the views as a few flushes a second.
void TestPlantBroker::repaintsCoalescedUnderAFlood() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    auto w = plantOf(broker);
    BrokerConnection source(local(broker));
    source.start();
    QTRY_VERIFY_WITH_TIMEOUT(source.isConnected() && w->connection()->isConnected(), kWait);

    QSignalSpy flushes(w->model(), &PlantModel::flushed);
    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    const QByteArray time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1();
    // Two seconds, and as long again as a busy machine needs to send the flood.
    while (clock.elapsed() < 2000 || sent <= 10000) {
        for (int c = 0; c < 200; ++c, ++sent)
            source.publish("planta/c" + QByteArray::number(c) + "/temperature",
                           "{\"time\":\"" + time + "\",\"value\":" + QByteArray::number(sent % 50) +
                               ",\"unit\":\"\xc2\xb0"
                               "C\",\"quality\":\"good\"}",
                           0, false);
        QTest::qWait(20);
    }
    const qint64 elapsed = clock.elapsed();
    const qsizetype flushed = flushes.size();
    QTRY_COMPARE_WITH_TIMEOUT(w->grdPlanta->model()->rowCount(), 200, kWait);
    QVERIFY2(sent > 10000, qPrintable(QString::number(sent)));
    // One flush per timer period at most, plus the one that may have been due at the start.
    QVERIFY2(flushed <= elapsed / PlantModel::kFlushMs + 2,
             qPrintable(QStringLiteral("%1 flushes in %2 ms").arg(flushed).arg(elapsed)));
}

// Readings that change rows but no alarm leave the alarm list as it is: the same lines, the
// selection and the current line where the operator left them, and nothing told to its model
// (a screen reader hears of a list rebuilt). An alarm that changes is shown at the next flush.
void TestPlantBroker::alarmListRedrawnOnlyWhenAnAlarmChanges() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QVERIFY(broker.publish(QStringLiteral("planta/r1/temperature"),
                           temperatureJson(cycleAt(now, std::nullopt)), true));
    QVERIFY(broker.publish(QStringLiteral("planta/r2/status"), "offline", true));
    QVERIFY(broker.publish(QStringLiteral("planta/r3/temperature"),
                           temperatureJson(cycleAt(now, 21.0)), true));
    auto w = plantOf(broker);
    QTRY_COMPARE_WITH_TIMEOUT(
        shownAlarms(*w), QStringList({"r1 falla del sensor activa", "r2 fuera de línea activa"}),
        kWait);
    selectAlarm(*w, QStringLiteral("r1"));
    QTreeWidgetItem *r1 = w->lstAlarmas->selectedItems().value(0);
    QVERIFY(r1);
    w->lstAlarmas->setCurrentItem(r1, 0, QItemSelectionModel::NoUpdate);
    const QList<QTreeWidgetItem *> lines{w->lstAlarmas->topLevelItem(0),
                                         w->lstAlarmas->topLevelItem(1)};
    const QAbstractItemModel *listModel = w->lstAlarmas->model();
    QSignalSpy inserted(listModel, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(listModel, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(listModel, &QAbstractItemModel::modelReset);
    QSignalSpy layout(listModel, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(listModel, &QAbstractItemModel::dataChanged);

    // r3's reading moves and r1 stays in fault with new times: rows change, alarms do not.
    for (int i = 0; i < 5; ++i) {
        const QString time = QDateTime::currentDateTimeUtc().addSecs(i).toString(Qt::ISODate);
        QVERIFY(broker.publish(QStringLiteral("planta/r3/temperature"),
                               temperatureJson(cycleAt(time, 22.0 + i))));
        QVERIFY(broker.publish(QStringLiteral("planta/r1/temperature"),
                               temperatureJson(cycleAt(time, std::nullopt))));
    }
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(*w, QStringLiteral("r3")).value(1), QStringLiteral("26"),
                              kWait);
    // The flush after the last reading is the one that shows it.
    QSignalSpy flushed(w->model(), &PlantModel::flushed);
    QVERIFY(flushed.wait(kWait));
    QCOMPARE(inserted.count() + removed.count() + reset.count() + layout.count() + changed.count(),
             0);
    QCOMPARE(w->lstAlarmas->topLevelItemCount(), 2);
    QCOMPARE(w->lstAlarmas->topLevelItem(0), lines[0]);
    QCOMPARE(w->lstAlarmas->topLevelItem(1), lines[1]);
    QCOMPARE(w->lstAlarmas->selectedItems(), QList<QTreeWidgetItem *>{r1});
    QCOMPARE(w->lstAlarmas->currentItem(), r1);

    // r3 in fault: a new line, the newest first, and r1 still selected and current.
    QVERIFY(broker.publish(QStringLiteral("planta/r3/temperature"),
                           temperatureJson(cycleAt(now, std::nullopt))));
    QTRY_COMPARE_WITH_TIMEOUT(w->lstAlarmas->topLevelItemCount(), 3, kWait);
    QCOMPARE(w->lstAlarmas->topLevelItem(0)->text(1), QStringLiteral("r3"));
    QCOMPARE(w->lstAlarmas->selectedItems().size(), 1);
    QCOMPARE(w->lstAlarmas->selectedItems()[0]->text(1), QStringLiteral("r1"));
    QCOMPARE(w->lstAlarmas->currentItem()->text(1), QStringLiteral("r1"));
}

QTEST_MAIN(TestPlantBroker)
#include "test_plant_broker.moc"
