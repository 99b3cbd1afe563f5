/*
 * Builds the history viewer: a folder row with the folder, export and change buttons, a range row
 * with four presets and two local-time edits, the chart, a pointer readout, a status line and a
 * hint. Every way of choosing a range ends in apply(), which asks the store to read the days the
 * range touches, hands the range to the chart, mirrors it in the edits and rebuilds the status.
 * m_follow says whether the range tracks the clock, and a two-second timer drives refresh() to
 * slide or reread it. m_chosen with m_chosenFollows remembers the range last picked by button or
 * edits, so the chart can return to it; m_note holds one message that the next apply() clears.
 */
#include "history/historywindow.h"

#include "history/historyexport.h"
#include "history/pathbytes.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace orvelo::history {

namespace {

// A named push button that does not become the default button when it takes focus.
QPushButton *button(const QString &name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// With no clock given, the window uses the system's seconds since the epoch; `follow` decides
// whether `range` is used only for its length, ending now, or as fixed bounds.
HistoryWindow::HistoryWindow(const QByteArray &folder, const TimeRange &range, bool follow,
                             Clock clock, QWidget *parent)
    : QWidget(parent),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentSecsSinceEpoch(); })),
      m_follow(follow) {
    setObjectName(QStringLiteral("frmHistoria"));
    setWindowTitle(tr("Historia de temperaturas"));
    m_store.setFolder(folder);

    auto *folderRow = new QHBoxLayout;
    auto *folderCaption = new QLabel(tr("Carpeta de registros:"), this);
    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("lblCarpeta"));
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *change = button(QStringLiteral("btnCarpeta"), tr("&Carpeta..."), this);
    folderRow->addWidget(folderCaption);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(change);

    auto *rangeRow = new QHBoxLayout;
    const struct {
        const char *name;
        const char *text;
        qint64 seconds;
    } presets[] = {{"btnHora", QT_TR_NOOP("Última &hora"), 3600},
                   {"btnDia", QT_TR_NOOP("&24 horas"), 86400},
                   {"btnSemana", QT_TR_NOOP("&7 días"), 7 * 86400},
                   {"btnMes", QT_TR_NOOP("&30 días"), 30 * 86400}};
    QList<QPushButton *> presetButtons;
    for (const auto &p : presets) {
        // The texts are marked with QT_TR_NOOP so they can be extracted for translation, and are
        // translated here with tr() when the button is made.
        auto *b = button(QLatin1String(p.name), tr(p.text), this);
        b->setAccessibleDescription(tr("Hasta la hora actual, que sigue"));
        presetButtons += b;
        // Copied out of the preset so the lambda captures a plain value and not a reference into
        // the loop's array.
        const qint64 seconds = p.seconds;
        connect(b, &QPushButton::clicked, this, [this, seconds] { showLast(seconds); });
        rangeRow->addWidget(b);
    }
    rangeRow->addSpacing(12);
    const auto dateEdit = [this](const QString &name) {
        auto *e = new QDateTimeEdit(this);
        e->setObjectName(name);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        e->setCalendarPopup(true);
        return e;
    };
    m_from = dateEdit(QStringLiteral("dteDesde"));
    m_to = dateEdit(QStringLiteral("dteHasta"));
    auto *fromCaption = new QLabel(tr("&Desde"), this);
    fromCaption->setBuddy(m_from);
    auto *toCaption = new QLabel(tr("Has&ta"), this);
    toCaption->setBuddy(m_to);
    m_from->setAccessibleName(tr("Desde"));
    m_to->setAccessibleName(tr("Hasta"));
    m_from->setAccessibleDescription(tr("Inicio del intervalo, hora local"));
    m_to->setAccessibleDescription(tr("Fin del intervalo, hora local"));
    auto *show = button(QStringLiteral("btnMostrar"), tr("&Mostrar"), this);
    show->setAccessibleDescription(tr("Muestra el intervalo de Desde a Hasta"));
    // Both edits show local time; toSecsSinceEpoch turns them into UTC seconds, and showRange
    // checks the length before anything is read.
    connect(show, &QPushButton::clicked, this, [this] {
        showRange({m_from->dateTime().toSecsSinceEpoch(), m_to->dateTime().toSecsSinceEpoch()});
    });
    rangeRow->addWidget(fromCaption);
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(toCaption);
    rangeRow->addWidget(m_to);
    rangeRow->addWidget(show);
    rangeRow->addStretch(1);
    auto *png = button(QStringLiteral("btnPng"), tr("Exportar &PNG..."), this);
    auto *csv = button(QStringLiteral("btnCsv"), tr("Exportar C&SV..."), this);
    png->setAccessibleDescription(tr("Guarda el gráfico mostrado como imagen"));
    csv->setAccessibleDescription(tr("Guarda las líneas del intervalo mostrado"));
    change->setAccessibleDescription(tr("Elige la carpeta de los registros diarios"));
    connect(png, &QPushButton::clicked, this, &HistoryWindow::exportPng);
    connect(csv, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    connect(change, &QPushButton::clicked, this, &HistoryWindow::chooseFolder);
    // On the folder's row, so that the window fits a narrow screen.
    folderRow->addWidget(png);
    folderRow->addWidget(csv);

    m_chart = new ChartView(&m_store, this);
    m_chart->setObjectName(QStringLiteral("chtHistoria"));
    // Zooming and panning on the chart skip showRange: they neither check the length nor replace
    // m_chosen, so "back to the chosen range" still means the last range picked by hand.
    connect(m_chart, &ChartView::rangeRequested, this, [this](const TimeRange &r) {
        m_follow = false;
        apply(r);
    });
    // A preset is chosen again as "the last N seconds" from the clock's present time, not from the
    // moment it was first picked.
    connect(m_chart, &ChartView::chosenRangeRequested, this, [this] {
        if (m_chosenFollows)
            showLast(m_chosen.length());
        else
            showRange(m_chosen);
    });
    // Keeps the current zoom, the chart's range length, and moves it to end at the present,
    // following the clock again; m_chosen is left as it was.
    connect(m_chart, &ChartView::presentRequested, this,
            [this] { followPresent(m_chart->range().length()); });
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("lblCursor"));
    // Two lines kept for it, so that a long readout wraps instead of widening the window and
    // the chart does not jump as the pointer moves.
    m_readout->setWordWrap(true);
    // Two text lines of height are reserved from the start so the readout's first change does not
    // shift the chart down.
    m_readout->setMinimumHeight(fontMetrics().lineSpacing() * 2);
    m_readout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_readout->setAccessibleDescription(tr("Lo que hay bajo el puntero en el gráfico"));
    connect(m_chart, &ChartView::readout, m_readout, &QLabel::setText);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblEstado"));
    m_status->setWordWrap(true);
    m_status->setAccessibleDescription(tr("Estado"));
    auto *hint = new QLabel(tr("Rueda: acercar o alejar · Arrastrar: desplazar · "
                               "Mayús + arrastrar o botón derecho: ampliar un tramo"),
                            this);
    hint->setObjectName(QStringLiteral("lblAyuda"));
    // The keys too, where the line has no room for them; a screen reader hears them with it.
    hint->setToolTip(ChartView::keysText(ChartView::KeysLayout::Lines));
    hint->setAccessibleDescription(ChartView::keysText(ChartView::KeysLayout::Sentence));

    // In reading order: the folder's row, the range's row, the chart.
    QWidget *chain[] = {
        change, png,  csv,  presetButtons[0], presetButtons[1], presetButtons[2], presetButtons[3],
        m_from, m_to, show, m_chart};
    // Links each widget to the next in the array, giving a single tab cycle in reading order.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addLayout(rangeRow);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_readout);
    layout->addWidget(m_status);
    layout->addWidget(hint);

    m_timer = new QTimer(this);
    m_timer->setInterval(2000);
    // Every two seconds refresh() decides whether the shown range can still change.
    connect(m_timer, &QTimer::timeout, this, &HistoryWindow::refresh);
    m_timer->start();

    // Within a small screen (1024x768) with room for the frame.
    resize(QSize(1100, 640).boundedTo(screen()->availableSize() * 0.9));
    // Sets the folder label; the call just below then gives the chart the range that was asked
    // for.
    setFolder(folder);
    if (follow)
        showLast(range.length());
    else
        showRange(range);
}

