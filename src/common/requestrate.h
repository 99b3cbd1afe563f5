#pragma once

#include <QElapsedTimer>
#include <QString>

namespace orvelo {

// Band requests let through at most kPerSecond in each second, the rest refused before they
// are looked at: a band taken may be a file written and synced (talvord), and a flood of them
// must not hold up the control cycle. The broker's and the socket's requests are counted apart.
class BandRequestRate {
public:
    static constexpr int kPerSecond = 5;

    // Counts one request; whether it may be looked at.
    bool admit() {
        if (!m_second.isValid() || m_second.elapsed() >= 1000) {
            m_second.start();
            m_count = 0;
        }
        return ++m_count <= kPerSecond;
    }
    // As the peers (the socket, the broker) are answered: in these words whatever the language.
    static QString refusal() {
        return QStringLiteral("demasiadas peticiones: como mucho %1 por segundo").arg(kPerSecond);
    }

private:
    QElapsedTimer m_second; // the second the requests are counted in
    int m_count = 0;
};

} // namespace orvelo
