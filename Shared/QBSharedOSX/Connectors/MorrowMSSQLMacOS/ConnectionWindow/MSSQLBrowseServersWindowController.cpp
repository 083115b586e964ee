/*
 * Shows the instances found on the network and lets the user choose one. Opening the sheet starts
 * discovery and fills the table with what is already known; later notifications merge new rows in
 * while the selection is kept. The Choose button follows the table's selection, and choosing or
 * cancelling stops discovery before the sheet ends with its return code. A file-wide pointer to
 * the newest sheet lets the destructor decide whether the search is still its own to stop.
 */
#include "ConnectionWindow/MSSQLBrowseServersWindowController.h"

#include <MorrowMSSQLCore/Connection/MSSQLBrowserServiceClient.h>
#include <MorrowMSSQLMacOS/ConnectionWindow/MSSQLBrowseServersModel.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/ConnectionWindow/QBSpinningIndicator.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace {

// The sheet shown last: only it stops discovery when it goes, so an older
// one deleted later does not stop the search of the new one. Main thread.
const MSSQLBrowseServersWindowController* s_latestBrowseSheet = nullptr;

} // namespace

MSSQLBrowseServersWindowController::MSSQLBrowseServersWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    buildWindow();
    // Set before discovery starts: from here on, the destructor of an older sheet leaves the
    // search alone.
    s_latestBrowseSheet = this;
    MSSQLBrowserServiceClient::beginBrowseForServers();
    // No list yet is treated as an empty one.
    m_model->setDatabases(MSSQLBrowserServiceClient::allDatabases().value_or(QList<MSSQLBrowserServiceClientEntry>()));
    // Posted on the browsing thread; handled here on the main thread while the sheet lives.
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    m_startedObserver = center.addObserver(MSSQLBrowserServiceClient::startedSearchingNotification, this,
                                           [this](const QBNotification&) { startedSearching(); });
    m_updatedObserver = center.addObserver(MSSQLBrowserServiceClient::updatedNotification, this,
                                           [this](const QBNotification&) { updatedEntries(); });
    // Runs even while the indicator is hidden, so startedSearching() only has to make it visible.
    m_searchingIndicator->startAnimation();
    // Asked after the observers are added. A search that began before that sent this sheet no
    // notification, and this query is what shows it.
    const bool searching = MSSQLBrowserServiceClient::IsSearching();
    m_searchingLabel->setVisible(searching);
    m_searchingIndicator->setVisible(searching);
    connect(m_table, &QTableView::doubleClicked, this, &MSSQLBrowseServersWindowController::onDoubleClicked);
}

MSSQLBrowseServersWindowController::~MSSQLBrowseServersWindowController()
{
    // Both observers capture this, so they must be gone before the object is.
    QBNotificationCenter::defaultCenter().removeObserver(m_startedObserver);
    QBNotificationCenter::defaultCenter().removeObserver(m_updatedObserver);
    // However the sheet ended (Escape included), discovery ends with it.
    if (s_latestBrowseSheet == this) {
        s_latestBrowseSheet = nullptr;
        // After Choose or Cancel this is the second stop, so stopping twice has to be harmless.
        MSSQLBrowserServiceClient::stopBrowseForServers();
    }
}

// Must run first in the constructor, as the code after it uses the model, the table and the
// indicator.
void MSSQLBrowseServersWindowController::buildWindow()
{
    setWindowTitle(tr("SQL Servers on the Network"));
    m_model = new MSSQLBrowseServersModel(this);
    m_table = new QTableView(this);
    // Set before the lines below that depend on it: setModel() creates the selection model whose
    // signal is connected, and column 0 must exist to get a resize mode.
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // currentConnectionString() reads just the first selected row, which relies on this mode.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setAlternatingRowColors(true);
    m_searchingIndicator = new QBSpinningIndicator(this);
    m_searchingIndicator->setFixedSize(16, 16);
    m_searchingLabel = new QLabel(tr("Searching..."), this);
    m_searchingLabel->setForegroundRole(QPalette::PlaceholderText);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_acceptButton = buttons->addButton(tr("Choose"), QDialogButtonBox::AcceptRole);
    m_acceptButton->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &MSSQLBrowseServersWindowController::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MSSQLBrowseServersWindowController::onCancel);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MSSQLBrowseServersWindowController::tableViewSelectionDidChange);
    // A model reset clears the selection without sending selectionChanged, so without this the
    // button would stay enabled with nothing selected. The selection model was connected to the
    // reset earlier, in setModel(), and has cleared itself by now.
    connect(m_model, &QAbstractItemModel::modelReset, this, &MSSQLBrowseServersWindowController::tableViewSelectionDidChange);

    auto* status = new QHBoxLayout;
    status->addWidget(m_searchingIndicator);
    status->addWidget(m_searchingLabel);
    status->addStretch(1);
    status->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(status);
    setMinimumSize(560, 320);
}

// The view shows the model directly, with no sorting proxy between, so a view row is also the
// index into databases().
std::optional<QString> MSSQLBrowseServersWindowController::currentConnectionString() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= m_model->databases().size())
        return std::nullopt;
    return m_model->databases().at(rows.first().row()).connectionString();
}

void MSSQLBrowseServersWindowController::tableViewSelectionDidChange()
{
    m_acceptButton->setEnabled(m_table->selectionModel()->hasSelection());
}

// Acts like the Choose button on the row that the double click has selected.
void MSSQLBrowseServersWindowController::onDoubleClicked(const QModelIndex& index)
{
    if (index.isValid())
        onAccept();
}

void MSSQLBrowseServersWindowController::onAccept()
{
    MSSQLBrowserServiceClient::stopBrowseForServers();
    endSheetWithReturnCode(QBModalResponseOK);
}

void MSSQLBrowseServersWindowController::onCancel()
{
    MSSQLBrowserServiceClient::stopBrowseForServers();
    endSheetWithReturnCode(QBModalResponseCancel);
}

// Covers a search that was not yet running when the constructor asked.
void MSSQLBrowseServersWindowController::startedSearching()
{
    m_searchingLabel->setVisible(true);
    m_searchingIndicator->setVisible(true);
}

void MSSQLBrowseServersWindowController::updatedEntries()
{
    // Taken before the merge, whose reset clears the selection. The text is kept instead of the
    // row number because new entries can move rows: a pick in row 1 is in row 2 once a host that
    // sorts before it arrives.
    const std::optional<QString> selected = currentConnectionString();
    // An absent list merges as an empty one and leaves the shown rows as they are.
    m_model->merge(MSSQLBrowserServiceClient::allDatabases().value_or(QList<MSSQLBrowserServiceClientEntry>()));
    // The user's pick stays picked while rows arrive.
    for (qsizetype row = 0; selected && row < m_model->databases().size(); ++row) {
        // Selecting the row again also sends selectionChanged, which enables the Choose button
        // that the reset had disabled.
        if (m_model->databases().at(row).connectionString() == *selected)
            m_table->selectRow(int(row));
    }
}

#include "moc_MSSQLBrowseServersWindowController.cpp"
