#pragma once

#include <QByteArray>
#include <QString>

namespace orvelo {

// A shared library opened at run time (dlopen, RTLD_NOW | RTLD_LOCAL) rather than linked, so that
// its pages are in the process only while it is in use. Closed when this goes, unless kept.
class SharedLibrary {
public:
    // A file name (looked up as the loader does) or a path.
    explicit SharedLibrary(const QString &file);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    // Sets function to the symbol name, typed as the caller declares it (decltype of the
    // prototype in the library's header); null, and the first failure kept, when it is missing.
    template <typename Function> void resolve(Function &function, const char *name) {
        function = reinterpret_cast<Function>(symbol(name));
    }

    // Empty while the library is open and every symbol asked for was found; else the first
    // failure, naming the library and the loader's reason.
    const QString &error() const { return m_error; }
    bool ok() const { return m_error.isEmpty(); }
    // The loader's reason alone, for callers that name the file themselves.
    const QString &reason() const { return m_reason; }

    // Leaves the library loaded for the rest of the process (one set up once, or one whose
    // unloading could take with it what it loaded).
    void keep() { m_handle = nullptr; }

private:
    void *symbol(const char *name);

    QString m_file;
    void *m_handle = nullptr;
    QString m_error;
    QString m_reason;
};

} // namespace orvelo
