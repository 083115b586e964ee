/*
 * Edits a private copy of an index's column list and writes it to the model only in storeIndex.
 * The constructor copies each entry, so the base sheet's calls to rename, size, add or remove rows
 * change m_columnEntries alone. The kind is held as the pop-up's text and becomes three flags when
 * stored. The table's columns, given through setAllColumns, supply the names to choose from and
 * decide which rows may have a prefix length. Row arguments must be in range, as they go unchecked
 * to the list.
 */
#include "MySQLEditIndexWindowController.h"

#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>
#include <MorrowMySQLCore/Designer/MySQLColumnTypes.h>
#include <MorrowMySQLCore/Designer/MySQLIndexModel.h>
#include <MorrowMySQLCore/Designer/MySQLIndexColumnEntry.h>

#include <QComboBox>

MySQLEditIndexWindowController::MySQLEditIndexWindowController(const std::shared_ptr<MySQLIndexModel>& index,
                                                               QWidget* parent)
    : MorrowDesignerIndexSheet({{},
                                360,
                                tr("Index type:"),
                                {QStringLiteral("INDEX"), QStringLiteral("UNIQUE"), QStringLiteral("FULLTEXT"), QStringLiteral("SPATIAL")},
                                true,
                                false},
                               parent)
    , m_editIndexEntry(index)
{
    // Copying the list alone would share the entries, and edits would then reach the model before
    // the sheet is accepted.
    for (const Entry& entry : index->columns)
        m_columnEntries.append(entry->copy());
}

MySQLEditIndexWindowController::~MySQLEditIndexWindowController() = default;

QString MySQLEditIndexWindowController::indexName() const
{
    return m_editIndexEntry->indexName;
}

// A fallback is chosen first: UNIQUE for an index without a name, INDEX for a named one. The flags
// count only when the model has an index type, and the first one set wins. A named index with a
// type and isSpatial alone goes from INDEX to SPATIAL; with no flag set it stays INDEX.
void MySQLEditIndexWindowController::loadFlags()
{
    QComboBox* kind = indexTypePopupButton();
    kind->setCurrentText(m_editIndexEntry->indexName.isEmpty() ? QStringLiteral("UNIQUE") : QStringLiteral("INDEX"));
    if (!m_editIndexEntry->indexType.isEmpty()) {
        if (m_editIndexEntry->isUnique)
            kind->setCurrentText(QStringLiteral("UNIQUE"));
        else if (m_editIndexEntry->isSpatial)
            kind->setCurrentText(QStringLiteral("SPATIAL"));
        else if (m_editIndexEntry->isFullText)
            kind->setCurrentText(QStringLiteral("FULLTEXT"));
    }
}

QString MySQLEditIndexWindowController::entryName(int row) const
{
    return m_columnEntries.at(row)->name;
}

void MySQLEditIndexWindowController::setEntryName(int row, const QString& name)
{
    m_columnEntries.at(row)->name = name;
}

void MySQLEditIndexWindowController::appendEntry(const QString& name)
{
    auto entry = std::make_shared<MySQLIndexColumnEntry>();
    entry->name = name;
    m_columnEntries.append(entry);
}

QVariant MySQLEditIndexWindowController::entrySize(int row) const
{
    return m_columnEntries.at(row)->subpart;
}

void MySQLEditIndexWindowController::setEntrySize(int row, const QString& text)
{
    m_columnEntries.at(row)->subpart = text;
}

void MySQLEditIndexWindowController::storeIndex(const QString& name)
{
    const QString kind = indexTypePopupButton()->currentText();
    m_editIndexEntry->indexName = name;
    m_editIndexEntry->indexType = kind;
    // From here the model shares its entries with the sheet, so a later edit of a row's name or
    // size would show in the model too.
    m_editIndexEntry->columns = m_columnEntries;
    // At most one flag ends up true: FULLTEXT sets isFullText alone, and INDEX leaves all three
    // false.
    m_editIndexEntry->isUnique = kind.compare(QLatin1String("UNIQUE"), Qt::CaseInsensitive) == 0;
    m_editIndexEntry->isFullText = kind.compare(QLatin1String("FULLTEXT"), Qt::CaseInsensitive) == 0;
    m_editIndexEntry->isSpatial = kind.compare(QLatin1String("SPATIAL"), Qt::CaseInsensitive) == 0;
}

// The columns as the designer shows them: an index names a column by the name
// it will have when the statements run (a renamed or new column's edited name).
MySQLEditIndexWindowController::Column MySQLEditIndexWindowController::tableColumnFromIndexColumn(const Entry& entry) const
{
    // If column "a" was renamed to "b", an entry "b" finds it and an entry "a" does not. The
    // edited copy is returned, so callers also see its edited type.
    for (const Column& column : m_allColumns) {
        const Column current = column->modifiedColumn() ? column->modifiedColumn() : column;
        if (current->columnName().compare(entry->name, Qt::CaseInsensitive) == 0)
            return current;
    }
    return nullptr;
}

// Uses the same edited names as tableColumnFromIndexColumn, so a name picked from this list can be
// found again there.
QStringList MySQLEditIndexWindowController::columnNames() const
{
    QStringList names;
    for (const Column& column : m_allColumns)
        names.append((column->modifiedColumn() ? column->modifiedColumn() : column)->columnName());
    return names;
}

bool MySQLEditIndexWindowController::canSizeEntry(int row) const
{
    const Column column = tableColumnFromIndexColumn(m_columnEntries.at(row));
    // The type is cut at its first parenthesis before the lookup: "varchar(255)" becomes
    // "varchar", while "text" stays whole. A name that matches no column allows no prefix length.
    return column && MySQLColumnTypes::has(column->columnType().section(u'(', 0, 0).trimmed(), MySQLColumnTypes::IndexPrefix);
}

#include "moc_MySQLEditIndexWindowController.cpp"
