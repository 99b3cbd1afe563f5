#pragma once

#include <QObject>
#include <QString>

namespace orvelo {

// One device's health as the operator sees it (a card, a port, a sensor, a log, a broker):
// the status line always says the current state, and a failure is announced once per run of
// failures, so a device that keeps failing raises one notice, not one a second.
//
//   connect(&reporter, &FailureReporter::statusChanged, statusLine, &StatusLine::setStatus);
//   connect(&reporter, &FailureReporter::failed, window, [window](const QString &m) {
//       showNotice(window, QMessageBox::Warning, QStringLiteral("sensorFailureBox"), m);
//   });
//   reporter.fail(QStringLiteral("Sensor X: sin lectura"), QStringLiteral("No se puede ..."));
//   reporter.recover(QStringLiteral("Sensor X: 21,5 °C"));
class FailureReporter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // status: the status line's text from now on. message: the operator's notice, raised
    // through failed() only when this is the first failure since the last recover().
    void fail(const QString &status, const QString &message);
    // Working (again): the status line says so, and the next failure is announced anew.
    void recover(const QString &status);

    QString statusText() const { return m_status; }
    bool failing() const { return m_failing; }

signals:
    void statusChanged(const QString &text);
    void failed(const QString &message);

private:
    void setStatus(const QString &text);

    QString m_status;
    bool m_failing = false;
};

} // namespace orvelo
