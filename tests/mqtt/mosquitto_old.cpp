// Stands in for a libmosquitto older than the programs need: it says it is 1.6.15, and it has
// what the broker client plugin links, under the same symbol versions (mosquitto_old.map), so
// that the plugin loads and its own check refuses the version. Nothing but the version is
// ever called.
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int mosquitto_lib_version(int *major, int *minor,
                                                                            int *revision) {
    *major = 1;
    *minor = 6;
    *revision = 15;
    return 1006015;
}

#define NOT_CALLED(name)                                                                           \
    extern "C" __attribute__((visibility("default"))) void name() {                                \
        std::abort();                                                                              \
    }
NOT_CALLED(mosquitto_connack_string)
NOT_CALLED(mosquitto_connect_bind_v5)
NOT_CALLED(mosquitto_connect_callback_set)
NOT_CALLED(mosquitto_destroy)
NOT_CALLED(mosquitto_disconnect)
NOT_CALLED(mosquitto_int_option)
NOT_CALLED(mosquitto_lib_init)
NOT_CALLED(mosquitto_log_callback_set)
NOT_CALLED(mosquitto_loop)
NOT_CALLED(mosquitto_message_callback_set)
NOT_CALLED(mosquitto_new)
NOT_CALLED(mosquitto_property_add_int32)
NOT_CALLED(mosquitto_property_free_all)
NOT_CALLED(mosquitto_publish)
NOT_CALLED(mosquitto_reason_string)
NOT_CALLED(mosquitto_strerror)
NOT_CALLED(mosquitto_subscribe)
NOT_CALLED(mosquitto_threaded_set)
NOT_CALLED(mosquitto_tls_set)
NOT_CALLED(mosquitto_topic_matches_sub)
NOT_CALLED(mosquitto_username_pw_set)
NOT_CALLED(mosquitto_want_write)
NOT_CALLED(mosquitto_will_set)
