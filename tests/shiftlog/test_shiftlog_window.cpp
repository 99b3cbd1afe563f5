/*
 * Drives the shift-log window frmBitacora as an operator would, with clicks on the indicators and
 * key events, then checks the report file, the text box, the notice boxes and the state kept
 * across hiding. init() builds a new window for each test, on a report path whose old file has
 * been removed, with its date and time sources fixed; cleanup() deletes that window. stamp() and
 * fileOf rebuild the expected bytes using the same clock text functions the window uses. Notice
 * boxes are found by object name with openBox while they are open.
 */
#include "shiftlog/clocktext.h"
#include "shiftlog/frmbitacora.h"
#include "support/modalbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using orvelo::frmBitacora;

namespace {

// Last line of every expected file.
const QByteArray marker = "--------------------------------------------- FIN "
                          "---------------------------------------------";
const QDate reportDate(2024, 3, 7);
const QTime reportTime(14, 5, 9);

// The date and time go through shortDateText and longTimeText, so the expected stamp follows the
// same locale formatting as the window; toLatin1 assumes both texts are Latin-1 only.
QByteArray stamp() {
    return "Reporte generado (fecha):      " + orvelo::shortDateText(reportDate).toLatin1() +
           "     Hora:     " + orvelo::longTimeText(reportTime).toLatin1();
}

// The file's bytes by its line table: the operator's lines behind the file name, two empty
// lines, the stamp, two empty lines, the choice line, the end marker, each closed by CR LF.
QByteArray fileOf(QList<QByteArray> operatorLines, const QByteArray &choice) {
    // first() needs at least one line; an empty operator line is passed as an empty entry.
    operatorLines.first().prepend("Reporte.txt   ");
    QByteArray bytes;
    // Every line, the marker included, ends with CR LF; the text box shows the same content
    // without the last break.
    for (const QByteArray &line :
         operatorLines + QList<QByteArray>{"", "", stamp(), "", "", choice, marker})
        bytes += line + "\r\n";
    return bytes;
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    // A missing file reads back as <missing>, which equals no expected file, so a comparison fails
    // with a readable value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Clicks on the indicator: the button's centre can lie beyond its caption.
void tick(QAbstractButton *button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Types as the operator does; "\n" is the Enter key.
void type(QPlainTextEdit *edit, const QString &text) {
    // Each character is sent as its own event with no key code, so the editor inserts it as typed
    // text, even characters like the non-breaking space that no key names.
    for (QChar c : text) {
        // Enter starts a new paragraph in the editor; reportText gives paragraph breaks back as CR
        // LF.
        if (c == QLatin1Char('\n'))
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class tst_frmBitacora : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void generate_data();
    void generate();
    void secondGenerationProcessesTheReportAgain();
    void failedWriteLeavesTextAlone();
    void agregarLinea_data();
    void agregarLinea();
    void contentsSurviveHiding_data();
    void contentsSurviveHiding();
    void entrarShowsHintOnly();
    void keys_data();
    void keys();

private:
    // One temporary folder serves the whole run, and every test reuses Reporte.txt inside it.
    QTemporaryDir m_dir;
    QString m_path;
    // QPointer becomes null if the window is destroyed, which contentsSurviveHiding checks after
    // closing it; deleting a null pointer in cleanup does nothing.
    QPointer<frmBitacora> w;
};

void tst_frmBitacora::initTestCase() {
    m_path = m_dir.filePath(QStringLiteral("Reporte.txt"));
}

void tst_frmBitacora::init() {
    // Removes the previous test's file, so a test that writes nothing can check that the path is
    // absent.
    QFile::remove(m_path);
    w = new frmBitacora(m_path);
    // Fixed date and time make the stamp in every written file match stamp().
    w->today = [] { return reportDate; };
    w->timeOfDay = [] { return reportTime; };
    w->show();
    QApplication::setActiveWindow(w);
    // Key clicks need the window to be active; the wait fails init if activation does not happen
    // in time.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void tst_frmBitacora::cleanup() {
    delete w;
}

void tst_frmBitacora::generate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shift"); // index of the option button, -1 for none
    // Indices into the four check boxes: 0 ventilator, 1 heater, 2 system, 3 other, as the
    // expected choice lines show.
    QTest::addColumn<QList<int>>("problems");
    QTest::addColumn<QByteArray>("expected");

    // An untouched window writes the eight-line report, with nothing after the name and an empty
    // choice line.
    QTest::newRow("nothing typed or chosen: eight lines")
        << QString() << -1 << QList<int>{}
        << "Reporte.txt   \r\n\r\n\r\n" + stamp() + "\r\n\r\n\r\n\r\n" + marker + "\r\n";
    // The accented letter is typed as one key event and has to reach the file as one code page
    // byte; the final Enter gives an empty operator line.
    QTest::newRow("typed line break at the end, Primer Turno, heater")
        << QStringLiteral("Cambié el filtro\n") << 0 << QList<int>{1}
        << fileOf({"Cambi\xe9 el filtro", ""}, "Primer Turno\tProblema con Calentador");
    QTest::newRow("two lines, Segundo Turno, system")
        << QStringLiteral("Uno\nDos") << 1 << QList<int>{2}
        << fileOf({"Uno", "Dos"}, "Segundo Turno\tProblema con Sistema");
    QTest::newRow("Tercer Turno and all four problems")
        << QStringLiteral("Falla") << 2 << QList<int>{0, 1, 2, 3}
        << fileOf({"Falla"}, "Tercer Turno\tProblema con Ventilador\tProblema con "
                             "Calentador\tProblema con Sistema\tOtro tipo de Problema");
    QTest::newRow("Tiempo Extra, ventilator and other")
        << QStringLiteral("x") << 3 << QList<int>{0, 3}
        << fileOf({"x"}, "Turno Extra\tProblema con Ventilador\tOtro tipo de Problema");
    QTest::newRow("problems without a shift")
        << QStringLiteral("x") << -1 << QList<int>{3} << fileOf({"x"}, "\tOtro tipo de Problema");
    // The non-breaking space has to reach the file as its own byte, not as a plain blank.
    QTest::newRow("a non-breaking space stays one")
        << QStringLiteral("50\u00a0°C") << -1 << QList<int>{3}
        << fileOf({"50\xa0\xb0"
                   "C"},
                  "\tOtro tipo de Problema");
}

void tst_frmBitacora::generate() {
    QFETCH(QString, typed);
    QFETCH(int, shift);
    QFETCH(QList<int>, problems);
    QFETCH(QByteArray, expected);

    // Order matches the shift column: 0 Primer, 1 Segundo, 2 Tercer, 3 Extra.
    const QList<QRadioButton *> shifts{w->opbPrimer, w->opbSegundo, w->opbTercer, w->opbExtra};
    const QList<QCheckBox *> boxes{w->chkPrimero, w->chkSegundo, w->chkTercero, w->chkOtro};
    if (shift >= 0)
        tick(shifts[shift]);
    for (int problem : problems)
        tick(boxes[problem]);
    // Switches to the report page before typing, as the operator has to.
    w->MultiPage1->setCurrentWidget(w->Page2);
    type(w->txtReporte, typed);
    QTest::mouseClick(w->cmdGenerar, Qt::LeftButton);

    // The file holds the generated report, and the text box is replaced with that report.
    QCOMPARE(readAll(m_path), expected);
    // The text box shows what the file holds, less its final line break.
    QCOMPARE(QString::fromLatin1(expected.chopped(2)), w->reportText());
    // Generating leaves the report page current.
    QCOMPARE(w->MultiPage1->currentWidget(), w->Page2);
}

void tst_frmBitacora::secondGenerationProcessesTheReportAgain() {
    w->MultiPage1->setCurrentWidget(w->Page2);
    type(w->txtReporte, QStringLiteral("Hola"));
    QTest::mouseClick(w->cmdGenerar, Qt::LeftButton);
    QTest::mouseClick(w->cmdGenerar, Qt::LeftButton);

    // The second click runs the already generated text through again, so fileOf puts the name in
    // front once more: the file starts with the name twice, then holds the whole first report as
    // operator lines, a new stamp and an empty choice line.
    const QList<QByteArray> first{"Reporte.txt   Hola", "", "", stamp(), "", "", "", marker};
    QCOMPARE(readAll(m_path), fileOf(first, ""));
    // The button stays usable after repeated runs.
    QVERIFY(w->cmdGenerar->isEnabled());
}

void tst_frmBitacora::failedWriteLeavesTextAlone() {
    // cap23 does not exist, so the write fails.
    const QString missing = m_dir.filePath(QStringLiteral("cap23/Reporte.txt"));
    w->setReportPath(missing);
    w->MultiPage1->setCurrentWidget(w->Page2);
    type(w->txtReporte, QStringLiteral("Linea uno\nLinea dos"));
    // Home puts the cursor at the start of the last line, a position that replacing the text would
    // not keep.
    QTest::keyClick(w->txtReporte, Qt::Key_Home);
    const int cursor = w->txtReporte->textCursor().position();

    QTest::mouseClick(w->cmdGenerar, Qt::LeftButton);
    // The failure appears in a box named reportFailureBox, looked up while it is still open.
    QMessageBox *box = openBox(QStringLiteral("reportFailureBox"));
    // Switched back to the writable path while the box is up; the retry below uses it.
    w->setReportPath(m_path);
    QVERIFY(box);
    // The message has to name the path and carry the system's error text.
    QVERIFY2(box->text().contains(missing) && box->text().contains("No such file or directory"),
             qPrintable(box->text()));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("cap23"))));
    // After the failure the text, the cursor position and the undo history are all kept, so the
    // text box was not replaced.
    QCOMPARE(w->reportText(), QStringLiteral("Linea uno\r\nLinea dos"));
    QCOMPARE(w->txtReporte->textCursor().position(), cursor);
    QVERIFY(w->txtReporte->document()->isUndoAvailable());
    QVERIFY(w->isVisible());
    QVERIFY(w->cmdGenerar->isEnabled());

