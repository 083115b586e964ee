#include "Designer/MSSQLEditIndexWindowController.h"

#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLIndexColumnEntry.h>
#include <MorrowMSSQLCore/Designer/MSSQLIndexModel.h>

#include <QCheckBox>

MSSQLEditIndexWindowController::MSSQLEditIndexWindowController(std::shared_ptr<MSSQLIndexModel> index, QWidget* parent)
    : MorrowDesignerIndexSheet({{tr("Non-clustered")}, 380}, parent)
    , m_editIndexEntry(std::move(index))
{
    for (const auto& entry : m_editIndexEntry->columns)
        m_columnEntries.append(entry->copy());
    connect(nonClusteredButton(), &QCheckBox::clicked, this, [this] { onToggleNonClustered(); });
}

MSSQLEditIndexWindowController::~MSSQLEditIndexWindowController() = default;

QString MSSQLEditIndexWindowController::indexName() const
{
    return m_editIndexEntry->indexName;
}

bool MSSQLEditIndexWindowController::isUnique() const
{
    return m_editIndexEntry->isUnique;
}

void MSSQLEditIndexWindowController::setUnique(bool unique)
{
    m_editIndexEntry->isUnique = unique;
}

void MSSQLEditIndexWindowController::loadFlags()
{
    nonClusteredButton()->setChecked(m_editIndexEntry->isNonClustered);
}

void MSSQLEditIndexWindowController::onToggleNonClustered()
{
    m_editIndexEntry->isNonClustered = nonClusteredButton()->isChecked();
}

QString MSSQLEditIndexWindowController::entryName(int row) const
{
    return m_columnEntries.at(row)->name;
}

void MSSQLEditIndexWindowController::setEntryName(int row, const QString& name)
{
    m_columnEntries.at(row)->name = name;
}

void MSSQLEditIndexWindowController::appendEntry(const QString& name)
{
    auto entry = std::make_shared<MSSQLIndexColumnEntry>();
    entry->name = name;
    m_columnEntries.append(entry);
}

QStringList MSSQLEditIndexWindowController::columnNames() const
{
    QStringList names;
    for (const auto& column : m_allColumns) {
        const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
        names.append(shown->columnName());
    }
    return names;
}

std::shared_ptr<MSSQLColumnModel> MSSQLEditIndexWindowController::tableColumnFromIndexColumn(const MSSQLIndexColumnEntry& entry) const
{
    for (const auto& column : m_allColumns)
        if (column->columnName().compare(entry.name, Qt::CaseInsensitive) == 0)
            return column;
    return nullptr;
}

void MSSQLEditIndexWindowController::storeIndex(const QString& name)
{
    m_editIndexEntry->indexName = name;
    m_editIndexEntry->columns = m_columnEntries;
    m_editIndexEntry->isUnique = uniqueButton()->isChecked();
    m_editIndexEntry->isNonClustered = nonClusteredButton()->isChecked();
}

#include "moc_MSSQLEditIndexWindowController.cpp"
