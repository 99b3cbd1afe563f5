#include "records/band.h"

#include "common/decimaltext.h"

#include <algorithm>
#include <cmath>

namespace orvelo {

bool Band::onScale(double celsius) {
    return std::isfinite(celsius) && celsius >= kLowest && celsius <= kHighest &&
           std::fmod(celsius, kStep) == 0;
}

QString Band::refusal(double min, double max) {
    const auto notOnScale = [](const QString &which, double value) {
        return QStringLiteral("el %1 (%2) no es un valor de la escala: grados enteros pares de "
                              "-100 a 100")
            .arg(which, shortestText(value));
    };
    if (!onScale(min))
        return notOnScale(QStringLiteral("mínimo"), min);
    if (!onScale(max))
        return notOnScale(QStringLiteral("máximo"), max);
    if (min >= max)
        return QStringLiteral("el mínimo (%1) debe quedar por debajo del máximo (%2)")
            .arg(shortestText(min), shortestText(max));
    return {};
}

std::optional<Band> Band::make(double min, double max, QString *why) {
    QString reason = refusal(min, max);
    if (why)
        *why = reason;
    if (!reason.isEmpty())
        return std::nullopt;
    return Band{static_cast<int>(min), static_cast<int>(max)};
}

int Band::maxPushBack() const {
    return std::clamp(min + 2 * kStep, kLowest, kHighest);
}

int Band::minPushBack() const {
    return std::clamp(max - 2 * kStep, kLowest, kHighest);
}

} // namespace orvelo
