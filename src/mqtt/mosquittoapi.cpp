#include "mosquittoapi.h"

#include "sharedlibrary.h"

namespace orvelo {

namespace {

MosquittoApi load() {
    SharedLibrary library(QStringLiteral("libmosquitto.so.1"));
    MosquittoApi api;
#define ORVELO_MOSQUITTO_RESOLVE(name) library.resolve(api.name, #name);
    ORVELO_MOSQUITTO_FUNCTIONS(ORVELO_MOSQUITTO_RESOLVE)
#undef ORVELO_MOSQUITTO_RESOLVE
    if (!library.ok()) {
        MosquittoApi none;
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
