/*
 * Edits a Snowflake index through the shared index sheet, which reaches the column entries by row
 * number through the overrides here. The entries are copied when the sheet is built, so renaming
 * or adding one leaves the model alone until storeIndex hands over the whole list. The table's own
 * columns, in m_allColumns, serve for the names on offer and for finding the column behind an
 * entry.
 */
#include "Designer/SnowflakeEditIndexWindowController.h"

#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeColumnModel.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeIndexColumnEntry.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeIndexModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QCheckBox>
#include <QHeaderView>

SnowflakeEditIndexWindowController::SnowflakeEditIndexWindowController(std::shared_ptr<SnowflakeIndexModel> index, QWidget* parent)
    : MorrowDesignerIndexSheet({}, parent)
    , m_editIndexEntry(std::move(index))
{
    // Each entry is copied, not just its pointer; with shared entries setEntryName would change
    // the model at once.
    for (const auto& entry : m_editIndexEntry->columns)
        m_columnEntries.append(std::make_shared<SnowflakeIndexColumnEntry>(*entry));
    indexTableView()->horizontalHeader()->setStretchLastSection(true);
}

SnowflakeEditIndexWindowController::~SnowflakeEditIndexWindowController() = default;

QString SnowflakeEditIndexWindowController::indexName() const
{
    return m_editIndexEntry->indexName;
}

bool SnowflakeEditIndexWindowController::isUnique() const
{
    return m_editIndexEntry->isUnique;
}

void SnowflakeEditIndexWindowController::setUnique(bool unique)
{
    // Goes straight to the index model, unlike the column entries, which wait for storeIndex.
    m_editIndexEntry->isUnique = unique;
}

QString SnowflakeEditIndexWindowController::entryName(int row) const
{
    // The row must lie within m_columnEntries, as at() does no recovery for a bad index.
    return m_columnEntries.at(row)->name;
}

void SnowflakeEditIndexWindowController::setEntryName(int row, const QString& name)
{
    m_columnEntries.at(row)->name = name;
}

void SnowflakeEditIndexWindowController::appendEntry(const QString& name)
{
    auto entry = std::make_shared<SnowflakeIndexColumnEntry>();
    entry->name = name;
    m_columnEntries.append(entry);
}

QStringList SnowflakeEditIndexWindowController::columnNames() const
{
    QStringList names;
    // A column with a pending change is listed under its changed name, so one being renamed from
    // "id" to "key" shows as "key".
    for (const auto& column : m_allColumns)
        names.append((column->modifiedColumn ? column->modifiedColumn : column)->columnName);
    return names;
}

std::shared_ptr<SnowflakeColumnModel> SnowflakeEditIndexWindowController::tableColumnFromIndexColumn(const SnowflakeIndexColumnEntry& entry) const
{
    // Case is ignored, so an entry "ID" finds the column "id"; the first match wins, and an entry
    // without a match gives null.
    for (const auto& column : m_allColumns)
        if (column->columnName.compare(entry.name, Qt::CaseInsensitive) == 0)
            return column;
    return nullptr;
}

void SnowflakeEditIndexWindowController::storeIndex(const QString& name)
{
    m_editIndexEntry->indexName = name;
    // Copies the list of pointers, so sheet and model share the entries from here on and a later
    // setEntryName would reach the model too.
    m_editIndexEntry->columns = m_columnEntries;
    m_editIndexEntry->isUnique = uniqueButton()->isChecked();
}

#include "moc_SnowflakeEditIndexWindowController.cpp"
