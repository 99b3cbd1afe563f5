#include "shell/frmprimero.h"

#include "common/notice.h"
#include "common/statusline.h"
#include "resources/icon.h"
#include "sensor/sensorreader.h"
#include "shell/beep.h"
#include "shell/panelbox.h"
#include "shell/setpointbar.h"
#include "shell/setpointscale.h"
#include "station/portdriver.h"
#include "station/station.h"
#include "trend/seriallink.h"
#include "trend/trend.h"
#include "trend/trendchart.h"

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace orvelo {

namespace {

const QColor kGrey(128, 128, 128);

// A palette with the system's own window colours set explicitly, so that a panel on the
// grey window does not inherit the grey.
QPalette systemWindowPalette() {
    const QPalette app = QApplication::palette();
    QPalette p = app;
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                      QPalette::Button, QPalette::ButtonText})
        p.setColor(role, app.color(role));
    return p;
}

QLabel *makeLabel(const QString &text, QWidget *parent, const QColor &colour = QColor()) {
    auto *label = new QLabel(text, parent);
    if (colour.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
    return label;
}

CaptionLabel *makeValueBox(QWidget *parent) {
    auto *box = new CaptionLabel(parent);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setAlignment(Qt::AlignCenter);
    // A fixed size: the counters change every second and must not relayout the window.
    box->setFixedSize(72, box->fontMetrics().height() + 6);
    return box;
}

// A value in its box. The box has a fixed size, so that a new value lays nothing out; a value
// wider than any before it (a count's tenth digit, a reading of five) widens the box once
// rather than being cut, with half an "x" of room each side (as a framed label indents).
void showValue(CaptionLabel *box, const QString &caption) {
    const QFontMetrics fm = box->fontMetrics();
    const int width =
        fm.horizontalAdvance(caption) + fm.horizontalAdvance(u'x') + 2 * box->frameWidth();
    if (width > box->minimumWidth())
        box->setFixedWidth(width);
    box->setCaption(caption);
}

QProgressBar *makeProgress(QWidget *parent) {
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setMaximumHeight(14);
    return bar;
}

// The one extra display setting of the bars: 1 draws a plain bar without the percentage.
void setProgressDisplay(QProgressBar *bar, int mode) {
    bar->setTextVisible(mode != 1);
}

QFrame *makeLine(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QHBoxLayout *scaleRow(QLabel *left, QLabel *centre, QLabel *right) {
    auto *row = new QHBoxLayout;
    row->addWidget(left);
    row->addStretch();
    row->addWidget(centre);
    row->addStretch();
    row->addWidget(right);
    return row;
}

} // namespace

frmPrimero::frmPrimero(Station &station, const ControlWiring &wiring, QWidget *parent)
    : frmPrimero(station.startLoop(wiring), wiring.attached, parent) {
    // The loop goes with the window, as a window's own would; not one loaded since.
    connect(this, &QObject::destroyed, &station, [station = &station, loop = loop] {
        if (station->loop() == loop)
            station->stopLoop();
    });
}

frmPrimero::frmPrimero(const ControlWiring &wiring, QWidget *parent)
    : frmPrimero(new ControlLoop(wiring), wiring.attached, parent) {
    loop->setParent(this);
}

frmPrimero::frmPrimero(ControlLoop *loop, bool attached, QWidget *parent)
    : QWidget(parent), loop(loop), CurrentTemp(loop->CurrentTemp), PlotTemp(loop->PlotTemp),
      m_attached(attached) {
    setWindowTitle(tr("Orvelo, Control de Temperatura"));
    setWindowIcon(orveloIcon());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kGrey);
    setPalette(pal);

    // The chart and the reading on the left, the set-point panel on the right, the status
    // lines across the bottom.
    QGroupBox *panel = buildControlPanel();
    auto *columns = new QHBoxLayout;
    columns->addLayout(buildTrendArea(), 1);
    columns->addWidget(panel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    buildStatusLines();
    for (StatusLine *line : statusLines())
        outer->addWidget(new StatusLineBox(line, this));
    // The keyboard goes as the eye does, top to bottom: the set points, then "&Imagen".
    setTabOrder(hscMax, hscMin);
    setTabOrder(hscMin, cmdSatus);

    connectDevices();
    Form_Load();
}

frmPrimero::SetPointBlock frmPrimero::buildSetPointBlock(QVBoxLayout *panel, const QString &title,
                                                         const QColor &colour,
                                                         const QString &toolTip) {
    SetPointBlock block;
    block.title = makeLabel(title, frmControl, colour);
    block.title->setToolTip(toolTip);
    block.bar = new SetPointBar(frmControl);
    block.bar->setAccessibleName(title);
    block.bar->setAccessibleDescription(toolTip);
    block.minus = makeLabel(QStringLiteral("-100"), frmControl);
    block.zero = makeLabel(QStringLiteral("0"), frmControl);
    block.plus = makeLabel(QStringLiteral("100"), frmControl);
    block.progress = makeProgress(frmControl);
    block.line = makeLine(frmControl);
    panel->addWidget(block.title);
    panel->addWidget(block.bar);
    panel->addLayout(scaleRow(block.minus, block.zero, block.plus));
    panel->addWidget(block.progress);
    panel->addWidget(block.line);
    return block;
}

QGroupBox *frmPrimero::buildControlPanel() {
    // A light panel on the grey window with its caption inside the frame.
    frmControl = new PanelBox(tr("Control"), this);
    frmControl->setObjectName(QStringLiteral("frmControl"));
    frmControl->setPalette(systemWindowPalette());
    auto *panel = new QVBoxLayout(frmControl);
    const SetPointBlock max =
        buildSetPointBlock(panel, tr("Set Point Temperatura Máxima (°C)"), QColor(128, 0, 0),
                           tr("Introduzca el valor maximo de temperatura"));
    Label11 = max.title;
    hscMax = max.bar;
    mcien1 = max.minus;
    cero1 = max.zero;
    cien1 = max.plus;
    pgbMax = max.progress;
    pgbMax->setAccessibleName(tr("Posición del set point máximo"));
    Line1 = max.line;
    const SetPointBlock min =
        buildSetPointBlock(panel, tr("Set Point Temperatura Minima (°C)"), QColor(0, 0, 192),
                           tr("Introduzca el valor minimo de temperatura"));
    Label12 = min.title;
    hscMin = min.bar;
    mcien2 = min.minus;
    cero2 = min.zero;
    cien2 = min.plus;
    pgbMin = min.progress;
    pgbMin->setAccessibleName(tr("Posición del set point mínimo"));
    Line2 = min.line;
    panel->addLayout(buildCounters());
    Line3 = makeLine(frmControl);
    panel->addWidget(Line3);
    panel->addLayout(buildSetPointDisplays());
    panel->addStretch();
    return frmControl;
}

QGridLayout *frmPrimero::buildCounters() {
    Label3 = makeLabel(tr("Span:"), frmControl);
    lblSpan = makeValueBox(frmControl);
    lblSpan->setAccessibleName(tr("Span"));
    lblSpan->setAccessibleDescription(tr("Diferencia entre la temperatura máxima y la mínima"));
    lblSuario = makeLabel(tr("Nivel:"), frmControl);
    lblUsuario = makeValueBox(frmControl);
    lblUsuario->setAccessibleName(tr("Nivel"));
    Label4 = makeLabel(tr("Hot:"), frmControl, QColor(192, 0, 0));
    lblHot = makeValueBox(frmControl);
    lblHot->setAccessibleName(tr("Hot"));
    lblHot->setAccessibleDescription(tr("Segundos por encima de la temperatura máxima"));
    Label6 = makeLabel(tr("Cold:"), frmControl, QColor(0, 0, 192));
    lblCold = makeValueBox(frmControl);
    lblCold->setAccessibleName(tr("Cold"));
    lblCold->setAccessibleDescription(tr("Segundos por debajo de la temperatura mínima"));
    auto *boxes = new QGridLayout;
    boxes->addWidget(Label3, 0, 0);
    boxes->addWidget(lblSpan, 0, 1);
    boxes->addWidget(lblSuario, 0, 2);
    boxes->addWidget(lblUsuario, 0, 3);
    boxes->addWidget(Label4, 1, 0);
    boxes->addWidget(lblHot, 1, 1);
    boxes->addWidget(Label6, 1, 2);
    boxes->addWidget(lblCold, 1, 3);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);
    return boxes;
}

