#include "station/privileges.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/capability.h>

namespace orvelo {

namespace {

QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// The process's threads, or 0 when /proc cannot tell.
int threadCount() {
    DIR *dir = ::opendir("/proc/self/task");
    if (!dir)
        return 0;
    int count = 0;
    while (const dirent *entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count;
}

// Empty when the calling thread holds no capability in any set, else what it still holds.
QString stillHeld() {
    cap_t now = cap_get_proc();
    cap_t none = cap_init();
    const bool clear = now && none && cap_compare(now, none) == 0;
    char *text = now && !clear ? cap_to_text(now, nullptr) : nullptr;
    QString held = clear ? QString() : QString::fromLocal8Bit(text ? text : "?");
    cap_free(text);
    cap_free(none);
    cap_free(now);
    if (!held.isEmpty())
        return held;
    // cap_get_ambient() is negative where the kernel has no ambient set.
    for (cap_value_t cap = 0; cap < cap_max_bits(); ++cap)
        if (cap_get_ambient(cap) > 0)
            return QStringLiteral("ambiente %1").arg(cap);
    return {};
}

} // namespace

QString dropCapabilities() {
    if (const int threads = threadCount(); threads > 1)
        return QStringLiteral("el proceso ya tiene %1 hilos y las capacidades son de cada hilo: "
                              "se sueltan antes de crear ninguno")
            .arg(threads);
    QString failure;
    cap_t none = cap_init();
    if (!none || cap_set_proc(none) != 0)
        failure = QStringLiteral("cap_set_proc: ") + systemReason(errno);
    cap_free(none);
    // Clearing the permitted set clears the ambient one too; this is for the record.
    if (CAP_AMBIENT_SUPPORTED() && cap_reset_ambient() != 0 && failure.isEmpty())
        failure = QStringLiteral("cap_reset_ambient: ") + systemReason(errno);
    // What counts is what is still held: a process that held nothing has nothing to lose.
    const QString held = stillHeld();
    if (held.isEmpty())
        return {};
    return QStringLiteral("siguen las capacidades %1 (%2)")
        .arg(held, failure.isEmpty() ? QStringLiteral("sin error") : failure);
}

} // namespace orvelo
