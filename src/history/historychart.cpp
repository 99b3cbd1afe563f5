/*
 * Turns a HistoryStore's per-second log into a drawn chart and into text for a screen reader.
 * paintChart first decides whether to fetch every second (when the range is no longer than the
 * plot is wide) or one Span per pixel column from the store. It then derives a vertical scale from
 * the readings and band, draws the title, legend, grid and time ticks, and merges band and fault
 * columns into runs before painting them clipped to the plot. plotRect and timeAt share the
 * geometry with callers, so a cursor x maps to the same seconds the chart drew. cursorText repeats
 * paintChart's per-second or per-column split to describe one column. zoomed rescales a range
 * about a pinned time within kMinRange and kMaxRange.
 */
#include "history/historychart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvelo::history {

namespace {

// Each colour pair is used together: the band has a fill plus a darker edge line, and a fault has
// a pale shade inside the plot plus a strong mark under it.
const QColor kReading(31, 95, 191);
const QColor kBandFill(214, 238, 214);
const QColor kBandEdge(96, 160, 96);
const QColor kFault(200, 40, 30);
const QColor kFaultShade(252, 226, 222);
const QColor kGrid(228, 228, 228);
const QColor kText(40, 40, 40);
// Height of the fault marks under the plot; plotRect reserves it in the bottom margin, and the
// time labels are placed below it.
constexpr int kMarkHeight = 6;

// The chart's own words, in the program's language or as written.
QString chartWords(const char *text, ChartWords words) {
    // Callers pass literals marked with QT_TRANSLATE_NOOP, so the text is still extracted for
    // translation while AsWritten bypasses the translator.
    return words == ChartWords::Translated
               ? QCoreApplication::translate("orvelo::history::Chart", text)
               : QString::fromUtf8(text);
}

// Rounds a raw step up to 1, 2 or 5 times a power of ten: 3.7 has power 1 and gives 5, 0.23 has
// power 0.1 and gives 0.5, 7 gives 10. raw must be positive, since log10 of zero or less is not
// finite.
double niceStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

// Without a time spec fromSecsSinceEpoch uses the machine's local time zone, so this text follows
// local time.
QString localText(qint64 t, const QString &format) {
    return QDateTime::fromSecsSinceEpoch(t).toString(format);
}

// The same instant in UTC as ISO text, shown next to the local time in the cursor's readout.
QString utcText(qint64 t) {
    return QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate);
}

// Uses the default QLocale, so the decimal separator follows the program's locale.
QString number(double v, int decimals) {
    return QLocale().toString(v, 'f', decimals);
}

// "a" or "a a b" for a range of values.
QString between(double lo, double hi, int decimals) {
    // Equal ends print a single number, so a column whose seconds all read the same shows no
    // range.
    if (lo == hi)
        return number(lo, decimals);
    return QCoreApplication::translate("orvelo::history::Chart", "%1 a %2")
        .arg(number(lo, decimals), number(hi, decimals));
}

// The cursor's band and output; a log written by a monitor that does not receive them has them
// empty.
QString bandText(bool known, double lo, double hi) {
    // Both bounds are printed without decimals.
    return known ? QCoreApplication::translate("orvelo::history::Chart", " · Banda %1 a %2 °C")
                       .arg(number(lo, 0), number(hi, 0))
                 : QCoreApplication::translate("orvelo::history::Chart", " · Banda sin dato");
}

QString outputText(bool known, const QString &text) {
    return QCoreApplication::translate("orvelo::history::Chart", " · Salida ") +
           (known ? text : QCoreApplication::translate("orvelo::history::Chart", "sin dato"));
}

// Runs of equal values along the columns, as [first, last] x and the value.
template <typename T> struct Run {
    // Inclusive pixel x bounds, so a run of one column has first == last and is painted one pixel
    // wide.
    int first;
    int last;
    T value;
};

} // namespace

