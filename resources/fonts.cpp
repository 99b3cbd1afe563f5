// Font families the windows ask for, with the free look-alikes that scripts/setup installs.
// Linked into every program, so the windows and the chart keep their layout on a machine
// without those fonts.

#include "resources/fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace {

void installFontSubstitutes() {
    // Metric-compatible first, then the nearest shape, then what Debian always has.
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Lucida Console"),
        {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(QStringLiteral("Batang"),
                               {QStringLiteral("UnBatang"), QStringLiteral("Baekmuk Batang"),
                                QStringLiteral("Noto Serif CJK KR"),
                                QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Georgia Ref"),
                               {QStringLiteral("Georgia"), QStringLiteral("Gelasio"),
                                QStringLiteral("Caladea"), QStringLiteral("DejaVu Serif")});
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFontSubstitutes)

namespace orvelo {

QFont designFont(const QString &family, qreal pointSize, bool bold) {
    static const QStringList installed = QFontDatabase::families();
    // One family only: a list of several makes Qt ask fontconfig for each font's fallbacks
    // as it loads it. Glyphs the family lacks are still found, when one is drawn.
    QString chosen = family; // nothing of it installed: Qt's own fallback chooses
    for (const QString &candidate : QStringList{family} + QFont::substitutes(family)) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            chosen = candidate;
            break;
        }
    }
    QFont font(chosen);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void useDesignApplicationFont() {
    QGuiApplication::setFont(
        designFont(QStringLiteral("MS Sans Serif"), QGuiApplication::font().pointSizeF()));
}

} // namespace orvelo