    // Once the path can be written, the same text goes out.
    box->close();
    // The same text then goes out as a normal report with nothing chosen.
    QTest::mouseClick(w->cmdGenerar, Qt::LeftButton);
    QCOMPARE(readAll(m_path), fileOf({"Linea uno", "Linea dos"}, ""));
}

void tst_frmBitacora::agregarLinea_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("lines");

    // An empty line added to an empty box gives one CR LF and two blocks.
    QTest::newRow("empty on empty: a bare line break") << ""
                                                       << ""
                                                       << "\r\n"
                                                       << 2;
    // AgregarLinea puts the CR LF in front of the new line, not after it.
    QTest::newRow("break goes in front") << "Hola"
                                         << "Fin"
                                         << "Hola\r\nFin" << 2;
    QTest::newRow("onto a trailing break") << "Hola\r\n"
                                           << ""
                                           << "Hola\r\n\r\n"
                                           << 3;
    // A line that is itself CR LF adds one block, not two: A, then two empty blocks.
    QTest::newRow("a CR LF line counts once") << "A"
                                              << "\r\n"
                                              << "A\r\n\r\n"
                                              << 3;
}

void tst_frmBitacora::agregarLinea() {
    QFETCH(QString, before);
    QFETCH(QString, line);
    QFETCH(QString, after);
    QFETCH(int, lines);

    w->setReportText(before);
    w->AgregarLinea(line);
    QCOMPARE(w->reportText(), after);
    // blockCount shows how the editor split the text, which proves each CR LF counted as a single
    // break.
    QCOMPARE(w->txtReporte->blockCount(), lines);
}

