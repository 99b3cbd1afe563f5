#include "shiftlog/frmbitacora.h"

#include "common/notice.h"
#include "resources/icon.h"
#include "shiftlog/clocktext.h"
#include "shiftlog/shiftreport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace orvelo {

frmBitacora::frmBitacora(QString reportPath, QWidget *parent)
    : QDialog(parent), m_reportPath(std::move(reportPath)) {
    setWindowTitle(tr("Bitácora"));
    setWindowIcon(orveloIcon());
    setModal(false);

    MultiPage1 = new QTabWidget(this);

    Page1 = new QWidget;
    lblUsuario = new QGroupBox(tr("Turno de Trabajo"), Page1);
    opbPrimer = new QRadioButton(tr("Primer Turno"), lblUsuario);
    opbSegundo = new QRadioButton(tr("Segundo Turno"), lblUsuario);
    opbTercer = new QRadioButton(tr("Tercer Turno"), lblUsuario);
    opbExtra = new QRadioButton(tr("Tiempo Extra"), lblUsuario);
    auto *shifts = new QVBoxLayout(lblUsuario);
    for (QRadioButton *button : {opbPrimer, opbSegundo, opbTercer, opbExtra})
        shifts->addWidget(button);
    shifts->addStretch();

    fraTpioProblemas = new QGroupBox(tr("Tipo de Problema"), Page1);
    chkPrimero = new QCheckBox(tr("Vetilacion"), fraTpioProblemas);
    chkSegundo = new QCheckBox(tr("Calentador"), fraTpioProblemas);
    chkTercero = new QCheckBox(tr("Sistema"), fraTpioProblemas);
    chkOtro = new QCheckBox(tr("Otro(s)"), fraTpioProblemas);
    auto *problems = new QVBoxLayout(fraTpioProblemas);
    for (QCheckBox *box : {chkPrimero, chkSegundo, chkTercero, chkOtro})
        problems->addWidget(box);
    problems->addStretch();

    cmdEntrar = new QPushButton(tr("Entrar"), Page1);
    auto *general = new QGridLayout(Page1);
    general->addWidget(lblUsuario, 0, 0);
    general->addWidget(fraTpioProblemas, 0, 1);
    general->addWidget(cmdEntrar, 1, 0, 1, 2, Qt::AlignHCenter);
    MultiPage1->addTab(Page1, tr("General"));

    Page2 = new QWidget;
    txtReporte = new QPlainTextEdit(Page2);
    // Tab goes on to "Generar Archivo", as in a form's text box; the report's own TABs are the
    // generation's.
    txtReporte->setTabChangesFocus(true);
    txtReporte->setAccessibleName(tr("Reporte de turno"));
    cmdGenerar = new QPushButton(tr("Generar Archivo"), Page2);
    auto *report = new QVBoxLayout(Page2);
    report->addWidget(txtReporte, 1);
    report->addWidget(cmdGenerar, 0, Qt::AlignHCenter);
    MultiPage1->addTab(Page2, tr("Reporte"));

    XAceptar = new QPushButton(tr("Aceptar"), this);
    XCancel = new QPushButton(tr("Cancelar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(XAceptar);
    buttons->addWidget(XCancel);

    auto *window = new QVBoxLayout(this);
    window->addWidget(MultiPage1, 1);
    window->addLayout(buttons);

    // Each control carries its member's name, so that it can be found by name.
    const std::pair<QObject *, const char *> names[] = {
        {MultiPage1, "MultiPage1"}, {Page1, "Page1"},
        {lblUsuario, "lblUsuario"}, {opbPrimer, "opbPrimer"},
        {opbSegundo, "opbSegundo"}, {opbTercer, "opbTercer"},
        {opbExtra, "opbExtra"},     {fraTpioProblemas, "fraTpioProblemas"},
        {chkPrimero, "chkPrimero"}, {chkSegundo, "chkSegundo"},
        {chkTercero, "chkTercero"}, {chkOtro, "chkOtro"},
        {cmdEntrar, "cmdEntrar"},   {Page2, "Page2"},
        {txtReporte, "txtReporte"}, {cmdGenerar, "cmdGenerar"},
        {XAceptar, "XAceptar"},     {XCancel, "XCancel"}};
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));

    cmdEntrar->setDefault(true);
    MultiPage1->setCurrentWidget(Page1);
    resize(480, 330);

    connect(cmdEntrar, &QPushButton::clicked, this, &frmBitacora::cmdEntrar_Click);
    connect(cmdGenerar, &QPushButton::clicked, this, &frmBitacora::cmdGenerar_Click);
    connect(XAceptar, &QPushButton::clicked, this, &frmBitacora::XAceptar_Click);
    connect(XCancel, &QPushButton::clicked, this, &frmBitacora::XCancel_Click);
}

