/*
 * Checks and builds set-point bands. refusalIn holds each reason once and tests in order the
 * minimum, the maximum, then their order, so with both limits off the scale only the minimum is
 * named. refusal and shownRefusal differ only in whether the text is translated, and make answers
 * with the untranslated one. The push-back helpers move a limit four degrees (two steps) from the
 * other and clamp it to the scale.
 */
#include "records/band.h"

#include "common/decimaltext.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace orvelo {

bool Band::onScale(double celsius) {
    // fmod keeps the sign, so -4 gives -0, which equals 0 and passes, while 3 or -3 leave ±1 and
    // fail.
    return std::isfinite(celsius) && celsius >= kLowest && celsius <= kHighest &&
           std::fmod(celsius, kStep) == 0;
}

namespace {

// The reasons, each written once: `words` gives a text as written or translated.
template <typename Words> QString refusalIn(double min, double max, Words words) {
    if (!Band::onScale(min))
        return words(QT_TRANSLATE_NOOP("orvelo::Band",
                                       "el mínimo (%1) no es un valor de la escala: grados "
                                       "enteros pares de -100 a 100"))
            .arg(shortestText(min));
    if (!Band::onScale(max))
        return words(QT_TRANSLATE_NOOP("orvelo::Band",
                                       "el máximo (%1) no es un valor de la escala: grados "
                                       "enteros pares de -100 a 100"))
            .arg(shortestText(max));
    if (min >= max)
        return words(QT_TRANSLATE_NOOP("orvelo::Band",
                                       "el mínimo (%1) debe quedar por debajo del máximo (%2)"))
            .arg(shortestText(min), shortestText(max));
    return {};
}

} // namespace

QString Band::refusal(double min, double max) {
    return refusalIn(min, max, [](const char *text) { return QString::fromUtf8(text); });
}

QString Band::shownRefusal(double min, double max) {
    return refusalIn(min, max, [](const char *text) {
        return QCoreApplication::translate("orvelo::Band", text);
    });
}

std::optional<Band> Band::make(double min, double max, QString *why) {
    QString reason = refusal(min, max);
    if (why)
        *why = reason;
    if (!reason.isEmpty())
        return std::nullopt;
    // Both limits passed onScale, so each cast is exact.
    return Band{static_cast<int>(min), static_cast<int>(max)};
}

int Band::maxPushBack() const {
    // With min 98, 98 + 4 = 102 is clamped to 100.
    return std::clamp(min + 2 * kStep, kLowest, kHighest);
}

int Band::minPushBack() const {
    return std::clamp(max - 2 * kStep, kLowest, kHighest);
}

} // namespace orvelo
