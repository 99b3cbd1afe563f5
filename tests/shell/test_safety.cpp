// The safety paths say so when they cannot work: no signal plumbing means a signal would end
// the controller without turning the outputs off; accounts that cannot be read let nobody in.
#include "common/settings.h"
#include "shell/lifecycle.h"
#include "shellfixture.h"
#include "support/modalbox.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace orvelo;

class TestSafety : public QObject {
    Q_OBJECT

    ShellFixture shell;

private slots:
    void initTestCase() { ShellFixture::configureApplication(); }

    // Runs first: the plumbing is set up once per process.
    void noSignalPlumbingIsSaid() {
        // Every descriptor in use: the plumbing's socket pair cannot be made.
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit low = saved;
        low.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        QList<int> filler;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            filler.append(fd);
        installControllerSignalHandling();
        for (int fd : filler)
            ::close(fd);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);

        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = openBox(QStringLiteral("signalFailureBox"))));
        QVERIFY2(box->text().contains(QStringLiteral("Too many open files")) &&
                     box->text().contains(QStringLiteral("Salir")),
                 qPrintable(box->text()));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        box->accept();
    }

    void unusableAccountsAreSaidAtLogin() {
        // A system file that cannot be read might hold the accounts: the factory ones do not
        // stand in for them.
        QTemporaryDir system;
        settings::accounts::useSystemFolder(system.path());
        QVERIFY(QDir().mkpath(settings::accounts::systemFileName())); // a folder: never read
        shell.start();
        ModalBoxCloser box;
        box.arm();
        shell.logInAsOperator();
        QTRY_VERIFY(box.shown);
        QVERIFY2(box.text.contains(QFileInfo(settings::accounts::systemFileName()).absolutePath()),
                 qPrintable(box.text));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(shell.login->isVisible());
        QVERIFY(shell.port->writes.isEmpty());
        shell.stop();
    }
};

QTEST_MAIN(TestSafety)
#include "test_safety.moc"
