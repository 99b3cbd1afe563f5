// A Modbus module built for another version of the programs: like the real one, its factory
// answers null to an interface version that is not its own.
extern "C" __attribute__((visibility("default"))) void *orvelo_modbus_transport(int, const void *) {
    return nullptr;
}
