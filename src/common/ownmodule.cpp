#include "ownmodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace orvelo {

QStringList ownModulePaths(const QString &fileName) {
    // /proc/self/exe rather than argv[0]: a name on the command line chooses no code.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (exe.isEmpty())
        return {QStringLiteral(ORVELO_MODULE_DIR "/") + fileName};
    const QString exeDir = QFileInfo(exe).path();
    return {
        exeDir + u'/' + fileName,
        QDir::cleanPath(exeDir + QStringLiteral("/" ORVELO_MODULE_DIR_FROM_BIN "/") + fileName)};
}

ModuleSymbol loadModuleSymbol(const QStringList &paths, const char *symbol) {
    ModuleSymbol found;
    if (paths.isEmpty()) {
        found.error = QStringLiteral("sin ruta"); // dlopen of "" would be the program itself
        return found;
    }
    found.path = paths.last();
    for (const QString &path : paths) {
        if (QFileInfo::exists(path)) {
            found.path = path;
            break;
        }
    }
    const QByteArray file = QFile::encodeName(found.path);
    // RTLD_NOW: a module that cannot resolve a symbol fails here, not halfway through a read.
    void *handle = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle)
        found.address = ::dlsym(handle, symbol);
    if (!found.address) {
        // Not closed: what it loaded with it (Qt libraries) may not unload cleanly.
        const char *why = ::dlerror();
        QString reason = why ? QString::fromLocal8Bit(why)
                             : QStringLiteral("falta %1").arg(QLatin1StringView(symbol));
        // The loader starts with the path, which the caller names anyway.
        if (reason.startsWith(found.path + QStringLiteral(": ")))
            reason.remove(0, found.path.size() + 2);
        found.error = reason;
    }
    return found;
}

} // namespace orvelo
