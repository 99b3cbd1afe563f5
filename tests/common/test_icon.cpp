// The icon the windows hand to the display comes from committed pixels (scripts/icon-pixels):
// they must be what drawing icon.svg now gives, pixel for pixel, at every size (stale or
// misread pixels would show a wrong or shifted icon in the task bar).
#include "resources/icon.h"
#include "resources/iconpixels.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTest>

class TestIcon : public QObject {
    Q_OBJECT
private slots:
    void bakedPixelsAreTheSvg_data() {
        QTest::addColumn<int>("side");
        for (const int side : orvelo::icon::kSides)
            QTest::addRow("%d px", side) << side;
    }

    void bakedPixelsAreTheSvg() {
        QFETCH(int, side);
        // Drawn as the programs would draw it at start-up.
        QSvgRenderer renderer(QStringLiteral(":/orvelo/icon.svg"));
        QVERIFY(renderer.isValid());
        QPixmap expected(side, side);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            renderer.render(&painter, QRectF(0, 0, side, side));
        }
        const QPixmap baked = orvelo::orveloIcon().pixmap(QSize(side, side));
        QCOMPARE(baked.size(), QSize(side, side));
        const QImage want = expected.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage got = baked.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(got == want,
                 qPrintable(QStringLiteral("%1 px differs: run scripts/icon-pixels").arg(side)));
    }

    void everySizeIsOffered() {
        QList<QSize> sizes;
        for (const int side : orvelo::icon::kSides)
            sizes.append(QSize(side, side));
        QCOMPARE(orvelo::orveloIcon().availableSizes(), sizes);
    }
};

QTEST_MAIN(TestIcon)
#include "test_icon.moc"