QString frmBitacora::reportText() const {
    // toPlainText() would turn a non-breaking space into a blank: read the raw text and end
    // each paragraph, line or frame mark with CR LF, keeping every other character.
    QString text;
    for (const QChar c : txtReporte->document()->toRawText()) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // frame start and end marks
        case 0xfdd1:
            text += QStringLiteral("\r\n");
            break;
        default:
            text += c;
        }
    }
    return text;
}

void frmBitacora::setReportText(const QString &text) {
    // The editor keeps line breaks as paragraphs; CR LF must not count twice.
    txtReporte->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmBitacora::AgregarLinea(const QString &line) {
    setReportText(appendLine(reportText(), line));
}

void frmBitacora::cmdEntrar_Click() {
    // Not blocking: the operator's answer changes nothing. No title of its own, so the
    // application's title, the product name.
    showNotice(this, QMessageBox::NoIcon, QStringLiteral("entrarBox"),
               tr("Escriba su Reporte de turno en la pestaña Reporte luego genere el Archivo"),
               Qt::WindowModal);
}

void frmBitacora::cmdGenerar_Click() {
    Shift shift = Shift::None;
    if (opbPrimer->isChecked())
        shift = Shift::Primer;
    else if (opbSegundo->isChecked())
        shift = Shift::Segundo;
    else if (opbTercer->isChecked())
        shift = Shift::Tercer;
    else if (opbExtra->isChecked())
        shift = Shift::Extra;
    Problems problems;
    problems.setFlag(Problem::Ventilador, chkPrimero->isChecked());
    problems.setFlag(Problem::Calentador, chkSegundo->isChecked());
    problems.setFlag(Problem::Sistema, chkTercero->isChecked());
    problems.setFlag(Problem::Otro, chkOtro->isChecked());

    const QString date = shortDateText(today());
    const QString time = longTimeText(timeOfDay());
    const QString report = assembleReport(reportText(), date, time, shift, problems);

    // The text box takes the report only once the file holds it, so a failed write leaves
    // the operator's text, cursor and undo history as they were.
    const QString reason = writeReport(m_reportPath, report);
    if (!reason.isEmpty()) {
        showNotice(
            this, QMessageBox::Critical, QStringLiteral("reportFailureBox"),
            tr("No se puede escribir el archivo de reporte\n%1\n\n%2").arg(m_reportPath, reason),
            Qt::WindowModal);
        return;
    }
    setReportText(report);
}

void frmBitacora::XAceptar_Click() {
    hide();
}

void frmBitacora::XCancel_Click() {
    hide();
}

void frmBitacora::closeEvent(QCloseEvent *event) {
    // Keep the instance: what the operator typed stays for the next opening.
    XAceptar_Click();
    event->ignore();
}

void frmBitacora::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    // Hidden for most of the run: the window's pixels (0.6 MB) go back until it is shown
    // again, which makes a new native window. The widgets, and all the operator typed, stay.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            if (!isHidden())
                return;
            const QPoint at = pos(); // the new window opens where the operator left this one
            destroy();
            move(at);
        });
}

void frmBitacora::keyPressEvent(QKeyEvent *event) {
    // No cancel button: Esc does nothing, unlike a dialog's default.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvelo
