// Giving up capabilities: nothing held afterwards, also as root, a device opened before still
// works, and the drop is refused while a second thread would keep its own. Each case runs in
// a forked child: it has one thread (the test process has more) and keeps what it gives up.
#include "station/portdriver.h"
#include "station/privileges.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>
#include <unistd.h>

using namespace orvelo;

namespace {

constexpr quint64 kDacOverride = 1u << 1; // CAP_DAC_OVERRIDE's bit
constexpr quint64 kSysRawio = 1u << 17;   // CAP_SYS_RAWIO's bit

// The capability sets of /proc/self/status, by name (CapEff, CapPrm, ...).
QHash<QString, quint64> capabilitySets() {
    QFile f(QStringLiteral("/proc/self/status"));
    QHash<QString, quint64> sets;
    if (!f.open(QIODevice::ReadOnly))
        return sets;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Cap")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            sets.insert(QString::fromLatin1(parts.at(0).chopped(1)),
                        parts.at(1).toULongLong(nullptr, 16));
        }
    return sets;
}

// Runs body in a forked child and returns the text it returned.
QString inChild(const std::function<QString()> &body) {
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray out = body().toUtf8();
        const bool written = ::write(fds[1], out.constData(), out.size()) == out.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child failed");
    return QString::fromUtf8(out);
}

} // namespace

class TestPrivileges : public QObject {
    Q_OBJECT
private slots:
    void refusedWhileASecondThreadExists() {
        const QString refused = inChild([] {
            std::promise<void> release;
            std::thread other([done = release.get_future()]() mutable { done.wait(); });
            const QString result = dropCapabilities();
            release.set_value();
            other.join();
            return result;
        });
        QVERIFY2(refused.contains(QStringLiteral("2 hilos")), qPrintable(refused));
    }

    void rootKeepsNothingButTheCardOpenedBefore() {
        if (::geteuid() != 0 || !(capabilitySets().value(QStringLiteral("CapEff")) & kDacOverride))
            QSKIP("needs root with CAP_DAC_OVERRIDE (the tests run so in CI)");
        // A card file only the capabilities let root open (mode 000): opened before the
        // drop, it keeps working; opened after, it is refused.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ioport"));
        QFile(path).open(QIODevice::WriteOnly);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);

        const QString report = inChild([&path] {
            QStringList wrong;
            PortSpaceFile opened(path, false, 0x300);
            if (const QString r = opened.openAtStart(); !r.isEmpty())
                return QStringLiteral("open before: ") + r;
            if (const QString r = dropCapabilities(); !r.isEmpty())
                return QStringLiteral("drop: ") + r;
            const QHash<QString, quint64> sets = capabilitySets();
            for (const char *set : {"CapEff", "CapPrm", "CapInh", "CapAmb"})
                if (sets.value(QLatin1String(set), 1) != 0)
                    wrong << QLatin1String(set);
            if (const QString r = opened.write(0x303, kControlWord); !r.isEmpty())
                wrong << QStringLiteral("write after: ") + r;
            PortSpaceFile later(path, false, 0x300);
            wrong << QStringLiteral("open after: ") + later.write(0x301, 1);
            // Giving up what is already gone is no failure.
            wrong << QStringLiteral("again: ") + dropCapabilities();
            return wrong.join(u'|');
        });
        QCOMPARE(report, QStringLiteral("open after: %1|again: ")
                             .arg(QString::fromLocal8Bit(std::strerror(EACCES))));
        QFile card(path);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        QVERIFY(card.open(QIODevice::ReadOnly));
        QCOMPARE(card.readAll(), QByteArray(0x303, '\0') + char(kControlWord));
    }

    // The real card's ports are granted at start and stay granted after the drop, and no
    // other port can be had then. No port is ever read or written here: only the grants.
    void theCardsPortsAloneOutliveTheDrop() {
        if (!IoPortCard::available())
            QSKIP("no ioperm on this processor or kernel");
        if (!(capabilitySets().value(QStringLiteral("CapEff")) & kSysRawio))
            QSKIP("needs CAP_SYS_RAWIO (root in CI)");
        const QString report = inChild([] {
            IoPortCard card(0xfff0);
            if (const QString r = card.openAtStart(); !r.isEmpty())
                return QStringLiteral("grant before: ") + r;
            if (const QString r = dropCapabilities(); !r.isEmpty())
                return QStringLiteral("drop: ") + r;
            // The grant is in force: asking again for the same ports needs no capability,
            // while any other port, even the next one, is refused.
            IoPortCard same(0xfff0), other(0xffe0), next(0xfff1);
            return same.openAtStart() + u'|' + other.openAtStart() + u'|' + next.openAtStart();
        });
        const QString refused = QStringLiteral("ioperm: %1 (se piden sólo al iniciar el programa)")
                                    .arg(QString::fromLocal8Bit(std::strerror(EPERM)));
        QCOMPARE(report, u'|' + refused + u'|' + refused);
    }

    // Without the capability the grant is refused with the system's reason; the real card
    // says how it is reached. Nothing is written: not even a refused card is given an access.
    void theRealCardWithoutTheCapability() {
        const QString report = inChild([] {
            if (const QString r = dropCapabilities(); !r.isEmpty())
                return QStringLiteral("drop: ") + r;
            IoPortCard card(0x300);
            return card.openAtStart() + u'|' +
                   openCard(QString(kRealCardDevice), 0x300, false)->note();
        });
        if (IoPortCard::available())
            QCOMPARE(report,
                     QStringLiteral("ioperm: %1 (se piden sólo al iniciar el programa)|ioperm")
                         .arg(QString::fromLocal8Bit(std::strerror(EPERM))));
        else
            QVERIFY2(report.endsWith(QStringLiteral("|sin ioperm en este sistema: por /dev/port")),
                     qPrintable(report));
    }
};

QTEST_GUILESS_MAIN(TestPrivileges)
#include "test_privileges.moc"
