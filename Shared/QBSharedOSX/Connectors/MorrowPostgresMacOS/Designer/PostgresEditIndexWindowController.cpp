/*
 * Edits an index on working copies of its column entries and writes the result to the model in
 * storeIndex. The base sheet drives the rows through the entry methods, which change only the
 * copies, so a cancelled edit leaves the model's columns as they were. Column names are taken from
 * the pending version of a table column where there is one, so that the sheet matches what the
 * designer shows.
 */
#include "Designer/PostgresEditIndexWindowController.h"

#include <MorrowPostgresCore/Designer/PostgresColumnModel.h>
#include <MorrowPostgresCore/Designer/PostgresIndexColumnEntry.h>
#include <MorrowPostgresCore/Designer/PostgresIndexModel.h>

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

PostgresEditIndexWindowController::PostgresEditIndexWindowController(std::shared_ptr<PostgresIndexModel> index, QWidget* parent)
    : MorrowDesignerIndexSheet({{}, 380, tr("Method:"), indexMethods(), true}, parent)
    , m_editIndexEntry(std::move(index))
{
    // Each entry is copied, not just the list: the list holds shared pointers, and a rename in the
    // sheet would otherwise change the model at once. The index must not be null.
    for (const auto& entry : m_editIndexEntry->columns)
        m_columnEntries.append(entry->copy());
}

PostgresEditIndexWindowController::~PostgresEditIndexWindowController() = default;

const QStringList& PostgresEditIndexWindowController::indexMethods()
{
    static const QStringList methods{QStringLiteral("btree"), QStringLiteral("hash"), QStringLiteral("gist"),
                                     QStringLiteral("spgist"), QStringLiteral("gin"), QStringLiteral("brin")};
    return methods;
}

QString PostgresEditIndexWindowController::indexName() const
{
    return m_editIndexEntry->indexName;
}

bool PostgresEditIndexWindowController::isUnique() const
{
    return m_editIndexEntry->isUnique;
}

void PostgresEditIndexWindowController::loadFlags()
{
    // The match ignores case, so "GIN" selects item 4. No match gives -1, which max turns into
    // item 0, btree.
    const int method = indexTypePopupButton()->findText(m_editIndexEntry->indexType, Qt::MatchFixedString);
    indexTypePopupButton()->setCurrentIndex(std::max(0, method));
    if (!m_editIndexEntry->isPlain)
        keepDefinition(tr("Only the name changes here: made again from this sheet, the index would lose what its "
                          "definition holds beyond plain columns.\n%1").arg(m_editIndexEntry->definition));
}

QString PostgresEditIndexWindowController::entryName(int row) const
{
    return m_columnEntries.at(row)->name;
}

void PostgresEditIndexWindowController::setEntryName(int row, const QString& name)
{
    m_columnEntries.at(row)->name = name;
}

void PostgresEditIndexWindowController::appendEntry(const QString& name)
{
    auto entry = std::make_shared<PostgresIndexColumnEntry>();
    entry->name = name;
    m_columnEntries.append(entry);
}

QVariant PostgresEditIndexWindowController::entrySize(int row) const
{
    const auto& entry = m_columnEntries.at(row);
    return entry->hasSubpart() ? entry->subpart : QVariant(QString());
}

void PostgresEditIndexWindowController::setEntrySize(int row, const QString& text)
{
    bool ok = false;
    const qint64 size = text.trimmed().toLongLong(&ok);
    // "12" is stored as 12. Empty text, "abc", a number too large for 64 bits and "0" all clear
    // the size.
    m_columnEntries.at(row)->subpart = ok && size != 0 ? QVariant(size) : QVariant();
}

bool PostgresEditIndexWindowController::canSizeEntry(int) const
{
    // PostgreSQL indexes a whole column or an expression, never a prefix of one.
    return false;
}

QStringList PostgresEditIndexWindowController::columnNames() const
{
    QStringList names;
    for (const auto& column : m_allColumns) {
        const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
        names.append(shown->columnName());
    }
    return names;
}

std::shared_ptr<PostgresColumnModel> PostgresEditIndexWindowController::tableColumnFromIndexColumn(
    const PostgresIndexColumnEntry& entry) const
{
    for (const auto& column : m_allColumns) {
        const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
        // The name compared is the pending one, but the table's own column object is returned, not
        // its modified version. An entry that names no column, such as an expression, gives null.
        if (shown->columnName().compare(entry.name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

void PostgresEditIndexWindowController::storeIndex(const QString& name)
{
    m_editIndexEntry->indexName = name;
    m_editIndexEntry->indexType = indexTypePopupButton()->currentText();
    // Replacing the whole list carries over added, removed and renamed columns together. From here
    // on the model and the sheet share the same entry objects.
    m_editIndexEntry->columns = m_columnEntries;
    m_editIndexEntry->isUnique = uniqueButton()->isChecked();
}

#include "moc_PostgresEditIndexWindowController.cpp"
