/*
 * Shows table names with check boxes and keeps one number per name, matched by row. The names and
 * numbers held here are the source; the table widget is refilled from them by reloadData after
 * each change. A user's tick travels back through onItemChanged and setObjectValue, which stores
 * it and reloads. The setters may run before loadView, since reloadData does nothing until a table
 * exists.
 */
#include "Export/ExportImportViewController.h"

#include "Controls/MaxLengthFieldFormatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ExportImportViewController::ExportImportViewController(QWidget* parent) : QBViewController(parent) {}

ExportImportViewController::~ExportImportViewController() = default;

void ExportImportViewController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    // Inside a file panel, the panel's own file list keeps the spare height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* header = new QHBoxLayout;
    header->addStretch();
    auto* all = new QPushButton(tr("Select All"), this);
    auto* none = new QPushButton(tr("Select None"), this);
    connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    header->addWidget(all);
    header->addWidget(none);
    layout->addLayout(header);
    // A table already given through setExportTableView is used as it is; the default one is built
    // only when there is none.
    if (!m_exportTableView) {
        auto* table = new QTableWidget(this);
        table->setColumnCount(1);
        table->setHorizontalHeaderLabels({tr("Tables")});
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->setVisible(false);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setMinimumHeight(160);
        setExportTableView(table);
    }
    layout->addWidget(m_exportTableView, 1);
    // Called after the table is in the layout, so that a subclass's widgets land below it.
    addOptions(layout);
    reloadData();
}

void ExportImportViewController::addOptions(QVBoxLayout*) {}

void ExportImportViewController::setTableNames(const QStringList& tableNames)
{
    m_tableNames = tableNames;
    reloadData();
}

void ExportImportViewController::setExportCheckItems(const QList<int>& items)
{
    m_exportCheckItems = items;
    reloadData();
}

void ExportImportViewController::setExportTableView(QTableWidget* tableView)
{
    // The former table is disconnected first, or its ticks would still be written into the list
    // for the new one.
    if (m_exportTableView)
        disconnect(m_exportTableView, nullptr, this, nullptr);
    m_exportTableView = tableView;
    if (m_exportTableView)
        connect(m_exportTableView, &QTableWidget::itemChanged, this, &ExportImportViewController::onItemChanged);
    reloadData();
}

// Stores one row's number and ignores a row outside the names. With three names and an empty list,
// setting row 2 to 1 gives 0, 0, 1.
void ExportImportViewController::setObjectValue(int row, int value)
{
    if (row < 0 || row >= m_tableNames.size())
        return;
    // A caller's list shorter than the names must not swallow the user's tick.
    if (row >= m_exportCheckItems.size())
        m_exportCheckItems.resize(row + 1, 0);
    m_exportCheckItems[row] = value;
    reloadData();
}

void ExportImportViewController::setAllChecked(bool checked)
{
    // The new list has exactly one number per current name, whatever length the old one had.
    m_exportCheckItems = QList<int>(m_tableNames.size(), checked ? 1 : 0);
    reloadData();
}

void ExportImportViewController::reloadData()
{
    if (!m_exportTableView)
        return;
    // Setting text and check state below emits itemChanged; without this flag onItemChanged would
    // store the values again and call back into this method.
    m_reloading = true;
    m_exportTableView->setRowCount(int(m_tableNames.size()));
    for (int row = 0; row < m_tableNames.size(); ++row) {
        auto* item = m_exportTableView->item(row, 0);
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            m_exportTableView->setItem(row, 0, item);
        }
        item->setText(m_tableNames.at(row));
        // value() gives 0 past the end of the list, so a name without a number shows unticked.
        item->setCheckState(m_exportCheckItems.value(row) != 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_exportTableView->setCurrentCell(-1, -1);
    m_reloading = false;
}

// Acts on changes made by the user only; those reloadData makes itself are dropped by the flag.
void ExportImportViewController::onItemChanged(QTableWidgetItem* item)
{
    if (m_reloading || !item)
        return;
    setObjectValue(item->row(), item->checkState() == Qt::Checked ? 1 : 0);
}

#include "moc_ExportImportViewController.cpp"