QGridLayout *frmPrimero::buildSetPointDisplays() {
    lblMi = makeLabel(tr("Temperatura       Maxima (°C)"), frmControl);
    lblMa = makeLabel(tr("Temperatura       Minima (°C)"), frmControl);
    // Narrow enough that the run of blanks breaks each heading into two centred lines: as wide
    // as the widest of the parts the runs separate.
    const QFontMetrics fm = lblMi->fontMetrics();
    int widest = 0;
    for (const QLabel *heading : {lblMi, lblMa})
        for (const QString &part : heading->text().split(QStringLiteral("  "), Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(part.trimmed()));
    for (QLabel *heading : {lblMi, lblMa}) {
        heading->setWordWrap(true);
        heading->setAlignment(Qt::AlignCenter);
        heading->setFixedWidth(widest + fm.averageCharWidth());
    }
    QFont big = font();
    big.setPointSize(22);
    big.setBold(true);
    lblMax = new CaptionLabel(QStringLiteral("24"), frmControl);
    lblMin = new CaptionLabel(QStringLiteral("20"), frmControl);
    const QColor maxColour(128, 0, 0);
    const QColor minColour = lblMin->palette().color(QPalette::Highlight);
    for (auto [label, colour] : {std::pair{lblMax, maxColour}, std::pair{lblMin, minColour}}) {
        label->setFont(big);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(100);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
    lblMax->setToolTip(tr("Temperatura Maxima"));
    lblMin->setToolTip(tr("Temperatura Minima"));
    lblMax->setAccessibleName(lblMax->toolTip());
    lblMin->setAccessibleName(lblMin->toolTip());
    auto *displays = new QGridLayout;
    displays->setHorizontalSpacing(16);
    displays->addWidget(lblMi, 0, 0, Qt::AlignHCenter);
    displays->addWidget(lblMa, 0, 1, Qt::AlignHCenter);
    displays->addWidget(lblMax, 1, 0);
    displays->addWidget(lblMin, 1, 1);
    return displays;
}

QVBoxLayout *frmPrimero::buildTrendArea() {
    Label2 = makeLabel(tr("Temperatura"), this, QColor(0, 0, 128));
    QFont titleFont = Label2->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    Label2->setFont(titleFont);
    DynaPlot1 = new TrendChart(this);
    DynaPlot1->setMinimumSize(420, 300);
    DynaPlot1->setToolTip(tr("Dynaplot OCX, grafica la temperatura actual"));
    DynaPlot1->setAccessibleName(tr("Gráfica de temperatura"));
    lblSensor = new StatusLine(this);
    lblSensor->setAccessibleDescription(tr("Estado de la fuente de temperatura"));
    lblSensor->setAutoFillBackground(true);
    lblSensor->setPalette(systemWindowPalette());

    cmdSatus = new QPushButton(tr("&Imagen"), this);
    cmdSatus->setToolTip(tr("Muestra Informacion General"));
    lblTemp = new CaptionLabel(this);
    lblTemp->setToolTip(tr("Temperatura Actual"));
    lblTemp->setAccessibleName(lblTemp->toolTip());
    lblTemp->setAutoFillBackground(true);
    QFont tempFont = font();
    tempFont.setPointSize(24);
    tempFont.setBold(true);
    lblTemp->setFont(tempFont);
    lblTemp->setFixedSize(200, QFontMetrics(tempFont).height() + 12); // no relayout per sample
    lblTemp->setFrameShape(QFrame::Panel);
    lblTemp->setFrameShadow(QFrame::Sunken);
    QPalette tempPal = lblTemp->palette();
    tempPal.setColor(QPalette::Window, Qt::white);
    // Until the first cycle the reading keeps the button-face colour.
    tempPal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Button));
    lblTemp->setPalette(tempPal);
    m_cycleColour = tempPal.color(QPalette::WindowText);
    Label1 = makeLabel(QStringLiteral("°C"), this);
    Label1->setFont(tempFont);

    auto *left = new QVBoxLayout;
    left->addWidget(Label2);
    left->addWidget(DynaPlot1, 1);
    left->addWidget(new StatusLineBox(lblSensor, this)); // a new reading each second
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdSatus);
    bottom->addSpacing(12);
    bottom->addWidget(lblTemp);
    bottom->addWidget(Label1);
    bottom->addStretch();
    left->addLayout(bottom);
    return left;
}

