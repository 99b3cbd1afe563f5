// The information and about screens: their texts, their two heights and how they come back.

#include "shell/clickableimage.h"
#include "shell/collapsiblescreen.h"
#include "shell/frmabout.h"
#include "shell/frmsegundo.h"
#include "shell/picturebox.h"
#include "shell/screentexts.h"
#include "shell/windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

using namespace orvelo;

namespace {

// The screen texts break their lines with CR LF; the tests split on this and check that no text
// ends with it.
const QString kCrLf = QStringLiteral("\r\n");

// Text boxes keep line breaks as LF.
QString inBox(QString text) {
    // A QTextEdit stores a CR LF pair as a single LF, so expected box contents are passed through
    // this before being compared with toPlainText().
    return text.replace(kCrLf, QStringLiteral("\n"));
}

// As the window system has it: the widget's own frame geometry may lag behind the frame.
int outerHeight(const QWidget *w) {
    // The native window's frame geometry includes the window manager's decorations once they
    // arrive. A widget with no native window yet has a null windowHandle(), so its own frame
    // geometry is used instead.
    return w->windowHandle() ? w->windowHandle()->frameGeometry().height()
                             : w->frameGeometry().height();
}
// Expected heights follow the widget's own vertical logical DPI, so the same twips constant checks
// correctly on any screen.
int pixelsOf(const QWidget *w, int twips) {
    return twipsToPixels(twips, w->logicalDpiY());
}

QRect inWindow(const QWidget *control) {
    // Maps the control's top-left corner up to its top-level window. Nested controls can then be
    // compared with the window's rect() and with each other in one coordinate system.
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

void flushDeletes() {
    // Closed screens are removed through deferred deletes. Until these are delivered,
    // existingInfo()/existingAbout() can still return the closed window, so every close is
    // followed by this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Splits a screen's controls by the height at which they must be seen: in always, the controls
// shown on the short screen; in expandedOnly, those that may appear only once it grows.
struct Layout {
    QList<QWidget *> always;
    QList<QWidget *> expandedOnly;
};

Layout layoutOf(frmSegundo *w) {
    return {{w->Label1, w->Picture1, w->Picture2, w->Picture3, w->Picture4, w->lblClic},
            {w->txtInfo, w->Image1}};
}

Layout layoutOf(frmAbout *w) {
    return {{w->Picture1, w->Image1, w->Image2, w->lblInstituto, w->lblVersion, w->lblInfo,
             w->cmdProgra, w->cmdMicros, w->cmdIndustrial},
            {w->lblAny, w->txtAlumnos, w->cmdVisible}};
}

void expand(frmSegundo *w) {
    QTest::mouseClick(w->lblClic, Qt::LeftButton);
}
void expand(frmAbout *w) {
    w->cmdMicros->click();
}

// A QRect's bottom() is top + height - 1, so bottom() + 1 is the first row below the client area.
// A hidden control may start there or lower. A failing check returns from this helper only; the
// test is still marked failed.
void checkCollapsedLayout(QWidget *window, const Layout &layout) {
    const QRect client = window->rect();
    for (QWidget *c : layout.always)
        QVERIFY2(client.contains(inWindow(c)), qPrintable(c->metaObject()->className()));
    for (QWidget *c : layout.expandedOnly)
        QVERIFY2(inWindow(c).top() >= client.bottom() + 1,
                 qPrintable(c->metaObject()->className()));
    // Each pair of always-visible controls is checked once (j > i); the message names the pair by
    // its indices in the Layout list.
    for (qsizetype i = 0; i < layout.always.size(); ++i)
        for (qsizetype j = i + 1; j < layout.always.size(); ++j)
            QVERIFY2(!inWindow(layout.always[i]).intersects(inWindow(layout.always[j])),
                     qPrintable(QStringLiteral("controls %1 and %2 overlap").arg(i).arg(j)));
}

// Once expanded, every control of both lists must lie inside the client area.
void checkExpandedLayout(QWidget *window, const Layout &layout) {
    for (QWidget *c : layout.expandedOnly + layout.always)
        QVERIFY2(window->rect().contains(inWindow(c)), qPrintable(c->metaObject()->className()));
}

// Every caption must show whole with the fonts this machine substitutes.
void checkTextsFit(QWidget *window) {
    // findChildren also returns labels that are not visible yet, so texts meant only for the tall
    // screen are measured as well.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QRect box = label->contentsRect();
        if (label->wordWrap()) {
            // A wrapped label needs heightForWidth() of its content width; a label that does not
            // wrap must fit its one line in both directions.
            QVERIFY2(label->heightForWidth(box.width()) <= box.height(), qPrintable(label->text()));
        } else {
            const QFontMetrics fm(label->font());
            QVERIFY2(fm.horizontalAdvance(label->text()) <= box.width(), qPrintable(label->text()));
            QVERIFY2(fm.height() <= box.height(), qPrintable(label->text()));
        }
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        const QFontMetrics fm(button->font());
        // Demands 12 spare pixels across and 4 down around a button's caption, so text that only
        // just fits the face still fails.
        QVERIFY2(fm.horizontalAdvance(button->text()) + 12 <= button->width(),
                 qPrintable(button->text()));
        QVERIFY2(fm.height() + 4 <= button->height(), qPrintable(button->text()));
    }
}

// A text box shows the whole of its text without scrolling.
void checkWholeText(QTextEdit *box) {
    // A scroll bar maximum of 0 means there is nothing to scroll to. The text must also not be
    // empty, or these checks would pass trivially.
    QVERIFY(!box->toPlainText().isEmpty());
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
}

} // namespace

class TestScreens : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, so each one starts with no information or
    // about screen.
    void cleanup() {
        Windows::instance().destroyAll();
        flushDeletes();
    }

