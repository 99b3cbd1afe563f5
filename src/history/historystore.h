#pragma once

#include "history/logparse.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvelo::history {

// One second as the log has it.
struct Second {
    enum State : quint8 { None, Good, Fault };
    State state = None;
    float reading = 0;
    qint16 minC = 0; // these three: kNoValue when the line left them empty
    qint16 maxC = 0;
    qint16 output = 0;

    bool hasBand() const { return minC != kNoValue && maxC != kNoValue; }
};

// What a stretch of seconds holds: the lowest and highest good reading, the widest band and the
// range of output codes, and how many seconds were good and how many in fault. Seconds with no
// line add nothing, nor do empty set point or output fields.
struct Span {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    qint16 bandLo = std::numeric_limits<qint16>::max();
    qint16 bandHi = std::numeric_limits<qint16>::min();
    qint16 outLo = std::numeric_limits<qint16>::max();
    qint16 outHi = std::numeric_limits<qint16>::min();
    quint32 good = 0;
    quint32 fault = 0;

    bool any() const { return good + fault > 0; }
    bool hasBand() const { return bandLo <= bandHi; }
    bool hasOutput() const { return outLo <= outHi; }
    void merge(const Span &other);
    // Defined here, to be inlined: reading a month adds each of its seconds.
    void add(const Second &s) {
        if (s.state == Second::None)
            return;
        if (s.state == Second::Good) {
            lo = std::min(lo, s.reading);
            hi = std::max(hi, s.reading);
            ++good;
        } else {
            ++fault;
        }
        if (s.hasBand()) {
            bandLo = std::min(bandLo, s.minC);
            bandHi = std::max(bandHi, s.maxC);
        }
        if (s.output != kNoValue) {
            outLo = std::min(outLo, s.output);
            outHi = std::max(outHi, s.output);
        }
    }
};

// The daily logs of one folder, held as one slot per second of each UTC day read (6 bytes a
// second, about 0.5 MB a day), with a summary (Span) per 64 seconds, so
// that a column of a month-long chart sums a few dozen summaries rather than thousands of
// seconds. A day with no file holds nothing and costs nothing.
//
// Files are read as the log leaves them: a last line without its line end (cut by a crash, or
// being written) is not taken and is read again once whole; a line that is not the log's
// (another format, a time outside the file's day) is counted as unreadable. A line longer than
// any of the log's is passed over as it is read, so a damaged file costs no more memory than a
// good one.
//
// The folder is the file system's bytes, as a command line gives it: a name that is not UTF-8
// opens too (QString cannot carry it back).
class HistoryStore {
public:
    static constexpr int kBlock = 64;

    void setFolder(const QByteArray &folder);
    void setFolder(const QString &folder) { setFolder(QFile::encodeName(folder)); }
    QByteArray folder() const { return m_folder; }

    // Reads every day that [from, to) touches and is not held yet, and reads again the held
    // days that may still grow at `now` (the live day) when their file changed size; lets go
    // of the days farthest from the range once more are held than it needs (at least 40). Returns
    // true when anything held changed. A file that cannot be read is kept in errors().
    bool cover(qint64 from, qint64 to, qint64 now);

    Second at(qint64 utcSecond) const;
    Span summary(qint64 from, qint64 to) const;
    // `count` columns splitting [from, to) evenly.
    std::vector<Span> columns(qint64 from, qint64 to, int count) const;

    struct Counts {
        int files = 0;         // day files held in the range
        qint64 unreadable = 0; // lines that are not the log's
        int cut = 0;           // files whose last line has no line end
    };
    Counts counts(qint64 from, qint64 to) const;
    // The files held in the range that have unreadable lines (for the operator) and how many.
    std::vector<std::pair<QString, qint64>> unreadableFiles(qint64 from, qint64 to) const;
    QStringList errors() const { return m_errors; }
    int heldDays() const { return static_cast<int>(m_days.size()); }

private:
    // What a second holds besides its reading. A day has few different ones (the band moves by
    // hand, the output among three codes), so a second keeps only the number of its own in the
    // day's list: 6 bytes a second rather than 11. A month's fresh memory costs about as much
    // time to fill as its lines take to parse.
    struct Facts {
        Second::State state = Second::None;
        qint16 minC = 0, maxC = 0, output = 0;
    };
    static constexpr quint16 kNoLine = 0;
    static constexpr quint16 kRare = 0xffff; // the list is full: this second's are in `rare`

    struct Day {
        qint64 start = 0;            // the day's 00:00:00Z
        std::vector<float> reading;  // where the second is good
        std::vector<quint16> number; // kNoLine, kRare, or 1 + the facts' place in `known`
        std::vector<Facts> known;
        std::unordered_map<quint64, quint16> numbers; // known facts by key()
        std::unordered_map<int, Facts> rare;          // by second
        std::vector<Span> blocks;
        qint64 consumed = 0; // bytes of whole lines read
        qint64 seen = 0;     // the file's size when last read
        qint64 unreadable = 0;
        bool cut = false;
        bool skipping = false; // inside an overlong line, to be passed over up to its end
    };

    bool readDay(qint64 dayStart, const QByteArray &path, Day &day);
    QByteArray dayPath(qint64 dayStart) const;
    void summarise(Day &day, int fromSecond, int toSecond);
    static quint64 key(const Facts &facts);
    static quint16 numberOf(Day &day, const Facts &facts);
    static Second secondOf(const Day &day, size_t i);
    void addSeconds(const Day &day, int from, int to, Span &span) const;

    QByteArray m_folder;
    std::map<qint64, Day> m_days; // by day start
    QStringList m_errors;
    std::vector<char> m_buffer;
};

} // namespace orvelo::history
