/*
 * Opens a library with dlopen when constructed and closes it when destroyed, unless keep() has
 * cleared the handle. Symbols are looked up by name; a failed open or lookup records the loader's
 * reason and an error text, and a later lookup never replaces an error already set.
 */
#include "common/sharedlibrary.h"

#include <QFile>

#include <dlfcn.h>

namespace orvelo {

namespace {

QString loaderReason() {
    const char *text = ::dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

SharedLibrary::SharedLibrary(const QString &file) : m_file(file) {
    // RTLD_NOW: a library that cannot resolve a symbol fails here, not halfway through a call.
    m_handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_reason = loaderReason();
        m_error = QStringLiteral("no se puede cargar la biblioteca %1 (%2)").arg(m_file, m_reason);
    }
}

SharedLibrary::~SharedLibrary() {
    if (m_handle)
        ::dlclose(m_handle);
}

void *SharedLibrary::symbol(const char *name) {
    if (!m_handle)
        return nullptr;
    ::dlerror();
    void *address = ::dlsym(m_handle, name);
    if (!address && m_error.isEmpty()) {
        m_reason = loaderReason();
        // A null address can come without a loader message, so the reason then names the symbol.
        if (m_reason.isEmpty())
            m_reason = QStringLiteral("falta %1").arg(QLatin1StringView(name));
        m_error = QStringLiteral("a la biblioteca %1 le falta %2 (%3)")
                      .arg(m_file, QLatin1StringView(name), m_reason);
    }
    return address;
}

} // namespace orvelo
