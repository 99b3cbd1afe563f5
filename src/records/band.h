#pragma once

#include <QString>
#include <optional>

namespace orvelo {

// A band of set points in whole degrees. Every path that sets one (the scroll bars, the
// socket, the broker, the stored file) keeps to these rules: each limit an even number from
// -100 to 100, the minimum below the maximum.
struct Band {
    int min = -70;
    int max = 50;

    static constexpr int kLowest = -100;
    static constexpr int kHighest = 100;
    static constexpr int kStep = 2; // one step of a set-point bar

    // Why min and max (°C) cannot be a band, in the operator's words; empty when they can.
    // refusal() is what the peers (the socket, the broker) are answered, in these words
    // whatever the language; shownRefusal() is the same for a person, in the language installed.
    static QString refusal(double min, double max);
    static QString shownRefusal(double min, double max);
    // The band, or none with the reason (refusal()) in why.
    static std::optional<Band> make(double min, double max, QString *why = nullptr);
    // Whether a single limit is a value of the scale.
    static bool onScale(double celsius);

    // Where a limit moved to or past the other is pushed back: two steps away from it, held
    // within the scale.
    int maxPushBack() const;
    int minPushBack() const;

    int span() const { return max - min; }
    // The PID law's target (control/mode=pid).
    double middle() const { return (min + max) / 2.0; }

    friend bool operator==(const Band &, const Band &) = default;
};

} // namespace orvelo
