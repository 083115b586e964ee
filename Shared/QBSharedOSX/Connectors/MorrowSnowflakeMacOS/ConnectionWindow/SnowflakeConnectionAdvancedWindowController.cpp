/*
 * Edits a fixed set of extra login parameters in a two-column table, working on a copy of the
 * accepted map. setExtraParameters fills both maps; an edited value cell then goes through
 * tableItemChanged and setObjectValue into the working copy, and reloadTable writes that copy back
 * to the cells. The accepted map changes again only in onAccept, so cancelling has nothing to
 * undo.
 */
#include "ConnectionWindow/SnowflakeConnectionAdvancedWindowController.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

SnowflakeConnectionAdvancedWindowController::SnowflakeConnectionAdvancedWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    setWindowTitle(tr("Advanced Settings"));
    auto* note = new QLabel(tr("Extra parameters sent with the login:"), this);
    m_table = new QTableWidget(numberOfRows(), 2, this);
    m_table->setHorizontalHeaderLabels({tr("Name"), tr("Value")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The last column takes the width the names leave.
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 180);
    connect(m_table, &QTableWidget::itemChanged, this, &SnowflakeConnectionAdvancedWindowController::tableItemChanged);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SnowflakeConnectionAdvancedWindowController::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SnowflakeConnectionAdvancedWindowController::onCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    setMinimumSize(460, 220);
    reloadTable();
}

SnowflakeConnectionAdvancedWindowController::~SnowflakeConnectionAdvancedWindowController() = default;

void SnowflakeConnectionAdvancedWindowController::setExtraParameters(const QVariantMap& parameters)
{
    // Both maps start equal, so OK without an edit gives back what was passed in, including keys
    // that have no row in the table.
    m_extraParameters = parameters;
    m_results = parameters;
    reloadTable();
}

QString SnowflakeConnectionAdvancedWindowController::objectValue(int column, int row) const
{
    if (row < 0 || row >= numberOfRows())
        return QString();
    if (column == 0)
        return rowNames.at(row);
    return m_results.value(rowKeys.at(row)).toString();
}

void SnowflakeConnectionAdvancedWindowController::setObjectValue(const QString& value, int row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    // Clearing a cell drops the key instead of storing an empty text: typing "abc" and then
    // emptying the cell leaves no entry. Nothing is trimmed, so a single space counts as a value.
    if (value.isEmpty())
        m_results.remove(rowKeys.at(row));
    else
        m_results.insert(rowKeys.at(row), value);
    reloadTable();
}

void SnowflakeConnectionAdvancedWindowController::onAccept()
{
    // Must come before the sheet ends, because the window that opened it reads extraParameters()
    // once the sheet is accepted.
    m_extraParameters = m_results;
    endSheetWithReturnCode(1);
}

void SnowflakeConnectionAdvancedWindowController::onCancel()
{
    endSheetWithReturnCode(0);
}

void SnowflakeConnectionAdvancedWindowController::reloadTable()
{
    // Texts only: the items stay, as an edit may be reporting one of them.
    const QSignalBlocker blocker(m_table);
    // With the table's signals blocked, the setItem and setText calls below do not reach
    // tableItemChanged, which would otherwise store and reload again for value cells.
    for (int row = 0; row < numberOfRows(); ++row) {
        for (int column = 0; column < 2; ++column) {
            QTableWidgetItem* item = m_table->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                // Leaving out Qt::ItemIsEditable makes the names read-only; value cells keep the
                // default flags, which allow editing.
                if (column == 0)
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                m_table->setItem(row, column, item);
            }
            const QString text = objectValue(column, row);
            if (item->text() != text)
                item->setText(text);
        }
    }
}

void SnowflakeConnectionAdvancedWindowController::tableItemChanged(QTableWidgetItem* item)
{
    if (item && item->column() == 1)
        setObjectValue(item->text(), item->row());
}

#include "moc_SnowflakeConnectionAdvancedWindowController.cpp"
