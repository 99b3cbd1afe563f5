#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

// CI runs the tests as root, whom no permission stops: what depends on permissions also runs
// as an ordinary user, nobody:nogroup with no supplementary group.

// Whether nobody, through the other-users bits, reaches `path` and reads it (and runs it, or
// enters it when it is a folder).
inline bool nobodyReaches(const QString &path) {
    const QFileInfo target(path);
    const QFileDevice::Permissions need =
        QFileDevice::ReadOther |
        (target.isDir() || target.isExecutable() ? QFileDevice::ExeOther
                                                 : QFileDevice::Permissions());
    if (!target.exists() || (target.permissions() & need) != need)
        return false;
    for (QDir up = target.absoluteDir();; up.cdUp()) {
        if (!(QFileInfo(up.absolutePath()).permissions() & QFileDevice::ExeOther))
            return false;
        if (up.isRoot())
            return true;
    }
}

// `path` (a program, or a folder of plugins), or when nobody cannot reach it a copy in a folder
// of this process's own: the build tree may sit where only root may enter (a clone in a
// mode-0700 temporary folder). Copied once for each path, removed when the test ends.
inline QString reachableByNobody(const QString &path) {
    static QTemporaryDir copies(QDir::tempPath() + QStringLiteral("/orvelo-test-bin-XXXXXX"));
    static QHash<QString, QString> made;
    if (const auto it = made.constFind(path); it != made.cend())
        return *it;
    if (nobodyReaches(path))
        return path;
    QFile::setPermissions(copies.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                             QFileDevice::ExeGroup);
    // A folder of its own for each path: two programs may share a name.
    const QString folder = copies.filePath(QString::number(made.size()));
    const QString copy = folder + u'/' + QFileInfo(path).fileName();
    bool ok = QDir().mkpath(folder);
    if (QFileInfo(path).isDir()) {
        // Files keep their mode (a plugin's 0755) through QFile::copy.
        QDirIterator it(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (ok && it.hasNext()) {
            const QString from = it.next();
            const QString to = copy + u'/' + QDir(path).relativeFilePath(from);
            ok = it.fileInfo().isDir()
                     ? QDir().mkpath(to)
                     : QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(from, to);
        }
    } else {
        ok = ok && QFile::copy(path, copy);
    }
    if (!ok)
        qFatal("cannot copy %s for nobody", qPrintable(path));
    made.insert(path, copy);
    return copy;
}

// setpriv's arguments that run `program` as that user: a command on PATH as it is, a file
// through reachableByNobody.
inline QStringList asNobody(const QString &program, const QStringList &args = {}) {
    return QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                       QStringLiteral("--clear-groups"), QStringLiteral("--"),
                       program.contains(u'/') ? reachableByNobody(program) : program} +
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
