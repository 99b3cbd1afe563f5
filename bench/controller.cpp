// The controller logged in, in-process: the real windows, timers, card file and serial link,
// as main() starts them, with the operator's login done programmatically.
// Usage: bench_controller SECONDS [--all-windows [--then-close]] [--intervals]
// --all-windows opens the information, about and shift-log windows after the login;
// --then-close closes them again a second later, as an operator does once done with them.
// Prints key=value lines: CPU time over the steady period, peak memory, and the error of the
// control window's one-second timer period.

#include "benchutil.h"
#include "common/settings.h"
#include "resources/fonts.h"
#include "resources/icon.h"
#include "shell/controllerstyle.h"
#include "shell/frmabout.h"
#include "shell/frmlogin.h"
#include "shell/frmprimero.h"
#include "shell/frmsegundo.h"
#include "shell/lifecycle.h"
#include "shell/windows.h"
#include "shiftlog/frmbitacora.h"
#include "station/wiring.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace orvelo;

int main(int argc, char *argv[]) {
    // As talvor's main() starts.
    QApplication app(argc, argv);
    useDesignApplicationFont();
    useControllerStyle();
    settings::useProgram(settings::kController);
    installCardFromSettings();
    QApplication::setWindowIcon(orveloIcon());

    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.value(1).toInt();
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: bench_controller SECONDS [--all-windows [--then-close]] "
                             "[--intervals]\n");
        return 2;
    }
    const bool allWindows = args.contains(QStringLiteral("--all-windows"));
    const bool thenClose = args.contains(QStringLiteral("--then-close"));

    Windows &windows = Windows::instance();
    windows.showLogin();
    frmLogin *login = windows.login();
    login->txtUserName->setText(QStringLiteral("Operador"));
    login->txtPassword->setText(QStringLiteral("Brunelto"));
    login->cmdOK->click();
    frmPrimero *control = windows.existingControl();
    if (control == nullptr) {
        std::fprintf(stderr, "bench_controller: the login was not accepted\n");
        return 1;
    }
    // The login's Argon2id check works in 64 MiB once and frees it. Keep that peak, then
    // restart the peak count so that the windows' own peak shows too.
    const long loginHwmKb = statusKb("VmHWM");
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    if (allWindows) {
        windows.showInfo();
        windows.showAbout();
        windows.showBitacora();
        if (thenClose)
            QTimer::singleShot(1000, [&windows] {
                windows.existingInfo()->close();
                windows.existingAbout()->close();
                windows.existingBitacora()->close();
            });
    }

    const TimerStamps timer1(control->Timer1);
    const QList<qint64> &ticks = timer1.stamps();

    // The first seconds (login hash, first layouts and paints) are start-up, not steady running.
    constexpr int kSettleMs = 3000;
    double cpuAtSettle = 0;
    qsizetype ticksAtSettle = 0;
    QTimer::singleShot(kSettleMs, [&] {
        cpuAtSettle = cpuMs();
        ticksAtSettle = ticks.size();
    });
    // Reports and ends from inside the event loop: quitting would close the main window,
    // and that is the controller's exit.
    QTimer::singleShot(kSettleMs + seconds * 1000, [&] {
        const double cpu = cpuMs() - cpuAtSettle;
        const QList<double> errors = timer1.periodErrors(ticksAtSettle, 1000.0);
        if (args.contains(QStringLiteral("--intervals")))
            for (qsizetype i = 1; i < ticks.size(); ++i)
                std::printf("interval_ms=%.3f\n",
                            static_cast<double>(ticks[i] - ticks[i - 1]) / 1e6);
        std::printf("steady_s=%d\n", seconds);
        std::printf("cpu_ms=%.1f\n", cpu);
        std::printf("cpu_pct=%.3f\n", cpu / (seconds * 1000.0) * 100.0);
        const long hwm = statusKb("VmHWM");
        std::printf("hwm_kb=%ld\n", std::max(hwm, loginHwmKb));
        std::printf("hwm_after_login_kb=%ld\n", peakReset ? hwm : -1);
        std::printf("rss_kb=%ld\n", statusKb("VmRSS"));
        std::printf("timer_periods=%lld\n", static_cast<long long>(errors.size()));
        std::printf("timer_err_p50_ms=%.3f\n", quantile(errors, 0.50));
        std::printf("timer_err_p99_ms=%.3f\n", quantile(errors, 0.99));
        std::printf("timer_err_max_ms=%.3f\n", quantile(errors, 1.0));
        std::fflush(stdout);
        // Nothing more is measured: skip tearing the windows down.
        std::_Exit(0);
    });
    return QApplication::exec();
}
