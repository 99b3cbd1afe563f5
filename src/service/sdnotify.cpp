#include "service/sdnotify.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvelo {

namespace {

// One datagram socket for the whole run: a socket made for each line (as sd_notify does) needs
// a free descriptor at every watchdog ping. It never blocks: a reader whose queue is full
// would otherwise hold the cycle, the socket and SIGTERM with it.
struct ServiceManagerLine {
    int fd = -1;
    sockaddr_un address{};
    socklen_t length = 0;

    ServiceManagerLine() {
        const char *path = std::getenv("NOTIFY_SOCKET");
        if (!path || (path[0] != '/' && path[0] != '@'))
            return;
        const size_t size = std::strlen(path);
        if (size >= sizeof address.sun_path)
            return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path, size);
        if (path[0] == '@') // an abstract socket's name starts with a zero byte
            address.sun_path[0] = '\0';
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + size);
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    }
};

ServiceManagerLine &line() {
    static ServiceManagerLine line;
    return line;
}

} // namespace

void openServiceManagerLine() {
    line();
}

bool notifyServiceManager(const char *state) {
    const ServiceManagerLine &to = line();
    if (to.fd < 0)
        return true;
    return ::sendto(to.fd, state, std::strlen(state), MSG_NOSIGNAL | MSG_DONTWAIT,
                    reinterpret_cast<const sockaddr *>(&to.address), to.length) >= 0;
}

} // namespace orvelo