void tst_frmBitacora::contentsSurviveHiding_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("notice"); // the log's own notice open over it as it hides
    QTest::newRow("Aceptar") << "Aceptar" << false;
    QTest::newRow("Cancelar") << "Cancelar" << false;
    QTest::newRow("close box") << "close" << false;
    // The hint box is open over the window at the moment it is closed.
    QTest::newRow("closed under its notice") << "close" << true;
}

void tst_frmBitacora::contentsSurviveHiding() {
    QFETCH(QString, how);
    QFETCH(bool, notice);

    tick(w->opbTercer);
    tick(w->chkSegundo);
    tick(w->chkOtro);
    w->MultiPage1->setCurrentWidget(w->Page2);
    type(w->txtReporte, QStringLiteral("Nota\nSegunda"));
    w->move(40, 50); // where the operator left it
    QPointer<QMessageBox> box;
    if (notice) {
        // Entrar opens the log's notice over the window before it is hidden.
        QTest::mouseClick(w->cmdEntrar, Qt::LeftButton);
        box = openBox(QStringLiteral("entrarBox"));
        QVERIFY(box && box->isVisible());
    }

    if (how == QLatin1String("Aceptar"))
        QTest::mouseClick(w->XAceptar, Qt::LeftButton);
    else if (how == QLatin1String("Cancelar"))
        QTest::mouseClick(w->XCancel, Qt::LeftButton);
    else
        w->close();
    // Hiding must not destroy the window; the QPointer would be null if it had been.
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    // Hidden, it gives its native window and pixels back; the widgets stay.
    QTRY_VERIFY(!w->testAttribute(Qt::WA_WState_Created));
    if (notice) {
        // The notice stays up, still answers, and goes when answered.
        QVERIFY(box && box->isVisible());
        QVERIFY(box->windowHandle() && box->windowHandle()->isExposed());
        // Return answers the box's only button; the wait then lasts until the box has been
        // destroyed.
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!box);
    }

    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The window is shown again at the position it was moved to.
    QCOMPARE(w->pos(), QPoint(40, 50));
    // Shift choice, problem boxes, text and current page all come back as they were left.
    QVERIFY(w->opbTercer->isChecked());
    QVERIFY(!w->opbPrimer->isChecked() && !w->opbSegundo->isChecked() && !w->opbExtra->isChecked());
    QVERIFY(!w->chkPrimero->isChecked() && w->chkSegundo->isChecked());
    QVERIFY(!w->chkTercero->isChecked() && w->chkOtro->isChecked());
    QCOMPARE(w->reportText(), QStringLiteral("Nota\r\nSegunda"));
    QCOMPARE(w->MultiPage1->currentWidget(), w->Page2);
}

