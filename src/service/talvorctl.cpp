// talvorctl: asks talvord over its local socket for its state, or gives it a new band.
#include "common/commandline.h"
#include "common/language.h"
#include "common/output.h"
#include "common/settings.h"
#include "servicelink/linesocket.h"
#include "servicelink/protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace orvelo;

namespace {

void complain(const QString &text) {
    std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
}

QString bandText(Band band) {
    return QCoreApplication::translate("orvelo::talvorctl",
                                       "Set points: mínimo %1 °C, máximo %2 °C")
        .arg(band.min)
        .arg(band.max);
}

// The status lines of the devices are the service's, in its language.
QString statusText(const ServiceStatus &s) {
    const QString reading =
        s.reading ? QCoreApplication::translate("orvelo::talvorctl", "%1 °C (lectura %2 °C)")
                        .arg(*s.sample)
                        .arg(QString::number(*s.reading, 'f', 1))
                  : QCoreApplication::translate("orvelo::talvorctl", "sin lectura");
    QStringList lines{
        QCoreApplication::translate("orvelo::talvorctl", "Temperatura: %1").arg(reading),
        bandText(s.band),
        QCoreApplication::translate("orvelo::talvorctl", "Salida (puerto B): %1").arg(s.output),
        QCoreApplication::translate("orvelo::talvorctl", "Hot: %1   Cold: %2")
            .arg(s.hot)
            .arg(s.cold)};
    if (s.pid)
        lines << pidStateText(*s.pid);
    lines << QStringList{s.card, s.sensor, s.serial, s.log};
    if (!s.broker.isEmpty())
        lines << s.broker;
    return lines.join(QLatin1Char('\n'));
}

// A number a band can be asked with: finite, in C's notation.
std::optional<double> bandNumber(const QString &text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The answer's line, or nothing with why.
std::optional<QByteArray> exchange(int fd, const QByteArray &request, QString *why) {
    LineSocket socket(fd, kMaxReplyBytes, kMaxRequestBytes);
    QEventLoop loop;
    std::optional<QByteArray> answer;
    QObject::connect(&socket, &LineSocket::lineReceived, &loop, [&](const QByteArray &line) {
        if (!answer)
            answer = line;
        loop.quit();
    });
    QObject::connect(&socket, &LineSocket::lineTooLong, &loop, [&] {
        *why = QCoreApplication::translate("orvelo::talvorctl", "respuesta demasiado larga");
        loop.quit();
    });
    QObject::connect(&socket, &LineSocket::closed, &loop, [&](const QString &reason) {
        *why = reason;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, [&] {
        *why = QCoreApplication::translate("orvelo::talvorctl", "sin respuesta en 5 s");
        loop.quit();
    });
    socket.write(request);
    if (!answer && why->isEmpty())
        loop.exec();
    return answer;
}

} // namespace

// Exit status: 0 done, 1 refused by talvord or the answer not written out, 2 usage, 3 no answer
// or one that cannot be read.
int main(int argc, char *argv[]) {
    // First, as it opens nothing: the language is then in place for the command line's texts.
    QCoreApplication app(argc, argv);
    settings::useProgram(settings::kController);
    useLanguage();
    CommandLine commandLine(
        QStringLiteral("talvorctl"),
        QCoreApplication::translate("orvelo::talvorctl",
                                    "uso: talvorctl [--socket RUTA] status\n"
                                    "     talvorctl [--socket RUTA] set-points MÍNIMO MÁXIMO"),
        QCoreApplication::translate("orvelo::talvorctl",
                                    "Pregunta a talvord por su estado, o le da una banda nueva "
                                    "(grados enteros pares), por\nsu socket local."));
    const QCommandLineOption socketOption(
        QStringLiteral("socket"),
        QCoreApplication::translate(
            "orvelo::talvorctl", "Socket de talvord (por omisión service/socket de talvor.ini)."),
        //: the value of --socket, as the usage line names it
        QCoreApplication::translate("orvelo::talvorctl", "RUTA"));
    commandLine.addOption(socketOption);
    // "set-points -70 50": a negative minimum is not an option.
    commandLine.positionalsEndOptions();
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;
    const QStringList args = commandLine.positionalArguments();
    const QString socketPath = commandLine.isSet(socketOption) ? commandLine.value(socketOption)
                                                               : settings::service::socket();
    QByteArray request;
    const bool askingBand = args.size() == 3 && args.first() == QLatin1String("set-points");
    if (args == QStringList{QStringLiteral("status")}) {
        request = statusRequest();
    } else if (askingBand) {
        const std::optional<double> min = bandNumber(args.at(1));
        const std::optional<double> max = bandNumber(args.at(2));
        if (!min || !max)
            return commandLine.refuse();
        request = setPointsRequest(*min, *max);
    } else {
        return commandLine.refuse();
    }

    // A backlog full for a moment is waited out, as long as an answer would be.
    QElapsedTimer trying;
    trying.start();
    int fd;
    while ((fd = LineSocket::connectTo(socketPath)) == -EAGAIN && trying.elapsed() < 3000)
        QThread::msleep(20);
    if (fd < 0) {
        complain(QCoreApplication::translate(
                     "orvelo::talvorctl", "talvorctl: no se puede conectar con talvord en %1: %2")
                     .arg(socketPath, QString::fromLocal8Bit(std::strerror(-fd))));
        return 3;
    }
    QString lost;
    const std::optional<QByteArray> line = exchange(fd, request, &lost);
    if (!line) {
        complain(QCoreApplication::translate("orvelo::talvorctl",
                                             "talvorctl: talvord no responde (%1): %2")
                     .arg(socketPath, lost));
        return 3;
    }
    const Reply reply = parseReply(*line);
    // The answer must be the one asked for: a status, or the band now in force.
    if (!reply.valid || (reply.ok && (askingBand ? !reply.band : !reply.status))) {
        complain(QCoreApplication::translate("orvelo::talvorctl",
                                             "talvorctl: respuesta no válida del servicio (%1)")
                     .arg(QString::fromUtf8(line->left(200))));
        return 3;
    }
    if (!reply.ok) {
        // talvord's own words, as its replies carry them.
        complain(QStringLiteral("talvorctl: %1").arg(reply.error));
        return 1;
    }
    printOut((reply.status ? statusText(*reply.status) : bandText(*reply.band)) + u'\n');
    return outputExitStatus(QStringLiteral("talvorctl"), 0);
}
