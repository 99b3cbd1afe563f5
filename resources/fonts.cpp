// Font families the windows ask for, with the free look-alikes that scripts/setup installs.
// Linked into every program, so the windows and the chart keep their layout on a machine
// without the original fonts.

#include <QCoreApplication>
#include <QFont>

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
