#include "history/historystore.h"

#include "datalog/logline.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo::history {

namespace {

constexpr qint64 kDay = 86400;
constexpr size_t kPiece = 256 * 1024;

qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void Span::merge(const Span &o) {
    lo = std::min(lo, o.lo);
    hi = std::max(hi, o.hi);
    bandLo = std::min(bandLo, o.bandLo);
    bandHi = std::max(bandHi, o.bandHi);
    outLo = std::min(outLo, o.outLo);
    outHi = std::max(outHi, o.outHi);
    good += o.good;
    fault += o.fault;
}

void HistoryStore::setFolder(const QByteArray &folder) {
    if (folder == m_folder)
        return;
    m_folder = folder;
    m_days.clear();
    m_errors.clear();
}

bool HistoryStore::cover(qint64 from, qint64 to, qint64 now) {
    m_errors.clear();
    bool changed = false;
    if (to <= from)
        return changed;
    const qint64 first = floorDiv(from, kDay) * kDay;
    for (qint64 start = first; start < to; start += kDay) {
        const auto held = m_days.find(start);
        // A day's file grows while its day lasts (and a moment after, for the last lines).
        if (held != m_days.end() && start + kDay + 60 <= now)
            continue;
        const QByteArray path = dayPath(start);
        if (held != m_days.end()) {
            changed |= readDay(start, path, held->second);
        } else {
            Day day;
            day.start = start;
            if (readDay(start, path, day)) {
                m_days.emplace(start, std::move(day));
                changed = true;
            }
        }
    }
    // Days far from the range go once more are held than the range needs and a margin, so
    // that zooming about a month reads nothing twice and panning along a year never holds it.
    const auto needed = static_cast<size_t>(std::max<qint64>((to - from) / kDay + 10, 40));
    while (m_days.size() > needed) {
        const auto first = m_days.begin();
        const auto last = std::prev(m_days.end());
        const qint64 before = from - (first->first + kDay);
        const qint64 after = last->first - to;
        m_days.erase(before >= after ? first : last);
        changed = true;
    }
    return changed;
}

QByteArray HistoryStore::dayPath(qint64 dayStart) const {
    const QDate date = QDate(1970, 1, 1).addDays(dayStart / kDay);
    return m_folder + '/' + logFileName(date).toLatin1();
}

bool HistoryStore::readDay(qint64 dayStart, const QByteArray &name, Day &day) {
    const QString path = QFile::decodeName(name);
    // Non-blocking, so that a FIFO in the folder never stops the window; only files are read.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            m_errors += QStringLiteral("%1: %2").arg(path, reasonOf(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_errors += QStringLiteral("%1: %2").arg(
            path, S_ISREG(st.st_mode)
                      ? reasonOf(errno)
                      : QCoreApplication::translate("orvelo::history::Store", "no es un archivo"));
        ::close(fd);
        return false;
    }
    const qint64 size = st.st_size;
    if (day.number.empty() || size < day.consumed) {
        // New, or the file was replaced by a shorter one: read from its start.
        day.reading.assign(kDay, 0);
        day.number.assign(kDay, kNoLine);
        day.known.clear();
        day.numbers.clear();
        day.rare.clear();
        day.blocks.assign(kDay / kBlock + 1, Span{});
        day.consumed = 0;
        day.seen = 0;
        day.unreadable = 0;
        day.cut = false;
        day.skipping = false;
    } else if (size == day.seen) {
        ::close(fd);
        return false;
    }
    day.seen = size;

    // Read in pieces that stay in the cache while they are parsed; a piece that ends inside a
    // line keeps that line's start for the next one, unless the line is already longer than any
    // of the log's: then it is counted and its bytes are dropped up to its end, so that the
    // buffer never grows (a file of zero bytes without a line end is a file's size of it).
    if (m_buffer.size() < kPiece)
        m_buffer.resize(kPiece);
    qint64 offset = day.consumed; // the file offset of the buffer's first byte
    size_t held = 0;              // bytes in the buffer not yet taken as whole lines
    int lowest = kDay, highest = -1;
    bool repeated = false;
    DateMemo memo;
    quint64 lastKey = ~quint64(0); // the last line's facts, which the next one nearly always has
    quint16 lastNumber = kNoLine;
    while (offset + static_cast<qint64>(held) < size) {
        const auto room =
            static_cast<size_t>(std::min<qint64>(static_cast<qint64>(m_buffer.size() - held),
                                                 size - offset - static_cast<qint64>(held)));
        const ssize_t n =
            ::pread(fd, m_buffer.data() + held, room, offset + static_cast<qint64>(held));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_errors += QStringLiteral("%1: %2").arg(path, reasonOf(errno));
        if (n <= 0)
            break;
        held += static_cast<size_t>(n);

        const char *p = m_buffer.data();
        const char *const end = p + held;
        if (day.skipping) {
            const char *nl = static_cast<const char *>(std::memchr(p, '\n', held));
            day.skipping = !nl;
            p = nl ? nl + 1 : end;
        }
        while (p < end) {
            const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
            if (!nl)
                break; // a line not yet whole: with the next piece, or once it is written
            const ParsedLine line =
                parseLogLine(std::string_view(p, static_cast<size_t>(nl - p)), &memo);
            p = nl + 1;
            if (line.kind == LineKind::Header || line.kind == LineKind::Blank)
                continue;
            const qint64 at = line.sample.utcSecond - dayStart;
            if (line.kind == LineKind::Unreadable || at < 0 || at >= kDay) {
                ++day.unreadable;
                continue;
            }
            const auto i = static_cast<size_t>(at);
            const Facts facts{line.kind == LineKind::Good ? Second::Good : Second::Fault,
                              line.sample.minC, line.sample.maxC, line.sample.output};
            if (key(facts) != lastKey) {
                lastKey = key(facts);
                lastNumber = numberOf(day, facts);
            }
            if (lastNumber == kRare)
                day.rare[static_cast<int>(at)] = facts;
            repeated |= day.number[i] != kNoLine;
            day.number[i] = lastNumber;
            day.reading[i] = line.sample.reading;
            lowest = std::min(lowest, static_cast<int>(at));
            highest = std::max(highest, static_cast<int>(at));
            day.blocks[i / kBlock].add(
                {facts.state, line.sample.reading, facts.minC, facts.maxC, facts.output});
        }
        auto whole = static_cast<size_t>(p - m_buffer.data());
        if (held - whole > kLongestLogLine) {
            ++day.unreadable;
            day.skipping = true;
            whole = held;
        }
        std::memmove(m_buffer.data(), p, held - whole);
        held -= whole;
        offset += static_cast<qint64>(whole);
    }
    ::close(fd);
    day.consumed = offset;
    day.cut = held > 0;
    // A second written twice (a clock set back) leaves its block's summary too wide.
    if (repeated && highest >= lowest)
        summarise(day, lowest, highest + 1);
    return true;
}

