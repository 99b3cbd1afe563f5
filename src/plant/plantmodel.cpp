/*
 * Presents the plant's controllers as a table fed by broker messages under m_root. apply parses a
 * topic and payload, creates rows for new names within the name-length and count limits, updates
 * the row and widens a dirty range over the shown rows. Rows for new names wait in m_incoming, and
 * m_index maps each name to a position over m_rows followed by m_incoming. A timer runs flush
 * every kFlushMs, which once a second drops silent rows, moves waiting rows in with one insertion
 * and sends one dataChanged for the dirty range and one for the age column. PlantSortProxy sorts
 * and filters through the model's rows.
 */
#include "plant/plantmodel.h"

#include <QColor>

#include <malloc.h>

namespace orvelo {

namespace {

// The control window's colours for a reading, and its colour for no good reading.
QColor readingColour(TempColour colour) {
    switch (colour) {
    case TempColour::Red:
        return QColor(255, 0, 0);
    case TempColour::Blue:
        return QColor(0, 0, 255);
    case TempColour::Black:
    // Black and Unchanged both fall through to black.
    case TempColour::Unchanged:
        break;
    }
    return QColor(0, 0, 0);
}
const QColor kFaultColour(204, 102, 0);
const QColor kAwayColour(128, 128, 128);

QString numberOrEmpty(std::optional<int> value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

PlantModel::PlantModel(QByteArray root, QObject *parent)
    : QAbstractTableModel(parent), m_root(std::move(root)) {
    m_clock.start();
    m_flushTimer.setInterval(kFlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &PlantModel::flush);
    m_flushTimer.start();
}

const ControllerRow *PlantModel::find(const QString &name) const {
    const auto it = m_index.constFind(name);
    if (it == m_index.cend())
        return nullptr;
    // Positions past the shown rows point into m_incoming: with three shown rows, position 4 is
    // m_incoming[1].
    return *it < m_rows.size() ? &m_rows[*it] : &m_incoming[*it - m_rows.size()];
}

PlantModel::Applied PlantModel::apply(const QByteArray &topic, const QByteArray &payload) {
    const auto where = parsePlantTopic(topic, m_root);
    // Topics outside m_root or of no known kind are ignored.
    if (!where)
        return {};
    auto it = m_index.constFind(where->controller);
    if (it == m_index.cend()) {
        // A peer may publish under any name: a long one, or one more than the table holds,
        // is counted (once per name) and not kept.
        const auto refuse = [&](QSet<size_t> &ignored) {
            // Only hashes are kept, and at most kMaxIgnoredKept of them, so a flood of names takes
            // bounded memory; two names with one hash count once.
            if (ignored.size() < kMaxIgnoredKept)
                ignored.insert(qHash(where->controller));
            return Applied{};
        };
        // Never fewer UTF-8 bytes than UTF-16 units: most long names need no conversion.
        const QString &name = where->controller;
        // Example: with a limit of 32, a 40-unit name is refused without converting, while a
        // 20-unit name with accented letters is converted and may still exceed it.
        if (name.size() > m_limits.maxNameBytes || name.toUtf8().size() > m_limits.maxNameBytes)
            return refuse(m_longNames);
        if (controllerCount() >= m_limits.maxControllers)
            return refuse(m_overLimit);
    }
    // Read before a row is made, so that rubbish under the root adds no controller.
    Applied applied;
    std::optional<bool> online;
    std::optional<StateMessage> state;
    switch (where->kind) {
    case PlantTopicKind::Temperature:
        applied.temperature = parseTemperatureJson(payload);
        if (!applied.temperature)
            return {};
        break;
    case PlantTopicKind::Status:
        online = parseOnline(payload);
        if (!online)
            return {};
        break;
    case PlantTopicKind::State:
        state = parseStateJson(payload);
        if (!state)
            return {};
        break;
    }
    const bool isNew = it == m_index.cend();
    // A name refused earlier for the count limit and admitted now leaves that count.
    if (isNew && !m_overLimit.isEmpty())
        m_overLimit.remove(qHash(where->controller));
    // New names go after every shown and waiting row, so positions stay stable until flush or
    // forgetSilent moves them.
    const int index = isNew ? int(m_rows.size() + m_incoming.size()) : *it;
    if (isNew) {
        m_index.insert(where->controller, index);
        m_incoming.append(ControllerRow{});
        m_incoming.last().name = where->controller;
    }
    ControllerRow *row =
        index < m_rows.size() ? &m_rows[index] : &m_incoming[index - m_rows.size()];
    // Any valid message, status and state included, keeps the row from being forgotten.
    row->heardMs = nowMs();
    if (applied.temperature) {
        // Only messages with a time can count as repeats; a timeless one is never repeated.
        applied.repeated =
            applied.temperature->timeUtc.isValid() && row->lastTemperature == applied.temperature;
        applied.changed = row->applyTemperature(*applied.temperature, nowMs());
    } else {
        applied.changed = online ? row->applyStatus(*online) : row->applyState(*state);
    }
    // A new row counts as changed even when its first message altered nothing in it.
    applied.changed = applied.changed || isNew;
    applied.row = row;
    // Waiting rows are not in the views yet; their insertion in flush announces them.
    if (applied.changed && index < m_rows.size()) {
        m_dirtyFirst = m_dirtyFirst < 0 ? index : std::min(m_dirtyFirst, index);
        m_dirtyLast = std::max(m_dirtyLast, index);
        // A status change widens the next dataChanged to start at the Name column.
        m_dirtyName = m_dirtyName || where->kind == PlantTopicKind::Status;
    }
    return applied;
}

void PlantModel::reindex() {
    m_index.clear();
    m_index.reserve(m_rows.size() + m_incoming.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows[i].name, i);
    for (int i = 0; i < m_incoming.size(); ++i)
        m_index.insert(m_incoming[i].name, int(m_rows.size()) + i);
}

// Drops the shown rows heard from last longer ago than the limit, and gives their memory
// back; true when any went.
bool PlantModel::forgetSilent() {
    const qint64 now = nowMs();
    const auto silent = [&](const ControllerRow &r) { return now - r.heardMs > m_limits.forgetMs; };
    QStringList names;
    // From the end, a run of neighbours at a time, so that the views hear few removals.
    for (int last = int(m_rows.size()) - 1; last >= 0; --last) {
        if (!silent(m_rows[last]))
            continue;
        int first = last;
        while (first > 0 && silent(m_rows[first - 1]))
            --first;
        beginRemoveRows({}, first, last);
        for (int i = first; i <= last; ++i)
            names += m_rows[i].name;
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        // The loop's decrement then resumes at first - 1, which is known not silent.
        last = first;
    }
    if (names.isEmpty())
        return false;
    m_rows.squeeze();
    // Removal shifts every later position, waiting rows included, so the whole index is rebuilt.
    reindex();
    m_index.squeeze();
    // Dirty positions may now be past the end or on other rows, so the whole table is marked.
    if (m_dirtyFirst >= 0) {
        m_dirtyFirst = m_rows.isEmpty() ? -1 : 0;
        m_dirtyLast = int(m_rows.size()) - 1;
    }
    // The freed names and rows lie among live ones: without this glibc keeps the pages.
    malloc_trim(0);
    emit forgotten(names);
    return true;
}

void PlantModel::setBrokerUp(bool up) {
    if (up == m_brokerUp)
        return;
    m_brokerUp = up;
    // The state text and the grey colour of every column depend on the broker, so every row and
    // column is marked.
    if (!m_rows.isEmpty()) {
        m_dirtyFirst = 0;
        m_dirtyLast = int(m_rows.size()) - 1;
        m_dirtyName = true;
    }
}

void PlantModel::flush() {
    bool told = false;
    // Once a second, before the rows heard since the last flush join the table.
    if (const qint64 second = nowMs() / 1000; second != m_lastSweepSecond) {
        m_lastSweepSecond = second;
        told = forgetSilent();
    }
    if (!m_incoming.isEmpty()) {
        // One insertion for all rows heard since the last flush, so the views hear one change.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + m_incoming.size()) - 1);
        m_rows.append(m_incoming);
        m_incoming.clear();
        endInsertRows();
        told = true;
    }
    if (m_dirtyFirst >= 0) {
        // From Name when a status or broker change is included, otherwise from Reading, through
        // the last column.
        emit dataChanged(
            index(m_dirtyFirst, int(m_dirtyName ? PlantColumn::Name : PlantColumn::Reading)),
            index(m_dirtyLast, int(PlantColumn::Count) - 1));
        m_dirtyFirst = m_dirtyLast = -1;
        m_dirtyName = false;
        told = true;
    }
    // Ages grow without any message.
    if (const qint64 second = nowMs() / 1000; second != m_lastAgeSecond && !m_rows.isEmpty()) {
        m_lastAgeSecond = second;
        const int age = int(PlantColumn::Age);
        emit dataChanged(index(0, age), index(int(m_rows.size()) - 1, age), {Qt::DisplayRole});
        told = true;
    }
    // Emitted only when the views were told of some change.
    if (told)
        emit flushed();
}

int PlantModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PlantModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(PlantColumn::Count);
}

QVariant PlantModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ControllerRow &r = m_rows[index.row()];
    const auto column = PlantColumn(index.column());
    // Worked out once for every role and column below.
    const RowState state = rowState(r, m_brokerUp);
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case PlantColumn::Name:
            return r.name;
        case PlantColumn::Reading:
            // A fault shows dashes even when an earlier reading is still held.
            if (r.fault)
                return QStringLiteral("----");
            return numberOrEmpty(r.reading);
        case PlantColumn::Minimum:
            return r.band ? QString::number(r.band->minC) : QString();
        case PlantColumn::Maximum:
            return r.band ? QString::number(r.band->maxC) : QString();
        case PlantColumn::Output:
            return r.band ? outputText(r.band->output) : QString();
        case PlantColumn::State:
            return stateText(state);
        case PlantColumn::Age:
            if (const auto age = ageSeconds(r, nowMs(), nowUtc()))
                return ageText(*age);
            return QString();
        case PlantColumn::Count:
            break;
        }
        break;
    case Qt::ForegroundRole:
        // Values not known to be live are grey, whatever they were.
        if (state == RowState::Offline || state == RowState::BrokerAway)
            return kAwayColour;
        if (column == PlantColumn::Reading || column == PlantColumn::State) {
            if (r.fault)
                return kFaultColour;
            if (column == PlantColumn::Reading)
                return readingColour(r.colour);
        }
        break;
    case Qt::ToolTipRole:
        if (column == PlantColumn::Name)
            return r.name;
        break;
    case Qt::TextAlignmentRole:
        if (column == PlantColumn::Reading || column == PlantColumn::Minimum ||
            column == PlantColumn::Maximum || column == PlantColumn::Age)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    return {};
}

