#pragma once

#include "mqtt/telemetryjson.h"
#include "records/cycledisplay.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

namespace orvelo {

// The plant view's rules, without widgets: what a controller's row holds and shows, how old
// its value is, how rows sort.

// Which of a controller's topics a message came on.
enum class PlantTopicKind { Temperature, Status, State };
struct PlantTopic {
    QString controller; // the level after the root: the last level of the controller's prefix
    PlantTopicKind kind = PlantTopicKind::Temperature;

    friend bool operator==(const PlantTopic &, const PlantTopic &) = default;
};
// `ROOT/<controller>/temperature|status|state`; nothing for any other topic.
std::optional<PlantTopic> parsePlantTopic(QByteArrayView topic, QByteArrayView root);
// The subscriptions that bring every controller's topics under `root`.
QList<QByteArray> plantSubscriptions(const QByteArray &root);

enum class RowState { NoNews, Online, Offline, SensorFault, BrokerAway };

// What the plant knows of one controller.
struct ControllerRow {
    QString name;
    std::optional<bool> online; // its last word on the status topic
    bool fault = false;         // its last temperature message had no good reading
    std::optional<int> reading; // whole degrees of its last good reading
    std::optional<StateMessage> band;
    TempColour colour = TempColour::Black; // the reading's colour, kept at either limit
    qint64 receivedMs = -1;                // monotonic clock when its last temperature arrived
    QDateTime valueTimeUtc;                // the time that message carries, if any
    std::optional<TemperatureMessage> lastTemperature; // as it came, to know it again
    qint64 heardMs = -1; // monotonic clock when any of its messages last arrived

    // Each applies one message and tells whether anything shown changed.
    bool applyTemperature(const TemperatureMessage &message, qint64 nowMs);
    bool applyStatus(bool isOnline);
    bool applyState(const StateMessage &state);
};

// Whole degrees, rounded as the control cycle rounds (ties to even); nothing outside qint16.
std::optional<int> wholeDegrees(double value);

RowState rowState(const ControllerRow &row, bool brokerUp);
QString stateText(RowState state);
// 0, 1, 2 in words.
QString outputText(int output);

// Seconds since the row's value: the longer of the time since it arrived and the time since
// the controller says it was taken (a retained value arrives at once but may be old; a
// controller clock ahead of ours never makes it younger). Nothing before a first value.
std::optional<qint64> ageSeconds(const ControllerRow &row, qint64 nowMs, const QDateTime &nowUtc);
// "8 s", "4 min 05 s", "3 h 20 min".
QString ageText(qint64 seconds);

enum class PlantColumn { Name, Reading, Minimum, Maximum, Output, State, Age, Count };

// Ordering of two rows by a column, ascending; rows without a value in that column go last
// and ties are broken by name. Names compare with their numbers as numbers (c2 before c10).
bool rowLess(const ControllerRow &a, const ControllerRow &b, PlantColumn column, qint64 nowMs,
             const QDateTime &nowUtc);
// The name filter: a case-insensitive part of the name; empty keeps every row.
bool nameMatches(const QString &name, const QString &filter);

} // namespace orvelo
