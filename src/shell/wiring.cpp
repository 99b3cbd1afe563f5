/*
 * Turns the settings into devices. cardParts reads io/device and io/base. A base that parses
 * becomes a PortSpaceFile. Any other base gives an UnusablePort and a notice naming the setting.
 * cardFromSettings and openCardFromSettings differ only in that the second opens the file before
 * handing it over. controlWiring fills in the serial device.
 */
#include "wiring.h"

#include "settings.h"

namespace orvelo {

namespace {

// The file is kept apart from the card so that openCardFromSettings can open it before moving it
// in. Until then the card's backend is null.
struct CardParts {
    std::unique_ptr<PortSpaceFile> file; // null: the base is invalid
    CardFromSettings card;
};

CardParts cardParts() {
    const QString device = settings::io::device();
    const QString baseText = settings::io::base();
    CardParts parts;
    if (const std::optional<quint16> base = parseCardBase(baseText)) {
        parts.file = std::make_unique<PortSpaceFile>(
            device, device == settings::io::simulatedDevice(), *base);
        return parts;
    }
    const QString setting = QStringLiteral("%1 = «%2»").arg(settings::io::kBase, baseText);
    parts.card.backend = std::make_unique<UnusablePort>(
        device, QStringLiteral("%1 no es una dirección de E/S válida").arg(setting));
    parts.card.notice =
        QStringLiteral("El ajuste %1 de %2 no es una dirección de E/S válida: se escribe en "
                       "hexadecimal con 0x, de 0x0 a 0xfffc (por ejemplo 0x104 o 0xe000).\n\n"
                       "La tarjeta de E/S %3 no se usa hasta que se corrija el ajuste y se "
                       "reinicie el programa.")
            .arg(setting, settings::fileName(), device);
    return parts;
}

} // namespace

CardFromSettings cardFromSettings() {
    CardParts parts = cardParts();
    // A null file means the base was invalid and the backend is already the UnusablePort.
    if (parts.file)
        parts.card.backend = std::move(parts.file);
    return std::move(parts.card);
}

CardFromSettings openCardFromSettings() {
    CardParts parts = cardParts();
    if (parts.file) {
        // A failure stays with the card: its first access reports it.
        parts.file->openAtStart();
        parts.card.backend = std::move(parts.file);
    }
    return std::move(parts.card);
}

void installCardFromSettings() {
    // Only the backend is used here; any notice is dropped.
    PortDriver::instance().setBackend(cardFromSettings().backend);
}

ControlWiring controlWiring() {
    ControlWiring wiring;
    // Only serialDevice is set; the other ControlWiring fields keep their defaults.
    wiring.serialDevice = settings::serial::device();
    return wiring;
}

} // namespace orvelo
