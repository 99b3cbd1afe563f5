/*
 * Builds the controller's main window. Each menu entry either emits a request signal for the shell
 * or, for Salir, calls exitController directly. The central widget gets an SVG background through
 * setBackgroundPicture, with a two-colour gradient as fallback, and holds the mark, the title, the
 * web label and the clock in a grid. Timer1 is created in the constructor but only started by
 * MDIForm_Load, which first emits controlRequested and loginRequested, so the shell must connect
 * those signals before calling it. Closing the window also goes through exitController.
 */
#include "shell/mdiprincipal.h"

#include "resources/artwork.h"
#include "resources/fonts.h"
#include "resources/icon.h"
#include "shell/lifecycle.h"
#include "shell/picturebox.h"
#include "shiftlog/clocktext.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QTime>
#include <QTimer>
#include <algorithm>

namespace orvelo {

MDIPrincipal::MDIPrincipal(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(tr("Orvelo, Control de Temperatura"));
    setWindowIcon(orveloIcon());

    mnuFormularios = menuBar()->addMenu(tr("&Formularios"));
    mnuFormularios_Primero = mnuFormularios->addAction(tr("&Control"));
    mnuFormularios_Segundo = mnuFormularios->addAction(tr("&Info"));
    mnuFormularios_Guion = mnuFormularios->addSeparator();
    mnuFormularios_Salir = mnuFormularios->addAction(tr("&Salir"));
    mnuBitacora = menuBar()->addMenu(tr("Bitacora"));
    mnuBitacora_Bitacora = mnuBitacora->addAction(tr("Bitacora"));
    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp_About = mnuHelp->addAction(tr("About ..."));

    connect(mnuFormularios_Primero, &QAction::triggered, this, &MDIPrincipal::controlRequested);
    connect(mnuFormularios_Segundo, &QAction::triggered, this, &MDIPrincipal::infoRequested);
    // Salir emits no signal: exitController zeroes port B unless the controller is attached to the
    // service, then ends the process, so nothing queued after it runs.
    connect(mnuFormularios_Salir, &QAction::triggered, this, [] { exitController(); });
    connect(mnuBitacora_Bitacora, &QAction::triggered, this, &MDIPrincipal::bitacoraRequested);
    connect(mnuHelp_About, &QAction::triggered, this, &MDIPrincipal::aboutRequested);

    Picture1 = new QWidget(this);
    Picture1->setToolTip(tr("Orvelo Controlador de Temperatura"));
    // The accessible name reuses the tooltip so that both always carry the same text.
    Picture1->setAccessibleName(Picture1->toolTip());
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // Where the picture cannot be drawn, a gradient of its colours stands in.
    QLinearGradient sky(0, 0, 1, 1);
    // In ObjectBoundingMode, 0,0 to 1,1 spans the widget's diagonal at any size, so the gradient
    // needs no update when the window is resized.
    sky.setCoordinateMode(QGradient::ObjectBoundingMode);
    sky.setColorAt(0, QColor(0xdf, 0xe7, 0xee));
    sky.setColorAt(1, QColor(0x8f, 0xa3, 0xb5));
    setBackgroundPicture(Picture1, QStringLiteral(":/orvelo/fondo.svg"), sky);
    Picture2 = new QLabel(Picture1);
    Picture2->setPixmap(
        svgPixmap(QStringLiteral(":/orvelo/marca.svg"), {48, 48}, devicePixelRatioF()));
    Picture2->setAccessibleName(tr("Marca de Orvelo"));
    Label1 = new QLabel(QStringLiteral("Orvelo ®"), Picture1);
    Label1->setFont(designFont(QStringLiteral("Arial"), 36, true));
    lblWeb = new QLabel(QStringLiteral("www.orvelo.example"), Picture1);
    lblHora = new QLabel(Picture1);
    lblHora->setAccessibleDescription(tr("Hora"));
    QFont clock = lblHora->font();
    clock.setPointSize(14);
    clock.setBold(true);
    lblHora->setFont(clock);
    // Sized once for the widest time of day, so that the tick each second does not relayout
    // the window.
    const QFontMetrics clockMetrics(clock);
    int clockWidth = 0;
    // Samples hours at both ends of a 12-hour clock and a 24-hour clock, because which hour digits
    // longTimeText shows is up to it; 58:58 is used for the minutes and seconds.
    for (int hour : {0, 11, 12, 23})
        clockWidth =
            std::max(clockWidth, clockMetrics.horizontalAdvance(longTimeText(QTime(hour, 58, 58))));
    // One average character width of slack is added beyond the widest sample.
    lblHora->setFixedSize(clockWidth + clockMetrics.averageCharWidth(), clockMetrics.height());
    lblHora->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *grid = new QGridLayout(Picture1);
    grid->setContentsMargins(24, 24, 24, 16);
    grid->addWidget(Picture2, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(Label1, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // The stretch on column 2 pushes the clock to the right edge; the empty stretching row 1
    // pushes row 2 down to the bottom.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    // The web label spans columns 0 and 1, sitting under the mark and the title.
    grid->addWidget(lblWeb, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(lblHora, 2, 2, Qt::AlignRight | Qt::AlignBottom);
    setCentralWidget(Picture1);
    resize(640, 420);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    // Asks for millisecond accuracy so the displayed second is less likely to skip or repeat.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &MDIPrincipal::Timer1_Timer);
}

// The clock label stays empty until the first timeout, one second after start(), because nothing
// sets its text before then.
void MDIPrincipal::MDIForm_Load() {
    emit controlRequested();
    emit loginRequested();
    Timer1->start();
}

void MDIPrincipal::Timer1_Timer() {
    lblHora->setText(longTimeText(QTime::currentTime()));
}

void MDIPrincipal::closeEvent(QCloseEvent *event) {
    // exitController ends the process, so accepting the event only matters when a test's ender
    // returns instead.
    event->accept();
    exitController();
}

} // namespace orvelo