QVariant PlantModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (PlantColumn(section)) {
    case PlantColumn::Name:
        return tr("Controlador");
    case PlantColumn::Reading:
        return tr("Temperatura (°C)");
    case PlantColumn::Minimum:
        return tr("Mínimo");
    case PlantColumn::Maximum:
        return tr("Máximo");
    case PlantColumn::Output:
        return tr("Salida");
    case PlantColumn::State:
        return tr("Estado");
    case PlantColumn::Age:
        return tr("Antigüedad");
    case PlantColumn::Count:
        break;
    }
    return {};
}

PlantSortProxy::PlantSortProxy(PlantModel *model, QObject *parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(model);
}

void PlantSortProxy::setNameFilter(const QString &text) {
    if (text == m_filter)
        return;
    m_filter = text;
    invalidateFilter();
}

bool PlantSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const auto column = PlantColumn(left.column());
    // The wall clock only where it counts: a sort makes thousands of comparisons.
    return rowLess(m_model->row(left.row()), m_model->row(right.row()), column, m_model->nowMs(),
                   column == PlantColumn::Age ? m_model->nowUtc() : QDateTime());
}

bool PlantSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    // sourceRow indexes the model's shown rows, so m_model->row gives the matching row.
    return nameMatches(m_model->row(sourceRow).name, m_filter);
}

} // namespace orvelo
