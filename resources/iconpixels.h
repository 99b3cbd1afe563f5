#pragma once

#include <QtGlobal>

#include <array>

// The programs' icon as pixels, drawn from icon.svg by scripts/icon-pixels (committed), at the
// sizes window managers and task bars show. Each window hands all of them to the display when
// it is created, so a larger one would cost start-up time for a rare use.
namespace orvelo::icon {

inline constexpr std::array kSides{16, 24, 32, 48, 64};
inline constexpr int kSideCount = static_cast<int>(kSides.size());

// Premultiplied ARGB, one quint32 per pixel, row by row (the generated source defines them).
extern const quint32 *const kPixels[kSideCount];

} // namespace orvelo::icon