void frmPrimero::buildStatusLines() {
    lblStatus = new StatusLine(this);
    lblStatus->setAccessibleDescription(tr("Estado de la tarjeta de E/S"));
    lblSerial = new StatusLine(this);
    lblSerial->setAccessibleDescription(tr("Estado del puerto serie"));
    for (StatusLine *line : statusLines()) {
        line->setAutoFillBackground(true);
        line->setPalette(systemWindowPalette());
    }
}

StatusLine *frmPrimero::addStatusLine(const QString &objectName) {
    auto *line = new StatusLine(this);
    line->setObjectName(objectName);
    line->setAutoFillBackground(true);
    line->setPalette(systemWindowPalette());
    layout()->addWidget(new StatusLineBox(line, this));
    return line;
}

QList<StatusLine *> frmPrimero::statusLines() const {
    return {lblStatus, lblSerial};
}

void frmPrimero::connectDevices() {
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);

    connect(hscMax, &QScrollBar::valueChanged, this, &frmPrimero::hscMax_Change);
    connect(hscMin, &QScrollBar::valueChanged, this, &frmPrimero::hscMin_Change);
    connect(lblMax, &CaptionLabel::Change, this, &frmPrimero::lblMax_Change);
    connect(lblMin, &CaptionLabel::Change, this, &frmPrimero::lblMin_Change);
    connect(cmdSatus, &QPushButton::clicked, this, &frmPrimero::cmdSatus_Click);
    connect(Timer1, &QTimer::timeout, this, &frmPrimero::Timer1_Timer);
    // A band taken elsewhere (the broker) moves the bars; a bar's own move finds them there.
    connect(loop, &ControlLoop::setPointsChanged, this, &frmPrimero::showSetPoints);

    PortDriver &port = PortDriver::instance();
    connect(&port, &PortDriver::statusChanged, lblStatus, &StatusLine::setStatus);
    connect(&port, &PortDriver::failed, this, &frmPrimero::showPortFailure);

    MSComm1 = loop->serialLink();
    connect(MSComm1, &SerialLink::statusChanged, lblSerial, &StatusLine::setStatus);
    connect(MSComm1, &SerialLink::failed, this, &frmPrimero::showSerialFailure);
    sensor = loop->sensor();
    connect(&sensor->reporter(), &FailureReporter::statusChanged, lblSensor,
            &StatusLine::setStatus);
    connect(&sensor->reporter(), &FailureReporter::failed, this, &frmPrimero::showSensorFailure);

    // The loop keeps the slots and sends; the window draws them at its chart's ticks.
    trend = new Trend(DynaPlot1, loop->trendFeed(), this);
    connect(DynaPlot1, &TrendChart::Tick, this, &frmPrimero::DynaPlot1_Tick);
}