void tst_frmBitacora::entrarShowsHintOnly() {
    // Entrar only shows its hint: the start page stays current and no file is written.
    QTest::mouseClick(w->cmdEntrar, Qt::LeftButton);

    QMessageBox *box = openBox(QStringLiteral("entrarBox"));
    QVERIFY(box);
    QCOMPARE(box->text(),
             QStringLiteral(
                 "Escriba su Reporte de turno en la pestaña Reporte luego genere el Archivo"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Orvelo"));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(w->MultiPage1->currentWidget(), w->Page1);
    QVERIFY(!QFileInfo::exists(m_path));
}

void tst_frmBitacora::keys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("hint");

    // With focus on a check box, Return works as Entrar, which the hint box shows.
    QTest::newRow("Enter on a check box presses Entrar")
        << "chkSegundo" << int(Qt::Key_Return) << true;
    QTest::newRow("Enter in the report is a line break")
        << "txtReporte" << int(Qt::Key_Return) << false;
    // Escape neither closes the window nor opens a box.
    QTest::newRow("Esc does nothing") << "chkSegundo" << int(Qt::Key_Escape) << false;
}

void tst_frmBitacora::keys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, hint);

    QWidget *target = w->findChild<QWidget *>(focus);
    QVERIFY(target);
    // Shows the page that holds the target before focusing it.
    w->MultiPage1->setCurrentWidget(target == w->txtReporte ? w->Page2 : w->Page1);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));

    // openBox gives null when no box with that name is open.
    QCOMPARE(openBox(QStringLiteral("entrarBox")) != nullptr, hint);
    QVERIFY(w->isVisible());
    // Return in the empty report box becomes a single CR LF.
    if (target == w->txtReporte)
        QCOMPARE(w->reportText(), QStringLiteral("\r\n"));
}

QTEST_MAIN(tst_frmBitacora)
#include "test_shiftlog_window.moc"
