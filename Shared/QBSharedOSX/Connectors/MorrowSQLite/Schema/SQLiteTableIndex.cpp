/*
 * Models one index and decides whether its stored CREATE INDEX text still describes it.
 * setStoredSQL() keeps the text with a snapshot of the unique flag, name and key columns, and
 * storedSQLIfUnchanged() gives the text back as long as fields() equals that snapshot.
 * columnDisplay() uses this text for expression keys, and renameColumn() changes columns, text and
 * snapshot together so that a rename does not count as an edit.
 */
#include "Schema/SQLiteTableIndex.h"

#include <QRegularExpression>

#include <QBCore/Logging/QBLogHelper.h>
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"

#include <QStringList>

SQLiteTableIndex::SQLiteTableIndex() = default;
SQLiteTableIndex::~SQLiteTableIndex() = default;

namespace {

// The key list of a stored CREATE INDEX text as written, without its
// parentheses, and how many top-level entries it has; empty when the text
// has none. Quoted names and literals are stepped over whole.
QString indexKeyListText(const QString& sql, int* entries)
{
    *entries = 0;
    // Scanning starts at ON, so a parenthesis before it is not taken for the key list. "CREATE
    // INDEX i ON t (lower(a), b) WHERE a > 0" gives "lower(a), b" with 2 entries; the WHERE clause
    // is never reached.
    const qsizetype on = sql.indexOf(QRegularExpression(QStringLiteral("\\sON\\s"), QRegularExpression::CaseInsensitiveOption));
    if (on < 0)
        return QString();
    qsizetype start = -1;
    int depth = 0;
    QChar quote;
    for (qsizetype i = on; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside a name closes the quote and opens it again at the next character,
        // so no special case is needed.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            if (depth++ == 0) {
                start = i + 1;
                *entries = 1;
            }
        } else if (c == u')' && depth > 0) {
            if (--depth == 0)
                return sql.mid(start, i - start).trimmed();
        } else if (c == u',' && depth == 1) {
            ++*entries;
        }
    }
    return QString();
}

} // namespace

QString SQLiteTableIndex::columnDisplay() const
{
    // An index on expressions: the catalogue names no column for them, so
    // the key list is shown as the stored text writes it.
    int entries = 0;
    const QString stored = storedSQLIfUnchanged();
    const QString written = stored.isEmpty() ? QString() : indexKeyListText(stored, &entries);
    if (!written.isEmpty() && entries > m_indexColumns.size())
        return written.simplified();
    QStringList parts;
    for (const auto& column : m_indexColumns) {
        QString text = column->name();
        if (!column->collate().isEmpty())
            text += QStringLiteral(" COLLATE %1").arg(column->collate());
        if (!column->sortMode().isEmpty())
            text += QStringLiteral(" %1").arg(column->sortMode());
        parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

void SQLiteTableIndex::addColumn(const std::shared_ptr<SQLiteTableColumn>& column, const QString& sortDirection,
                                 const QString& collation)
{
    auto indexColumn = std::make_shared<SQLTableIndexColumn>();
    indexColumn->setName(column ? column->name() : QString());
    indexColumn->setSortMode(sortDirection);
    indexColumn->setCollate(collation);
    auto columns = m_indexColumns;
    columns.append(indexColumn);
    m_indexColumns = columns;
}

void SQLiteTableIndex::deleteColumnAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_indexColumns.size())
        return;
    auto columns = m_indexColumns;
    columns.removeAt(index);
    m_indexColumns = columns;
}

void SQLiteTableIndex::renameColumn(const QString& oldName, const QString& newName)
{
    // Goes on after a match, so a column that the key list holds twice is renamed in both places.
    for (const auto& column : m_indexColumns) {
        if (column->name() != oldName)
            continue;
        QBLog(
            QStringLiteral("Column being renamed in index: %1 to %2").arg(oldName, newName));
        column->setName(newName);
    }
    if (m_storedSQL.isEmpty())
        return;
    m_storedSQL = SQLiteDefinitionText::renamingIndexColumn(m_storedSQL, oldName,
                                                            SQLiteTable::escapeTableNamed(newName));
    // The snapshot has to follow as well. Left with the old name, it would differ from fields(),
    // and storedSQLIfUnchanged() would give up the text along with its expressions and WHERE
    // clause.
    for (QStringList& fields : m_storedFields.columns) {
        if (fields.first() == oldName)
            fields.first() = newName;
    }
}

SQLiteTableIndex::Fields SQLiteTableIndex::fields() const
{
    Fields fields{m_unique, m_indexName, {}};
    // Absent and empty options compare equal.
    for (const auto& column : m_indexColumns)
        fields.columns.append({column->name(), column->collate(), column->sortMode()});
    return fields;
}

void SQLiteTableIndex::setStoredSQL(const QString& sql)
{
    m_storedSQL = sql;
    // The snapshot is taken at this moment, so unique flag, name and key columns must be set
    // before the call; a column added later makes the index count as changed.
    m_storedFields = fields();
}

void SQLiteTableIndex::setStoredSQLFrom(const SQLiteTableIndex& other)
{
    m_storedSQL = other.m_storedSQL;
    // Takes the other's snapshot instead of a fresh one from fields(), so an index edited since it
    // was read still counts as edited in its copy.
    m_storedFields = other.m_storedFields;
}

QString SQLiteTableIndex::storedSQLIfUnchanged() const
{
    if (m_storedSQL.isEmpty())
        return {};
    return fields() == m_storedFields ? m_storedSQL : QString();
}

std::shared_ptr<SQLiteTableIndex> SQLiteTableIndex::copy() const
{
    auto index = std::make_shared<SQLiteTableIndex>();
    index->m_isNewIndex = m_isNewIndex;
    index->m_unique = m_unique;
    index->m_table = m_table;
    index->m_indexName = m_indexName;
    for (const auto& column : m_indexColumns)
        index->m_indexColumns.append(column->copy());
    index->setStoredSQLFrom(*this);
    return index;
}
