/*
 * Builds the fixed texts of the information and about screens: per-course team lists, course tool
 * tips, the information block, the author, institution and contact lines, and the twips-to-pixels
 * conversion for their window sizes. teamListText lays out whatever member table teamList chooses
 * for a course. Translatable texts all go through one context, "orvelo::ScreenTexts".
 */
#include "shell/screentexts.h"

#include <QCoreApplication>
#include <QtMath>

namespace orvelo {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
constexpr int kGap = 3; // blanks between the longest name and the numbers

const QString kAuthor = QStringLiteral("Tomás Arrieta Velasco");

// Zero-pads the year to two digits and the serial to three. For example, year 3 and serial 7 give
// "03-007". The widths are minimums, so a serial of 1234 gives "03-1234".
QString studentNumber(int year, int serial) {
    return QStringLiteral("%1-%2")
        .arg(year, 2, 10, QLatin1Char('0'))
        .arg(serial, 3, 10, QLatin1Char('0'));
}

} // namespace

// There are 1440 twips per inch. For example, 2880 twips at 96 DPI gives 2880 * 96 / 1440 = 192
// pixels.
int twipsToPixels(int twips, qreal dotsPerInch) {
    return qRound(twips * dotsPerInch / 1440.0);
}

QString teamListText(const QList<TeamMember> &members) {
    // The column is the longest name's length plus kGap. For example, a longest name of 21
    // characters puts "No." at column 24. An empty list gives no lines and an empty string.
    qsizetype column = 0;
    for (const TeamMember &m : members)
        column = qMax(column, m.name.size());
    column += kGap;

    QStringList lines;
    // leftJustified only pads. The longest name still gets kGap blanks, and no name is cut.
    for (const TeamMember &m : members)
        lines << m.name.leftJustified(column, QLatin1Char(' ')) + QStringLiteral("No.") +
                     studentNumber(m.year, m.serial);
    // CR LF goes between lines only; there is no trailing break.
    return lines.join(kLineBreak);
}

QString teamList(Course course) {
    switch (course) {
    case Course::Programacion:
        return teamListText({{kAuthor, 3, 117}});
    case Course::Microprocesadores:
        return teamListText({{kAuthor, 3, 117},
                             {QStringLiteral("Lucía Benavente Soler"), 3, 142},
                             {QStringLiteral("Rodrigo Campillo Iturbe"), 2, 98},
                             {QStringLiteral("Nerea Fuentealba Ros"), 3, 205},
                             {QStringLiteral("Sergio Maldonado Peña"), 4, 7}});
    case Course::Industrial:
        return teamListText({{kAuthor, 3, 117}, {QStringLiteral("Lucía Benavente Soler"), 3, 142}});
    }
    // Reached only for a value outside the three enumerators; the result is then empty.
    return {};
}

QString courseToolTip(Course course) {
    switch (course) {
    case Course::Programacion:
        return QCoreApplication::translate("orvelo::ScreenTexts",
                                           "Programación II - Prof. Inés Calatrava Ruiz");
    case Course::Microprocesadores:
        return QCoreApplication::translate("orvelo::ScreenTexts",
                                           "Microprocesadores - Prof. Julián Ordóñez Pardo");
    case Course::Industrial:
        return QCoreApplication::translate("orvelo::ScreenTexts",
                                           "Instrumentación Industrial - Prof. Marta Quiroga Leal");
    }
    return {};
}

QString informationText() {
    // The empty QString() becomes the blank line between the e-mail and the institution.
    return QStringList{kAuthor, QStringLiteral("tarrieta@orvelo.example"), QString(),
                       institutionName(),
                       QCoreApplication::translate("orvelo::ScreenTexts", "Junio de 2005")}
        .join(kLineBreak);
}

QString authorName() {
    return kAuthor;
}
QString institutionName() {
    return QCoreApplication::translate("orvelo::ScreenTexts",
                                       "Instituto Técnico Superior de Orvalde");
}

QString contactLine() {
    return QCoreApplication::translate("orvelo::ScreenTexts",
                                       "Dudas sobre el programa: soporte@orvelo.example");
}

} // namespace orvelo
