// talvor in English: no window keeps a Spanish word, and Qt's own texts follow.
#include "common/language.h"
#include "shell/clickableimage.h"
#include "shell/frmabout.h"
#include "shell/frmprimero.h"
#include "shell/frmsegundo.h"
#include "shell/mdiprincipal.h"
#include "shellfixture.h"
#include "shiftlog/frmbitacora.h"
#include "support/modalbox.h"
#include "support/spanishleft.h"

#include <QTest>

using namespace orvelo;

// The shell is started in init and stopped in cleanup around each test, while the Spanish-only
// word list is built once, from the English translation file, before any test runs.
class TestEnglish : public QObject {
    Q_OBJECT

    ShellFixture shell;
    QSet<QString> spanishOnly;

    void expectEnglish(QWidget *window) {
        QVERIFY(window);
        const QStringList found = spanishleft::left(window, spanishOnly);
        // On failure the message lists each Spanish-only word still found in the window, one per
        // line.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

private slots:
    void initTestCase() {
        ShellFixture::configureApplication();
        // The language is stored in the settings and then applied, all before init builds the
        // first window.
        settings::write(settings::ui::kLanguage, QStringLiteral("en"));
        useLanguage();
        spanishOnly = spanishleft::spanishOnlyWords(
            QStringLiteral(ORVELO_SOURCE_DIR "/translations/orvelo_en.ts"));
        // The check itself: words that only Spanish has are there to be found.
        QVERIFY(spanishOnly.contains(QStringLiteral("temperatura")));
    }
    void init() { shell.start(); }
    void cleanup() { shell.stop(); }

    void everyWindow() {
        expectEnglish(shell.login);
        // The clicks below expand the information screen and open the about screen's extra part,
        // so texts shown only in those states are checked too.
        shell.logInAsOperator();
        Windows &windows = Windows::instance();
        QVERIFY(windows.existingControl());
        windows.showInfo();
        QTest::mouseClick(windows.info()->lblClic, Qt::LeftButton);
        windows.showAbout();
        windows.about()->cmdMicros->click();
        windows.showBitacora();
        for (QWidget *window : QList<QWidget *>{windows.main(), windows.control(), windows.info(),
                                                windows.about(), windows.bitacora()})
            expectEnglish(window);
    }

    void messageBoxes() {
        ModalBoxCloser closer;
        // The closer is armed before the wrong password is entered, so it catches the box that
        // follows and keeps its text and title.
        closer.arm();
        shell.enter(QStringLiteral("Operador"), QStringLiteral("wrong"));
        QTRY_VERIFY_WITH_TIMEOUT(closer.shown, 10000);
        // Both title and text are split into words, and each word is looked up in the Spanish-only
        // set.
        const QStringList words = spanishleft::wordsOf(closer.text + u' ' + closer.title);
        for (const QString &word : words)
            QVERIFY2(!spanishOnly.contains(word), qPrintable(closer.text));
    }
};

QTEST_MAIN(TestEnglish)
#include "test_english.moc"
