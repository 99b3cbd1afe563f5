#include "common/pluginloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QPluginLoader>

#include <mutex>

namespace orvelo {

QString pluginPath(const QString &fileName) {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" ORVELO_PLUGIN_DIR_FROM_BIN "/") + fileName);
}

QString loadPlugin(const QString &path, const char *iid, QObject **root) {
    struct Found {
        QObject *root = nullptr;
        QString error;
    };
    static std::mutex mutex;
    static QHash<QString, Found> found;
    const std::lock_guard lock(mutex);
    if (const auto known = found.constFind(path); known != found.cend()) {
        *root = known->root;
        return known->error;
    }
    *root = nullptr;
    if (!QFileInfo::exists(path))
        return QCoreApplication::translate("orvelo::PluginLoader", "no existe");
    Found plugin;
    QPluginLoader loader(path);
    // Every symbol resolved at loading: a library it links that lacks one fails here, named,
    // rather than ending the program at the first call.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    // The metadata is read from the file without loading it.
    const QJsonObject meta = loader.metaData();
    if (meta.isEmpty())
        plugin.error = QCoreApplication::translate("orvelo::PluginLoader",
                                                   "no es un complemento de Qt válido");
    else if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(iid))
        plugin.error =
            QCoreApplication::translate("orvelo::PluginLoader", "es de otra versión del programa");
    else if (!(plugin.root = loader.instance()))
        plugin.error = loader.errorString();
    found.insert(path, plugin);
    *root = plugin.root;
    return plugin.error;
}

} // namespace orvelo
