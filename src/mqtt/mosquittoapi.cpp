#include "mosquittoapi.h"

#include <dlfcn.h>

namespace orvelo {

namespace {

constexpr char kLibrary[] = "libmosquitto.so.1";

QString lastError() {
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

MosquittoApi load() {
    MosquittoApi api;
    void *handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        api.error = QStringLiteral("no se puede cargar la biblioteca %1 (%2)")
                        .arg(QLatin1StringView(kLibrary), lastError());
        return api;
    }
    QString missing;
#define ORVELO_MOSQUITTO_RESOLVE(name)                                                             \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));                         \
    if (!api.name && missing.isEmpty())                                                            \
        missing = QStringLiteral("a la biblioteca %1 le falta %2 (%3)")                            \
                      .arg(QLatin1StringView(kLibrary), QLatin1StringView(#name), lastError());
    ORVELO_MOSQUITTO_FUNCTIONS(ORVELO_MOSQUITTO_RESOLVE)
#undef ORVELO_MOSQUITTO_RESOLVE
    if (!missing.isEmpty()) {
        dlclose(handle);
        MosquittoApi none;
        none.error = missing;
        return none;
    }
    api.mosquitto_lib_init();
    return api;
}

} // namespace

const MosquittoApi &mosquittoApi() {
    static const MosquittoApi api = load();
    return api;
}

} // namespace orvelo
