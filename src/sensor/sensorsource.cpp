/*
 * Builds the SensorSource for a sensor/source setting and implements two kinds of source.
 * ImmediateSource runs its read function inside request() and emits readDone before returning.
 * ThreadedSource hands each request to a worker thread that runs a blocking read and posts the
 * result back for the owner to emit. makeSource parses the setting; if the setting or its options
 * are in error, it returns an ImmediateSource that always reports that error. Otherwise it picks
 * an immediate, threaded or Modbus source by kind.
 */
#include "sensor/sensorsource.h"

#include "sensor/modbussource.h"

#include <QCoreApplication>

namespace orvelo {

ImmediateSource::ImmediateSource(QString name, std::function<ReadResult()> read, QObject *parent)
    : SensorSource(parent), m_name(std::move(name)), m_read(std::move(read)) {}

// The signal is emitted synchronously, before request() returns.
void ImmediateSource::request() {
    emit readDone(m_read());
}

struct ThreadedSource::Shared : WorkerState<ThreadedSource> {
    // A flag, not a count: several requests during one read lead to a single further read.
    bool requested = false;
};

ThreadedSource::ThreadedSource(QString name, BlockingRead read, QObject *parent)
    : SensorSource(parent), m_name(std::move(name)) {
    // The thread owns what it reads with; only the owner pointer, checked under the lock,
    // leads back to this object.
    m_worker.start(this, "sensor-read", [read = std::move(read)](Shared &shared) mutable {
        for (;;) {
            {
                std::unique_lock lock(shared.mutex);
                // Stop is tested first, so a pending request at shutdown is dropped rather than
                // read.
                shared.wake.wait(lock, [&] { return shared.requested || shared.stop; });
                if (shared.stop)
                    return;
                // The flag is cleared before the read, so a request arriving during it causes one
                // more read afterwards.
                shared.requested = false;
            }
            // The blocking read runs outside the lock, so request() never waits on slow I/O.
            const ReadResult result = read();
            shared.post([result](ThreadedSource *source) { emit source->readDone(result); });
        }
    });
}

// A read still blocked is left to finish on its own.
ThreadedSource::~ThreadedSource() = default;

void ThreadedSource::request() {
    // The same mutex the worker waits under guards the flag, so a request cannot slip between the
    // worker's test and its sleep.
    const std::lock_guard lock(m_worker->mutex);
    m_worker->requested = true;
    m_worker->wake.notify_one();
}

std::unique_ptr<SensorSource> makeSource(const QString &value, const SourceOptions &options) {
    const SourceSpecParse parsed = parseSourceSpec(value);
    // A parse error takes precedence; the options error counts only once the setting itself
    // parsed.
    const QString error =
        parsed.spec ? options.optionsError : QStringLiteral("sensor/source: ") + parsed.error;
    const QString name =
        !parsed.spec ? value.trimmed()
        : parsed.spec->kind == SourceKind::Simulated
            ? QCoreApplication::translate("orvelo::SensorSource", "simulado")
        : parsed.spec->kind == SourceKind::Enclosure
            ? QCoreApplication::translate("orvelo::SensorSource", "recinto simulado")
            : parsed.spec->text;
    // An error still yields a working source whose every read is a fault carrying the text.
    if (!error.isEmpty())
        return std::make_unique<ImmediateSource>(name,
                                                 [error] { return ReadResult::fault(error); });
    const SourceSpec &spec = *parsed.spec;
    switch (spec.kind) {
    case SourceKind::Simulated:
        // Whole degrees are rounded from this by the cycle exactly as from the draw itself.
        return std::make_unique<ImmediateSource>(name, [draw = options.draw] {
            return draw ? ReadResult::ok(draw() * 100.0)
                        : ReadResult::fault(QCoreApplication::translate(
                              "orvelo::SensorSource", "no hay generador simulado"));
        });
    case SourceKind::CardAdc:
        // Options are captured by value, so the port reader and the ADC bounds stay with the
        // source.
        return std::make_unique<ImmediateSource>(spec.text, [options] {
            if (!options.readPortA)
                return ReadResult::fault(QCoreApplication::translate(
                    "orvelo::SensorSource", "no hay tarjeta de E/S para leer"));
            const PortByte b = options.readPortA();
            // A PortByte without a value carries its own error text.
            return b.value ? adcCelsius(*b.value, options.adcMin, options.adcMax)
                           : ReadResult::fault(b.error);
        });
    case SourceKind::Enclosure:
        return std::make_unique<ImmediateSource>(name, [enclosure = options.enclosure] {
            // The enclosure's value still goes through the range check.
            return enclosure ? checkedReading(enclosure->read())
                             : ReadResult::fault(QCoreApplication::translate(
                                   "orvelo::SensorSource", "no hay recinto simulado"));
        });
    case SourceKind::Hwmon:
    case SourceKind::W1:
    case SourceKind::Iio:
    case SourceKind::File:
        // File-backed kinds run on the worker thread, so a read that blocks does not hold up the
        // cycle.
        return std::make_unique<ThreadedSource>(
            spec.text, blockingReadFor(spec, options.sysfsRoot, options.staleMs));
    case SourceKind::ModbusTcp:
    case SourceKind::ModbusRtu:
        return std::make_unique<ModbusSource>(spec, options.modbus);
    }
    return {};
}

} // namespace orvelo
