/*
 * Builds the about screen on a CollapsibleScreen 9000 twips wide. The pictures, titles, blurb and
 * course buttons sit in the short part. The separator, contact line, team list and "<<" button are
 * children of expandedArea(), so their y positions count from that area's top, not the window's.
 * Each course button fills the list with its team and grows the window to the tall height. "<<"
 * and the constructor's Form_Load() set the short height.
 */
#include "shell/frmabout.h"

#include "resources/fonts.h"
#include "resources/icon.h"
#include "shell/picturebox.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace orvelo {

frmAbout::frmAbout(QWidget *parent)
    : CollapsibleScreen(9000, kCollapsedTwips, kExpandedTwips, parent) {
    setWindowTitle(tr("About Orvelo"));
    setWindowIcon(orveloIcon());

    // Positions in twips, as the heights are; 15 twips are one pixel at 96 DPI.
    Picture1 = new PictureBox(QStringLiteral(":/orvelo/about_grande.svg"), this);
    // 1650 twips square is 110 pixels at 96 DPI; twipsRect converts at the widget's logical DPI.
    Picture1->setGeometry(twipsRect(120, 90, 1650, 1650));
    Picture1->setAccessibleName(tr("El recinto, su tendencia y el termómetro"));

    Image1 = new PictureBox(QStringLiteral(":/orvelo/about_instituto.svg"), this);
    Image1->setGeometry(twipsRect(1950, 90, 480, 480));
    Image1->setAccessibleName(tr("El instituto"));
    lblInstituto = new QLabel(institutionName(), this);
    lblInstituto->setFont(designFont(QStringLiteral("Arial"), 10, true));
    lblInstituto->setAlignment(Qt::AlignCenter);
    // Starts at 2490, which is past Image1 (1950 + 480) plus a 60-twip gap, and ends at 8340, 60
    // twips before Image2 at 8400.
    lblInstituto->setGeometry(twipsRect(2490, 90, 5850, 480));
    Image2 = new PictureBox(QStringLiteral(":/orvelo/about_chip.svg"), this);
    Image2->setGeometry(twipsRect(8400, 90, 480, 480));
    Image2->setAccessibleName(tr("El microprocesador de la tarjeta de E/S"));

    lblVersion = new QLabel(tr("Orvelo Ver. 1.0"), this);
    lblVersion->setFont(designFont(QStringLiteral("Georgia Ref"), 12, true));
    lblVersion->setAlignment(Qt::AlignCenter);
    // Spans 1950 to 8880, the same right edge as Image2 above it (8400 + 480).
    lblVersion->setGeometry(twipsRect(1950, 600, 6930, 390));

    lblInfo =
        new QLabel(tr("Orvelo nació como proyecto de fin de curso: controla la temperatura de "
                      "un recinto desde el puerto paralelo de una PC y la envía a otra PC por "
                      "el puerto serial. La gráfica de tendencia usa la versión de prueba de "
                      "su control de gráficas."),
                   this);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setGeometry(twipsRect(1950, 1020, 6930, 750));

    cmdProgra = new QPushButton(tr("PROGRAMACION II"), this);
    cmdMicros = new QPushButton(tr("MICROPROCESADORES "), this);
    cmdIndustrial = new QPushButton(tr("INST. INDUSTRIAL"), this);
    cmdProgra->setToolTip(courseToolTip(Course::Programacion));
    cmdMicros->setToolTip(courseToolTip(Course::Microprocesadores));
    cmdIndustrial->setToolTip(courseToolTip(Course::Industrial));
    // Three buttons 2820 twips wide with 150-twip gaps: 120 to 2940, 3090 to 5910, and 6060 to
    // 8880.
    cmdProgra->setGeometry(twipsRect(120, 1830, 2820, 390));
    cmdMicros->setGeometry(twipsRect(3090, 1830, 2820, 390));
    cmdIndustrial->setGeometry(twipsRect(6060, 1830, 2820, 390));

    // This 30-twip line sits at y 0 of the expanded area, which applyOuterHeight() places 120
    // twips below the short state's client bottom.
    auto *line = new QFrame(expandedArea());
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twipsRect(120, 0, 8760, 30));
    lblAny = new QLabel(contactLine(), expandedArea());
    lblAny->setGeometry(twipsRect(120, 90, 8760, 300));
    txtAlumnos = new QTextEdit(expandedArea());
    txtAlumnos->setAcceptRichText(false);
    txtAlumnos->setTabChangesFocus(true); // Tab goes on to "<<"
    txtAlumnos->setAccessibleName(tr("Integrantes del equipo"));
    txtAlumnos->setLineWrapMode(QTextEdit::NoWrap);
    // The numbers line up by blanks, so the box needs fixed-width letters.
    txtAlumnos->setFont(designFont(QStringLiteral("Lucida Console"), 9));
    // The list ends at 450 + 1440 = 1890, level with the bottom of "<<" (1500 + 390).
    txtAlumnos->setGeometry(twipsRect(120, 450, 7950, 1440));
    cmdVisible = new QPushButton(QStringLiteral("<<"), expandedArea());
    cmdVisible->setToolTip(tr("Ocultar la lista"));
    // The button's text is only "<<", so its tooltip also serves as its accessible name.
    cmdVisible->setAccessibleName(cmdVisible->toolTip());
    cmdVisible->setGeometry(twipsRect(8190, 1500, 690, 390));

    connect(cmdProgra, &QPushButton::clicked, this, &frmAbout::cmdProgra_Click);
    connect(cmdMicros, &QPushButton::clicked, this, &frmAbout::cmdMicros_Click);
    connect(cmdIndustrial, &QPushButton::clicked, this, &frmAbout::cmdIndustrial_Click);
    connect(cmdVisible, &QPushButton::clicked, this, &frmAbout::cmdVisible_Click);

    // Called last, once every child exists. It applies the short height through
    // applyOuterHeight(), which also sizes the expanded area.
    Form_Load();
}

void frmAbout::Form_Load() {
    setOuterHeightTwips(kCollapsedTwips);
}

void frmAbout::cmdProgra_Click() {
    showTeam(Course::Programacion);
}
void frmAbout::cmdMicros_Click() {
    showTeam(Course::Microprocesadores);
}
void frmAbout::cmdIndustrial_Click() {
    showTeam(Course::Industrial);
}

void frmAbout::showTeam(Course course) {
    // The text is replaced on each press, so choosing another course shows only that course's
    // team.
    setOuterHeightTwips(kExpandedTwips);
    txtAlumnos->setPlainText(teamList(course));
}

void frmAbout::cmdVisible_Click() {
    setOuterHeightTwips(kCollapsedTwips);
}

} // namespace orvelo
