// The bench's slow temperature source: a Modbus TCP transmitter on 127.0.0.1 that answers each
// request late, as a 1-Wire conversion takes 750 ms. Qt's own server; each answer holds this
// process's event loop for the delay, which is all the process does (one client, one request
// at a time).
// Usage: bench_slow_modbus PORT [DELAY_MS]
// Serves 215 in input register 0 (21.5 °C at scale 0.1). Prints answers=N after each answer.

#include <QCoreApplication>
#include <QModbusTcpServer>
#include <QThread>

#include <cstdio>

namespace {

class SlowServer final : public QModbusTcpServer {
public:
    explicit SlowServer(int delayMs) : m_delayMs(delayMs) {}

protected:
    QModbusResponse processRequest(const QModbusPdu &request) override {
        QThread::msleep(static_cast<unsigned long>(m_delayMs));
        std::printf("answers=%d\n", ++m_answers);
        std::fflush(stdout);
        return QModbusTcpServer::processRequest(request);
    }

private:
    int m_delayMs;
    int m_answers = 0;
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int port = args.value(1).toInt();
    const int delayMs = args.size() > 2 ? args.value(2).toInt() : 750;
    if (port <= 0 || port > 65535 || delayMs < 0) {
        std::fprintf(stderr, "usage: bench_slow_modbus PORT [DELAY_MS]\n");
        return 2;
    }
    SlowServer server(delayMs);
    QModbusDataUnitMap map;
    map.insert(QModbusDataUnit::InputRegisters, {QModbusDataUnit::InputRegisters, 0, 1});
    server.setMap(map);
    server.setData(QModbusDataUnit::InputRegisters, 0, 215);
    server.setServerAddress(1);
    server.setConnectionParameter(QModbusDevice::NetworkAddressParameter,
                                  QStringLiteral("127.0.0.1"));
    server.setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
    if (!server.connectDevice()) {
        std::fprintf(stderr, "bench_slow_modbus: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("listening=%d\n", port);
    std::fflush(stdout);
    return QCoreApplication::exec();
}
