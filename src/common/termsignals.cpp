/*
 * Turns termination signals into a callback on the event loop: the handler writes one byte to one
 * end of a socket pair, and a notifier on the other end reads it back and calls onSignal there.
 */
#include "common/termsignals.h"

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace orvelo {

namespace {

int g_signalFds[2] = {-1, -1};

void onSignalRaised(int) {
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &byte, 1);
}

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString installTerminationSignals(std::function<void()> onSignal) {
    // The pair is made once; a later call reuses it.
    if (g_signalFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds))
        return systemReason();
    auto *notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, onSignal = std::move(onSignal)] {
                         char byte;
                         // Reading the byte back clears the socket's readiness, so the notifier
                         // fires once per byte written.
                         [[maybe_unused]] const ssize_t n = ::read(g_signalFds[1], &byte, 1);
                         Q_UNUSED(notifier);
                         onSignal();
                     });
    struct sigaction action = {};
    action.sa_handler = onSignalRaised;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts are resumed rather than failed with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        if (::sigaction(sig, &action, nullptr) != 0)
            return systemReason();
    }
    return {};
}

} // namespace orvelo
