// Start to first painted window under X11 without a window manager: spawns the program, takes
// the first top-level window it maps (MapNotify on the root) and waits for the first damage on
// that window, which is the program's first paint.
// Usage: bench_firstpaint RUNS PROGRAM [ARGS...]
// Prints one line per run and "median_ms=...".

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Run {
    double mapped = -1;
    double painted = -1;
};

// Windows come and go under us (a destroyed window takes its damage object with it): the
// errors that follow are expected.
int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

Run oneRun(Display *dpy, int damageBase, char **argv) {
    const Window root = DefaultRootWindow(dpy);
    XSync(dpy, True); // drops events of earlier runs
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    Run run;
    // Damage is tracked from each top-level window's creation, so that a paint that follows
    // the map at once is not missed; drawing into an unmapped window damages nothing.
    std::vector<std::pair<Window, Damage>> damages;
    const auto track = [&](Window w) {
        for (const auto &d : damages)
            if (d.first == w)
                return;
        damages.emplace_back(w, XDamageCreate(dpy, w, XDamageReportNonEmpty));
        XFlush(dpy);
    };
    Window target = 0;
    pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
    while (run.painted < 0) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == root &&
                !ev.xcreatewindow.override_redirect) {
                track(ev.xcreatewindow.window);
            } else if (ev.type == MapNotify && target == 0 && ev.xmap.event == root &&
                       !ev.xmap.override_redirect) {
                run.mapped = nowMs() - start;
                target = ev.xmap.window;
                track(target);
            } else if (ev.type == damageBase + XDamageNotify && target != 0 &&
                       reinterpret_cast<XDamageNotifyEvent *>(&ev)->drawable == target) {
                run.painted = nowMs() - start;
            }
        }
        if (run.painted >= 0)
            break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "bench_firstpaint: %s ended before painting\n", argv[0]);
            return {};
        }
        if (nowMs() - start > 30000) {
            std::fprintf(stderr, "bench_firstpaint: %s painted nothing in 30 s\n", argv[0]);
            break;
        }
        poll(&pfd, 1, 50);
    }
    // The damage objects go before their windows do.
    XSync(dpy, False);
    for (const auto &d : damages)
        XDamageDestroy(dpy, d.second);
    XSync(dpy, True);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XSync(dpy, True);
    return run;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_firstpaint RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    Display *dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "bench_firstpaint: no X display\n");
        return 2;
    }
    int damageBase = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageBase, &damageError)) {
        std::fprintf(stderr, "bench_firstpaint: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

    // One run that is not counted warms the disk cache and the font caches.
    oneRun(dpy, damageBase, argv + 2);
    std::vector<double> painted;
    for (int i = 0; i < runs; ++i) {
        const Run r = oneRun(dpy, damageBase, argv + 2);
        if (r.painted < 0)
            return 1;
        std::printf("run %d: mapped %.1f ms, painted %.1f ms\n", i + 1, r.mapped, r.painted);
        painted.push_back(r.painted);
    }
    std::sort(painted.begin(), painted.end());
    std::printf("median_ms=%.1f\n", painted[painted.size() / 2]);
    XCloseDisplay(dpy);
    return 0;
}
