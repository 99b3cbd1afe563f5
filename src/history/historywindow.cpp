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

QPushButton *button(const QString &name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

HistoryWindow::HistoryWindow(const QByteArray &folder, const TimeRange &range, bool follow,
                             Clock clock, QWidget *parent)
    : QWidget(parent),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentSecsSinceEpoch(); })),
      m_follow(follow) {
    setObjectName(QStringLiteral("frmHistoria"));
    setWindowTitle(QStringLiteral("Historia de temperaturas"));
    m_store.setFolder(folder);

    auto *folderRow = new QHBoxLayout;
    auto *folderCaption = new QLabel(QStringLiteral("Carpeta de registros:"), this);
    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("lblCarpeta"));
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *change = button(QStringLiteral("btnCarpeta"), QStringLiteral("&Carpeta..."), this);
    folderRow->addWidget(folderCaption);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(change);

    auto *rangeRow = new QHBoxLayout;
    const struct {
        const char *name;
        const char *text;
        qint64 seconds;
    } presets[] = {{"btnHora", "Última &hora", 3600},
                   {"btnDia", "&24 horas", 86400},
                   {"btnSemana", "&7 días", 7 * 86400},
                   {"btnMes", "&30 días", 30 * 86400}};
    for (const auto &p : presets) {
        auto *b = button(QLatin1String(p.name), QString::fromUtf8(p.text), this);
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
    auto *fromCaption = new QLabel(QStringLiteral("&Desde"), this);
    fromCaption->setBuddy(m_from);
    auto *toCaption = new QLabel(QStringLiteral("Has&ta"), this);
    toCaption->setBuddy(m_to);
    auto *show = button(QStringLiteral("btnMostrar"), QStringLiteral("&Mostrar"), this);
    connect(show, &QPushButton::clicked, this, [this] {
        showRange({m_from->dateTime().toSecsSinceEpoch(), m_to->dateTime().toSecsSinceEpoch()});
    });
    rangeRow->addWidget(fromCaption);
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(toCaption);
    rangeRow->addWidget(m_to);
    rangeRow->addWidget(show);
    rangeRow->addStretch(1);
    auto *png = button(QStringLiteral("btnPng"), QStringLiteral("Exportar &PNG..."), this);
    auto *csv = button(QStringLiteral("btnCsv"), QStringLiteral("Exportar C&SV..."), this);
    connect(png, &QPushButton::clicked, this, &HistoryWindow::exportPng);
    connect(csv, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    connect(change, &QPushButton::clicked, this, &HistoryWindow::chooseFolder);
    // On the folder's row, so that the window fits a narrow screen.
    folderRow->addWidget(png);
    folderRow->addWidget(csv);

    m_chart = new ChartView(&m_store, this);
    m_chart->setObjectName(QStringLiteral("chtHistoria"));
    connect(m_chart, &ChartView::rangeRequested, this, [this](const TimeRange &r) {
        m_follow = false;
        apply(r);
    });
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("lblCursor"));
    // Two lines kept for it, so that a long readout wraps instead of widening the window and
    // the chart does not jump as the pointer moves.
    m_readout->setWordWrap(true);
    m_readout->setMinimumHeight(fontMetrics().lineSpacing() * 2);
    m_readout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(m_chart, &ChartView::readout, m_readout, &QLabel::setText);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblEstado"));
    m_status->setWordWrap(true);
    auto *hint = new QLabel(QStringLiteral("Rueda: acercar o alejar · Arrastrar: desplazar · "
                                           "Mayús + arrastrar o botón derecho: ampliar un tramo"),
                            this);
    hint->setObjectName(QStringLiteral("lblAyuda"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addLayout(rangeRow);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_readout);
    layout->addWidget(m_status);
    layout->addWidget(hint);

    m_timer = new QTimer(this);
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &HistoryWindow::refresh);
    m_timer->start();

    // Within a small screen (1024x768) with room for the frame.
    resize(QSize(1100, 640).boundedTo(screen()->availableSize() * 0.9));
    setFolder(folder);
    if (follow)
        showLast(range.length());
    else
        showRange(range);
}

void HistoryWindow::setFolder(const QByteArray &folder) {
    m_store.setFolder(folder);
    m_folder->setText(QDir::toNativeSeparators(QFile::decodeName(folder)));
    apply(m_chart->range());
}

void HistoryWindow::showLast(qint64 seconds) {
    m_follow = true;
    const qint64 now = m_clock() + 1;
    apply({now - seconds, now});
}

