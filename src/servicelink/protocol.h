#pragma once

#include "records/band.h"
#include "records/loopstatus.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvelo {

// talvord's socket speaks one JSON object per line each way; every request gets one reply. Its
// refusals are in the words below whatever the language: a peer's format, not a screen.
//   {"cmd":"status"}                      -> {"ok":true,"reading":23.4,...} (ServiceStatus)
//   {"cmd":"set-points","min":20,"max":30} -> {"ok":true,"min":20,"max":30}
//   {"cmd":"watch"}                       -> a status now and one after every cycle
//   anything else                          -> {"ok":false,"error":"..."}
inline constexpr qsizetype kMaxRequestBytes = 1024;    // a longer line is refused
inline constexpr qsizetype kMaxReplyBytes = 64 * 1024; // a status is far smaller

struct Request {
    enum class Kind { Status, SetPoints, Watch };
    Kind kind = Kind::Status;
    Band band; // SetPoints only
};
// A request line (without its line end), or why it is not one.
struct RequestParse {
    std::optional<Request> request;
    QString error;
};
RequestParse parseRequest(const QByteArray &line);

// What "status" answers: the loop's last cycle and each device's status text.
using ServiceStatus = LoopStatus;

// Request lines, with their line end.
QByteArray statusRequest();
QByteArray watchRequest();
QByteArray setPointsRequest(double min, double max);

QByteArray statusReply(const ServiceStatus &status);
QByteArray bandReply(Band band);
QByteArray errorReply(const QString &error);

// The client's side: a reply line parsed. valid: one of talvord's answers (ok false: refused,
// with the reason); not valid: an answer that cannot be read, error saying so (the client's
// words, translated). An answer taken
// always carries the band: a status or the band now in force.
struct Reply {
    bool valid = false;
    bool ok = false;
    QString error;
    std::optional<ServiceStatus> status; // a status reply
    std::optional<Band> band;            // a set-points reply
};
Reply parseReply(const QByteArray &line);

} // namespace orvelo
