// talvorctl: asks talvord over its local socket for its state, or gives it a new band.
#include "common/settings.h"
#include "servicelink/protocol.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <cstdio>

using namespace orvelo;

namespace {

void say(FILE *to, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

int usage() {
    say(stderr, QStringLiteral("uso: talvorctl [--socket RUTA] status\n"
                               "     talvorctl [--socket RUTA] set-points MÍNIMO MÁXIMO"));
    return 2;
}

QString statusText(const ServiceStatus &s) {
    const QString reading = s.reading ? QStringLiteral("%1 °C (lectura %2 °C)")
                                            .arg(*s.sample)
                                            .arg(QString::number(*s.reading, 'f', 1))
                                      : QStringLiteral("sin lectura");
    QStringList lines{
        QStringLiteral("Temperatura: %1").arg(reading),
        QStringLiteral("Set points: mínimo %1 °C, máximo %2 °C").arg(s.band.min).arg(s.band.max),
        QStringLiteral("Salida (puerto B): %1").arg(s.output),
        QStringLiteral("Hot: %1   Cold: %2").arg(s.hot).arg(s.cold),
        s.card,
        s.sensor,
        s.serial,
        s.log};
    if (!s.broker.isEmpty())
        lines << s.broker;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString socketPath;
    if (args.size() >= 2 && args.first() == QLatin1String("--socket")) {
        socketPath = args.at(1);
        args = args.mid(2);
    } else {
        settings::useProgram(settings::kController);
        socketPath = settings::service::socket();
    }
    QByteArray request;
    if (args == QStringList{QStringLiteral("status")}) {
        request = statusRequest();
    } else if (args.size() == 3 && args.first() == QLatin1String("set-points")) {
        bool minOk = false, maxOk = false;
        const double min = args.at(1).toDouble(&minOk);
        const double max = args.at(2).toDouble(&maxOk);
        if (!minOk || !maxOk)
            return usage();
        request = setPointsRequest(min, max);
    } else {
        return usage();
    }

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(3000)) {
        say(stderr, QStringLiteral("talvorctl: no se puede conectar con talvord en %1: %2")
                        .arg(socketPath, socket.errorString()));
        return 3;
    }
    socket.write(request);
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(5000)) {
            say(stderr, QStringLiteral("talvorctl: talvord no responde (%1)").arg(socketPath));
            return 3;
        }
    }
    const Reply reply = parseReply(socket.readLine().trimmed());
    if (!reply.ok) {
        say(stderr, QStringLiteral("talvorctl: %1").arg(reply.error));
        return 1;
    }
    if (reply.status)
        say(stdout, statusText(*reply.status));
    else if (reply.band)
        say(stdout, QStringLiteral("Set points: mínimo %1 °C, máximo %2 °C")
                        .arg(reply.band->min)
                        .arg(reply.band->max));
    return 0;
}
