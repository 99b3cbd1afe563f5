#pragma once

#include <QString>

// Types and prototypes only: nothing links libmosquitto, the functions come from the table.
#include <mosquitto.h>

namespace orvelo {

// The libmosquitto functions in use, one line each.
#define ORVELO_MOSQUITTO_FUNCTIONS(X)                                                              \
    X(mosquitto_lib_init)                                                                          \
    X(mosquitto_strerror)                                                                          \
    X(mosquitto_connack_string)                                                                    \
    X(mosquitto_reason_string)                                                                     \
    X(mosquitto_new)                                                                               \
    X(mosquitto_destroy)                                                                           \
    X(mosquitto_threaded_set)                                                                      \
    X(mosquitto_int_option)                                                                        \
    X(mosquitto_tls_set)                                                                           \
    X(mosquitto_username_pw_set)                                                                   \
    X(mosquitto_will_set)                                                                          \
    X(mosquitto_connect_callback_set)                                                              \
    X(mosquitto_message_callback_set)                                                              \
    X(mosquitto_log_callback_set)                                                                  \
    X(mosquitto_property_add_int32)                                                                \
    X(mosquitto_property_free_all)                                                                 \
    X(mosquitto_connect_bind_v5)                                                                   \
    X(mosquitto_loop)                                                                              \
    X(mosquitto_want_write)                                                                        \
    X(mosquitto_topic_matches_sub)                                                                 \
    X(mosquitto_subscribe)                                                                         \
    X(mosquitto_publish)                                                                           \
    X(mosquitto_disconnect)

// libmosquitto, and OpenSSL with it, cost a program that has no broker set more than a megabyte
// of memory, so it is loaded on the first use of a broker, not at start.
struct MosquittoApi {
#define ORVELO_MOSQUITTO_POINTER(name) decltype(&::name) name = nullptr;
    ORVELO_MOSQUITTO_FUNCTIONS(ORVELO_MOSQUITTO_POINTER)
#undef ORVELO_MOSQUITTO_POINTER

    // Empty once every function is there; else what is missing and the system's reason.
    QString error;
    bool loaded() const {
        return error.isEmpty();
    }
};

// Loads the library and initialises it on the first call, once per process from any thread;
// later calls only return the same table. A failure is not tried again.
const MosquittoApi &mosquittoApi();

} // namespace orvelo