// Keeps `at` at the same fraction of the range. For example, a 3600 s range from 0, with at = 900
// and factor 0.5, gives share 0.25 and next 1800, so the result is [450, 2250). The clamp bounds
// only the length; from may land anywhere.
TimeRange zoomed(TimeRange range, double factor, qint64 at) {
    const qint64 length = range.length();
    const auto wanted = static_cast<qint64>(std::llround(static_cast<double>(length) * factor));
    const qint64 next = std::clamp(wanted, kMinRange, kMaxRange);
    // An empty or inverted range has no meaningful share, so `at` ends up in the middle of the new
    // range.
    const double share = length > 0 ? static_cast<double>(at - range.from) / length : 0.5;
    range.from = at - static_cast<qint64>(std::llround(share * static_cast<double>(next)));
    range.to = range.from + next;
    return range;
}

// Margins follow the font. The left margin fits a label as wide as -000.0 plus space. The top fits
// the title line and the legend line. The bottom fits the fault marks and one row of time labels.
// The right margin is a fixed 16 pixels.
QRect plotRect(const QRect &area, const QFont &font) {
    const QFontMetrics fm(font);
    const int left = fm.horizontalAdvance(QStringLiteral("-000.0")) + 14;
    const int top = fm.height() * 2 + 14;
    const int bottom = fm.height() + kMarkHeight + 10;
    return area.adjusted(left, top, -16, -bottom);
}

// Maps x linearly and floors: a 600 s range on a 300-pixel plot gives from + 20 for x = 10. A
// zero-width plot gives from. x is relative to plot.left().
qint64 timeAt(const TimeRange &range, const QRect &plot, double x) {
    const double share = plot.width() > 0 ? x / plot.width() : 0;
    return range.from +
           static_cast<qint64>(std::floor(share * static_cast<double>(range.length())));
}

