#include "mqtt/mosquittoapi.h"

#include "common/sharedlibrary.h"

namespace orvelo {

namespace {

MosquittoApi load() {
    // The library's file name (its soname) and the least version the code needs come from the
    // build, which found the library and read them from it.
    SharedLibrary library(QStringLiteral(ORVELO_MOSQUITTO_SONAME));
    MosquittoApi none;
    // The version first: an older library may lack a function, or have one that behaves
    // otherwise.
    decltype(&::mosquitto_lib_version) version = nullptr;
    library.resolve(version, "mosquitto_lib_version");
    if (version) {
        int major = 0;
        int minor = 0;
        int revision = 0;
        version(&major, &minor, &revision);
        if (major < ORVELO_MOSQUITTO_MIN_MAJOR ||
            (major == ORVELO_MOSQUITTO_MIN_MAJOR && minor < ORVELO_MOSQUITTO_MIN_MINOR)) {
            none.error = QStringLiteral("la biblioteca %1 es la versión %2.%3.%4; se necesita la "
                                        "%5.%6 o posterior")
                             .arg(QStringLiteral(ORVELO_MOSQUITTO_SONAME))
                             .arg(major)
                             .arg(minor)
                             .arg(revision)
                             .arg(ORVELO_MOSQUITTO_MIN_MAJOR)
                             .arg(ORVELO_MOSQUITTO_MIN_MINOR);
            return none;
        }
    }
    MosquittoApi api;
#define ORVELO_MOSQUITTO_RESOLVE(name) library.resolve(api.name, #name);
    ORVELO_MOSQUITTO_FUNCTIONS(ORVELO_MOSQUITTO_RESOLVE)
#undef ORVELO_MOSQUITTO_RESOLVE
    if (!library.ok()) {
        none.error = library.error();
        return none;
    }
    library.keep(); // set up once, used until the process ends
    api.mosquitto_lib_init();
    return api;
}

} // namespace

const MosquittoApi &mosquittoApi() {
    static const MosquittoApi api = load();
    return api;
}

} // namespace orvelo
