/*
 * Checks that after useSpanishQtTexts a notice box's OK button reads "Aceptar" and a line edit's
 * standard context menu offers "Copiar". Each text is compared without its '&' mnemonic, and menu
 * entries without the shortcut that follows a tab, so only the visible words are tested.
 */
#include "common/notice.h"
#include "common/qttexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace orvelo;

// Qt's own texts in the windows are Spanish, like the rest.
class tst_QtTexts : public QObject {
    Q_OBJECT
private slots:
    void spanish() {
        useSpanishQtTexts();
        QMessageBox *box = showNotice(nullptr, QMessageBox::Warning, QStringLiteral("box"),
                                      QStringLiteral("texto"));
        QCOMPARE(box->button(QMessageBox::Ok)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Aceptar"));
        delete box;
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(texts.contains(QStringLiteral("Copiar")), qPrintable(texts.join(u'|')));
    }
};

QTEST_MAIN(tst_QtTexts)
#include "test_qttexts.moc"
