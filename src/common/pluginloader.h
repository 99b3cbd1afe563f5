#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>

// Our optional libraries are Qt plugins of our own (the Modbus client, the broker client),
// loaded on first use so that a program that does not need one maps neither it nor what it
// links. One way to find and load them for all.

namespace orvelo {

// A plugin file in our plugin folder, found from the executable's own folder
// (/proc/self/exe): neither the environment nor a name on the command line chooses code.
QString pluginPath(const QString &fileName);

// Why the plugin at path cannot serve the interface iid; empty when it can, root then set.
// The metadata is read from the file first, so that a file of another version or no plugin
// at all is never mapped. A plugin found once gives the same answer for the rest of the run:
// loaded, it stays; one that cannot serve is not opened again. Only a missing file is looked
// for again (the package may be installed meanwhile).
QString loadPlugin(const QString &path, const char *iid, QObject **root);

// The same, typed: the interface the plugin's root object implements, or null and why not.
template <typename Interface> Interface *loadPlugin(const QString &path, QString *error) {
    QObject *root = nullptr;
    *error = loadPlugin(path, qobject_interface_iid<Interface *>(), &root);
    if (!error->isEmpty())
        return nullptr;
    auto *found = qobject_cast<Interface *>(root);
    if (!found)
        *error =
            QCoreApplication::translate("orvelo::PluginLoader", "es de otra versión del programa");
    return found;
}

} // namespace orvelo
