// The controller's style: the menu bar's overflow icon comes from our artwork, without making Qt
// load an image format plugin, and passwords show as asterisks.
#include "shell/controllerstyle.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

using namespace orvelo;

namespace {

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("/imageformats/");
}

} // namespace

class TestControllerStyle : public QObject {
    Q_OBJECT
    QStyle *ours = nullptr;

private slots:
    void initTestCase() {
        useControllerStyle(); // as talvor does: the menu bar takes its icon as it is made
        ours = QApplication::style();
    }
    void menuBarIconLoadsNoImagePlugin() {
        QVERIFY(!imagePluginLoaded());
        QMenuBar bar;
        bar.addMenu(QStringLiteral("&Archivo"));
        const QIcon icon =
            ours->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar);
        QVERIFY(!icon.pixmap(16).isNull());
        QVERIFY(!imagePluginLoaded());
    }

    void passwordShowsAsterisks() {
        const auto typed = [](QLineEdit &edit) {
            edit.setEchoMode(QLineEdit::Password);
            edit.setText(QStringLiteral("Brunelto"));
            edit.resize(160, 24);
            return edit.grab().toImage();
        };
        QLineEdit ours;
        QLineEdit asterisks;
        asterisks.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        QCOMPARE(typed(ours), typed(asterisks));
    }
};

QTEST_MAIN(TestControllerStyle)
#include "test_controllerstyle.moc"
