/*
 * Builds the information screen on top of CollapsibleScreen: a header picture with the "CONTROL"
 * title, two explanatory pictures side by side, a "Clic Aquí" label, and a stretched banner
 * picture that carries two notice labels. The text box and the author picture are placed in
 * expandedArea() rather than on the screen itself. The constructor ends by calling Form_Load,
 * which sets the collapsed height. A click on lblClic runs lblClic_Click, which sets the expanded
 * height and fills txtInfo with informationText().
 */
#include "shell/frmsegundo.h"

#include "resources/fonts.h"
#include "resources/icon.h"
#include "shell/clickableimage.h"
#include "shell/picturebox.h"
#include "shell/screentexts.h"

#include <QTextEdit>

namespace orvelo {

namespace {

// Shorthand for designFont with its third argument set to true, used for the bold captions below.
QFont boldFont(const QString &family, int points) {
    return designFont(family, points, true);
}

} // namespace

frmSegundo::frmSegundo(QWidget *parent)
    : CollapsibleScreen(8400, kCollapsedTwips, kExpandedTwips, parent) {
    setWindowTitle(tr("Orvelo Info..."));
    setWindowIcon(orveloIcon());

    // Positions in twips, as the heights are; 15 twips are one pixel at 96 DPI.
    Picture3 = new PictureBox(QStringLiteral(":/orvelo/info_enlace.svg"), this);
    // At 96 DPI these twips come to 20, 8, 48 and 48 pixels, since each value is divided by 15.
    Picture3->setGeometry(twipsRect(300, 120, 720, 720));
    Picture3->setAccessibleName(tr("Enlace serie con la PC del monitor"));
    Label1 = new QLabel(tr("CONTROL"), this);
    Label1->setFont(boldFont(QStringLiteral("Arial"), 28));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(twipsRect(1200, 90, 6000, 780));

    Picture1 = new PictureBox(QStringLiteral(":/orvelo/info_recinto.svg"), this);
    Picture1->setGeometry(twipsRect(300, 960, 3750, 2550));
    Picture1->setAccessibleName(tr("Interior del recinto: calentador, sensor y ventilador"));
    Picture2 = new PictureBox(QStringLiteral(":/orvelo/info_tarjeta.svg"), this);
    Picture2->setGeometry(twipsRect(4350, 960, 3750, 2550));
    Picture2->setAccessibleName(tr("La PC y su tarjeta de E/S, cableada a los relés del recinto"));

    // The label reacts to clicks only through the clicked signal, which is connected to
    // lblClic_Click further down.
    lblClic = new ClickableImage(tr("Clic Aquí"), this);
    lblClic->setFont(boldFont(QStringLiteral("Batang"), 20));
    lblClic->setAlignment(Qt::AlignCenter);
    lblClic->setCursor(Qt::PointingHandCursor);
    lblClic->setToolTip(tr("Programa hecho por %1").arg(authorName()));
    lblClic->setAccessibleDescription(tr("Muestra los datos del autor"));
    lblClic->setGeometry(twipsRect(2100, 3630, 4200, 660));

    Picture4 =
        new PictureBox(QStringLiteral(":/orvelo/info_banda.svg"), this, PictureBox::Fit::Stretch);
    Picture4->setGeometry(twipsRect(300, 4410, 7800, 930));
    Picture4->setAccessibleName(tr("Escala de temperatura, de frío a calor"));
    // Label2 and Label3 are children of Picture4, so their geometries below are measured from the
    // banner's top left, not from the screen's.
    Label2 = new QLabel(tr("© 2005 Orvelo. Todos los derechos reservados."), Picture4);
    Label3 = new QLabel(tr("Prohibida la copia o distribución de este programa sin autorización."),
                        Picture4);
    // Both notices get the same light text colour and centring; only their fonts and positions
    // differ, and those are set afterwards.
    for (QLabel *label : {Label2, Label3}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(0xdf, 0xe7, 0xee));
        label->setPalette(p);
        label->setAlignment(Qt::AlignCenter);
    }
    Label2->setFont(boldFont(QStringLiteral("Arial"), 9));
    Label2->setGeometry(twipsRect(150, 90, 7500, 330));
    Label3->setFont(designFont(QStringLiteral("Arial"), 8));
    Label3->setGeometry(twipsRect(150, 420, 7500, 300));

    // Because txtInfo and Image1 are children of expandedArea(), their y of 0 is the top of that
    // area.
    txtInfo = new QTextEdit(expandedArea());
    // Only plain text is taken, matching the setPlainText call in lblClic_Click.
    txtInfo->setAcceptRichText(false);
    txtInfo->setTabChangesFocus(true); // Tab goes on to the next control, as in every box here
    txtInfo->setAccessibleName(tr("Información del programa"));
    txtInfo->setGeometry(twipsRect(300, 0, 6000, 1590));
    Image1 = new PictureBox(QStringLiteral(":/orvelo/info_autor.svg"), expandedArea());
    Image1->setGeometry(twipsRect(6510, 0, 1590, 1590));
    Image1->setAccessibleName(tr("El autor trabajando"));

    connect(lblClic, &ClickableImage::clicked, this, &frmSegundo::lblClic_Click);

    // Runs last, so the screen opens at the collapsed height: 6120 twips, which is 408 pixels at
    // 96 DPI.
    Form_Load();
}

void frmSegundo::Form_Load() {
    setOuterHeightTwips(kCollapsedTwips);
}

// Each click sets the height to 8136 twips (about 542 pixels at 96 DPI) and replaces txtInfo's
// whole contents, so repeated clicks never append text.
void frmSegundo::lblClic_Click() {
    setOuterHeightTwips(kExpandedTwips);
    txtInfo->setPlainText(informationText());
}

} // namespace orvelo
