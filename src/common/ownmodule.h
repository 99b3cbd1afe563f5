#pragma once

#include <QString>
#include <QStringList>

namespace orvelo {

// Where a module of this program's own (a shared object it loads only when it needs it) is
// looked for, in order: next to the executable (the build tree), then the install's module
// folder, found from the executable's folder so that it holds whatever the prefix.
QStringList ownModulePaths(const QString &fileName);

struct ModuleSymbol {
    void *address = nullptr;
    QString path;  // the file that was tried
    QString error; // the loader's reason when address is null
};

// Loads the first of paths that exists (the last one when none does, so that the reason names
// the install's folder) and looks symbol up in it. A module once loaded stays loaded.
ModuleSymbol loadModuleSymbol(const QStringList &paths, const char *symbol);

} // namespace orvelo