    // A picture path that cannot be loaded must leave the whole widget in the fallback colour.
    // Opposite corners of the 60x40 widget are sampled.
    void backgroundWithoutItsPictureShowsTheFallback() {
        QWidget w;
        w.resize(60, 40);
        const QColor fallback(0x12, 0x34, 0x56);
        setBackgroundPicture(&w, QStringLiteral(":/orvelo/no-such-picture.svg"), fallback);
        const QImage shot = w.grab().toImage();
        QCOMPARE(shot.pixelColor(0, 0), fallback);
        QCOMPARE(shot.pixelColor(59, 39), fallback);
    }

    // Pixels = twips * dpi / 1440, rounded to nearest. For example, 8136 * 96 / 1440 = 542.4 gives
    // 542, and 8136 * 144 / 1440 = 813.6 gives 814. At 72 dpi, 1440 twips (one inch) is exactly
    // 72.
    void twipsToPixels_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("info short, 96 dpi") << 6120 << 96.0 << 408;
        QTest::newRow("info tall, 96 dpi, rounds down") << 8136 << 96.0 << 542;
        QTest::newRow("about short, 96 dpi") << 2856 << 96.0 << 190;
        QTest::newRow("about tall, 96 dpi") << 5136 << 96.0 << 342;
        QTest::newRow("info tall, 144 dpi, rounds up") << 8136 << 144.0 << 814;
        QTest::newRow("about short, 120 dpi") << 2856 << 120.0 << 238;
        QTest::newRow("one inch, 72 dpi") << 1440 << 72.0 << 72;
    }
    void twipsToPixels() {
        QFETCH(int, twips);
        QFETCH(qreal, dpi);
        QFETCH(int, pixels);
        QCOMPARE(orvelo::twipsToPixels(twips, dpi), pixels);
    }

    // Names are padded to the longest name plus three spaces, so every "No." lines up. With "Ana
    // Ruiz Gil" (12 letters), "No." starts at column 15, and "Eva Sol" (7) gets 8 spaces. The two
    // numbers are zero-filled to 2 and 3 digits, and lines are joined by CR LF with none after the
    // last line.
    void teamListText_data() {
        QTest::addColumn<QList<TeamMember>>("members");
        QTest::addColumn<QString>("text");
        QTest::newRow("one member, no line break")
            << QList<TeamMember>{{QStringLiteral("Ana Ruiz"), 3, 117}}
            << QStringLiteral("Ana Ruiz   No.03-117");
        QTest::newRow("shorter name padded, small numbers zero-filled")
            << QList<TeamMember>{{QStringLiteral("Ana Ruiz Gil"), 4, 7},
                                 {QStringLiteral("Eva Sol"), 12, 45}}
            << QStringLiteral("Ana Ruiz Gil   No.04-007\r\nEva Sol        No.12-045");
        // "Iñigo Ríos" counts as 10 characters, so "Leo Paz" (7) gets 6 spaces, not more.
        QTest::newRow("accented letters count as one")
            << QList<TeamMember>{{QStringLiteral("Iñigo Ríos"), 1, 100},
                                 {QStringLiteral("Leo Paz"), 2, 200}}
            << QStringLiteral("Iñigo Ríos   No.01-100\r\nLeo Paz      No.02-200");
    }
    void teamListText() {
        QFETCH(QList<TeamMember>, members);
        QFETCH(QString, text);
        QCOMPARE(orvelo::teamListText(members), text);
    }

    // The number of team lines each course button produces.
    void courseTeams_data() {
        QTest::addColumn<Course>("course");
        QTest::addColumn<int>("members");
        QTest::newRow("PROGRAMACION II") << Course::Programacion << 1;
        QTest::newRow("MICROPROCESADORES") << Course::Microprocesadores << 5;
        QTest::newRow("INST. INDUSTRIAL") << Course::Industrial << 2;
    }
    void courseTeams() {
        QFETCH(Course, course);
        QFETCH(int, members);
        const QString text = teamList(course);
        QVERIFY(!text.endsWith(kCrLf));
        const QStringList lines = text.split(kCrLf);
        QCOMPARE(lines.size(), members);
        // A line starts and ends its name with a non-space, then has one or more spaces and a
        // number of the form No.dd-ddd.
        static const QRegularExpression line(QStringLiteral("^\\S.*\\S +No\\.\\d\\d-\\d\\d\\d$"));
        for (const QString &l : lines) {
            QVERIFY2(line.match(l).hasMatch(), qPrintable(l));
            QVERIFY(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')));
            // Every line's "No." sits in the same column as the first line's.
            QCOMPARE(l.indexOf(QStringLiteral("No.")), lines.first().indexOf("No."));
        }
        QVERIFY(!courseToolTip(course).isEmpty());
    }

    // Exactly five lines: author, a mail address restricted to example domains, an empty line, the
    // institution, and a month with a four-digit year.
    void informationText() {
        const QString text = orvelo::informationText();
        QVERIFY(!text.endsWith(kCrLf));
        const QStringList lines = text.split(kCrLf);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], authorName());
        static const QRegularExpression mail(
            QStringLiteral("^[\\w.-]+@([\\w-]+\\.)*(example|example\\.(com|org|net))$"));
        QVERIFY2(mail.match(lines[1]).hasMatch(), qPrintable(lines[1]));
        QVERIFY(lines[2].isEmpty());
        QCOMPARE(lines[3], institutionName());
        static const QRegularExpression monthYear(QStringLiteral("^\\w+ (de )?\\d{4}$"));
        QVERIFY2(monthYear.match(lines[4]).hasMatch(), qPrintable(lines[4]));
        // Every CR must be followed by LF and every LF preceded by CR, so a lone break anywhere
        // fails.
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    }

    // The information screen opens short with an empty box. A click on lblClic makes it tall and
    // fills the box.
    void infoHeights() {
        Windows::instance().showInfo();
        frmSegundo *w = Windows::instance().existingInfo();
        QCOMPARE(outerHeight(w), pixelsOf(w, frmSegundo::kCollapsedTwips));
        QVERIFY(w->txtInfo->toPlainText().isEmpty());

        QTest::mouseClick(w->lblClic, Qt::LeftButton);
        QCOMPARE(w->outerHeightTwips(), frmSegundo::kExpandedTwips);
        QCOMPARE(outerHeight(w), pixelsOf(w, frmSegundo::kExpandedTwips));
        QCOMPARE(w->txtInfo->toPlainText(), inBox(orvelo::informationText()));

        // The second click writes the text again over whatever the operator typed.
        w->txtInfo->setFocus();
        QTest::keyClicks(w->txtInfo, QStringLiteral("nota"));
        QVERIFY(w->txtInfo->toPlainText().contains(QStringLiteral("nota")));
        QTest::mouseClick(w->lblClic, Qt::LeftButton);
        QCOMPARE(outerHeight(w), pixelsOf(w, frmSegundo::kExpandedTwips));
        QCOMPARE(w->txtInfo->toPlainText(), inBox(orvelo::informationText()));
    }

    // Each row presses buttons in order, then checks the height and the box. cmdVisible shortens
    // the screen but leaves the last list in the box; a later course button replaces it and makes
    // the screen tall again.
    void aboutHeights_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("twips");
        QTest::addColumn<QString>("list");
        const int shortH = frmAbout::kCollapsedTwips;
        const int tallH = frmAbout::kExpandedTwips;
        QTest::newRow("load") << QStringList{} << shortH << QString();
        QTest::newRow("PROGRAMACION II")
            << QStringList{"cmdProgra"} << tallH << teamList(Course::Programacion);
        QTest::newRow("MICROPROCESADORES")
            << QStringList{"cmdMicros"} << tallH << teamList(Course::Microprocesadores);
        QTest::newRow("INST. INDUSTRIAL")
            << QStringList{"cmdIndustrial"} << tallH << teamList(Course::Industrial);
        QTest::newRow("second button replaces the list")
            << QStringList{"cmdMicros", "cmdIndustrial"} << tallH << teamList(Course::Industrial);
        QTest::newRow("<< keeps the list out of sight")
            << QStringList{"cmdMicros", "cmdVisible"} << shortH
            << teamList(Course::Microprocesadores);
        QTest::newRow("<< then a button shows that list")
            << QStringList{"cmdMicros", "cmdVisible", "cmdProgra"} << tallH
            << teamList(Course::Programacion);
    }
    void aboutHeights() {
        QFETCH(QStringList, presses);
        QFETCH(int, twips);
        QFETCH(QString, list);
        Windows::instance().showAbout();
        frmAbout *w = Windows::instance().existingAbout();
        // Maps row button names to the live screen's buttons.
        const QHash<QString, QPushButton *> buttons{{"cmdProgra", w->cmdProgra},
                                                    {"cmdMicros", w->cmdMicros},
                                                    {"cmdIndustrial", w->cmdIndustrial},
                                                    {"cmdVisible", w->cmdVisible}};
        for (const QString &name : presses)
            QTest::mouseClick(buttons.value(name), Qt::LeftButton);
        QCOMPARE(w->outerHeightTwips(), twips);
        QCOMPARE(outerHeight(w), pixelsOf(w, twips));
        QCOMPARE(w->txtAlumnos->toPlainText(), inBox(list));
    }

    // Both screens are open together. Their short layouts and captions are checked before
    // expanding, and their tall layouts and full texts after.
    void layoutAndTexts() {
        Windows::instance().showInfo();
        Windows::instance().showAbout();
        frmSegundo *info = Windows::instance().existingInfo();
        frmAbout *about = Windows::instance().existingAbout();

        checkCollapsedLayout(info, layoutOf(info));
        checkCollapsedLayout(about, layoutOf(about));
        checkTextsFit(info);
        checkTextsFit(about);

        expand(info);
        expand(about);
        checkExpandedLayout(info, layoutOf(info));
        checkExpandedLayout(about, layoutOf(about));
        checkWholeText(info->txtInfo);
        checkWholeText(about->txtAlumnos);
    }

    void reopenedScreenStartsShortAndEmpty_data() {
        QTest::addColumn<bool>("about");
        QTest::newRow("information screen") << false;
        QTest::newRow("about screen") << true;
    }
    // Closing an expanded screen destroys it. Showing it again must build a fresh one, short and
    // with an empty box, not bring the old state back.
    void reopenedScreenStartsShortAndEmpty() {
        QFETCH(bool, about);
        Windows &windows = Windows::instance();
        if (about) {
            windows.showAbout();
            expand(windows.existingAbout());
            QVERIFY(windows.existingAbout()->close());
        } else {
            windows.showInfo();
            expand(windows.existingInfo());
            QVERIFY(windows.existingInfo()->close());
        }
        flushDeletes();
        QVERIFY(!windows.existingAbout() && !windows.existingInfo());

        if (about) {
            windows.showAbout();
            frmAbout *w = windows.existingAbout();
            QCOMPARE(outerHeight(w), pixelsOf(w, frmAbout::kCollapsedTwips));
            QVERIFY(w->txtAlumnos->toPlainText().isEmpty());
        } else {
            windows.showInfo();
            frmSegundo *w = windows.existingInfo();
            QCOMPARE(outerHeight(w), pixelsOf(w, frmSegundo::kCollapsedTwips));
            QVERIFY(w->txtInfo->toPlainText().isEmpty());
        }
    }

    // Under a window manager the frame comes some time after the window shows, and not always
    // with an event; a screen opened again and again still gets its outer height each time.
    void framedScreenReopenedKeepsItsOuterHeight_data() {
        QTest::addColumn<bool>("about");
        QTest::newRow("information screen") << false;
        QTest::newRow("about screen") << true;
    }
    // Runs only under xcb, where a window manager adds a frame. Each of the 40 runs waits until
    // the outer height exceeds the widget height, meaning a frame has arrived, then expects the
    // short and then the tall height in pixels.
    void framedScreenReopenedKeepsItsOuterHeight() {
        QFETCH(bool, about);
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a window manager's frame (xcb, see test_screens_framed)");
        Windows &windows = Windows::instance();
        const int collapsed = about ? frmAbout::kCollapsedTwips : frmSegundo::kCollapsedTwips;
        const int expanded = about ? frmAbout::kExpandedTwips : frmSegundo::kExpandedTwips;
        for (int run = 0; run < 40; ++run) {
            CollapsibleScreen *w = nullptr;
            if (about) {
                windows.showAbout();
                w = windows.existingAbout();
            } else {
                windows.showInfo();
                w = windows.existingInfo();
            }
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTRY_VERIFY2_WITH_TIMEOUT(outerHeight(w) > w->height(),
                                      qPrintable(QStringLiteral("run %1: no frame").arg(run)),
                                      5000);
            QTRY_COMPARE_WITH_TIMEOUT(outerHeight(w), pixelsOf(w, collapsed), 2000);
            if (about)
                expand(windows.existingAbout());
            else
                expand(windows.existingInfo());
            QTRY_COMPARE_WITH_TIMEOUT(outerHeight(w), pixelsOf(w, expanded), 2000);
            // Closing and flushing makes the next run create the screen again.
            QVERIFY(w->close());
            flushDeletes();
        }
    }

    // Showing a screen that is already open must return the same instance and keep it tall with
    // its text. expand() on the about screen presses cmdMicros, hence that course's list.
    void showingAnOpenScreenKeepsItTall() {
        Windows &windows = Windows::instance();
        windows.showInfo();
        windows.showAbout();
        frmSegundo *info = windows.existingInfo();
        frmAbout *about = windows.existingAbout();
        expand(info);
        expand(about);

        windows.showInfo();
        windows.showAbout();
        QCOMPARE(windows.existingInfo(), info);
        QCOMPARE(windows.existingAbout(), about);
        QCOMPARE(outerHeight(info), pixelsOf(info, frmSegundo::kExpandedTwips));
        QCOMPARE(outerHeight(about), pixelsOf(about, frmAbout::kExpandedTwips));
        QCOMPARE(info->txtInfo->toPlainText(), inBox(orvelo::informationText()));
        QCOMPARE(about->txtAlumnos->toPlainText(), inBox(teamList(Course::Microprocesadores)));
    }
};

// Builds the application object these widget tests need, then runs every private slot in order.
QTEST_MAIN(TestScreens)
#include "test_screens.moc"