void HistoryWindow::showRange(const TimeRange &range) {
    m_follow = false;
    if (range.length() < kMinRange || range.length() > kMaxRange) {
        m_note = range.length() <= 0
                     ? QStringLiteral("El fin del intervalo debe ser posterior a su inicio.")
                     : QStringLiteral("El intervalo debe durar entre un minuto y 92 días.");
        updateStatus();
        return;
    }
    apply(range);
}

void HistoryWindow::apply(const TimeRange &range) {
    m_note.clear();
    m_store.cover(range.from, range.to, m_clock());
    m_chart->setRange(range);
    const QSignalBlocker a(m_from), b(m_to);
    m_from->setDateTime(QDateTime::fromSecsSinceEpoch(range.from));
    m_to->setDateTime(QDateTime::fromSecsSinceEpoch(range.to));
    updateStatus();
}

void HistoryWindow::refresh() {
    const qint64 now = m_clock();
    TimeRange r = m_chart->range();
    if (m_follow) {
        r = {now + 1 - r.length(), now + 1};
    } else if (r.to < now - 120) {
        return; // nothing shown can still change
    }
    if (m_store.cover(r.from, r.to, now) || m_follow) {
        m_chart->setRange(r);
        updateStatus();
    }
}

QString HistoryWindow::statusText() const {
    return m_status->text();
}

void HistoryWindow::updateStatus() {
    const TimeRange r = m_chart->range();
    const HistoryStore::Counts c = m_store.counts(r.from, r.to);
    QStringList parts;
    if (!m_note.isEmpty())
        parts += m_note;
    if (!isFolder(m_store.folder()))
        parts += QStringLiteral("La carpeta %1 no existe o no se puede leer.")
                     .arg(QDir::toNativeSeparators(QFile::decodeName(m_store.folder())));
    parts += c.files == 1 ? QStringLiteral("1 archivo diario en el intervalo")
                          : QStringLiteral("%1 archivos diarios en el intervalo").arg(c.files);
    if (c.unreadable > 0)
        parts += c.unreadable == 1
                     ? QStringLiteral("1 línea ilegible omitida")
                     : QStringLiteral("%1 líneas ilegibles omitidas").arg(c.unreadable);
    if (c.cut > 0)
        parts += QStringLiteral("%1 con la última línea incompleta (omitida)")
                     .arg(c.cut == 1 ? QStringLiteral("1 archivo")
                                     : QStringLiteral("%1 archivos").arg(c.cut));
    for (const QString &e : m_store.errors())
        parts += QStringLiteral("No se puede leer %1").arg(e);
    if (m_follow)
        parts += QStringLiteral("sigue la hora actual");
    m_status->setText(parts.join(QStringLiteral(" · ")));
}

QString HistoryWindow::exportPngTo(const QString &path) {
    const QString error = history::exportPng(m_store, m_chart->range(), m_chart->size(), path);
    m_note = error.isEmpty() ? QStringLiteral("Gráfico guardado en %1").arg(path)
                             : QStringLiteral("No se exportó: %1").arg(error);
    updateStatus();
    return error;
}

QString HistoryWindow::exportCsvTo(const QString &path) {
    const QString error = history::exportCsv(m_store, m_chart->range(), path);
    m_note = error.isEmpty() ? QStringLiteral("Datos guardados en %1").arg(path)
                             : QStringLiteral("No se exportó: %1").arg(error);
    updateStatus();
    return error;
}

void HistoryWindow::chooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Carpeta de registros"), QFile::decodeName(m_store.folder()));
    if (!folder.isEmpty())
        setFolder(QFile::encodeName(folder));
}

QString HistoryWindow::askExportPath(const QString &title, const QString &suffix,
                                     const QString &filter) {
    const QString name = QStringLiteral("historia-%1.%2")
                             .arg(QDateTime::fromSecsSinceEpoch(m_chart->range().from)
                                      .toString(QStringLiteral("yyyyMMdd-HHmm")),
                                  suffix);
    return QFileDialog::getSaveFileName(this, title, QDir::home().filePath(name), filter);
}

void HistoryWindow::exportPng() {
    const QString path = askExportPath(QStringLiteral("Exportar gráfico"), QStringLiteral("png"),
                                       QStringLiteral("Imagen PNG (*.png)"));
    if (!path.isEmpty())
        exportPngTo(path);
}

void HistoryWindow::exportCsv() {
    const QString path = askExportPath(QStringLiteral("Exportar datos"), QStringLiteral("csv"),
                                       QStringLiteral("Datos CSV (*.csv)"));
    if (!path.isEmpty())
        exportCsvTo(path);
}

} // namespace orvelo::history
