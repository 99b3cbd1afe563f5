#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

// CI runs the tests as root, whom no permission stops: what depends on permissions also runs
// as an ordinary user, nobody:nogroup with no supplementary group.

// setpriv's arguments that run `program` as that user.
inline QStringList asNobody(const QString &program, const QStringList &args = {}) {
    return QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                       QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
           args;
}

// Gives `path` and everything under it to nobody (links themselves, never what they point at).
inline bool giveToNobody(const QString &path) {
    const passwd *pw = ::getpwnam("nobody");
    if (!pw)
        return false;
    bool ok = ::lchown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::lchown(QFile::encodeName(it.next()).constData(), pw->pw_uid, pw->pw_gid) == 0 && ok;
    return ok;
}

// A home of its own for a program run as nobody: HOME and the XDG folders in a temporary folder
// that nobody owns.
struct NobodyHome {
    QTemporaryDir dir;

    QString path(const QString &name = {}) const {
        return name.isEmpty() ? dir.path() : dir.filePath(name);
    }
    QProcessEnvironment environment(QProcessEnvironment env) const {
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        return env;
    }
    // After the test has put its files in place.
    bool handOver() const {
        for (const char *sub : {"config", "data", "run"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
        return giveToNobody(dir.path());
    }
};

// Runs one test function of this executable again as nobody, in a home of its own; true when
// it passed. `output` gets what it printed.
inline bool rerunAsNobody(const char *function, QString *output) {
    NobodyHome home;
    if (!home.handOver()) {
        *output = QStringLiteral("cannot give a folder to nobody");
        return false;
    }
    QProcess test;
    test.setProcessEnvironment(home.environment(QProcessEnvironment::systemEnvironment()));
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.setWorkingDirectory(home.path());
    test.start(QStringLiteral("setpriv"),
               asNobody(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)}));
    const bool finished = test.waitForFinished(120000);
    *output = QString::fromLocal8Bit(test.readAll());
    return finished && test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0;
}

// Starts `program` as an ordinary user: as nobody when the test is root, else as the test's
// own user.
inline void startAsOrdinaryUser(QProcess &process, const QString &program,
                                const QStringList &args = {}) {
    if (::geteuid() == 0)
        process.start(QStringLiteral("setpriv"), asNobody(program, args));
    else
        process.start(program, args);
}
