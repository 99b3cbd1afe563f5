/*
 * Turns the settings into the pieces a control loop is built from: the I/O card backend, the
 * sensor source and its options, the control law, and the ControlWiring that gathers them. Each
 * reader collects the faults of its settings into one problem text, each key named and joined with
 * "; ", instead of stopping at the first fault. controlWiring gathers all the pieces. windowWiring
 * gives a bare, attached wiring when the process works with the service; that flag is read once
 * per run.
 */
#include "station/wiring.h"

#include "common/settings.h"
#include "sensor/sensorsource.h"
#include "station/controlcycle.h"

#include <QCoreApplication>
#include <QStringList>

namespace orvelo {

namespace {

// When the setting gives no value, kDefaultStaleMs is used; 2.5 seconds becomes 2500 ms.
qint64 staleMsFromSettings() {
    const std::optional<double> seconds = settings::sensor::staleSeconds();
    return seconds ? qRound64(*seconds * 1000) : kDefaultStaleMs;
}

// The simulated enclosure's parameters, or what is wrong with its settings (each bad key named).
struct EnclosureSetting {
    EnclosureParams params;
    QString problem;
};

EnclosureSetting enclosureFromSettings() {
    namespace s = settings::sensor;
    EnclosureSetting out;
    // Each key is paired with the field it fills, so one loop both reads every key and names each
    // faulty one; a faulty key leaves its field unassigned.
    const std::pair<QLatin1StringView, double *> keys[] = {
        {s::kEnclosureAmbient, &out.params.ambientC},
        {s::kEnclosureTimeConstant, &out.params.timeConstantS},
        {s::kEnclosureHeating, &out.params.heatingC},
        {s::kEnclosureCooling, &out.params.coolingC},
        {s::kEnclosureDeadTime, &out.params.deadTimeS},
        {s::kEnclosureNoise, &out.params.noiseC},
    };
    QStringList bad;
    for (const auto &[key, field] : keys) {
        if (const std::optional<double> v = s::enclosure(key))
            *field = *v;
        else
            bad << settings::badValue(settings::keySpec(key));
    }
    // The start temperature stays optional: an absent value is left empty rather than reported.
    out.params.startC = s::enclosure(s::kEnclosureStart);
    // Absent, start_c is ambient_c's value, whose own fault is named above.
    if (!out.params.startC && !settings::badValue(settings::keySpec(s::kEnclosureStart)).isEmpty())
        bad << settings::badValue(settings::keySpec(s::kEnclosureStart));
    out.problem = bad.join(QStringLiteral("; "));
    return out;
}

std::shared_ptr<SimulatedEnclosure> processEnclosure(const EnclosureParams &params) {
    // There is one enclosure per process. It is replaced only when the parameters change, so
    // rebuilding the wiring with the same settings keeps the same simulated enclosure and whatever
    // state it holds.
    static std::shared_ptr<SimulatedEnclosure> enclosure;
    if (!enclosure || !(enclosure->params() == params))
        enclosure = std::make_shared<SimulatedEnclosure>(params);
    return enclosure;
}

} // namespace

CardFromSettings openCardFromSettings() {
    const QString device = settings::io::device();
    const QString baseText = settings::io::base();
    const LaterText source = settings::io::sourceFileLater();
    CardFromSettings card;
    // With a valid base the card is opened and told where its device and base were set. With an
    // invalid base it gets an UnusablePort whose every access fails, plus a notice for the
    // operator.
    if (const std::optional<quint16> base = parseCardBase(baseText)) {
        card.backend = openCard(device, *base, device == settings::io::simulatedDevice());
        // The text is built when read, from copies captured now, so it comes out in the language
        // installed by then.
        card.backend->addNote(LaterText([source] {
            return QCoreApplication::translate("orvelo::Wiring", "%1 y %2 de %3")
                .arg(settings::io::kDevice, settings::io::kBase, source.text());
        }));
        return card;
    }
    card.backend = std::make_unique<UnusablePort>(
        device, LaterText([baseText] {
            return QCoreApplication::translate("orvelo::Wiring",
                                               "%1 = «%2» no es una dirección de E/S válida")
                .arg(settings::io::kBase, baseText);
        }));
    card.notice = LaterText([baseText, source, device] {
        return QCoreApplication::translate(
                   "orvelo::Wiring",
                   "El ajuste %1 = «%2» de %3 no es una dirección de E/S válida: se escribe en "
                   "hexadecimal con 0x, de 0x0 a 0xfffc (por ejemplo 0x104 o 0xe000).\n\n"
                   "La tarjeta de E/S %4 no se usa hasta que se corrija el ajuste y se "
                   "reinicie el programa.")
            .arg(settings::io::kBase, baseText, source.text(), device);
    });
    return card;
}

void installCardFromSettings() {
    // Only the backend is kept from the result; the card's notice is not passed on from here.
    PortDriver::instance().setBackend(openCardFromSettings().backend);
}

void sensorFromSettings(ControlWiring &wiring) {
    const QString value = settings::sensor::source();
    SourceOptions options;
    options.sysfsRoot = settings::sensor::sysfsRoot();
    options.staleMs = staleMsFromSettings();
    options.draw = nextDraw;
    const std::optional<SourceSpec> spec = parseSourceSpec(value).spec;
    // A value that does not parse counts as the simulated source for choosing options; makeSource
    // still receives the raw value.
    const SourceKind kind = spec ? spec->kind : SourceKind::Simulated;
    if (kind == SourceKind::CardAdc) {
        const std::optional<double> atZero = settings::sensor::adcMin();
        const std::optional<double> at255 = settings::sensor::adcMax();
        // A missing ADC bound is named, min first when both are missing, and the missing bound
        // reads as 0.
        if (!atZero || !at255)
            options.optionsError =
                QCoreApplication::translate("orvelo::Wiring", "%1: no es un número")
                    .arg(!atZero ? settings::sensor::kAdcMin : settings::sensor::kAdcMax);
        options.adcMin = atZero.value_or(0);
        options.adcMax = at255.value_or(0);
        // Each sample reads through the process-wide PortDriver, so the card installed at that
        // moment is the one read.
        options.readPortA = [] {
            const int address = cardAddress(CardRegister::PortA);
            const std::optional<quint8> byte = PortDriver::instance().read(address);
            if (byte)
                return PortByte{byte, {}};
            // The card's own status line and notice carry the system's reason.
            return PortByte{std::nullopt,
                            QCoreApplication::translate(
                                "orvelo::Wiring", "no se puede leer el puerto A de la tarjeta (%1)")
                                .arg(hexAddress(address))};
        };
    } else if (kind == SourceKind::ModbusTcp || kind == SourceKind::ModbusRtu) {
        const ModbusOptionsParse modbus = parseModbusOptions(settings::sensor::modbus());
        options.modbus = modbus.options;
        options.optionsError = modbus.error;
    } else if (kind == SourceKind::Enclosure) {
        const EnclosureSetting enclosure = enclosureFromSettings();
        options.optionsError = enclosure.problem;
        // Only a valid enclosure is shared and wired: outputWritten passes every output code
        // written to the simulated enclosure, which closes its loop.
        if (enclosure.problem.isEmpty()) {
            options.enclosure = processEnclosure(enclosure.params);
            wiring.outputWritten = [enclosure = options.enclosure](int code) {
                enclosure->setCode(code);
            };
        }
    }
    // The stale time is checked last, so its error replaces any earlier options error.
    if (!settings::sensor::staleSeconds())
        options.optionsError = QCoreApplication::translate(
                                   "orvelo::Wiring", "%1: no es un número de segundos de %2 a %3")
                                   .arg(settings::sensor::kStaleSeconds)
                                   .arg(settings::sensor::kStaleMin)
                                   .arg(settings::sensor::kStaleMax);
    // The sensor is made later, from copies of the value and options taken now.
    wiring.makeSensor = [value, options] { return makeSource(value, options); };
}

ControlLaw controlLawFromSettings() {
    ControlLaw law;
    // Here badValue of a key's spec is treated as empty when the key is acceptable and as the
    // named fault otherwise.
    const auto named = [](QLatin1StringView key) {
        return settings::badValue(settings::keySpec(key));
    };
    const std::optional<QString> mode = settings::control::mode();
    if (!mode) {
        law.problem = named(settings::control::kMode);
        return law;
    }
    // A mode other than PID gives a law with no PID terms and no problem.
    if (*mode != settings::control::kPidMode)
        return law;
    const std::optional<double> kp = settings::pid::kp();
    const std::optional<double> ti = settings::pid::tiSeconds();
    const std::optional<double> td = settings::pid::tdSeconds();
    const std::optional<int> cycle = settings::pid::cycleSeconds();
    QStringList bad;
    // Every faulty PID key is named, not just the first.
    for (const QLatin1StringView key : {settings::pid::kKp, settings::pid::kTiSeconds,
                                        settings::pid::kTdSeconds, settings::pid::kCycleSeconds})
        if (const QString problem = named(key); !problem.isEmpty())
            bad << problem;
    if (!kp || !ti || !td || !cycle) {
        law.problem = bad.join(QStringLiteral("; "));
        return law;
    }
    law.pid = PidTerms{*kp, *ti, *td, double(*cycle)};
    return law;
}

bool attachedToService() {
    // The function-local static fixes the answer at the first call for the rest of the run.
    static const bool attached = settings::control::service();
    return attached;
}

ControlWiring controlWiring() {
    ControlWiring wiring;
    wiring.serialDevice = settings::serial::device();
    sensorFromSettings(wiring);
    wiring.staleMs = staleMsFromSettings();
    wiring.hysteresis = settings::control::hysteresis();
    ControlLaw law = controlLawFromSettings();
    wiring.pid = law.pid;
    wiring.lawProblem = law.problem;
    wiring.heartbeat = settings::io::heartbeat();
    return wiring;
}

ControlWiring windowWiring() {
    // A window attached to the service builds nothing of its own: only attached is set.
    if (!attachedToService())
        return controlWiring();
    ControlWiring wiring;
    wiring.attached = true;
    return wiring;
}

} // namespace orvelo
