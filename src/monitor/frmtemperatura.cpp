#include "monitor/frmtemperatura.h"

#include "common/notice.h"
#include "common/rounding.h"
#include "common/statusline.h"
#include "datalog/datalog.h"
#include "mqtt/telemetryfollower.h"
#include "resources/fonts.h"
#include "resources/icon.h"
#include "trend/seriallink.h"
#include "trend/tempcodec.h"
#include "trend/trend.h"
#include "trend/trendchart.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace orvelo {

namespace {

const QString kNineBlanks(9, QLatin1Char(' '));

QFont valueFont() {
    return designFont(QStringLiteral("Arial"), 26.25, true);
}

} // namespace

QString sinceText(qint64 seconds) {
    if (seconds < 60)
        return QCoreApplication::translate("orvelo::Monitor", "hace %1 s").arg(seconds);
    if (seconds < 3600)
        return QCoreApplication::translate("orvelo::Monitor", "hace %1 min %2 s")
            .arg(seconds / 60)
            .arg(seconds % 60);
    return QCoreApplication::translate("orvelo::Monitor", "hace %1 h %2 min")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60);
}

frmTemperatura::frmTemperatura(QString serialDevice, QWidget *parent)
    : QWidget(parent), MSComm1(new SerialLink(this)), m_serialDevice(std::move(serialDevice)) {
    build();
    Form_Load();
}

frmTemperatura::frmTemperatura(TelemetryFollower *follower, const QString &problem, QWidget *parent)
    : QWidget(parent), MSComm1(new SerialLink(this)), m_follower(follower), m_problem(problem) {
    // Nothing is charted before the controller's first reading arrives.
    m_noReading = true;
    build();
    if (m_follower) {
        m_follower->setParent(this);
        connect(m_follower, &TelemetryFollower::temperatureReceived, this,
                &frmTemperatura::Broker_Temperature);
        connect(m_follower, &TelemetryFollower::statusChanged, this, &frmTemperatura::showStatus);
        // A controller gone or out of sight gets no further points until it sends a value
        // again: its last value stays on the label, the status line says it is offline and
        // how old the value is.
        connect(m_follower, &TelemetryFollower::controllerOnlineChanged, this, [this] {
            if (m_follower->controllerOnline() != true)
                m_noReading = true;
        });
        connect(m_follower, &TelemetryFollower::failed, this, [this](const QString &message) {
            showNotice(this, QMessageBox::Warning, QStringLiteral("brokerFailureBox"), message);
        });
    }
    Form_Load();
}

void frmTemperatura::build() {
    setWindowTitle(tr("Orvelo"));
    setWindowIcon(orveloIcon());

    DynaPlot1 = new TrendChart(this);
    // Nothing here takes input; the chart takes the keyboard so that a screen reader has
    // something to stand on and read out (its description is the last value charted).
    DynaPlot1->setFocusPolicy(Qt::TabFocus);
    DynaPlot1->setAccessibleName(tr("Tendencia de la temperatura recibida (°C)"));

    lblRecibe = new QLabel(this);
    Label1 = new QLabel(tr("°C"), this);
    for (QLabel *l : {lblRecibe, Label1}) {
        l->setFont(valueFont());
        l->setTextFormat(Qt::PlainText);
    }
    // Whatever arrives is shown as it is, cut to the label: noise on the line must not
    // grow the window.
    const QFontMetrics metrics(lblRecibe->font());
    lblRecibe->setFixedSize(metrics.horizontalAdvance(kNineBlanks + QStringLiteral("-32768")) + 8,
                            metrics.height());
    // Right-aligned, so that the value stands directly before the unit whatever its length.
    lblRecibe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFixedHeight(metrics.height());

    lblStatus = new StatusLine(this);
    showValue();

    // The value label sits in the middle of the width, the unit right after it.
    auto *strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addSpacing(Label1->sizeHint().width());
    strip->addWidget(lblRecibe);
    strip->addWidget(Label1);
    strip->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(DynaPlot1, 1);
    outer->addLayout(strip);
    outer->addWidget(lblStatus);
    resize(720, 560);

    // While the controller has no good reading, is offline or out of sight, nothing is charted.
    trend = new Trend(
        DynaPlot1,
        [this] {
            const bool live = !m_noReading && (!m_follower || m_follower->controllerLive());
            return live ? std::optional<qint16>(ReceivedTemp) : std::nullopt;
        },
        this);
    connect(MSComm1, &SerialLink::OnComm, this, &frmTemperatura::MSComm1_OnComm);
    connect(MSComm1, &SerialLink::statusChanged, this, &frmTemperatura::showStatus);
    connect(DynaPlot1, &TrendChart::Tick, this, &frmTemperatura::DynaPlot1_Tick);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(1000);
    connect(m_statusTimer, &QTimer::timeout, this, &frmTemperatura::showStatus);
}

