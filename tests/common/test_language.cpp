/*
 * Checks how the program picks its interface language and that Qt's own widget texts follow that
 * pick. resolved gives resolveLanguage a stored setting and a desktop language list, then compares
 * the code it returns. chosen writes the setting and calls useLanguage. It then reads
 * languageInUse and the texts that a notice box and a line edit's context menu actually show.
 * After each row, cleanup removes and deletes every translator on the application and drops the
 * language setting, so the next row starts with no translator and no stored choice.
 */
#include "common/language.h"
#include "common/notice.h"
#include "common/settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace orvelo;

namespace {

// What a message box's button and a text box's context menu say.
QStringList qtTexts() {
    // The notice is built only to read its OK button's text, and it is deleted right after so no
    // box is left over between rows.
    QMessageBox *box =
        showNotice(nullptr, QMessageBox::Warning, QStringLiteral("box"), QStringLiteral("texto"));
    // The first entry is always the OK button's text with its '&' mnemonic marker removed, so
    // chosen can compare texts.first() directly.
    QStringList texts{box->button(QMessageBox::Ok)->text().remove(QLatin1Char('&'))};
    delete box;
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // Menu entries carry a shortcut after a tab, as in "Copy\tCtrl+C"; section keeps only the part
    // before the tab, so "Copy" is what gets compared.
    for (const QAction *action : menu->actions())
        texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    return texts;
}

} // namespace

class tst_Language : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // Translators are found as children of the application, so any that useLanguage parented
        // there are both uninstalled and freed.
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        // Without this, a row that writes no setting (the "no setting" row) would see the value
        // the previous row stored.
        settings::remove(settings::ui::kLanguage);
    }

    void resolved_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("desktop");
        QTest::addColumn<QString>("language");
        const QStringList german{QStringLiteral("de-DE"), QStringLiteral("de")};
        QTest::newRow("es") << "es" << QStringList{QStringLiteral("en-US")} << "es";
        QTest::newRow("en") << "en" << QStringList{QStringLiteral("es-ES")} << "en";
        // A stored known code is taken as it is. "fr" is not one, so the result is Spanish even
        // though the desktop also asks for French.
        QTest::newRow("not a language") << "fr" << QStringList{QStringLiteral("fr")} << "es";
        QTest::newRow("system, English")
            << "system" << QStringList{QStringLiteral("en-GB")} << "en";
        QTest::newRow("system, Spanish")
            << "system" << QStringList{QStringLiteral("es-MX")} << "es";
        // With "system" the desktop list is read in order: de-DE has no match, en-US is the first
        // that does, so English wins.
        QTest::newRow("system, first known wins")
            << "system" << QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US")} << "en";
        // No desktop language is known, so the Spanish default is used.
        QTest::newRow("system, none known") << "system" << german << "es";
    }
    void resolved() {
        QFETCH(QString, setting);
        QFETCH(QStringList, desktop);
        QFETCH(QString, language);
        QCOMPARE(resolveLanguage(setting, desktop), language);
    }

    // Qt's own texts follow the choice, and the catalogue built into the program is found.
    void chosen_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("inUse");
        QTest::newRow("no setting") << QString() << "Aceptar"
                                    << "Copiar"
                                    << "es";
        QTest::newRow("es") << "es"
                            << "Aceptar"
                            << "Copiar"
                            << "es";
        QTest::newRow("en") << "en"
                            << "OK"
                            << "Copy"
                            << "en";
        QTest::newRow("bad value: the default") << "english"
                                                << "Aceptar"
                                                << "Copiar"
                                                << "es";
    }
    void chosen() {
        QFETCH(QString, setting);
        QFETCH(QString, ok);
        QFETCH(QString, copy);
        QFETCH(QString, inUse);
        // A null setting leaves the key absent, as cleanup left it; an empty string would still be
        // written as a value.
        if (!setting.isNull())
            settings::write(settings::ui::kLanguage, setting);
        useLanguage();
        QCOMPARE(languageInUse(), inUse);
        const QStringList texts = qtTexts();
        QCOMPARE(texts.first(), ok);
        QVERIFY2(texts.contains(copy), qPrintable(texts.join(u'|')));
        // English comes from the catalogue built in, which holds every text.
        QCOMPARE(!qApp->findChildren<QTranslator *>().isEmpty(), true);
        // Only for English: the first translator's path starts with ':', a Qt resource path, so it
        // was loaded from inside the executable.
        if (inUse == QLatin1String("en"))
            QVERIFY(qApp->findChild<QTranslator *>()->filePath().startsWith(u':'));
    }
};

QTEST_MAIN(tst_Language)
#include "test_language.moc"