void HistoryStore::summarise(Day &day, int fromSecond, int toSecond) {
    for (int b = fromSecond / kBlock; b * kBlock < toSecond; ++b) {
        Span span;
        addSeconds(day, b * kBlock, std::min<int>((b + 1) * kBlock, kDay), span);
        day.blocks[static_cast<size_t>(b)] = span;
    }
}

void HistoryStore::addSeconds(const Day &day, int from, int to, Span &span) const {
    for (int i = from; i < to; ++i)
        span.add(secondOf(day, static_cast<size_t>(i)));
}

Second HistoryStore::at(qint64 utcSecond) const {
    const auto it = m_days.find(floorDiv(utcSecond, kDay) * kDay);
    if (it == m_days.end())
        return {};
    return secondOf(it->second, static_cast<size_t>(utcSecond - it->second.start));
}

quint64 HistoryStore::key(const Facts &f) {
    return quint64(f.state) << 48 | quint64(quint16(f.minC)) << 32 |
           quint64(quint16(f.maxC)) << 16 | quint16(f.output);
}

quint16 HistoryStore::numberOf(Day &day, const Facts &facts) {
    const auto [it, fresh] = day.numbers.try_emplace(key(facts), kRare);
    if (fresh && day.known.size() < kRare - 1) {
        day.known.push_back(facts);
        it->second = static_cast<quint16>(day.known.size());
    }
    return it->second;
}

Second HistoryStore::secondOf(const Day &day, size_t i) {
    const quint16 number = day.number[i];
    if (number == kNoLine)
        return {};
    const Facts &f = number == kRare ? day.rare.at(static_cast<int>(i)) : day.known[number - 1u];
    return {f.state, f.state == Second::Good ? day.reading[i] : 0, f.minC, f.maxC, f.output};
}

Span HistoryStore::summary(qint64 from, qint64 to) const {
    Span span;
    for (auto it = m_days.lower_bound(floorDiv(from, kDay) * kDay);
         it != m_days.end() && it->first < to; ++it) {
        const Day &day = it->second;
        int a = static_cast<int>(std::max<qint64>(from - day.start, 0));
        const int b = static_cast<int>(std::min<qint64>(to - day.start, kDay));
        // Loose seconds up to a block's edge, whole blocks, loose seconds after.
        const int headEnd = std::min(b, (a + kBlock - 1) / kBlock * kBlock);
        addSeconds(day, a, headEnd, span);
        a = headEnd;
        for (; a + kBlock <= b; a += kBlock)
            span.merge(day.blocks[static_cast<size_t>(a / kBlock)]);
        addSeconds(day, a, b, span);
    }
    return span;
}

std::vector<Span> HistoryStore::columns(qint64 from, qint64 to, int count) const {
    std::vector<Span> out(static_cast<size_t>(std::max(count, 0)));
    const qint64 length = to - from;
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] =
            summary(from + length * i / count, from + length * (i + 1) / count);
    return out;
}

std::vector<std::pair<QString, qint64>> HistoryStore::unreadableFiles(qint64 from,
                                                                      qint64 to) const {
    std::vector<std::pair<QString, qint64>> files;
    for (auto it = m_days.lower_bound(floorDiv(from, kDay) * kDay);
         it != m_days.end() && it->first < to; ++it)
        if (it->second.unreadable > 0)
            files.emplace_back(QFile::decodeName(dayPath(it->first)), it->second.unreadable);
    return files;
}

HistoryStore::Counts HistoryStore::counts(qint64 from, qint64 to) const {
    Counts c;
    for (auto it = m_days.lower_bound(floorDiv(from, kDay) * kDay);
         it != m_days.end() && it->first < to; ++it) {
        ++c.files;
        c.unreadable += it->second.unreadable;
        c.cut += it->second.cut ? 1 : 0;
    }
    return c;
}

} // namespace orvelo::history
