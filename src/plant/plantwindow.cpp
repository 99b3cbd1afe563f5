#include "plant/plantwindow.h"

#include "common/focusframe.h"
#include "common/notice.h"
#include "common/statusline.h"
#include "datalog/datalog.h"
#include "mqtt/brokerconnection.h"
#include "plant/plantmodel.h"
#include "resources/icon.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvelo {

namespace {

enum AlarmColumn { AlarmTime, AlarmController, AlarmWhat, AlarmState, AlarmColumns };
constexpr int kAlarmIdRole = Qt::UserRole;

// A frame in the highlight colour over a list while it has the keyboard, as an input field has
// one: the style marks the current cell too faintly to find, and a selected row looks the same
// whether the list has the focus or not. It lies over the list and lets every click through.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QAbstractScrollArea *view) : QWidget(view), m_view(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FocusIn) {
            setGeometry(m_view->rect());
            raise();
            show();
        } else if (event->type() == QEvent::FocusOut) {
            hide();
        } else if (event->type() == QEvent::Resize) {
            setGeometry(m_view->rect());
        }
        return false;
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        drawFocusFrame(painter, this);
    }

private:
    QAbstractScrollArea *m_view;
};

} // namespace

BrokerConnection *PlantWindow::makeConnection(const BrokerOptions &options,
                                              const QByteArray &root) {
    BrokerOptions plant = options;
    // A plant's retained topics all come at once on connecting (three per controller): the
    // queue holds them while the table takes them in. Payloads are capped, so this stays
    // bounded under a flood.
    plant.maxQueuedMessages = std::max(plant.maxQueuedMessages, 16384);
    // The table shows what came at its flush, four times a second: messages handed over ten
    // times a second wake the GUI thread that often instead of once or more per controller.
    plant.batchMs = 100;
    auto *connection = new BrokerConnection(plant);
    for (const QByteArray &topic : plantSubscriptions(root))
        connection->addSubscription(topic);
    return connection;
}

PlantWindow::PlantWindow(BrokerConnection *connection, const QByteArray &root,
                         const QString &problem, QWidget *parent)
    : QWidget(parent), m_connection(connection), m_problem(problem),
      m_model(new PlantModel(root, this)), m_proxy(new PlantSortProxy(m_model, this)) {
    build();
    connect(m_model, &PlantModel::flushed, this, &PlantWindow::onFlushed);
    connect(m_model, &PlantModel::forgotten, this, [this](const QStringList &names) {
        for (const QString &name : names)
            m_alarms.forget(name);
    });
    if (m_connection) {
        m_connection->setParent(this);
        connect(m_connection, &BrokerConnection::messageReceived, this, &PlantWindow::onMessage);
        connect(m_connection, &BrokerConnection::connected, this, [this] {
            m_model->setBrokerUp(true);
            showStatus();
        });
        connect(m_connection, &BrokerConnection::disconnected, this, [this] {
            m_model->setBrokerUp(false);
            showStatus();
        });
        connect(m_connection, &BrokerConnection::statusChanged, this, &PlantWindow::showStatus);
        connect(m_connection, &BrokerConnection::failed, this, [this](const QString &message) {
            showNotice(this, QMessageBox::Warning, QStringLiteral("brokerFailureBox"), message);
        });
        m_connection->start();
    }
    showStatus();
}