void frmPrimero::Form_Load() {
    // 1. Serial set-up, opening port 1 last. A missing port is reported and retried; the
    // control goes on without it.
    if (!m_attached) {
        loop->openSerial();
        lblSerial->setStatus(MSComm1->statusText());
        // 2. Card initialisation.
        loop->initCard();
        lblStatus->setStatus(PortDriver::instance().statusText());
    }
    // 3. Maximum first, so the minimum's check passes without a beep.
    m_quiet = true;
    hscMax->setValue(75);
    hscMin->setValue(15);
    m_quiet = false;
    // 4.-5. The derived displays, assigned again.
    pgbMax->setValue(hscMax->value());
    pgbMin->setValue(hscMin->value());
    lblMin->setCaption(QString::number(loop->band().min));
    lblMax->setCaption(QString::number(loop->band().max));
    // 6.
    setProgressDisplay(pgbMin, 1);
    setProgressDisplay(pgbMax, 1);
    // 7.
    showSpan();
    // 8.
    lblHot->setCaption(QStringLiteral("0"));
    lblCold->setCaption(QStringLiteral("0"));
    // 9. First sample: shown and written, neither coloured nor counted. Attached, the
    // service's cycles drive the window and nothing is shown before the first.
    if (m_attached) {
        showReading();
    } else {
        ReadTemperature();
        Timer1->start();
    }
    // 10. Chart set-up; its timer drives the trend and the transmission.
    trend->setUp();
    describeChart();
}