void frmTemperatura::Form_Load() {
    // 1. The source: serial set-up, opening port 1 last, or the broker. A missing port or
    // broker is retried; the window works on.
    if (m_follower)
        m_follower->start();
    else if (m_problem.isEmpty())
        setUpTelemetryPort(*MSComm1, m_serialDevice);
    // 2. Chart set-up.
    trend->setUp();
    showStatus();
    m_statusTimer->start();
}

void frmTemperatura::setLog(DataLog *log) {
    m_log = log;
    if (!m_log)
        return;
    connect(m_log, &DataLog::statusChanged, this, &frmTemperatura::showStatus);
    connect(m_log, &DataLog::failed, this, [this](const QString &message) {
        showNotice(this, QMessageBox::Warning, QStringLiteral("logFailureBox"), message);
    });
}

void frmTemperatura::showValue(const QString &text) {
    lblRecibe->setText(text);
    // Read out without the blanks and with its unit, which is a label of its own on screen.
    const QString value = text.trimmed();
    lblRecibe->setAccessibleName(value.isEmpty() ? tr("Ningún valor recibido")
                                 : value == QStringLiteral("----")
                                     ? tr("Temperatura recibida: sin lectura válida")
                                     : tr("Temperatura recibida: %1 °C").arg(value));
}

void frmTemperatura::MSComm1_OnComm() {
    showValue(kNineBlanks + QString::fromLatin1(MSComm1->Input()));
    // Text that does not convert leaves the last value in place.
    if (const auto value = parseTemperature(lblRecibe->text())) {
        ReceivedTemp = *value;
        m_sinceValue.start();
        if (m_log) {
            LogRecord record;
            record.timeUtc = QDateTime::currentDateTimeUtc();
            record.reading = *value;
            m_log->appendRecord(record);
        }
        showStatus();
    }
}

void frmTemperatura::Broker_Temperature(const TemperatureMessage &message) {
    if (m_log && !(message.timeUtc.isValid() && m_logged == message)) {
        m_logged = message;
        LogRecord record;
        record.timeUtc =
            message.timeUtc.isValid() ? message.timeUtc : QDateTime::currentDateTimeUtc();
        record.reading = message.good ? message.value : std::nullopt;
        m_log->appendRecord(record);
    }
    // Whole degrees as on the serial line, rounded as the control cycle rounds; a cycle
    // without a good reading shows no number.
    if (!message.good) {
        showValue(kNineBlanks + QStringLiteral("----"));
        m_noReading = true;
        return;
    }
    const double whole = roundHalfEven(*message.value); // as the cycle rounds
    if (whole < -32768 || whole > 32767)
        return;
    ReceivedTemp = static_cast<qint16>(whole);
    m_noReading = false;
    showValue(kNineBlanks + QString::number(ReceivedTemp));
    // A retained value may be hours old: its age is counted from when it was read.
    m_valueTimeUtc = message.timeUtc.isValid() ? message.timeUtc : QDateTime::currentDateTimeUtc();
    showStatus();
}

void frmTemperatura::DynaPlot1_Tick() {
    trend->tick();
}

void frmTemperatura::showStatus() {
    std::optional<qint64> seconds;
    if (m_valueTimeUtc.isValid()) // a controller's clock a little ahead is not a negative age
        seconds = qMax<qint64>(0, m_valueTimeUtc.secsTo(QDateTime::currentDateTimeUtc()));
    else if (m_sinceValue.isValid())
        seconds = m_sinceValue.elapsed() / 1000;
    const QString age =
        seconds ? tr("último valor ") + sinceText(*seconds) : tr("ningún valor recibido");
    const QString source = m_follower             ? m_follower->statusText()
                           : !m_problem.isEmpty() ? m_problem
                                                  : MSComm1->statusText();
    // The log is named only while it fails: the line is the source's.
    const QString log =
        m_log && m_log->failing() ? QStringLiteral(" — ") + m_log->statusText() : QString();
    lblStatus->setStatus(source + QStringLiteral(" — ") + age + log);
    // Whole, where the line on screen may be cut; a screen reader hears of each change.
    if (lblStatus->accessibleName() != lblStatus->status())
        lblStatus->setAccessibleName(lblStatus->status());
}

} // namespace orvelo
