#include "service/sdnotify.h"

#include <systemd/sd-daemon.h>

namespace orvelo {

void notifyServiceManager(const char *state) {
    sd_notify(0, state);
}

} // namespace orvelo
