#include "ownmodule.h"

#include "sharedlibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    SharedLibrary module(found.path);
    module.resolve(found.address, symbol);
    // Kept even when it fails: what it loaded with it (Qt libraries) may not unload cleanly.
    module.keep();
    if (!found.address) {
        // The loader starts with the path, which the caller names anyway.
        found.error = module.reason();
        if (found.error.startsWith(found.path + QStringLiteral(": ")))
            found.error.remove(0, found.path.size() + 2);
    }
    return found;
}

} // namespace orvelo