void frmPrimero::hscMax_Change() {
    const SetPointMove move = loop->moveMax(setPointFromPosition(hscMax->value()));
    if (move.accepted) {
        pgbMax->setValue(hscMax->value());
        lblMax->setCaption(QString::number(move.celsius));
        requestBand();
        return;
    }
    systemBeep();
    hscMax->setValue(positionFromSetPoint(move.celsius));
}

void frmPrimero::hscMin_Change() {
    const SetPointMove move = loop->moveMin(setPointFromPosition(hscMin->value()));
    if (move.accepted) {
        pgbMin->setValue(hscMin->value());
        lblMin->setCaption(QString::number(move.celsius));
        requestBand();
        return;
    }
    systemBeep();
    hscMin->setValue(positionFromSetPoint(move.celsius));
}

void frmPrimero::showSetPoints() {
    // The loop already holds both, so each bar's own rule takes its move as it is. A band
    // that came from elsewhere is not the operator's to send to the service.
    const bool quiet = std::exchange(m_quiet, true);
    hscMax->setValue(positionFromSetPoint(loop->band().max));
    hscMin->setValue(positionFromSetPoint(loop->band().min));
    m_quiet = quiet;
}

void frmPrimero::requestBand() {
    if (m_attached && !m_quiet)
        emit bandRequested(loop->band());
}

void frmPrimero::lblMax_Change() {
    showSpan();
}
void frmPrimero::lblMin_Change() {
    showSpan();
}

void frmPrimero::showSpan() {
    lblSpan->setCaption(QString::number(loop->band().span()));
    describeChart();
}

QString frmPrimero::chartDescription() const {
    if (!trend)
        return {};
    const Band band = loop->band();
    if (trend->TrendCount <= 0)
        return tr("Tendencia de la temperatura, todavía sin valores. Banda: de %1 a %2 °C.")
            .arg(band.min)
            .arg(band.max);
    return tr("Tendencia de la temperatura. Último valor: %1 °C. Banda: de %2 a %3 °C.")
        .arg(trend->TrendValues.at(trend->TrendCount - 1))
        .arg(band.min)
        .arg(band.max);
}