void PlantWindow::build() {
    // The platform adds " — Orvelo", the application's display name.
    setWindowTitle(tr("Planta"));
    setWindowIcon(orveloIcon());

    txtFiltro = new QLineEdit(this);
    txtFiltro->setObjectName(QStringLiteral("txtFiltro"));
    txtFiltro->setPlaceholderText(tr("parte del nombre"));
    txtFiltro->setClearButtonEnabled(true);
    auto *filterLabel = new QLabel(tr("&Filtrar por nombre:"), this);
    filterLabel->setBuddy(txtFiltro);

    grdPlanta = new QTableView(this);
    grdPlanta->setObjectName(QStringLiteral("grdPlanta"));
    grdPlanta->setModel(m_proxy);
    grdPlanta->setSortingEnabled(true);
    grdPlanta->sortByColumn(int(PlantColumn::Name), Qt::AscendingOrder);
    grdPlanta->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPlanta->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPlanta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control; the arrows move within it.
    grdPlanta->setTabKeyNavigation(false);
    grdPlanta->installEventFilter(this);
    grdPlanta->verticalHeader()->hide();
    // Fixed row heights and column widths: a few thousand rows are never measured one by one.
    grdPlanta->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdPlanta->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *header = grdPlanta->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    const QFontMetrics fm = fontMetrics();
    const auto fit = [&](PlantColumn c, const QString &widest) {
        const QString title =
            m_model->headerData(int(c), Qt::Horizontal, Qt::DisplayRole).toString();
        // Room for the sort arrow beside the title.
        grdPlanta->setColumnWidth(
            int(c), std::max(fm.horizontalAdvance(widest), fm.horizontalAdvance(title) + 24) + 16);
    };
    fit(PlantColumn::Name, QStringLiteral("recinto-nombre-largo"));
    fit(PlantColumn::Reading, QStringLiteral("-32768"));
    fit(PlantColumn::Minimum, QStringLiteral("-100"));
    fit(PlantColumn::Maximum, QStringLiteral("-100"));
    fit(PlantColumn::Output, stateText(RowState::Offline));
    fit(PlantColumn::State, stateText(RowState::BrokerAway));
    fit(PlantColumn::Age, QStringLiteral("23 h 59 min"));

    lstAlarmas = new QTreeWidget(this);
    lstAlarmas->setObjectName(QStringLiteral("lstAlarmas"));
    lstAlarmas->setRootIsDecorated(false);
    lstAlarmas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAlarmas->setHeaderLabels({tr("Hora"), tr("Controlador"), tr("Alarma"), tr("Estado")});
    lstAlarmas->setColumnWidth(AlarmTime,
                               fm.horizontalAdvance(QStringLiteral("2026-12-31 23:59:59")) + 16);
    lstAlarmas->setColumnWidth(AlarmController, grdPlanta->columnWidth(int(PlantColumn::Name)));
    lstAlarmas->setColumnWidth(AlarmWhat,
                               fm.horizontalAdvance(alarmKindText(AlarmKind::SensorFault)) + 24);
    cmdReconocer = new QPushButton(tr("&Reconocer"), this);
    cmdReconocer->setObjectName(QStringLiteral("cmdReconocer"));
    cmdReconocer->setEnabled(false);
    connect(cmdReconocer, &QPushButton::clicked, this, &PlantWindow::cmdReconocer_Click);
    connect(lstAlarmas, &QTreeWidget::itemSelectionChanged, this,
            [this] { cmdReconocer->setEnabled(!lstAlarmas->selectedItems().isEmpty()); });

    lblStatus = new StatusLine(this);

    // Named for a screen reader; the table's cells are read with their column titles.
    txtFiltro->setAccessibleName(tr("Filtrar por nombre"));
    txtFiltro->setAccessibleDescription(
        tr("Muestra solo los controladores cuyo nombre contiene este texto"));
    grdPlanta->setAccessibleName(tr("Controladores"));
    grdPlanta->setAccessibleDescription(
        tr("Intro o doble clic abre la ventana de monitor del controlador"));
    lstAlarmas->setAccessibleName(tr("Alarmas"));
    lstAlarmas->setAccessibleDescription(
        tr("Seleccione alarmas con las flechas y reconózcalas con el botón Reconocer"));
    cmdReconocer->setAccessibleDescription(tr("Reconoce las alarmas seleccionadas"));
    new FocusFrame(grdPlanta);
    new FocusFrame(lstAlarmas);
    setTabOrder(txtFiltro, grdPlanta);
    setTabOrder(grdPlanta, lstAlarmas);
    setTabOrder(lstAlarmas, cmdReconocer);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(txtFiltro, 1);
    auto *alarmBox = new QGroupBox(tr("Alarmas"), this);
    auto *alarmLayout = new QVBoxLayout(alarmBox);
    alarmLayout->addWidget(lstAlarmas);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdReconocer);
    alarmLayout->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(filterRow);
    outer->addWidget(grdPlanta, 3);
    outer->addWidget(alarmBox, 2);
    outer->addWidget(lblStatus);

    int width = 0;
    for (int c = 0; c < int(PlantColumn::Count); ++c)
        width += grdPlanta->columnWidth(c);
    resize(width + 60, 620);

    // A longer name widens its column when its row comes, up to a limit; past it the name
    // is elided and whole in the tooltip.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                const QFontMetrics fm = grdPlanta->fontMetrics();
                int widest = grdPlanta->columnWidth(int(PlantColumn::Name));
                for (int r = first; r <= last; ++r)
                    widest = std::max(widest, fm.horizontalAdvance(m_model->row(r).name) + 16);
                grdPlanta->setColumnWidth(int(PlantColumn::Name),
                                          std::min(widest, fm.averageCharWidth() * 48));
            });
    connect(txtFiltro, &QLineEdit::textChanged, m_proxy, &PlantSortProxy::setNameFilter);
    connect(grdPlanta, &QTableView::doubleClicked, this, &PlantWindow::openController);
}

