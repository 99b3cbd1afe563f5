/*
 * Turns broker topics and messages into plant rows and orders and formats those rows for display.
 * parsePlantTopic gives the controller name and message kind. The ControllerRow apply methods fold
 * each message into its row and report whether anything shown changed. rowState, stateText,
 * ageSeconds and ageText derive the text of the cells. rowLess orders rows by a per-column key,
 * sorting rows without a key last and breaking ties with a numeric-aware name compare. The colour
 * depends on both reading and band, so both applyTemperature and applyState recompute it, and a
 * result of Unchanged keeps the old colour.
 */
#include "plant/plantrows.h"

#include "common/rounding.h"

#include <QCoreApplication>

#include <cmath>

namespace orvelo {

std::optional<PlantTopic> parsePlantTopic(QByteArrayView topic, QByteArrayView root) {
    // At least one byte must follow "root/"; with root "plant", the topic "plant/" is rejected and
    // "plant/c1/state" passes.
    if (root.isEmpty() || topic.size() <= root.size() + 1 || !topic.startsWith(root) ||
        topic[root.size()] != '/')
        return std::nullopt;
    const QByteArrayView rest = topic.sliced(root.size() + 1);
    const qsizetype slash = rest.indexOf('/');
    // A slash at index 0 means an empty controller level. No slash means no leaf. The leaf must
    // match exactly, so "root/a/b/temperature" gives leaf "b/temperature" and is rejected.
    if (slash <= 0)
        return std::nullopt;
    const QByteArrayView leaf = rest.sliced(slash + 1);
    PlantTopic parsed;
    if (leaf == "temperature")
        parsed.kind = PlantTopicKind::Temperature;
    else if (leaf == "status")
        parsed.kind = PlantTopicKind::Status;
    else if (leaf == "state")
        parsed.kind = PlantTopicKind::State;
    else
        return std::nullopt;
    parsed.controller = QString::fromUtf8(rest.first(slash));
    return parsed;
}

QList<QByteArray> plantSubscriptions(const QByteArray &root) {
    return {root + "/+/temperature", root + "/+/status", root + "/+/state"};
}

std::optional<int> wholeDegrees(double value) {
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN and infinities fail
    // isfinite, and anything past the qint16 range gives nothing.
    const double whole = roundHalfEven(value); // as the cycle rounds
    if (!std::isfinite(whole) || whole < -32768 || whole > 32767)
        return std::nullopt;
    return int(whole);
}

namespace {

// The colour a reading takes against the band, or the one it had at either limit.
TempColour colourOf(std::optional<int> reading, const std::optional<StateMessage> &band,
                    TempColour previous) {
    if (!reading || !band)
        return previous;
    // Without both a reading and a band the colour stays as it was.
    const TempColour c = cycleDisplay(*reading, Band{band->minC, band->maxC}).colour;
    return c == TempColour::Unchanged ? previous : c;
}

} // namespace

bool ControllerRow::applyTemperature(const TemperatureMessage &message, qint64 nowMs) {
    // The whole row is copied before any field moves, so the return value can compare fault,
    // reading and colour as they were.
    const ControllerRow before = *this;
    receivedMs = nowMs;
    valueTimeUtc = message.timeUtc;
    lastTemperature = message;
    fault = !message.good;
    if (message.good) {
        // A value a qint16 cannot carry is no reading either.
        reading = wholeDegrees(*message.value);
        fault = !reading;
    }
    // A fault passes no reading, so colourOf keeps the previous colour. A not-good message also
    // leaves the old reading in place. The first temperature message always reports a change,
    // through receivedMs still being -1.
    colour = colourOf(fault ? std::nullopt : reading, band, colour);
    // The age column changes anyway; a row is repainted for it once a second.
    return before.fault != fault || before.reading != reading || before.colour != colour ||
           before.receivedMs < 0;
}

bool ControllerRow::applyStatus(bool isOnline) {
    if (online == isOnline)
        return false;
    online = isOnline;
    return true;
}

bool ControllerRow::applyState(const StateMessage &state) {
    // An identical band, for example a retained state handed over again, changes nothing and
    // leaves the colour alone.
    if (band == state)
        return false;
    band = state;
    colour = colourOf(fault ? std::nullopt : reading, band, colour);
    return true;
}

// The order of checks sets precedence. A lost broker hides everything. An explicit offline
// outranks a sensor fault. A row counts as online once it says so or once any temperature arrived,
// and is NoNews only when neither has happened.
RowState rowState(const ControllerRow &row, bool brokerUp) {
    if (!brokerUp)
        return RowState::BrokerAway;
    if (row.online == false)
        return RowState::Offline;
    if (row.fault)
        return RowState::SensorFault;
    if (row.online == true || row.receivedMs >= 0)
        return RowState::Online;
    return RowState::NoNews;
}

QString stateText(RowState state) {
    switch (state) {
    case RowState::Online:
        return QCoreApplication::translate("orvelo::PlantRows", "en línea");
    case RowState::Offline:
        return QCoreApplication::translate("orvelo::PlantRows", "fuera de línea");
    case RowState::SensorFault:
        return QCoreApplication::translate("orvelo::PlantRows", "falla del sensor");
    case RowState::BrokerAway:
        return QCoreApplication::translate("orvelo::PlantRows", "sin conexión con el broker");
    case RowState::NoNews:
        break;
    }
    return QCoreApplication::translate("orvelo::PlantRows", "sin noticias");
}

QString outputText(int output) {
    switch (output) {
    case 0:
        return QCoreApplication::translate("orvelo::PlantRows", "en la banda");
    case 1:
        return QCoreApplication::translate("orvelo::PlantRows", "muy caliente");
    case 2:
        return QCoreApplication::translate("orvelo::PlantRows", "muy frío");
    }
    return QString();
}

std::optional<qint64> ageSeconds(const ControllerRow &row, qint64 nowMs, const QDateTime &nowUtc) {
    if (row.receivedMs < 0)
        return std::nullopt;
    // The age is the larger of two spans. If a message arrived 2 s ago but is stamped 90 s ago,
    // the age is 90. If the controller's clock runs ahead, msecsTo is negative and the arrival
    // time wins.
    qint64 ms = nowMs - row.receivedMs;
    if (row.valueTimeUtc.isValid())
        ms = std::max(ms, row.valueTimeUtc.msecsTo(nowUtc));
    return std::max<qint64>(ms, 0) / 1000;
}

QString ageText(qint64 seconds) {
    if (seconds < 60)
        return QCoreApplication::translate("orvelo::PlantRows", "%1 s").arg(seconds);
    // Integer division truncates: 3725 s gives "1 h 02 min" and 125 s gives "2 min 05 s".
    if (seconds < 3600)
        return QCoreApplication::translate("orvelo::PlantRows", "%1 min %2 s")
            .arg(seconds / 60)
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QCoreApplication::translate("orvelo::PlantRows", "%1 h %2 min")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
}

namespace {

// Digits compare as numbers, the rest case-insensitively.
int compareNames(const QString &a, const QString &b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // For "c2" against "c10", the 'c' matches, then the digit runs "2" and "10" are compared
        // by length, so c2 sorts first.
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros do not count; then the longer number is the larger.
            QStringView na = QStringView(a).sliced(i, ei - i);
            QStringView nb = QStringView(b).sliced(j, ej - j);
            // At least one digit is kept, so "000" compares as "0".
            while (na.size() > 1 && na.front() == u'0')
                na = na.sliced(1);
            while (nb.size() > 1 && nb.front() == u'0')
                nb = nb.sliced(1);
            if (na.size() != nb.size())
                return na.size() < nb.size() ? -1 : 1;
            if (const int c = na.compare(nb); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One name ran out first; the shorter, being a prefix by these rules, sorts first.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Names equal by these rules, such as "c7" and "c007", still get a fixed order from a plain
    // comparison.
    return a.compare(b);
}

// Most urgent first.
int stateRank(RowState state) {
    switch (state) {
    case RowState::SensorFault:
        return 0;
    case RowState::Offline:
        return 1;
    case RowState::BrokerAway:
        return 2;
    case RowState::NoNews:
        return 3;
    case RowState::Online:
        break;
    }
    return 4;
}

// A value to order by; nothing sorts after every value.
std::optional<qint64> columnKey(const ControllerRow &r, PlantColumn column, qint64 nowMs,
                                const QDateTime &nowUtc) {
    switch (column) {
    case PlantColumn::Reading:
        return r.fault || !r.reading ? std::nullopt : std::optional<qint64>(*r.reading);
    case PlantColumn::Minimum:
        return r.band ? std::optional<qint64>(r.band->minC) : std::nullopt;
    case PlantColumn::Maximum:
        return r.band ? std::optional<qint64>(r.band->maxC) : std::nullopt;
    case PlantColumn::Output:
        return r.band ? std::optional<qint64>(r.band->output) : std::nullopt;
    case PlantColumn::State:
        // The broker is taken as up, so sorting by state still separates rows while disconnected
        // instead of making them all BrokerAway.
        return stateRank(rowState(r, true));
    case PlantColumn::Age:
        return ageSeconds(r, nowMs, nowUtc);
    case PlantColumn::Name:
    case PlantColumn::Count:
        break;
    }
    // Name and Count give every row the same key; rowLess never asks for Name.
    return 0;
}

} // namespace

bool rowLess(const ControllerRow &a, const ControllerRow &b, PlantColumn column, qint64 nowMs,
             const QDateTime &nowUtc) {
    if (column != PlantColumn::Name) {
        const auto ka = columnKey(a, column, nowMs, nowUtc);
        const auto kb = columnKey(b, column, nowMs, nowUtc);
        // When only one row has a key, that row sorts first, so rows without a value go last.
        if (ka.has_value() != kb.has_value())
            return ka.has_value();
        // Equal keys, or keys missing on both sides, fall through to the name comparison.
        if (ka && *ka != *kb)
            return *ka < *kb;
    }
    return compareNames(a.name, b.name) < 0;
}

bool nameMatches(const QString &name, const QString &filter) {
    // An empty filter is contained in every name, so every row is kept.
    return name.contains(filter, Qt::CaseInsensitive);
}

} // namespace orvelo