void HistoryWindow::setFolder(const QByteArray &folder) {
    // The store drops its held days only when the folder differs; apply() then reads the current
    // range again from the new folder.
    m_store.setFolder(folder);
    m_folder->setText(QDir::toNativeSeparators(QFile::decodeName(folder)));
    apply(m_chart->range());
}

void HistoryWindow::showLast(qint64 seconds) {
    // Only the length matters for a followed choice: chosenRangeRequested reads m_chosen.length()
    // while m_chosenFollows is set.
    m_chosen = {0, seconds};
    m_chosenFollows = true;
    followPresent(seconds);
}

void HistoryWindow::followPresent(qint64 seconds) {
    m_follow = true;
    // Adding one keeps the current second inside the half-open range: with the clock at 10000 and
    // 3600 seconds, the range is [6401, 10001), which holds second 10000.
    const qint64 now = m_clock() + 1;
    apply({now - seconds, now});
}

void HistoryWindow::showRange(const TimeRange &range) {
    m_follow = false;
    m_chosen = range;
    m_chosenFollows = false;
    // A refused range leaves the chart and the edits as they were; a length of zero or less gets
    // the ordering message, any other the bounds message.
    if (range.length() < kMinRange || range.length() > kMaxRange) {
        m_note = range.length() <= 0 ? tr("El fin del intervalo debe ser posterior a su inicio.")
                                     : tr("El intervalo debe durar entre un minuto y 92 días.");
        updateStatus();
        return;
    }
    apply(range);
}

