#include "lifecycle.h"

#include "portdriver.h"
#include "termsignals.h"
#include "windows.h"

#include <cstdio>
#include <unistd.h>

namespace orvelo {

namespace {

std::function<void(int)> &ender() {
    static std::function<void(int)> f;
    return f;
}

} // namespace

void endProcess(int code) {
    if (ender()) {
        ender()(code);
        return;
    }
    std::fflush(nullptr);
    ::_exit(code);
}

void setProcessEnder(std::function<void(int)> f) {
    ender() = std::move(f);
}

void exitController() {
    Out32(cardAddress(CardRegister::PortB), 0);
    endProcess(0);
}

void installControllerSignalHandling() {
    installTerminationSignals([] {
        if (Windows::instance().existingMain())
            exitController();
        else
            endProcess(0);
    });
}

} // namespace orvelo
