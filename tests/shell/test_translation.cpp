// Every text of the controller's windows goes through Qt's translation, and the shift report
// file does not: with a catalogue that marks each text it translates, every caption, tooltip,
// menu item and accessible name or description shows the mark (save numbers, the brand and the
// address), while the report keeps its own literal lines.
#include "common/statusline.h"
#include "shell/frmabout.h"
#include "shell/frmlogin.h"
#include "shell/frmprimero.h"
#include "shell/frmsegundo.h"
#include "shell/mdiprincipal.h"
#include "shiftlog/frmbitacora.h"
#include "support/controllersettings.h"
#include "support/filebytes.h"
#include "support/ptypair.h"
#include "support/recordingport.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace orvelo;

namespace {

const QString kOpen = QStringLiteral("⟦");

// Our texts come back marked; Qt's own are left alone.
class MarkingTranslator final : public QTranslator {
public:
    QString translate(const char *context, const char *source, const char *, int) const override {
        if (!QByteArray(context).startsWith("orvelo::"))
            return {};
        return kOpen + QString::fromUtf8(source) + QStringLiteral("⟧");
    }
    bool isEmpty() const override { return false; }
};

// Texts that are no words: numbers, the scale, the unit, the brand and the web address.
bool wordless(const QString &text) {
    static const QStringList literal = {QStringLiteral("°C"), QStringLiteral("Orvelo ®"),
                                        QStringLiteral("www.orvelo.example"), QStringLiteral("<<")};
    bool number = false;
    text.trimmed().toInt(&number);
    return number || literal.contains(text) || text.trimmed() == QStringLiteral("----");
}

// Every text the window shows or gives to assistive technology that is not marked.
QStringList unmarked(QWidget *window) {
    QStringList texts{window->windowTitle()};
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets << window;
    for (QWidget *w : widgets) {
        if (qobject_cast<StatusLine *>(w))
            continue; // the devices' states, written by the modules that own them
        if (qobject_cast<QTabBar *>(w->parentWidget()))
            continue; // the page tabs' scroll buttons, named by Qt's own catalogue
        texts << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *box = qobject_cast<QGroupBox *>(w))
            texts << box->title();
        if (auto *pages = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < pages->count(); ++i)
                texts << pages->tabText(i);
        if (qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w))
            for (QAction *action : w->actions())
                texts << action->text();
    }
    QStringList left;
    for (const QString &text : texts)
        if (!text.isEmpty() && !text.contains(kOpen) && !wordless(text))
            left << text;
    return left;
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT

    MarkingTranslator marks;
    Pty serial; // a line that opens: a failing one would bring up its notice box

private slots:
    void initTestCase() {
        configureControllerForTests();
        installRecordingPort();
        QVERIFY(QCoreApplication::installTranslator(&marks));
    }

    void everyWindowTextIsTranslated() {
        QTemporaryDir dir;
        frmLogin login;
        MDIPrincipal main;
        frmPrimero control(testWiring(serial.path()));
        frmSegundo info;
        frmAbout about;
        frmBitacora log(dir.filePath(QStringLiteral("Reporte.txt")));
        for (QWidget *window :
             std::initializer_list<QWidget *>{&login, &main, &control, &info, &about, &log})
            QCOMPARE(unmarked(window).join(u'|'), QString());
    }

    // The report file is the same in every language.
    void reportStaysLiteral() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Reporte.txt"));
        frmBitacora log(path);
        log.today = [] { return QDate(2024, 3, 7); };
        log.timeOfDay = [] { return QTime(14, 5, 9); };
        log.opbExtra->setChecked(true);
        log.chkPrimero->setChecked(true);
        log.setReportText(QStringLiteral("Sin novedad"));
        log.cmdGenerar->click();
        const QByteArray file = readAll(path);
        QVERIFY2(
            file.startsWith("Reporte.txt   Sin novedad\r\n\r\n\r\nReporte generado (fecha):      "),
            file.constData());
        QVERIFY2(file.contains("     Hora:     "), file.constData());
        QVERIFY2(file.endsWith("\r\n\r\n\r\nTurno Extra\tProblema con Ventilador\r\n"
                               "--------------------------------------------- FIN "
                               "---------------------------------------------\r\n"),
                 file.constData());
    }
};

QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