void HistoryWindow::apply(const TimeRange &range) {
    // Cleared first so a refusal or export message from before disappears once a range is shown.
    m_note.clear();
    // The store reads before the chart takes the range, so the chart's drawing finds the days it
    // needs already held.
    m_store.cover(range.from, range.to, m_clock());
    m_chart->setRange(range);
    // The edits are set from code; blocking their signals keeps this update from emitting
    // dateTimeChanged.
    const QSignalBlocker a(m_from), b(m_to);
    m_from->setDateTime(QDateTime::fromSecsSinceEpoch(range.from));
    m_to->setDateTime(QDateTime::fromSecsSinceEpoch(range.to));
    updateStatus();
}

void HistoryWindow::refresh() {
    const qint64 now = m_clock();
    TimeRange r = m_chart->range();
    if (m_follow) {
        // While following, the length is kept and the end moves to now + 1, as in followPresent.
        r = {now + 1 - r.length(), now + 1};
    } else if (r.to < now - 120) {
        // The store rereads a day until 60 seconds after its end, so a range that ended more than
        // 120 seconds ago has no file that can still grow.
        return; // nothing shown can still change
    }
    // While following, the range itself moved, so the chart is updated even when no file changed.
    if (m_store.cover(r.from, r.to, now) || m_follow) {
        m_chart->setRange(r);
        updateStatus();
    }
}

QString HistoryWindow::statusText() const {
    return m_status->text();
}

// Builds the status from the pending note, a missing or unreadable folder, the day-file counts in
// the shown range, the store's errors from its last cover() and the follow state, joined with " ·
// ".
void HistoryWindow::updateStatus() {
    const TimeRange r = m_chart->range();
    const HistoryStore::Counts c = m_store.counts(r.from, r.to);
    QStringList parts;
    if (!m_note.isEmpty())
        parts += m_note;
    if (!isFolder(m_store.folder()))
        parts += tr("La carpeta %1 no existe o no se puede leer.")
                     .arg(QDir::toNativeSeparators(QFile::decodeName(m_store.folder())));
    parts += c.files == 1 ? tr("1 archivo diario en el intervalo")
                          : tr("%1 archivos diarios en el intervalo").arg(c.files);
    if (c.unreadable > 0)
        parts += c.unreadable == 1 ? tr("1 línea ilegible omitida")
                                   : tr("%1 líneas ilegibles omitidas").arg(c.unreadable);
    if (c.cut > 0)
        parts += tr("%1 con la última línea incompleta (omitida)")
                     .arg(c.cut == 1 ? tr("1 archivo") : tr("%1 archivos").arg(c.cut));
    for (const QString &e : m_store.errors())
        parts += tr("No se puede leer %1").arg(e);
    if (m_follow)
        parts += tr("sigue la hora actual");
    m_status->setText(parts.join(QStringLiteral(" · ")));
}

QString HistoryWindow::exportPngTo(const QString &path) {
    // The image takes the chart widget's current size; an empty error means success, and either
    // way the result goes into the status note.
    const QString error = history::exportPng(m_store, m_chart->range(), m_chart->size(), path);
    m_note = error.isEmpty() ? tr("Gráfico guardado en %1").arg(path)
                             : tr("No se exportó: %1").arg(error);
    updateStatus();
    return error;
}

QString HistoryWindow::exportCsvTo(const QString &path) {
    const QString error = history::exportCsv(m_store, m_chart->range(), path);
    m_note = error.isEmpty() ? tr("Datos guardados en %1").arg(path)
                             : tr("No se exportó: %1").arg(error);
    updateStatus();
    return error;
}

void HistoryWindow::chooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Carpeta de registros"),
                                                             QFile::decodeName(m_store.folder()));
    // A cancelled dialog returns an empty name and the folder stays; a chosen one is turned back
    // into file-system bytes.
    if (!folder.isEmpty())
        setFolder(QFile::encodeName(folder));
}

QString HistoryWindow::askExportPath(const QString &title, const QString &suffix,
                                     const QString &filter) {
    // The suggested name carries the shown range's start in local time, as historia-yyyyMMdd-HHmm
    // with the given suffix, in the home folder.
    const QString name = QStringLiteral("historia-%1.%2")
                             .arg(QDateTime::fromSecsSinceEpoch(m_chart->range().from)
                                      .toString(QStringLiteral("yyyyMMdd-HHmm")),
                                  suffix);
    return QFileDialog::getSaveFileName(this, title, QDir::home().filePath(name), filter);
}

void HistoryWindow::exportPng() {
    const QString path =
        askExportPath(tr("Exportar gráfico"), QStringLiteral("png"), tr("Imagen PNG (*.png)"));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (!path.isEmpty())
        exportPngTo(path);
}

void HistoryWindow::exportCsv() {
    const QString path =
        askExportPath(tr("Exportar datos"), QStringLiteral("csv"), tr("Datos CSV (*.csv)"));
    if (!path.isEmpty())
        exportCsvTo(path);
}

} // namespace orvelo::history
