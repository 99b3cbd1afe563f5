// Stands in for a libmosquitto older than the programs need: it says it is 1.6.15.
extern "C" __attribute__((visibility("default"))) int mosquitto_lib_version(int *major, int *minor,
                                                                            int *revision) {
    *major = 1;
    *minor = 6;
    *revision = 15;
    return 1006015;
}
