#include "shell/frmsegundo.h"

#include "resources/fonts.h"
#include "resources/icon.h"
#include "shell/clickableimage.h"
#include "shell/picturebox.h"
#include "shell/screentexts.h"

#include <QTextEdit>

namespace orvelo {

namespace {

QFont boldFont(const QString &family, int points) {
    return designFont(family, points, true);
}

} // namespace

frmSegundo::frmSegundo(QWidget *parent)
    : CollapsibleScreen(8400, kCollapsedTwips, kExpandedTwips, parent) {
    setWindowTitle(QStringLiteral("Orvelo Info..."));
    setWindowIcon(orveloIcon());

    // Positions in twips, as the heights are; 15 twips are one pixel at 96 DPI.
    Picture3 = new PictureBox(QStringLiteral(":/orvelo/info_enlace.svg"), this);
    Picture3->setGeometry(twipsRect(300, 120, 720, 720));
    Label1 = new QLabel(QStringLiteral("CONTROL"), this);
    Label1->setFont(boldFont(QStringLiteral("Arial"), 28));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(twipsRect(1200, 90, 6000, 780));

    Picture1 = new PictureBox(QStringLiteral(":/orvelo/info_recinto.svg"), this);
    Picture1->setGeometry(twipsRect(300, 960, 3750, 2550));
    Picture2 = new PictureBox(QStringLiteral(":/orvelo/info_tarjeta.svg"), this);
    Picture2->setGeometry(twipsRect(4350, 960, 3750, 2550));

    lblClic = new ClickableImage(QStringLiteral("Clic Aquí"), this);
    lblClic->setFont(boldFont(QStringLiteral("Batang"), 20));
    lblClic->setAlignment(Qt::AlignCenter);
    lblClic->setCursor(Qt::PointingHandCursor);
    lblClic->setToolTip(QStringLiteral("Programa hecho por ") + authorName());
    lblClic->setGeometry(twipsRect(2100, 3630, 4200, 660));

    Picture4 =
        new PictureBox(QStringLiteral(":/orvelo/info_banda.svg"), this, PictureBox::Fit::Stretch);
    Picture4->setGeometry(twipsRect(300, 4410, 7800, 930));
    Label2 = new QLabel(QStringLiteral("© 2005 Orvelo. Todos los derechos reservados."), Picture4);
    Label3 = new QLabel(
        QStringLiteral("Prohibida la copia o distribución de este programa sin autorización."),
        Picture4);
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

    txtInfo = new QTextEdit(expandedArea());
    txtInfo->setAcceptRichText(false);
    txtInfo->setGeometry(twipsRect(300, 0, 6000, 1590));
    Image1 = new PictureBox(QStringLiteral(":/orvelo/info_autor.svg"), expandedArea());
    Image1->setGeometry(twipsRect(6510, 0, 1590, 1590));

    connect(lblClic, &ClickableImage::clicked, this, &frmSegundo::lblClic_Click);

    Form_Load();
}

void frmSegundo::Form_Load() {
    setOuterHeightTwips(kCollapsedTwips);
}

void frmSegundo::lblClic_Click() {
    setOuterHeightTwips(kExpandedTwips);
    txtInfo->setPlainText(informationText());
}

} // namespace orvelo