void paintChart(QPainter &painter, const QRect &area, const HistoryStore &store,
                const TimeRange &range, int cursorX, ChartWords words) {
    // Saved so that the font, pens, brush, clip and render hints changed below are put back by
    // restore at the end.
    painter.save();
    painter.fillRect(area, Qt::white);
    const QFont font = painter.font();
    const QFontMetrics fm(font);
    const QRect plot = plotRect(area, font);
    // Both clamped to at least 1, so the divisions by width and length below never divide by zero.
    const int width = std::max(plot.width(), 1);
    const qint64 length = std::max<qint64>(range.length(), 1);
    // With no more seconds than columns, each second gets its own point. For example, 300 s on 600
    // pixels is drawn per second, while a day on 600 pixels asks the store for 600 column
    // summaries.
    const bool perSecond = length <= width;

    // What each pixel column holds (or, zoomed in, each second).
    std::vector<Span> columns;
    std::vector<Second> seconds;
    if (perSecond) {
        seconds.reserve(static_cast<size_t>(length));
        for (qint64 t = range.from; t < range.to; ++t)
            seconds.push_back(store.at(t));
    } else {
        // The drawing loop further down indexes these entries from 0 to width - 1.
        columns = store.columns(range.from, range.to, width);
    }

    // Vertical scale over what is shown: readings and band.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Span &c : columns) {
        if (c.good) {
            lo = std::min<double>(lo, c.lo);
            hi = std::max<double>(hi, c.hi);
        }
        if (c.hasBand()) {
            lo = std::min<double>(lo, c.bandLo);
            hi = std::max<double>(hi, c.bandHi);
        }
    }
    for (const Second &s : seconds) {
        if (s.state == Second::Good) {
            lo = std::min<double>(lo, s.reading);
            hi = std::max<double>(hi, s.reading);
        }
        if (s.state != Second::None && s.hasBand()) {
            lo = std::min<double>(lo, s.minC);
            hi = std::max<double>(hi, s.maxC);
        }
    }
    // True while lo and hi are still crossed, that is, when no good reading and no band was found.
    // The scale then falls back to 0 to 50 °C.
    const bool empty = !(lo <= hi);
    if (empty) {
        lo = 0;
        hi = 50;
    }
    // Pads by 6% of the span, at least 0.5 °C, so a flat reading still has height: readings all at
    // 20.0 give a scale of 19.5 to 20.5, and the empty default becomes -3 to 53.
    const double pad = std::max((hi - lo) * 0.06, 0.5);
    lo -= pad;
    hi += pad;
    // Aims for a grid line about every 40 pixels, with at least two steps: a 400-pixel plot over
    // -3 to 53 gives a raw step of 5.6, which rounds up to 10.
    const double yStep = niceStep((hi - lo) / std::max(plot.height() / 40, 2));
    // lo maps to plot.bottom() and hi to plot.bottom() - (height - 1), which is plot.top(); higher
    // values go up.
    const auto yOf = [&](double v) {
        return plot.bottom() - (v - lo) / (hi - lo) * (plot.height() - 1);
    };
    // Fractional x of a time, with range.from at plot.left(). Per-second drawing evaluates it at t
    // and t + 1 to find a second's pixel span.
    const auto xOfTime = [&](qint64 t) {
        return plot.left() + static_cast<double>(t - range.from) * width / length;
    };

    // Title and legend.
    painter.setPen(kText);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    // The date and time of both ends are always local, whichever ChartWords is chosen.
    const QString title = chartWords(QT_TRANSLATE_NOOP("orvelo::history::Chart",
                                                       "Temperatura (°C), %1 a %2, hora local"),
                                     words)
                              .arg(localText(range.from, QStringLiteral("dd/MM/yyyy HH:mm")),
                                   localText(range.to, QStringLiteral("dd/MM/yyyy HH:mm")));
    painter.drawText(QRect(area.left() + 8, area.top() + 4, area.width() - 16, fm.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(font);
    int lx = plot.left();
    const int ly = area.top() + 8 + fm.height();
    // Each entry is an 18x10 swatch followed by its text. lx moves past both plus an 18-pixel gap,
    // so the next entry follows on the same line.
    const auto legend = [&](const QColor &fill, const QColor &edge, const QString &text) {
        painter.fillRect(QRect(lx, ly + fm.height() / 2 - 5, 18, 10), fill);
        painter.setPen(edge);
        painter.drawRect(QRect(lx, ly + fm.height() / 2 - 5, 18, 10));
        painter.setPen(kText);
        painter.drawText(QPoint(lx + 24, ly + fm.ascent()), text);
        lx += 24 + fm.horizontalAdvance(text) + 18;
    };
    legend(kReading, kReading,
           chartWords(
               QT_TRANSLATE_NOOP("orvelo::history::Chart", "Lectura (mín. y máx. de cada columna)"),
               words));
    legend(kBandFill, kBandEdge,
           chartWords(QT_TRANSLATE_NOOP("orvelo::history::Chart", "Banda de consigna"), words));
    legend(kFaultShade, kFault,
           chartWords(QT_TRANSLATE_NOOP("orvelo::history::Chart", "Sin lectura válida (falla)"),
                      words));

    // Grid and vertical axis.
    painter.setPen(kGrid);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    // Decimals follow the step: steps of 1 or more get none, 0.5 to 0.1 get one, smaller steps get
    // two, so neighbouring labels differ.
    const int decimals = yStep >= 1 ? 0 : yStep >= 0.1 ? 1 : 2;
    // Starts at the first multiple of yStep at or above lo, so lines fall on round values: lo = -3
    // with a step of 10 starts at 0.
    for (double v = std::ceil(lo / yStep) * yStep; v <= hi; v += yStep) {
        const int y = static_cast<int>(std::lround(yOf(v)));
        painter.setPen(kGrid);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(kText);
        painter.drawText(
            QRect(area.left(), y - fm.height() / 2, plot.left() - area.left() - 6, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, number(v, decimals));
    }

    // Time axis: steps that leave room for a label, on whole local minutes, hours or days.
    static constexpr qint64 kSteps[] = {1,     2,     5,     10,    15,     30,    60,
                                        120,   300,   600,   900,   1800,   3600,  7200,
                                        10800, 21600, 43200, 86400, 172800, 604800};
    // Picks the smallest step whose spacing in pixels fits a label, or a week if none does. For a
    // day on 1200 pixels with a 90-pixel label, a step needs at least 6480 s, so ticks come every
    // 10800 s.
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("00/00 00:00")) + 16;
    qint64 step = kSteps[std::size(kSteps) - 1];
    for (const qint64 s : kSteps)
        if (static_cast<double>(s) * width / length >= labelWidth) {
            step = s;
            break;
        }
    // Ticks are aligned in local time. The offset at range.from is added, the result is rounded up
    // to a multiple of step, and the offset is removed again. With an offset of +3600 and a step
    // of 3600, ticks fall on whole local hours.
    const qint64 offset = QDateTime::fromSecsSinceEpoch(range.from).offsetFromUtc();
    const qint64 localFrom = range.from + offset;
    // Integer ceiling of localFrom / step. For a negative localFrom, % is not positive and /
    // truncates toward zero, which is already the ceiling: -5 with step 3 gives -3.
    qint64 tick = (localFrom / step + (localFrom % step > 0 ? 1 : 0)) * step - offset;
    for (; tick < range.to; tick += step) {
        const int x = static_cast<int>(std::lround(xOfTime(tick)));
        painter.setPen(kGrid);
        painter.drawLine(x, plot.top(), x, plot.bottom());
        const QDateTime local = QDateTime::fromSecsSinceEpoch(tick);
        // A tick at local midnight, or any tick when steps are a day or more, shows the date.
        // Otherwise it shows hours and minutes, or seconds too when the step is under a minute.
        const QString format = step >= 86400 || local.time() == QTime(0, 0)
                                   ? QStringLiteral("dd/MM")
                               : step >= 60 ? QStringLiteral("HH:mm")
                                            : QStringLiteral("HH:mm:ss");
        const QString label = local.toString(format);
        const int w = fm.horizontalAdvance(label);
        // A label that would stick out of the area is skipped, but its grid line has already been
        // drawn.
        if (x - w / 2 < area.left() || x + w / 2 > area.right())
            continue;
        painter.setPen(kText);
        painter.drawText(QPoint(x - w / 2, plot.bottom() + kMarkHeight + 6 + fm.ascent()), label);
    }

    // Band, fault shading and reading are clipped to the plot; the marks under it are drawn after
    // clipping is turned off.
    painter.setClipRect(plot);
    const int markTop = plot.bottom() + 3;
    // Band, fault shading and marks, as runs of columns.
    std::vector<Run<std::pair<qint16, qint16>>> bands;
    std::vector<Run<bool>> faults;
    // Extends the last run when the new columns touch or overlap it (last + 1 >= x0) and have the
    // same band, so a constant band over a month becomes one rectangle.
    const auto addBand = [&](int x0, int x1, qint16 a, qint16 b) {
        if (!bands.empty() && bands.back().last + 1 >= x0 &&
            bands.back().value == std::make_pair(a, b))
            bands.back().last = x1;
        else
            bands.push_back({x0, x1, {a, b}});
    };
    // Same merging as addBand but with no value to compare, so adjacent fault columns always join.
    const auto addFault = [&](int x0, int x1) {
        if (!faults.empty() && faults.back().last + 1 >= x0)
            faults.back().last = x1;
        else
            faults.push_back({x0, x1, true});
    };
    std::vector<QLineF> lines;
    std::vector<QPointF> dots;
    if (perSecond) {
        // Starting at the minimum means the first good second is drawn as a dot, since no real t
        // satisfies t <= min + 2.
        qint64 lastGood = std::numeric_limits<qint64>::min();
        QPointF lastPoint;
        for (size_t i = 0; i < seconds.size(); ++i) {
            const Second &s = seconds[i];
            const qint64 t = range.from + static_cast<qint64>(i);
            // A second covers from the floor of its start x to one before the ceiling of its end
            // x, and at least one column. At 2 pixels a second, second i covers left + 2i and left
            // + 2i + 1.
            const int x0 = static_cast<int>(std::floor(xOfTime(t)));
            const int x1 = std::max(x0, static_cast<int>(std::ceil(xOfTime(t + 1))) - 1);
            if (s.state == Second::None)
                continue;
            if (s.hasBand())
                addBand(x0, x1, s.minC, s.maxC);
            if (s.state == Second::Fault) {
                addFault(x0, x1);
                // Resetting lastGood makes the next good second start with a dot instead of a line
                // drawn across the fault.
                lastGood = std::numeric_limits<qint64>::min();
                continue;
            }
            // The point sits at the middle of the second's pixel span.
            const QPointF point((xOfTime(t) + xOfTime(t + 1)) / 2, yOf(s.reading));
            // A second or two without a line (a late cycle) is bridged; a fault never.
            if (t <= lastGood + 2)
                lines.emplace_back(lastPoint, point);
            else
                dots.push_back(point);
            lastGood = t;
            lastPoint = point;
        }
    } else {
        bool previousGood = false;
        float prevLo = 0, prevHi = 0;
        for (int i = 0; i < width; ++i) {
            const Span &c = columns[static_cast<size_t>(i)];
            const int x = plot.left() + i;
            // A column with nothing recorded clears previousGood, so a gap in the log leaves the
            // line broken.
            if (!c.any()) {
                previousGood = false;
                continue;
            }
            if (c.hasBand())
                addBand(x, x, c.bandLo, c.bandHi);
            if (c.fault)
                addFault(x, x);
            if (!c.good) {
                previousGood = false;
                continue;
            }
            // Joined to the previous column: reach its nearest value.
            const float a = previousGood ? std::min(c.lo, prevHi) : c.lo;
            const float b = previousGood ? std::max(c.hi, prevLo) : c.hi;
            // Vertical stroke through the column's centre, from a up to b. With the previous
            // column at 20–21 and this one at 23–24, a = min(23, 21) = 21 and b = 24, so the two
            // strokes meet.
            lines.emplace_back(x + 0.5, yOf(a) + 0.5, x + 0.5, yOf(b) - 0.5);
            // A column that holds fault seconds is drawn but not joined to the next one, so a
            // fault always leaves a break.
            previousGood = c.fault == 0;
            prevLo = c.lo;
            prevHi = c.hi;
        }
    }
    // The band's upper bound (second) gives the top and its lower bound (first) the bottom, since
    // y grows downward.
    for (const auto &run : bands) {
        const double top = yOf(run.value.second), bottom = yOf(run.value.first);
        const QRectF r(run.first, top, run.last - run.first + 1, bottom - top);
        painter.fillRect(r, kBandFill);
        painter.setPen(kBandEdge);
        painter.drawLine(QLineF(r.left(), top, r.right(), top));
        painter.drawLine(QLineF(r.left(), bottom, r.right(), bottom));
    }
    // Fault shading covers the full plot height and is painted after the bands, so it hides them;
    // the reading is then drawn over both.
    for (const auto &run : faults)
        painter.fillRect(QRect(run.first, plot.top(), run.last - run.first + 1, plot.height()),
                         kFaultShade);
    // Per-second segments are thicker and antialiased, while per-column strokes stay one crisp
    // pixel wide.
    painter.setPen(QPen(kReading, perSecond ? 1.5 : 1.0));
    painter.setRenderHint(QPainter::Antialiasing, perSecond);
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.setBrush(kReading);
    for (const QPointF &d : dots)
        painter.drawEllipse(d, 2.0, 2.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipping(false);
    // Fault marks below the plot, at least three pixels wide so that one second shows.
    for (const auto &run : faults)
        painter.fillRect(QRect(run.first - 1, markTop, run.last - run.first + 3, kMarkHeight),
                         kFault);

    // The crossed scale found earlier means the message is drawn over the fallback axis.
    if (empty) {
        painter.setPen(kText);
        painter.drawText(
            plot, Qt::AlignCenter,
            chartWords(QT_TRANSLATE_NOOP("orvelo::history::Chart", "Sin datos en este intervalo"),
                       words));
    }
    // cursorX is relative to plot.left(); a value outside the plot, such as the default -1, draws
    // no line.
    if (cursorX >= 0 && cursorX < plot.width()) {
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        painter.drawLine(plot.left() + cursorX, plot.top(), plot.left() + cursorX, plot.bottom());
    }
    painter.restore();
}

// Summarises the whole range through store.summary: both ends in local time, then the reading span
// to two decimals if any second was good, then the count of fault seconds. When nothing is
// recorded, it ends with the no-data sentence instead.
QString rangeText(const HistoryStore &store, const TimeRange &range) {
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm");
    QString text =
        QCoreApplication::translate("orvelo::history::Chart", "Del %1 al %2, hora local.")
            .arg(localText(range.from, format), localText(range.to, format));
    const Span c = store.summary(range.from, range.to);
    if (!c.any())
        return text + QLatin1Char(' ') +
               QCoreApplication::translate("orvelo::history::Chart",
                                           "Sin datos en este intervalo.");
    if (c.good)
        text += QLatin1Char(' ') +
                QCoreApplication::translate("orvelo::history::Chart", "Lecturas de %1 a %2 °C.")
                    .arg(number(c.lo, 2), number(c.hi, 2));
    if (c.fault)
        text += QLatin1Char(' ') +
                QCoreApplication::translate("orvelo::history::Chart", "%1 s sin lectura válida.")
                    .arg(c.fault);
    return text;
}

QString cursorText(const HistoryStore &store, const TimeRange &range, const QRect &plot, int x) {
    const int width = std::max(plot.width(), 1);
    const qint64 length = std::max<qint64>(range.length(), 1);
    const QString dateTime = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    // The same test as paintChart's per-second choice, so the text matches what the column shows.
    if (length <= width) {
        const qint64 t = timeAt(range, plot, x);
        const Second s = store.at(t);
        QString text = QCoreApplication::translate("orvelo::history::Chart", "%1 hora local (%2)")
                           .arg(localText(t, dateTime), utcText(t));
        if (s.state == Second::None)
            return text + QCoreApplication::translate("orvelo::history::Chart", " · Sin registro");
        text += s.state == Second::Good
                    ? QCoreApplication::translate("orvelo::history::Chart", " · Lectura %1 °C")
                          .arg(number(s.reading, 2))
                    : QCoreApplication::translate("orvelo::history::Chart",
                                                  " · Sin lectura válida (falla)");
        return text + bandText(s.hasBand(), s.minC, s.maxC) +
               outputText(s.output != kNoValue, number(s.output, 0));
    }
    // Otherwise column x covers [from + length*x/width, from + length*(x+1)/width). For example,
    // 86400 s on 1200 pixels gives 72 s a column, so x = 10 covers from + 720 up to from + 792. b
    // is at least a + 1, so a column always covers a second.
    const qint64 a = range.from + length * x / width;
    const qint64 b = std::max(a + 1, range.from + length * (x + 1) / width);
    const Span c = store.summary(a, b);
    // b - 1 is the last second included; when it falls on the same local day as a, the end is
    // written without its date.
    const bool sameDay =
        QDateTime::fromSecsSinceEpoch(a).date() == QDateTime::fromSecsSinceEpoch(b - 1).date();
    QString text =
        QCoreApplication::translate("orvelo::history::Chart", "%1 a %2 hora local (%3 a %4)")
            .arg(localText(a, dateTime),
                 localText(b - 1, sameDay ? QStringLiteral("HH:mm:ss") : dateTime), utcText(a),
                 utcText(b - 1));
    if (!c.any())
        return text + QCoreApplication::translate("orvelo::history::Chart", " · Sin registro");
    if (c.good)
        text += QCoreApplication::translate("orvelo::history::Chart", " · Lectura %1 °C")
                    .arg(between(c.lo, c.hi, 2));
    // Band and output are appended even when the column has no good reading.
    text += bandText(c.hasBand(), c.bandLo, c.bandHi) +
            outputText(c.hasOutput(), between(c.outLo, c.outHi, 0));
    if (c.fault)
        text += QCoreApplication::translate("orvelo::history::Chart", " · %1 s sin lectura válida")
                    .arg(c.fault);
    return text;
}

} // namespace orvelo::history
