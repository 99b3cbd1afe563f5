#pragma once

#include <QDate>
#include <QDialog>
#include <QTime>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace orvelo {

// The shift log window: shift, problem types and the free-text report, from which the
// operator writes the shift report file.
class frmBitacora : public QDialog {
    Q_OBJECT
public:
    // reportPath: the file "Generar Archivo" writes.
    explicit frmBitacora(QString reportPath, QWidget *parent = nullptr);

    QString reportPath() const { return m_reportPath; }
    void setReportPath(const QString &path) { m_reportPath = path; }

    // The report text with CR LF line breaks, whatever the text box keeps inside.
    QString reportText() const;
    void setReportText(const QString &text);
    // Adds a line to the report text, the break in front.
    void AgregarLinea(const QString &line);

    QTabWidget *MultiPage1;
    QWidget *Page1;
    QGroupBox *lblUsuario;
    QRadioButton *opbPrimer, *opbSegundo, *opbTercer, *opbExtra;
    QGroupBox *fraTpioProblemas;
    QCheckBox *chkPrimero, *chkSegundo, *chkTercero, *chkOtro;
    QPushButton *cmdEntrar;
    QWidget *Page2;
    QPlainTextEdit *txtReporte;
    QPushButton *cmdGenerar;
    QPushButton *XAceptar;
    QPushButton *XCancel;

    // The clock of the report's time stamp, read as two separate readings.
    std::function<QDate()> today = &QDate::currentDate;
    std::function<QTime()> timeOfDay = &QTime::currentTime;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdEntrar_Click();
    void cmdGenerar_Click();
    void XAceptar_Click();
    void XCancel_Click();

    QString m_reportPath;
};

} // namespace orvelo