void frmPrimero::describeChart() {
    // The chart says so itself when its last value changes; a new band is the window's news.
    const QString text = chartDescription();
    if (text == m_chartDescription)
        return;
    m_chartDescription = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(DynaPlot1, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void frmPrimero::cmdSatus_Click() {
    emit infoRequested();
}

void frmPrimero::ReadTemperature() {
    loop->ReadTemperature();
    showReading();
}

void frmPrimero::showReading() {
    if (loop->reading()) {
        showValue(lblTemp, QStringLiteral("        ") + QString::number(CurrentTemp));
        // Back from "----": the colour the last good cycle left.
        if (lblTemp->palette().color(QPalette::WindowText) == kNoReadingColour)
            setTempColour(m_cycleColour);
    } else {
        showValue(lblTemp, QStringLiteral("        ----"));
        setTempColour(kNoReadingColour);
    }
}

void frmPrimero::DriveOutput() {
    loop->DriveOutput();
}

void frmPrimero::Timer1_Timer() {
    CycleRecord record = loop->cycle();
    showReading();
    if (record.good()) {
        showCycleColour();
        // The loop counts (64-bit, from 0 at the load); the captions show it.
        if (loop->lastDisplay().hot)
            showValue(lblHot, QString::number(loop->hot()));
        if (loop->lastDisplay().cold)
            showValue(lblCold, QString::number(loop->cold()));
    }
    showControl();
    emit cycleDone(record);
}

void frmPrimero::showCycleColour() {
    switch (loop->lastDisplay().colour) {
    case TempColour::Black:
        setTempColour(QColor(0, 0, 0));
        break;
    case TempColour::Red:
        setTempColour(QColor(255, 0, 0));
        break;
    case TempColour::Blue:
        setTempColour(QColor(0, 0, 255));
        break;
    case TempColour::Unchanged:
        break;
    }
    m_cycleColour = lblTemp->palette().color(QPalette::WindowText);
}

void frmPrimero::showService(const LoopStatus &status) {
    loop->mirror(status); // the service's band comes to the bars through showSetPoints
    showReading();
    if (loop->reading())
        showCycleColour();
    showValue(lblHot, QString::number(status.hot));
    showValue(lblCold, QString::number(status.cold));
    lblStatus->setStatus(status.card);
    lblSerial->setStatus(status.serial);
    lblSensor->setStatus(status.sensor);
    showControl();
}

void frmPrimero::showControl() {
    const std::optional<PidState> pid = loop->pidState();
    const QString problem = loop->lawProblem();
    if (!pid && problem.isEmpty())
        return;
    if (!lblControl) {
        lblControl = addStatusLine(QStringLiteral("lblControl"));
        lblControl->setAccessibleDescription(tr("Estado del control"));
    }
    lblControl->setStatus(
        problem.isEmpty()
            ? pidStateText(*pid)
            : tr("Control: %1: el puerto B queda en 0 hasta que se corrija").arg(problem));
}

void frmPrimero::showServiceAway() {
    loop->mirrorAway();
    showReading();
}

void frmPrimero::showServiceBand(Band band) {
    loop->applyBand(band); // the service's band comes to the bars through showSetPoints
}

void frmPrimero::DynaPlot1_Tick() {
    trend->tick();
}

void frmPrimero::setTempColour(const QColor &colour) {
    // The colour changes only when the reading crosses a set point.
    if (lblTemp->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette p = lblTemp->palette();
    p.setColor(QPalette::WindowText, colour);
    lblTemp->setPalette(p);
}

void frmPrimero::showPortFailure(const QString &message) {
    showNotice(this, QMessageBox::Critical, QStringLiteral("portFailureBox"), message);
}

void frmPrimero::showSerialFailure(const QString &message) {
    showNotice(this, QMessageBox::Warning, QStringLiteral("serialFailureBox"), message);
}

void frmPrimero::showSensorFailure(const QString &message) {
    showNotice(this, QMessageBox::Critical, QStringLiteral("sensorFailureBox"), message);
}

} // namespace orvelo
