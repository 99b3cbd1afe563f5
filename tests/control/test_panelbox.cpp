// The control panel is painted by its own code; it must look, and place its contents, exactly
// as the style sheet it replaces did.
#include "shell/panelbox.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace orvelo;

namespace {

// The look PanelBox must match: a QGroupBox carrying this sheet, with a 1 px grey border, 3 px
// rounded corners, a top padding of 1.3 em that holds the bold title, and the title inset 8 px
// from the left and 4 px from the top.
const QString kSheet =
    QStringLiteral("QGroupBox { background-color: palette(window); border: 1px solid #5a5a5a;"
                   " border-radius: 3px; margin-top: 0px; padding-top: 1.3em; }"
                   "QGroupBox::title { subcontrol-origin: padding; subcontrol-position: top left;"
                   " left: 8px; top: 4px; font-weight: bold; }");

// A grey window, as the control window is, holding the box with a little content.
struct Scene {
    // The window has its own grey, apart from the box's background. Any pixel that one box paints
    // and the other leaves to its parent therefore shows up in the grabbed image.
    QWidget window;
    QGroupBox *box;
    QLabel *content;

    // The scene takes the box by reparenting it into window, so the box and everything the
    // constructor adds to it are deleted with the scene at the end of each row.
    Scene(QGroupBox *made, QSize size) : box(made) {
        QPalette grey = window.palette();
        grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        window.setPalette(grey);
        box->setParent(&window);
        // The box is given the application's window colour as an explicit role rather than the
        // parent's grey. Its background, which the sheet paints with palette(window), then stands
        // out from the surrounding window.
        QPalette own = QApplication::palette();
        own.setColor(QPalette::Window, own.color(QPalette::Window)); // set, not inherited
        box->setPalette(own);
        // A long accented label, a scroll bar and a stretch go in the layout, so the contents rect
        // and the label's geometry show exactly where the box starts its contents below the title.
        auto *layout = new QVBoxLayout(box);
        content = new QLabel(QStringLiteral("Set Point Temperatura Máxima (°C)"), box);
        layout->addWidget(content);
        layout->addWidget(new QScrollBar(Qt::Horizontal, box));
        layout->addStretch();
        // The box sits 10 px in from every edge of the window, which is 20 px larger each way, so
        // the grab includes the box's outer border and corners.
        box->setGeometry(QRect(QPoint(10, 10), size));
        window.resize(size + QSize(20, 20));
        window.show();
        // Events are processed so that show, polish and layout have taken effect before any
        // geometry is read or the window is grabbed.
        QApplication::processEvents();
    }
};

} // namespace

class TestPanelBox : public QObject {
    Q_OBJECT
private slots:
    // The rows vary the family, the point size, the title (accented, one letter, empty) and the
    // box size. The em-based padding and the title's metrics decide where the contents start.
    void looksAsTheStyleSheetDrewIt_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        const QSize tall(250, 300);
        QTest::newRow("control") << "Liberation Sans" << 9 << "Control" << tall;
        QTest::newRow("accented") << "Liberation Sans" << 9 << "Área de Mando" << tall;
        QTest::newRow("one letter") << "DejaVu Sans" << 8 << "W" << tall;
        QTest::newRow("large serif") << "DejaVu Serif" << 16 << "Control" << tall;
        QTest::newRow("untitled") << "Liberation Sans" << 11 << "" << tall;
        QTest::newRow("small box") << "Liberation Sans" << 9 << "Control" << QSize(90, 70);
    }
    void looksAsTheStyleSheetDrewIt() {
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        // The application font is set for the whole row because both boxes take their title font
        // and em padding from it. The previous font is put back at the end.
        const QFont before = QApplication::font();
        QFont font(family);
        font.setPointSize(points);
        QApplication::setFont(font);

        auto *styled = new QGroupBox(title);
        styled->setStyleSheet(kSheet);
        Scene reference(styled, size);
        Scene ours(new PanelBox(title), size);

        // Four checks in turn: contents rect, the label's placement, the minimum size hint, and
        // the pixels of both whole windows.
        QCOMPARE(ours.box->contentsRect(), reference.box->contentsRect());
        QCOMPARE(ours.content->geometry(), reference.content->geometry());
        QCOMPARE(ours.box->minimumSizeHint(), reference.box->minimumSizeHint());
        QCOMPARE(ours.window.grab().toImage(), reference.window.grab().toImage());
        QApplication::setFont(before);
    }
};

QTEST_MAIN(TestPanelBox)
#include "test_panelbox.moc"
