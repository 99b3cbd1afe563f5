// Font families the windows ask for, with the free look-alikes that scripts/setup installs.
// Linked into every program, so the windows and the chart keep their layout on a machine
// without those fonts.

#include "fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

void installFontSubstitutes() {
    // Metric-compatible first, then the nearest shape, then what Debian always has.
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Lucida Console"),
        {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(QStringLiteral("Batang"),
                               {QStringLiteral("UnBatang"), QStringLiteral("Baekmuk Batang"),
                                QStringLiteral("Noto Serif CJK KR"),
                                QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Georgia Ref"),
                               {QStringLiteral("Georgia"), QStringLiteral("Gelasio"),
                                QStringLiteral("Caladea"), QStringLiteral("DejaVu Serif")});
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFontSubstitutes)

namespace {

// The font configuration read on a worker thread (startFontConfigWarmUp). Shared with the
// thread, which may outlive main() in a program that ends at once.
struct WarmUp {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};
std::shared_ptr<WarmUp> &warmUp() {
    static std::shared_ptr<WarmUp> state;
    return state;
}

// Two FcInit() calls at the same time each read the whole configuration, and the later one
// throws its reading away: so the first font request waits for the worker rather than start
// a second reading. Only for a while: a worker starved of CPU time at its low priority must
// not hold the window back for longer than reading it here would.
void awaitFontConfigWarmUp() {
    const std::shared_ptr<WarmUp> state = warmUp();
    if (!state)
        return;
    std::unique_lock lock(state->mutex);
    state->done.wait_for(lock, std::chrono::milliseconds(10), [&] { return state->finished; });
}

} // namespace

namespace orvelo {

QFont designFont(const QString &family, qreal pointSize, bool bold) {
    static const QStringList installed = (awaitFontConfigWarmUp(), QFontDatabase::families());
    // One family only: a list of several makes Qt ask fontconfig for each font's fallbacks
    // as it loads it. Glyphs the family lacks are still found, when one is drawn.
    QString chosen = family; // nothing of it installed: Qt's own fallback chooses
    for (const QString &candidate : QStringList{family} + QFont::substitutes(family)) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            chosen = candidate;
            break;
        }
    }
    QFont font(chosen);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void useDesignApplicationFont() {
    QGuiApplication::setFont(
        designFont(QStringLiteral("MS Sans Serif"), QGuiApplication::font().pointSizeF()));
}

void startFontConfigWarmUp() {
    // Parsing the configuration and loading the font cache takes milliseconds that would
    // otherwise add to the time before the first window appears; meanwhile the main thread
    // connects to the display. Fontconfig is thread-safe; once read, FcInit() returns at once.
    // At the lowest priority the reading takes only the time that the main thread and the
    // display server leave unused while they wait for each other: competing with them, it
    // slowed the connection down by more than it saved.
    auto state = std::make_shared<WarmUp>();
    warmUp() = state;
    std::thread([state] {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        FcInit();
        {
            const std::lock_guard lock(state->mutex);
            state->finished = true;
        }
        state->done.notify_all();
    }).detach();
}

} // namespace orvelo
