#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace orvelo {

// The four registers of the 8255 card, as offsets from its base I/O address.
enum class CardRegister : quint16 { PortA = 0, PortB = 1, PortC = 2, Control = 3 };

inline constexpr int kCardRegisterCount = 4;
inline constexpr quint16 kDefaultCardBase = 0x104;
// The highest base whose four registers still lie in the 64 KiB port space.
inline constexpr quint16 kMaxCardBase = 0x10000 - kCardRegisterCount;
inline constexpr int kControlWord = 0x90; // A in, B out, C out, mode 0

constexpr int registerAddress(quint16 base, CardRegister reg) {
    return base + static_cast<int>(reg);
}

// A base address as the settings hold it: "0x" and one to four hex digits, up to 0xFFFC.
// Bare digits are refused rather than guessed at: "300" may mean 0x300 or 300, and a wrong
// guess writes to another device.
std::optional<quint16> parseCardBase(const QString &text);

// An I/O address as the messages show it, "0x105".
QString hexAddress(int address);

} // namespace orvelo
