/*
 * Edits and copies the model of a table or view, and writes the SQL that follows from its name,
 * its triggers or its stored view text. Editors change a copyTable() copy through the add, remove
 * and rename methods; a column's removal or new name is carried into the indexes and foreign keys
 * that use it. Some parts refer to a column by object and others by name, so copying makes the
 * columns first and then rebuilds the links to them. The model keeps names unquoted, and
 * escapeTableNamed quotes them on their way into SQL. Statements are returned as text and not run
 * here.
 */
#include "Schema/SQLiteTable.h"

#include "Client/SQLiteClient.h"
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Escaping/SQLiteEscaper.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteForeignKeyColumnMapping.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLiteTableTrigger.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace {

// Matches the module clause in any letter case and with any run of white space between the two
// words, line breaks included.
const QRegularExpression& csvModuleExpression()
{
    // Built on the first call and kept, because setVirtualModDetails needs it again for each table
    // that is read or copied.
    static const QRegularExpression expression(QStringLiteral("USING\\s+CSVFILE"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

// Lower-cased; empty when the list could not be read.
const QSet<QString>& keywordSet()
{
    // Filled once, on first use, and kept for the life of the process. The words are lower-cased
    // here, so callers must lower-case a name before looking it up.
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        for (const QString& keyword : SQLiteDatabaseConnectionDetails::keywords())
            set.insert(keyword.toLower());
        return set;
    }();
    return keywords;
}

// Doubling the inner quotes keeps a name from ending its own quoting: a"b becomes "a""b".
QString doubleQuoted(const QString& name)
{
    QString inner = name;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// The smallest "<prefix><n>" no existing name equals, ignoring case.
QString firstFreeName(const QString& prefix, const QStringList& existing)
{
    // SQLite compares column and index names without regard to case, so both sides are
    // lower-cased. With NewIndex0 and newindex2 present the result is NewIndex1: gaps are filled.
    // The loop ends because the list of used names is finite.
    QSet<QString> used;
    for (const QString& name : existing)
        used.insert(name.toLower());
    for (qint64 n = 0;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!used.contains(candidate.toLower()))
            return candidate;
    }
}

// The integer a text begins with, 0 when it begins with none.
qint64 leadingTriggerNumber(const QString& text)
{
    // Reads "12abc" as 12 and "abc" as 0. Digits too large for 64 bits also give 0, which is what
    // toLongLong returns on overflow.
    static const QRegularExpression expression(QStringLiteral("^\\s*([+-]?[0-9]+)"));
    const QRegularExpressionMatch match = expression.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

} // namespace

SQLiteTable::SQLiteTable() = default;
SQLiteTable::~SQLiteTable() = default;

// The tests run from cheap to costly, and the first that applies decides. A name with a space
// fails the plain-name test and is quoted; a plain word is quoted only if it is a keyword in any
// letter case, so Select is looked up as select.
QString SQLiteTable::escapeTableNamed(const QString& name)
{
    // An empty name comes back empty, not as a pair of quotes, so callers that need a name in
    // their SQL must check for one first.
    if (name.isEmpty())
        return name;
    if (!SQLiteEscaper::isPlainName(name))
        return doubleQuoted(name);
    // Without a keyword list every word is quoted, which stays valid SQL.
    if (keywordSet().isEmpty() || keywordSet().contains(name.toLower()))
        return doubleQuoted(name);
    return name;
}

QString SQLiteTable::nameForQuery() const
{
    return escapeTableNamed(m_name);
}

QString SQLiteTable::displayName() const
{
    return QStringLiteral("%1: %2").arg(m_isView ? QStringLiteral("View") : QStringLiteral("Table"), m_name);
}

// The kind must match the object: SQLite refuses DROP TABLE on a view and DROP VIEW on a table.
QString SQLiteTable::generateDrop() const
{
    return (m_isView ? QStringLiteral("DROP VIEW %1;") : QStringLiteral("DROP TABLE %1;")).arg(nameForQuery());
}

QString SQLiteTable::imageName() const
{
    return m_isVirtual ? QStringLiteral("DatabaseTree-VirtualTable") : QStringLiteral("DatabaseTree-Table");
}

// Text and flag are set together here, so the copy methods call this instead of assigning the text
// alone. Null text, or text that names another module, leaves the flag false.
void SQLiteTable::setVirtualModDetails(const QString& value)
{
    m_virtualModDetails = value;
    m_isVirtual = !value.isNull() && csvModuleExpression().match(value).hasMatch();
}

// Refuses virtual tables and the tables SQLite maintains itself. The prefix test covers the
// statistics tables, such as sqlite_stat1 and sqlite_stat4.
bool SQLiteTable::canBeModified() const
{
    if (m_isVirtual)
        return false;
    // A table that has no name yet is still being designed, so it can be edited.
    if (m_name.isEmpty())
        return true;
    if (m_name.compare(QStringLiteral("sqlite_master"), Qt::CaseInsensitive) == 0 ||
        m_name.compare(QStringLiteral("sqlite_sequence"), Qt::CaseInsensitive) == 0 ||
        m_name.startsWith(QStringLiteral("sqlite_stat")))
        return false;
    return true;
}

QStringList SQLiteTable::generateRenameTable(const QString& newName) const
{
    if (m_isView) {
        // SQLite cannot rename a view; it is made again under the new name.
        const std::optional<QString> select = origionalSQLViewStatement();
        // Without the SELECT part there is nothing to create the view from, so no DROP is issued
        // either.
        if (!select)
            return {};
        return {QStringLiteral("DROP VIEW %1;").arg(nameForQuery()),
                QStringLiteral("CREATE VIEW %1 AS\r\n%2;").arg(escapeTableNamed(newName), *select)};
    }
    // The detour through an unused name lets a change of letter case alone succeed: SQLite refuses
    // to rename orders straight to Orders, because it takes the two as the same existing table.
    // The UUID contains hyphens and may start with a digit, so it needs the square brackets.
    const QString temporary = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return {QStringLiteral("ALTER %1 %2 RENAME TO [%3];").arg(QStringLiteral("TABLE"), nameForQuery(), temporary),
            QStringLiteral("ALTER %1 [%2] RENAME TO %3;").arg(QStringLiteral("TABLE"), temporary, escapeTableNamed(newName))};
}

// Columns are made first, and primary keys, indexes and unique groups are then linked to them by
// name. The row count is not carried over, and the stored SQL only for a view.
std::shared_ptr<SQLiteTable> SQLiteTable::copyTable() const
{
    auto table = std::make_shared<SQLiteTable>();
    table->m_name = m_name;
    table->m_isView = m_isView;
    if (m_isView)
        table->m_origionalSQL = m_origionalSQL;

    Columns columns;
    Columns primaryKeys;
    for (const auto& source : m_columns) {
        auto column = std::make_shared<SQLiteTableColumn>();
        column->setName(source->name());
        column->setIsPrimaryKey(source->isPrimaryKey());
        column->setIsIndividuallyUnique(source->isIndividuallyUnique());
        column->setDataType(source->dataType());
        column->setDataTypeLength(source->dataTypeLength());
        column->setAllowsNulls(source->allowsNulls());
        column->setDefaultValue(source->defaultValue());
        column->setAutoIncrement(source->autoIncrement());
        column->setCollation(source->collation());
        column->setOnConflict(source->onConflict());
        column->setOtherClauses(source->otherClauses());
        column->setParentTable(table);
        columns.append(column);
    }
    table->m_columns = columns;

    // Names are compared exactly, as both sides come from the same model. The first match wins,
    // and null means the name has no column in this table.
    auto columnNamed = [&columns](const QString& name) -> std::shared_ptr<SQLiteTableColumn> {
        for (const auto& column : columns) {
            if (column->name() == name)
                return column;
        }
        return nullptr;
    };

    // The key keeps its own column order (a rebuild must not reorder a
    // composite key); key columns the list lacks follow in column order.
    for (const auto& key : m_primaryKeys) {
        // A key entry counts only while its column is still flagged as primary key. With columns
        // a, b, c all flagged and a key list of c, a, this loop gives c, a and the next one adds
        // b. The contains() test compares pointers, so a column enters the key once.
        const auto column = key ? columnNamed(key->name()) : nullptr;
        if (column && column->isPrimaryKey() && !primaryKeys.contains(column))
            primaryKeys.append(column);
    }
    for (const auto& column : columns) {
        if (column->isPrimaryKey() && !primaryKeys.contains(column))
            primaryKeys.append(column);
    }
    table->m_primaryKeys = primaryKeys;

    Indexes indexes;
    for (const auto& source : m_indexes) {
        auto index = std::make_shared<SQLiteTableIndex>();
        index->setIndexName(source->indexName());
        index->setUnique(source->unique());
        index->setTable(table);
        for (const auto& indexColumn : source->indexColumns()) {
            // An index column whose name is not among the table's columns is left out of the new
            // index's column list.
            if (const auto column = columnNamed(indexColumn->name()))
                index->addColumn(column, indexColumn->sortMode(), indexColumn->collate());
        }
        index->setStoredSQLFrom(*source);
        index->setPartial(source->partial());
        indexes.append(index);
    }
    table->m_indexes = indexes;
    // These entries hold names and a flag but no column pointers, so they can be taken over
    // without relinking.
    table->m_constraintIndexes = m_constraintIndexes;

    ForeignKeys foreignKeys;
    for (const auto& key : m_foreignKeys)
        foreignKeys.append(key->copyForeignKey());
    table->m_foreignKeys = foreignKeys;
    for (const auto& trigger : m_triggers)
        table->addTrigger(trigger->copyTrigger());

    QList<SQLiteUniqueColumnGroup> groups;
    // Entries with no column, or with one this table lacks, are skipped. The group itself is still
    // appended, so the groups keep their number and positions.
    for (const auto& sourceGroup : m_uniqueColumns) {
        SQLiteUniqueColumnGroup group;
        for (const auto& entry : sourceGroup) {
            if (!entry.column)
                continue;
            if (const auto column = columnNamed(entry.column->name()))
                group.append({column, entry.sortOrder});
        }
        groups.append(group);
    }
    table->m_uniqueColumns = groups;

    // Goes through the setter so that the virtual flag is worked out for the copy as well.
    table->setVirtualModDetails(m_virtualModDetails);
    table->m_withoutRowId = m_withoutRowId;
    table->m_isStrict = m_isStrict;
    table->m_generatedColumns = m_generatedColumns;
    table->m_checkConstraints = m_checkConstraints;
    return table;
}

// Unlike copyTable(), this keeps the row count and the stored SQL of a table too, and leaves the
// copying of each part to that part's own copy().
std::shared_ptr<SQLiteTable> SQLiteTable::copy() const
{
    auto table = std::make_shared<SQLiteTable>();
    table->m_isView = m_isView;
    table->m_withoutRowId = m_withoutRowId;
    table->m_isStrict = m_isStrict;
    table->m_name = m_name;
    table->m_rowCount = m_rowCount;
    table->m_origionalSQL = m_origionalSQL;
    table->setVirtualModDetails(m_virtualModDetails);
    table->m_generatedColumns = m_generatedColumns;
    table->m_checkConstraints = m_checkConstraints;
    for (const auto& column : m_columns)
        table->m_columns.append(column->copy());
    // Key columns are copied by themselves and not looked up in the new column list, so code
    // working on such a copy should match them to columns by name, not by pointer.
    for (const auto& column : m_primaryKeys)
        table->m_primaryKeys.append(column->copy());
    // The groups name the copy's own columns: a column renamed in the copy
    // is renamed in its UNIQUE clause too, and this table's stay as they are.
    for (const auto& sourceGroup : m_uniqueColumns) {
        SQLiteUniqueColumnGroup group;
        for (const auto& entry : sourceGroup) {
            // The search is by pointer, and it relies on the column copies above standing at the
            // same positions as their sources: an entry for the third column gets the copy's third
            // column. A column that is not in this table's list stays the original object.
            const qsizetype at = m_columns.indexOf(entry.column);
            group.append({at >= 0 ? table->m_columns[at] : entry.column, entry.sortOrder});
        }
        table->m_uniqueColumns.append(group);
    }
    for (const auto& index : m_indexes)
        table->m_indexes.append(index->copy());
    for (const auto& key : m_foreignKeys)
        table->m_foreignKeys.append(key->copy());
    for (const auto& trigger : m_triggers)
        table->m_triggers.append(trigger->copy());
    return table;
}

std::shared_ptr<SQLiteTableColumn> SQLiteTable::addDefaultColumn(const QString& name)
{
    auto column = std::make_shared<SQLiteTableColumn>();
    // Tests for null, not for empty: the default argument asks for a generated name, while an
    // empty string passed on purpose is taken as the name.
    if (name.isNull()) {
        QStringList existing;
        for (const auto& other : m_columns)
            existing.append(other->name());
        column->setName(firstFreeName(QStringLiteral("NewColumn"), existing));
    } else {
        column->setName(name);
    }
    column->setDataType(QStringLiteral("char"));
    column->setDataTypeLength(QStringLiteral("128"));
    column->setIsNewColumn(true);
    // Nullable is the easier start for an existing table, since SQLite can refuse ADD COLUMN for a
    // NOT NULL column without a default.
    column->setAllowsNulls(true);
    // lock() gives null where shared_from_this() would throw, so a table not held by a shared_ptr
    // still gets its column, but without a parent.
    column->setParentTable(std::const_pointer_cast<SQLiteTable>(weak_from_this().lock()));
    Columns columns = m_columns;
    columns.append(column);
    m_columns = columns;
    return column;
}

std::shared_ptr<SQLiteTableIndex> SQLiteTable::addDefaultIndex()
{
    QStringList existing;
    for (const auto& index : m_indexes)
        existing.append(index->indexName());
    auto index = std::make_shared<SQLiteTableIndex>();
    index->setIndexName(firstFreeName(QStringLiteral("NewIndex"), existing));
    index->setIsNewIndex(true);
    // A table without columns gets an index without columns; the editor
    // refuses to save it until one is added.
    if (!m_columns.isEmpty())
        index->addColumn(m_columns.first(), QStringLiteral("ASC"), QStringLiteral(""));
    index->setTable(weak_from_this().lock());
    Indexes indexes = m_indexes;
    indexes.append(index);
    m_indexes = indexes;
    return index;
}

// Numbers a new trigger one above the highest default name in use and, unlike firstFreeName,
// leaves gaps unfilled. NewTrigger1 and NewTrigger4 lead to NewTrigger5; a bare NewTrigger counts
// as 0 and leads to NewTrigger1; with no such name the first is NewTrigger0.
std::shared_ptr<SQLiteTableTrigger> SQLiteTable::addDefaultTrigger()
{
    const QString prefix = QStringLiteral("NewTrigger");
    bool anyDefault = false;
    qint64 highest = 0;
    for (const auto& trigger : m_triggers) {
        if (!trigger->name().startsWith(prefix))
            continue;
        anyDefault = true;
        highest = std::max(highest, leadingTriggerNumber(trigger->name().mid(prefix.size())));
    }
    auto trigger = std::make_shared<SQLiteTableTrigger>();
    trigger->setName(prefix + QString::number(anyDefault ? highest + 1 : 0));
    // SQLite needs at least one statement between BEGIN and END, and SELECT 1 fills that place
    // without changing data. Both names go into one arg() call, so a percent sign in a name is not
    // taken as a placeholder.
    trigger->setSql(QStringLiteral("CREATE TRIGGER %1 \r\nAFTER INSERT ON %2\r\nBEGIN\r\n  SELECT 1;\r\nEND\r\n")
                        .arg(trigger->name(), nameForQuery()));
    trigger->setIsNewTrigger(true);
    addTrigger(trigger);
    return trigger;
}

// The key starts out pointing from this table to itself, with one mapping that begins at the first
// column. In a table without columns it starts without mappings.
std::shared_ptr<SQLiteTableForeignKey> SQLiteTable::addDefaultForeignKey()
{
    auto key = std::make_shared<SQLiteTableForeignKey>();
    key->setTargetTable(m_name);
    key->setLocalTable(m_name);
    key->setIsNewKey(true);
    if (!m_columns.isEmpty())
        key->setColumnMappings(
            {std::make_shared<SQLiteForeignKeyColumnMapping>(m_columns.first()->name(), QStringLiteral(""))});
    ForeignKeys keys = m_foreignKeys;
    keys.append(key);
    m_foreignKeys = keys;
    return key;
}

// A position outside the list is ignored. The dependent lists are handled first and the column
// list last, because position and the predecessor lookup refer to the list as it was before the
// removal.
void SQLiteTable::removeColumnAtIndex(qsizetype position)
{
    if (position < 0 || position >= m_columns.size())
        return;
    const auto removed = m_columns.at(position);
    const QString name = removed->name();

    ForeignKeys keys;
    for (const auto& key : m_foreignKeys) {
        SQLiteTableForeignKey::Mappings mappings;
        for (const auto& mapping : key->columnMappings()) {
            // Letter case is ignored because a foreign key may spell the column differently from
            // its definition.
            if (mapping->localColumn().compare(name, Qt::CaseInsensitive) != 0)
                mappings.append(mapping);
        }
        if (mappings.size() != key->columnMappings().size())
            key->setColumnMappings(mappings);
        // A key over a and b that loses a stays as a key over b; one left without mappings is
        // dropped. The mappings are changed on the shared key object, so other holders of that key
        // see the change too.
        if (!mappings.isEmpty())
            keys.append(key);
    }
    m_foreignKeys = keys;

    Indexes indexes;
    for (const auto& index : m_indexes) {
        // Tells an index emptied by this removal, which is dropped, from one that had no columns
        // to begin with, such as a new index still being filled in, which stays.
        const bool hadColumns = index->numberOfColumns() > 0;
        // Runs from the end so that a deletion does not shift the positions still to be visited.
        for (qsizetype i = index->numberOfColumns() - 1; i >= 0; --i) {
            if (index->columnAtIndex(i)->name() == name)
                index->deleteColumnAtIndex(i);
        }
        if (!hadColumns || index->numberOfColumns() > 0)
            indexes.append(index);
    }
    m_indexes = indexes;

    Columns primaryKeys;
    for (const auto& column : m_primaryKeys) {
        if (column->name() != name)
            primaryKeys.append(column);
    }
    m_primaryKeys = primaryKeys;

    // With columns a and b and a generated column after b, removing b places it after a. Removing
    // the first column gives an empty predecessor, which means the generated column comes first.
    const QString predecessor = position > 0 ? m_columns.at(position - 1)->name() : QString();
    for (SQLiteGeneratedColumn& generated : m_generatedColumns) {
        if (generated.afterColumn.compare(name, Qt::CaseInsensitive) == 0)
            generated.afterColumn = predecessor;
    }

    Columns columns = m_columns;
    columns.removeAt(position);
    m_columns = columns;
}

// Primary keys and unique groups are not visited: in a copyTable() model they hold the same column
// objects as the column list, so setName reaches them as well.
void SQLiteTable::renameColumn(const QString& oldName, const QString& newName)
{
    for (const auto& column : m_columns) {
        if (column->name() == oldName)
            column->setName(newName);
    }
    for (const auto& index : m_indexes)
        index->renameColumn(oldName, newName);
    for (const auto& key : m_foreignKeys) {
        for (const auto& mapping : key->columnMappings()) {
            if (mapping->localColumn().compare(oldName, Qt::CaseInsensitive) == 0)
                mapping->setLocalColumn(newName);
        }
    }
    // The stored clauses name columns the way SQL does, in any letter case.
    const QString replacement = escapeTableNamed(newName);
    // The clauses are SQL text, so they receive the escaped name, whereas the model fields above
    // take the bare one. For a new name of unit price the clauses get it in double quotes.
    const auto renamed = [&](const QString& clause) {
        return SQLiteDefinitionText::replaceTableReferences(clause, 0, oldName, replacement);
    };
    for (const auto& column : m_columns) {
        if (!column->otherClauses().isEmpty())
            column->setOtherClauses(renamed(column->otherClauses()));
    }
    // A generated column holds both forms: its definition is SQL and gets the escaped name, while
    // afterColumn is compared with model names and must stay unquoted.
    for (SQLiteGeneratedColumn& generated : m_generatedColumns) {
        generated.definition = renamed(generated.definition);
        if (generated.afterColumn.compare(oldName, Qt::CaseInsensitive) == 0)
            generated.afterColumn = newName;
    }
    for (QString& check : m_checkConstraints)
        check = renamed(check);
}

// An index outside the list, -1 included, changes nothing; the trigger and foreign key versions
// below behave the same way.
void SQLiteTable::removeIndexAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_indexes.size())
        return;
    Indexes indexes = m_indexes;
    indexes.removeAt(index);
    m_indexes = indexes;
}

void SQLiteTable::removeTriggerAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_triggers.size())
        return;
    Triggers triggers = m_triggers;
    triggers.removeAt(index);
    m_triggers = triggers;
}

