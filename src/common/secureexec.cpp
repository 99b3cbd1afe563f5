/*
 * Strips Qt's code-loading and file-reading inputs from a privileged process before its
 * application object exists. confineQt scans environ for QT_, QML_ and QSG_ names, keeping only
 * the display-scale ones, then cuts argc to the program name, pins the plugin path and turns off
 * desktop settings.
 */
#include "common/secureexec.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern char **environ;

namespace orvelo {

namespace {

// Display scale only: they load nothing.
constexpr const char *kKept[] = {
    "QT_SCALE_FACTOR",     "QT_SCREEN_SCALE_FACTORS",   "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_FONT_DPI",         "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY",
    "QT_USE_PHYSICAL_DPI",
};

bool kept(const QByteArray &name) {
    for (const char *keep : kKept)
        if (name == keep)
            return true;
    return false;
}

} // namespace

void confineQt(int &argc) {
    QList<QByteArray> names;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('='));
        if ((name.startsWith("QT_") || name.startsWith("QML_") || name.startsWith("QSG_")) &&
            !kept(name))
            names << name;
    }
    // Names are collected first and unset afterwards, because unsetenv changes environ while the
    // loop above walks it.
    for (const QByteArray &name : names)
        ::unsetenv(name.constData());
    argc = argc > 0 ? 1 : 0;
    QCoreApplication::setLibraryPaths({QLibraryInfo::path(QLibraryInfo::PluginsPath)});
    QGuiApplication::setDesktopSettingsAware(false);
}

} // namespace orvelo
