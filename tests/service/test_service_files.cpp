// talvord's stored set points: the text, and the file replaced whole without following links.
#include "station/statefile.h"
#include "support/asnobody.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFileInfo>

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace orvelo;

class TestServiceFiles : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("min"); // with max: the band; problem empty
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("problem");
        QTest::newRow("written") << setPointsText({-70, 50}) << -70 << 50 << QString();
        QTest::newRow("any order, blanks")
            << QByteArray(" max = 30\n\nmin=20\n") << 20 << 30 << QString();
        // A file cut short on its way to the disk is damaged, even when what is left reads.
        QTest::newRow("last line without its end")
            << QByteArray("min=-60\nmax=-4") << 0 << 0 << QStringLiteral("está cortado");
        QTest::newRow("empty") << QByteArray() << 0 << 0 << QStringLiteral("falta min");
        QTest::newRow("one missing")
            << QByteArray("min=20\n") << 0 << 0 << QStringLiteral("falta max");
        QTest::newRow("twice") << QByteArray("min=20\nmin=22\nmax=30\n") << 0 << 0
                               << QStringLiteral("línea no válida «min=22»");
        QTest::newRow("unknown key") << QByteArray("min=20\nmax=30\nx=1\n") << 0 << 0
                                     << QStringLiteral("línea no válida «x=1»");
        QTest::newRow("not a number")
            << QByteArray("min=veinte\nmax=30\n") << 0 << 0 << QStringLiteral("línea no válida");
        QTest::newRow("off the scale") << QByteArray("min=21\nmax=30\n") << 0 << 0
                                       << QStringLiteral("no es un valor de la escala");
        QTest::newRow("reversed") << QByteArray("min=30\nmax=20\n") << 0 << 0
                                  << QStringLiteral("por debajo del máximo");
    }
    void parse() {
        QFETCH(QByteArray, text);
        QFETCH(QString, problem);
        QString got;
        const std::optional<Band> band = parseSetPoints(text, &got);
        if (problem.isEmpty()) {
            QVERIFY2(band, qPrintable(got));
            QTEST(band->min, "min");
            QTEST(band->max, "max");
        } else {
            QVERIFY(!band);
            QVERIFY2(got.contains(problem), qPrintable(got));
        }
    }

    // A link at the path is replaced, never written through; a link is not read either.
    void fileReplacedWholeNotThroughLinks() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setpoints"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        writeAll(elsewhere, "keep");
        QVERIFY(QFile::link(elsewhere, path));
        QString problem;
        QVERIFY(!readSetPoints(path, &problem));
        QVERIFY2(problem.contains(QStringLiteral("links")), qPrintable(problem));
        QCOMPARE(writeSetPoints(path, {20, 30}), QString());
        QCOMPARE(readAll(elsewhere), QByteArray("keep"));
        QVERIFY(!QFileInfo(path).isSymLink());
        const std::optional<Band> band = readSetPoints(path, &problem);
        QVERIFY(band && band->min == 20 && band->max == 30);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left

        writeAll(path, QByteArray(300, '\n'));
        QVERIFY(!readSetPoints(path, &problem));
        QVERIFY2(problem.contains(QStringLiteral("más de 256 bytes")), qPrintable(problem));
        QCOMPARE(writeSetPoints(dir.filePath(QStringLiteral("no/such/dir")), {20, 30}),
                 QStringLiteral("no se puede abrir la carpeta %1: No such file or directory")
                     .arg(dir.filePath(QStringLiteral("no/such"))));
    }

    // A folder its user may write in but not read cannot be synced after a rename: the band is
    // refused there and the stored one stays. Root opens any folder (talvord, which gives up
    // its capabilities, does not: test_talvord shows that end to end), so as root this runs as
    // an ordinary user.
    void unsyncableFolderKeepsStoredBand() {
        if (::geteuid() == 0) {
            QString output;
            QVERIFY2(rerunAsNobody("unsyncableFolderKeepsStoredBand", &output), qPrintable(output));
            return;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setpoints"));
        QCOMPARE(writeSetPoints(path, {20, 30}), QString());
        const QByteArray folder = QFile::encodeName(dir.path());
        QCOMPARE(::chmod(folder.constData(), 0300), 0);
        const QString reason = writeSetPoints(path, {-20, 30});
        QCOMPARE(::chmod(folder.constData(), 0700), 0);
        QCOMPARE(
            reason,
            QStringLiteral("no se puede abrir la carpeta %1: Permission denied").arg(dir.path()));
        QCOMPARE(readAll(path), QByteArray("min=20\nmax=30\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("setpoints")});
    }

    // Whatever else is put at the path is refused at once: a FIFO would hold the start for
    // good if it were opened to read.
    void onlyARegularFileIsRead() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString problem;
        QVERIFY(!readSetPoints(fifo, &problem));
        QVERIFY2(problem.contains(QStringLiteral("FIFO")), qPrintable(problem));
        QVERIFY(!readSetPoints(dir.path(), &problem));
        QCOMPARE(problem, QStringLiteral("Is a directory"));
    }
};

QTEST_GUILESS_MAIN(TestServiceFiles)
#include "test_service_files.moc"
