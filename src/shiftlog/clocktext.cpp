#include "shiftlog/clocktext.h"

#include <QLocale>

namespace orvelo {

QString withoutZone(const QString &format) {
    // By hand rather than with a regular expression: the clock asks every second, and the
    // expression engine alone would add half a megabyte to the controller's memory.
    const auto isOpen = [](QChar c) { return c == u'(' || c == u'['; };
    const auto isClose = [](QChar c) { return c == u')' || c == u']'; };
    QString out;
    qsizetype i = 0;
    while (i < format.size()) {
        if (format[i] != u't') {
            out += format[i++];
            continue;
        }
        // Blanks, one opening bracket and blanks before the run; blanks and one closing
        // bracket after it.
        qsizetype keep = out.size();
        while (keep > 0 && out[keep - 1].isSpace())
            --keep;
        if (keep > 0 && isOpen(out[keep - 1])) {
            --keep;
            while (keep > 0 && out[keep - 1].isSpace())
                --keep;
        }
        out.truncate(keep);
        while (i < format.size() && format[i] == u't')
            ++i;
        while (i < format.size() && format[i].isSpace())
            ++i;
        if (i < format.size() && isClose(format[i]))
            ++i;
    }
    return out;
}

QString longTimeText(const QTime &time) {
    const QString format = withoutZone(QLocale::system().timeFormat(QLocale::LongFormat));
    return QLocale::system().toString(time, format.trimmed());
}

QString shortDateText(const QDate &date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

} // namespace orvelo