void SQLiteTable::removeForeignKeyAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_foreignKeys.size())
        return;
    ForeignKeys keys = m_foreignKeys;
    keys.removeAt(index);
    m_foreignKeys = keys;
}

void SQLiteTable::addTrigger(const std::shared_ptr<SQLiteTableTrigger>& trigger)
{
    Triggers triggers = m_triggers;
    triggers.append(trigger);
    m_triggers = triggers;
}

QStringList SQLiteTable::queriesForTriggers() const
{
    QStringList queries;
    for (const auto& trigger : m_triggers)
        queries.append(trigger->creationQuery());
    return queries;
}

// Cuts the head off the stored text: CREATE VIEW v1 AS SELECT a FROM t gives SELECT a FROM t. The
// view's current name is part of the pattern, so this must run while that name still matches the
// stored SQL.
std::optional<QString> SQLiteTable::origionalSQLViewStatement() const
{
    // The name is escaped so that characters such as a dot or a bracket match literally. The lazy
    // gaps around it let quotes or a schema prefix through, and the match ends at the first AS
    // with white space on both sides.
    const QString pattern =
        QStringLiteral("CREATE\\s+VIEW.*?%1.*?\\s+AS\\s+").arg(QRegularExpression::escape(m_name));
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        QBLog(
            QStringLiteral("sqlite3::parseAutoIncrement - Unable to run regex string: %1. Error: %2")
                .arg(pattern, expression.errorString()));
        SQLiteClient::reportError(QBError(QStringLiteral("morrow.sqlite.parseAutoIncrement"), 0,
                                          {{QBLocalizedDescriptionKey, expression.errorString()}}),
                                  {{QStringLiteral("regex"), pattern}});
        return std::nullopt;
    }
    QStringList heads;
    auto matches = expression.globalMatch(m_origionalSQL);
    while (matches.hasNext())
        heads.append(matches.next().captured(0));
    if (heads.isEmpty()) {
        QBLog(
            QStringLiteral("Failed to process view with regex: %1. View was: %2.").arg(pattern, m_origionalSQL));
        return std::nullopt;
    }
    // Two matching heads leave it open where the SELECT part begins, so nothing is returned.
    if (heads.size() > 1)
        return std::nullopt;
    QString statement = m_origionalSQL;
    // remove() deletes every occurrence of the given text, which is why exactly one head must have
    // been found before this point.
    statement.remove(heads.first());
    return statement.trimmed();
}

// Keeps column order and lists a repeated name once, at its first place. Names that differ only in
// letter case count as different.
QStringList SQLiteTable::columnNames() const
{
    QStringList names;
    QSet<QString> seen;
    for (const auto& column : m_columns) {
        if (!seen.contains(column->name())) {
            seen.insert(column->name());
            names.append(column->name());
        }
    }
    return names;
}

QString SQLiteTable::description() const
{
    QStringList columns;
    for (const auto& column : m_columns)
        columns.append(column->description());
    QStringList primaryKeys;
    for (const auto& column : m_primaryKeys)
        primaryKeys.append(column->description());
    const QString rows = m_rowCount.isValid() && !m_rowCount.isNull() ? m_rowCount.toString() : QStringLiteral("0");
    // Each line fills its own template before the parts are joined, so a percent sign in a table
    // or column name is not replaced by a later arg() call.
    return QStringLiteral("Table: %1\n").arg(m_name) +
           QStringLiteral("Row Count: %1 rows, Column Count: %2\n").arg(rows, QString::number(m_columns.size())) +
           QStringLiteral("Columns:\n(%1)\nPrimary Keys: (%2)\n")
               .arg(columns.join(QStringLiteral(",\n")), primaryKeys.join(QStringLiteral(",\n")));
}
