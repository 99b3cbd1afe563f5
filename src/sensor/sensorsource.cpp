#include "sensor/sensorsource.h"

#include "sensor/modbussource.h"

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace orvelo {

ImmediateSource::ImmediateSource(QString name, std::function<ReadResult()> read, QObject *parent)
    : SensorSource(parent), m_name(std::move(name)), m_read(std::move(read)) {}

void ImmediateSource::request() {
    emit readDone(m_read());
}

struct ThreadedSource::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool stop = false;
    ThreadedSource *receiver = nullptr; // null once the source is gone
};

ThreadedSource::ThreadedSource(QString name, BlockingRead read, QObject *parent)
    : SensorSource(parent), m_name(std::move(name)), m_shared(std::make_shared<Shared>()) {
    m_shared->receiver = this;
    // The thread owns what it reads with; only the receiver pointer, checked under the lock,
    // leads back to this object.
    std::thread([shared = m_shared, read = std::move(read)]() mutable {
        pthread_setname_np(pthread_self(), "sensor-read");
        for (;;) {
            {
                std::unique_lock lock(shared->mutex);
                shared->wake.wait(lock, [&] { return shared->requested || shared->stop; });
                if (shared->stop)
                    return;
                shared->requested = false;
            }
            const ReadResult result = read();
            const std::lock_guard lock(shared->mutex);
            if (!shared->receiver)
                return;
            // Posted while the receiver surely lives; its destruction drops the event.
            ThreadedSource *receiver = shared->receiver;
            QMetaObject::invokeMethod(
                receiver, [receiver, result] { emit receiver->readDone(result); },
                Qt::QueuedConnection);
        }
    }).detach();
}

ThreadedSource::~ThreadedSource() {
    const std::lock_guard lock(m_shared->mutex);
    m_shared->receiver = nullptr;
    m_shared->stop = true;
    m_shared->wake.notify_one();
}

void ThreadedSource::request() {
    const std::lock_guard lock(m_shared->mutex);
    m_shared->requested = true;
    m_shared->wake.notify_one();
}

std::unique_ptr<SensorSource> makeSource(const QString &value, const SourceOptions &options) {
    const SourceSpecParse parsed = parseSourceSpec(value);
    const QString error =
        parsed.spec ? options.optionsError : QStringLiteral("sensor/source: ") + parsed.error;
    const QString name = !parsed.spec                                 ? value.trimmed()
                         : parsed.spec->kind == SourceKind::Simulated ? QStringLiteral("simulado")
                                                                      : parsed.spec->text;
    if (!error.isEmpty())
        return std::make_unique<ImmediateSource>(name,
                                                 [error] { return ReadResult::fault(error); });
    const SourceSpec &spec = *parsed.spec;
    switch (spec.kind) {
    case SourceKind::Simulated:
        // Whole degrees are rounded from this by the cycle exactly as from the draw itself.
        return std::make_unique<ImmediateSource>(name, [draw = options.draw] {
            return draw ? ReadResult::ok(draw() * 100.0)
                        : ReadResult::fault(QStringLiteral("no hay generador simulado"));
        });
    case SourceKind::CardAdc:
        return std::make_unique<ImmediateSource>(spec.text, [options] {
            if (!options.readPortA)
                return ReadResult::fault(QStringLiteral("no hay tarjeta de E/S para leer"));
            const PortByte b = options.readPortA();
            return b.value ? adcCelsius(*b.value, options.adcMin, options.adcMax)
                           : ReadResult::fault(b.error);
        });
    case SourceKind::Hwmon:
    case SourceKind::W1:
    case SourceKind::Iio:
    case SourceKind::File:
        return std::make_unique<ThreadedSource>(
            spec.text, blockingReadFor(spec, options.sysfsRoot, options.staleMs));
    case SourceKind::ModbusTcp:
    case SourceKind::ModbusRtu:
        return std::make_unique<ModbusSource>(spec, options.modbus);
    }
    return {};
}

} // namespace orvelo
