#pragma once

#include "servicelink/protocol.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <optional>

class QTimer;

namespace orvelo {

class LineSocket;

// A window's line to talvord: watches its cycles (one status after each) and hands it bands.
// While the service cannot be reached it says why and tries again every few seconds; refused,
// it says why and stops.
//
// Bands go one at a time and a little slower than the service takes them: a held arrow key
// moves a bar thirty times a second, and the service refuses what comes faster than its rate.
// A band asked for while one is on its way waits, replacing any band already waiting, so the
// service gets the latest; only the latest band's answer is told.
class ServiceClient : public QObject {
    Q_OBJECT
public:
    explicit ServiceClient(QString socketPath, QObject *parent = nullptr);

    void start();
    // The band the operator wants now; answered with bandApplied or refused once the service
    // has answered for it (or for a later one, which then takes its place).
    void requestBand(orvelo::Band band);
    // A band asked for and not yet answered: until it is, the service's statuses carry the
    // band before it.
    bool bandOutstanding() const { return m_sent || m_waiting; }
    // The band the service last said is in force (its last status or taken band), if any.
    std::optional<Band> serviceBand() const { return m_serviceBand; }
    QString socketPath() const { return m_path; }
    void setRetryInterval(int ms);

signals:
    void cycle(const orvelo::ServiceStatus &status);
    // The latest band asked for is in force, or it was refused (serviceBand() is then the band
    // in force, as far as known).
    void bandApplied(orvelo::Band band);
    void refused(const QString &reason);
    // Connected, or away with the reason (the status line's text).
    void stateChanged(bool connected, const QString &text);

private:
    void connectNow();
    void onLine(const QByteArray &line);
    void drop();
    void lost(const QString &why);
    // Sends the waiting band when none is on its way and the pace allows; else, when it will.
    void sendWaiting();
    // A set-points answer: the band on its way is answered.
    void answered(const Reply &reply);

    QString m_path;
    QTimer *m_retry;
    LineSocket *m_socket = nullptr;
    bool m_watching = false;       // the service has sent its first status
    std::optional<Band> m_sent;    // on its way to the service, not yet answered
    std::optional<Band> m_waiting; // the latest band, to go after m_sent
    std::optional<Band> m_serviceBand;
    QElapsedTimer m_lastSent;
    QTimer *m_pace; // the waiting band's turn
};

} // namespace orvelo