void PlantWindow::openController(const QModelIndex &index) {
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid())
        return;
    emit controllerRequested(QString::fromUtf8(m_model->root()) + u'/' +
                             m_model->row(source.row()).name);
}

bool PlantWindow::eventFilter(QObject *watched, QEvent *event) {
    // Come by the keyboard to a table with no row selected, the current row is selected, so
    // that the row Enter opens stands out.
    if (watched == grdPlanta && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Before the view makes the first row current, as it does on arriving.
        const QModelIndex current = grdPlanta->currentIndex().isValid()
                                        ? grdPlanta->currentIndex()
                                        : grdPlanta->model()->index(0, 0);
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            current.isValid() && !grdPlanta->selectionModel()->hasSelection())
            grdPlanta->selectRow(current.row());
    }
    // Enter on the current row does what a double-click does. Not the view's `activated`,
    // which some platforms also raise on a single click.
    if (watched == grdPlanta && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            grdPlanta->currentIndex().isValid()) {
            openController(grdPlanta->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PlantWindow::setLog(DataLog *log) {
    m_log = log;
    if (!m_log)
        return;
    // With a sub-folder per controller its status changes with nearly every line: the status
    // line takes it at most a few times a second.
    m_logStatusSoon.setSingleShot(true);
    m_logStatusSoon.setInterval(PlantModel::kFlushMs);
    connect(&m_logStatusSoon, &QTimer::timeout, this, &PlantWindow::showStatus);
    connect(m_log, &DataLog::statusChanged, this, [this] {
        if (!m_logStatusSoon.isActive())
            m_logStatusSoon.start();
    });
    connect(m_log, &DataLog::failed, this, [this](const QString &message) {
        showNotice(this, QMessageBox::Warning, QStringLiteral("logFailureBox"), message);
    });
}

void PlantWindow::setLimits(const PlantLimits &limits) {
    m_model->setLimits(limits);
}

void PlantWindow::onMessage(const QByteArray &topic, const QByteArray &payload) {
    const PlantModel::Applied applied = m_model->apply(topic, payload);
    if (!applied.row)
        return;
    if (applied.changed)
        checkAlarms(*applied.row);
    // The same message again (retained, handed over again at a reconnection) is no new line.
    if (m_log && applied.temperature && !applied.repeated)
        logTemperature(*applied.row, *applied.temperature);
}

void PlantWindow::logTemperature(const ControllerRow &row, const TemperatureMessage &message) {
    LogRecord record;
    record.timeUtc = message.timeUtc.isValid() ? message.timeUtc : QDateTime::currentDateTimeUtc();
    // As the row shows it: a value no reading can be is a fault there, and here.
    record.reading = row.fault ? std::nullopt : message.value;
    if (row.band) {
        record.minC = row.band->minC;
        record.maxC = row.band->maxC;
        record.output = row.band->output;
    }
    m_log->appendRecord(record, controllerFolderName(row.name));
}

void PlantWindow::checkAlarms(const ControllerRow &row) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    bool raised = m_alarms.set(row.name, AlarmKind::Offline, row.online == false, now);
    raised = m_alarms.set(row.name, AlarmKind::SensorFault, row.fault, now) || raised;
    if (raised) {
        // Once per new alarm, not per repaint.
        QApplication::beep();
        ++m_beeps;
    }
}

void PlantWindow::onFlushed() {
    // A reading that moves changes its row, seldom an alarm: the list is rebuilt only when an
    // alarm changed, as with thousands listed a rebuild costs far more than the table's flush.
    if (m_alarms.revision() != m_shownRevision)
        showAlarms();
    showStatus();
}

void PlantWindow::showAlarms() {
    m_shownRevision = m_alarms.revision();
    QSet<quint64> selected;
    for (const QTreeWidgetItem *item : lstAlarmas->selectedItems())
        selected += item->data(AlarmTime, kAlarmIdRole).toULongLong();
    const QTreeWidgetItem *current = lstAlarmas->currentItem();
    const quint64 currentId = current ? current->data(AlarmTime, kAlarmIdRole).toULongLong() : 0;
    const QList<Alarm> &alarms = m_alarms.alarms();
    // Newest first.
    QList<QTreeWidgetItem *> items;
    items.reserve(alarms.size());
    for (auto it = alarms.crbegin(); it != alarms.crend(); ++it) {
        auto *item = new QTreeWidgetItem(
            {it->raisedUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             it->controller, alarmKindText(it->kind), alarmStateText(*it)});
        item->setData(AlarmTime, kAlarmIdRole, it->id);
        if (it->active && !it->acknowledged)
            for (int c = 0; c < AlarmColumns; ++c)
                item->setForeground(c, QColor(192, 0, 0));
        items += item;
    }
    {
        // The button hears only the outcome: disabled for a moment in between, it would pass
        // the keyboard's focus on to the next control.
        const QSignalBlocker quiet(lstAlarmas);
        lstAlarmas->clear();
        lstAlarmas->addTopLevelItems(items);
        for (QTreeWidgetItem *item : items) {
            const quint64 id = item->data(AlarmTime, kAlarmIdRole).toULongLong();
            if (selected.contains(id))
                item->setSelected(true);
            // Whoever moves in the list with the arrows stays where they were.
            if (id == currentId)
                lstAlarmas->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    }
    const bool anySelected = !lstAlarmas->selectedItems().isEmpty();
    // The lines just acknowledged have left the list: the keyboard goes back to it.
    if (!anySelected && cmdReconocer->hasFocus())
        lstAlarmas->setFocus(Qt::OtherFocusReason);
    cmdReconocer->setEnabled(anySelected);
}

void PlantWindow::cmdReconocer_Click() {
    for (const QTreeWidgetItem *item : lstAlarmas->selectedItems())
        m_alarms.acknowledge(item->data(AlarmTime, kAlarmIdRole).toULongLong());
    showAlarms();
    showStatus();
}

void PlantWindow::showStatus() {
    QString text = m_connection ? m_connection->statusText() : m_problem;
    const int count = m_model->controllerCount();
    text += count == 1 ? tr(" — 1 controlador") : tr(" — %1 controladores").arg(count);
    if (const int open = m_alarms.unacknowledged(); open == 1)
        text += tr(", 1 alarma sin reconocer");
    else if (open > 1)
        text += tr(", %1 alarmas sin reconocer").arg(open);
    // Names not taken, once each (past the count the view keeps apart, "o más").
    const auto howMany = [](int n) {
        return n >= PlantModel::kMaxIgnoredKept ? tr("%1 o más").arg(n) : QString::number(n);
    };
    const PlantLimits &limits = m_model->limits();
    if (const int n = m_model->longNamesIgnored(); n == 1)
        text += tr(" — 1 nombre de más de %1 bytes ignorado").arg(limits.maxNameBytes);
    else if (n > 1)
        text += tr(" — %1 nombres de más de %2 bytes ignorados")
                    .arg(howMany(n))
                    .arg(limits.maxNameBytes);
    if (const int n = m_model->namesOverLimit(); n == 1)
        text += tr(" — 1 controlador ignorado: la tabla llega a %1").arg(limits.maxControllers);
    else if (n > 1)
        text += tr(" — %1 controladores ignorados: la tabla llega a %2")
                    .arg(howMany(n))
                    .arg(limits.maxControllers);
    if (m_log && m_log->failing())
        text += QStringLiteral(" — ") + m_log->statusText();
    lblStatus->setStatus(text);
    // Whole, where the line on screen may be cut; a screen reader hears of each change.
    if (lblStatus->accessibleName() != text)
        lblStatus->setAccessibleName(text);
}

} // namespace orvelo
