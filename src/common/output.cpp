/*
 * Makes failures to write standard output fail the program. printOut keeps the first failed
 * write's errno in a shared static; outputExitStatus, called last, flushes, checks the stream's
 * error flag, and when any failure was kept prints its reason on standard error.
 */
#include "common/output.h"

#include "common/filekind.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

namespace orvelo {

namespace {

int &firstError() {
    static int error = 0;
    return error;
}

// Only the first failure is kept; errno 0 becomes EIO, since 0 means none.
void keep(int error) {
    if (firstError() == 0)
        firstError() = error != 0 ? error : EIO;
}

} // namespace

void printOut(const QString &text) {
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        keep(errno);
}

int outputExitStatus(const QString &program, int status) {
    errno = 0;
    if (std::fflush(stdout) != 0)
        keep(errno);
    // Written past printOut and lost there: the reason is gone with it.
    if (std::ferror(stdout))
        keep(EIO);
    if (firstError() == 0)
        return status;
    const QString line =
        QCoreApplication::translate("orvelo::Output", "%1: no se puede escribir la salida: %2")
            .arg(program, systemReason(firstError()));
    std::fputs((line + u'\n').toLocal8Bit().constData(), stderr);
    return status != 0 ? status : 1;
}

} // namespace orvelo
