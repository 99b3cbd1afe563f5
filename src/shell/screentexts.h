#pragma once

#include <QList>
#include <QString>

namespace orvelo {

// Window sizes of the information and about screens are kept in twips (1/1440 inch), so that
// they follow the screen's logical DPI; this turns them into pixels at a logical DPI.
int twipsToPixels(int twips, qreal dotsPerInch);

struct TeamMember {
    QString name;
    int year;   // the two digits before the hyphen of the student number
    int serial; // the three digits after it
};

// One line per member, CR LF between lines: name, blanks up to a common column, then
// "No." and the student number as "dd-ddd".
QString teamListText(const QList<TeamMember> &members);

enum class Course { Programacion, Microprocesadores, Industrial };

QString teamList(Course course);
QString courseToolTip(Course course);

// Author, e-mail, empty line, institution, month and year; CR LF between the lines.
QString informationText();

QString authorName();
QString institutionName();
QString contactLine();

} // namespace orvelo
