// A plant of N controllers on one broker session: each says "online" and its state once
// (retained) and then publishes its temperature RATE times a second (once by default), the
// messages spread evenly over the second. The message's time carries milliseconds, so that a
// reader can tell how long the message took to reach it. With NAME_BYTES each controller's name
// is padded to that many bytes, as a careless or hostile peer might name them. OFFLINE more
// controllers (a0, a1, ...) say "offline" once (retained) and nothing else: that many alarms
// in the plant view's list. Runs until killed.
//
//   bench_plant_load HOST PORT ROOT N [NAME_BYTES] [--rate RATE] [--offline OFFLINE]
#include <mosquitto.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace {

std::string isoNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    gmtime_r(&ts.tv_sec, &t);
    char buf[40];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &t);
    std::snprintf(buf + n, sizeof buf - n, ".%03ldZ", ts.tv_nsec / 1000000);
    return buf;
}

bool publish(mosquitto *m, const std::string &topic, const std::string &payload, bool retain) {
    return mosquitto_publish(m, nullptr, topic.c_str(), int(payload.size()), payload.data(), 0,
                             retain) == MOSQ_ERR_SUCCESS;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_plant_load HOST PORT ROOT N [NAME_BYTES] [--rate "
                             "RATE] [--offline OFFLINE]\n");
        return 2;
    }
    const std::string root = argv[3];
    const int n = std::atoi(argv[4]);
    size_t nameBytes = 0;
    int rate = 1;
    int offline = 0;
    for (int a = 5; a < argc; ++a) {
        const std::string arg = argv[a];
        if ((arg == "--rate" || arg == "--offline") && a + 1 < argc)
            (arg == "--rate" ? rate : offline) = std::atoi(argv[++a]);
        else
            nameBytes = size_t(std::atoi(argv[a]));
    }
    mosquitto_lib_init();
    mosquitto *m = mosquitto_new(nullptr, true, nullptr);
    if (!m || mosquitto_connect(m, argv[1], std::atoi(argv[2]), 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(m) != MOSQ_ERR_SUCCESS) {
        std::fprintf(stderr, "bench_plant_load: cannot reach the broker\n");
        return 1;
    }
    const auto name = [&](int i) {
        std::string level = "c" + std::to_string(i);
        if (level.size() < nameBytes)
            level += std::string(nameBytes - level.size(), 'x');
        return root + "/" + level;
    };
    for (int i = 0; i < offline; ++i)
        publish(m, root + "/a" + std::to_string(i) + "/status", "offline", true);
    for (int i = 0; i < n; ++i) {
        publish(m, name(i) + "/status", "online", true);
        publish(m, name(i) + "/state",
                "{\"min_c\":20,\"max_c\":30,\"output\":0,\"seconds_above\":0,\"seconds_below\":0}",
                true);
    }
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    long long sent = 0; // messages so far; the k-th is due at k/(n rate) seconds
    for (;;) {
        const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
        const auto due = static_cast<long long>(elapsed * n * rate);
        if (sent >= due) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const std::string time = isoNowMs();
        for (; sent < due; ++sent) {
            const int i = int(sent % n);
            // A slow wander around the band, different for each controller.
            const int value = 15 + int((sent / n + i) % 20);
            if (!publish(m, name(i) + "/temperature",
                         "{\"time\":\"" + time + "\",\"value\":" + std::to_string(value) +
                             ",\"unit\":\"\xc2\xb0"
                             "C\",\"quality\":\"good\"}",
                         false)) {
                std::fprintf(stderr, "bench_plant_load: publish failed\n");
                return 1;
            }
        }
    }
}
