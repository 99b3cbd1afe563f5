#pragma once

#include "common/workerthread.h"
#include "sensor/enclosure.h"
#include "sensor/modbusoptions.h"
#include "sensor/reading.h"
#include "sensor/sysfssources.h"

#include <QObject>
#include <functional>
#include <memory>

namespace orvelo {

// A temperature source asked for one reading at a time. The result comes with readDone,
// perhaps before request() returns; the caller never asks again before it has come.
class SensorSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // What the status line calls the source.
    virtual QString name() const = 0;
    virtual void request() = 0;

signals:
    void readDone(const orvelo::ReadResult &result);
};

// Reads on the calling thread, for reads that cannot block: the simulated draw, the card's
// port (which belongs to the GUI thread), a setting that names no source.
class ImmediateSource final : public SensorSource {
    Q_OBJECT
public:
    ImmediateSource(QString name, std::function<ReadResult()> read, QObject *parent = nullptr);
    QString name() const override { return m_name; }
    void request() override;

private:
    QString m_name;
    std::function<ReadResult()> m_read;
};

// Reads that may block, on a worker thread of its own. A read still blocked when the source
// is destroyed finishes on that thread by itself and its result is dropped.
class ThreadedSource final : public SensorSource {
    Q_OBJECT
public:
    ThreadedSource(QString name, BlockingRead read, QObject *parent = nullptr);
    ~ThreadedSource() override;
    QString name() const override { return m_name; }
    void request() override;

private:
    struct Shared;
    QString m_name;
    WorkerThread<Shared> m_worker;
};

// One byte of the card's port A, or the reason it could not be read.
struct PortByte {
    std::optional<quint8> value;
    QString error;
};

// Everything a source may need besides its sensor/source value.
struct SourceOptions {
    QString sysfsRoot = QStringLiteral("/");
    qint64 staleMs = kDefaultStaleMs; // file: a file not modified for longer is no reading
    double adcMin = 0.0;              // °C at 0
    double adcMax = 100.0;            // °C at 255
    ModbusOptions modbus;
    QString optionsError; // a setting of this source that could not be taken: every read fails
    std::function<double()> draw;        // simulated: uniform on [0, 1)
    std::function<PortByte()> readPortA; // card:adc
    // enclosure: the one the control loop's codes drive (ControlWiring::outputWritten)
    std::shared_ptr<SimulatedEnclosure> enclosure;
};

// The source a sensor/source value names. A value that names none gives a source whose every
// read is a fault saying why, so the outputs stay safe until the setting is mended.
std::unique_ptr<SensorSource> makeSource(const QString &value, const SourceOptions &options);

} // namespace orvelo
