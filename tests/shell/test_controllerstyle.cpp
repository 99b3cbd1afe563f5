// The controller's style draws what the platform's Fusion style draws, without making Qt load
// an image format plugin.
#include "controllerstyle.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

using namespace orvelo;

namespace {

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("/imageformats/");
}

QImage drawn(QWidget &w, QStyle *style) {
    w.setStyle(style);
    w.resize(220, 120);
    return w.grab().toImage();
}

} // namespace

class TestControllerStyle : public QObject {
    Q_OBJECT
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    QStyle *ours = nullptr;

private slots:
    void initTestCase() {
        useControllerStyle(); // as talvor does: the menu bar takes its icon as it is made
        ours = QApplication::style();
    }
    // First: Fusion's own drawing, in the next case, loads the plugins.
    void menuBarAndGroupBoxLoadNoImagePlugin() {
        QVERIFY(!imagePluginLoaded());
        QMenuBar bar;
        QVERIFY(!ours->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar)
                     .pixmap(16)
                     .isNull());
        QGroupBox box(QStringLiteral("Turno de Trabajo"));
        drawn(box, ours);
        QVERIFY(!imagePluginLoaded());
    }

    void groupBoxLooksAsFusionDrawsIt_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("checkable");
        QTest::newRow("titled") << "Tipo de Problema" << false;
        QTest::newRow("untitled") << "" << false;
        QTest::newRow("checkable") << "Turno" << true;
    }
    void groupBoxLooksAsFusionDrawsIt() {
        QFETCH(QString, title);
        QFETCH(bool, checkable);
        QGroupBox box(title);
        box.setCheckable(checkable);
        QCOMPARE(drawn(box, ours), drawn(box, fusion.get()));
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
