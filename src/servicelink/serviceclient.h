#pragma once

#include "servicelink/protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;

namespace orvelo {

class LineSocket;

// A window's line to talvord: watches its cycles (one status after each) and hands it bands.
// While the service cannot be reached it says why and tries again every few seconds; refused,
// it says why and stops.
class ServiceClient : public QObject {
    Q_OBJECT
public:
    explicit ServiceClient(QString socketPath, QObject *parent = nullptr);

    void start();
    // A new band for the service; it answers with bandApplied or refused.
    void requestBand(orvelo::Band band);
    QString socketPath() const { return m_path; }
    void setRetryInterval(int ms);

signals:
    void cycle(const orvelo::ServiceStatus &status);
    void bandApplied(orvelo::Band band);
    void refused(const QString &reason);
    // Connected, or away with the reason (the status line's text).
    void stateChanged(bool connected, const QString &text);

private:
    void connectNow();
    void onLine(const QByteArray &line);
    void drop();
    void lost(const QString &why);

    QString m_path;
    QTimer *m_retry;
    LineSocket *m_socket = nullptr;
    bool m_watching = false; // the service has sent its first status
};

} // namespace orvelo
