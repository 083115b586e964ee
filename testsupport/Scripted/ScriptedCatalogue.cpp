/*
 * Answers SQL text from tables held in memory by matching it against regular expressions. answer
 * tidies a statement and tries the catalogue query templates, then a plain SELECT * FROM, then
 * hands UPDATE and DELETE to change; other statements are given back as not handled. The query
 * loader hands out the same templates, so a query filled in from one is recognised here by its own
 * text. Tables and recorded changes share one mutex that is not recursive: findTable relies on its
 * caller to hold it, and answer holds none while it calls the methods that lock.
 */
#include "ScriptedCatalogue.h"

#include "ScriptedClient.h"

#include <MorrowCore/Client/MorrowMemoryResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

namespace {

// The schema of a path that names none, and what current_schema() stands for in the catalogue
// queries.
const QString kCatalogueSchema = QStringLiteral("public");
// A quoted or bare name, and a string literal, as the scripted dialect writes them.
const QString kCatalogueName = QStringLiteral(R"((?:"(?:[^"]|"")*"|[A-Za-z_][A-Za-z0-9_]*))");
// The one capturing group is the text between the quotes. answer counts on exactly one group per
// placeholder, so a further group here must be non-capturing.
const QString kCatalogueLiteral = QStringLiteral(R"('((?:[^']|'')*)')");

QString catalogueUnquoted(const QString& name)
{
    // The length check keeps a lone quote character from counting as both ends. A doubled quote
    // inside stands for one: "a""b" gives a"b.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

QStringList cataloguePath(const QString& text)
{
    // Whatever lies between two names is skipped, and a dot inside quotes belongs to its name, so
    // sales."my.table" gives sales and my.table. The callers pass text that a statement pattern
    // has already accepted as a path.
    static const QRegularExpression part(kCatalogueName);
    QStringList path;
    for (auto match = part.globalMatch(text); match.hasNext();)
        path.append(catalogueUnquoted(match.next().captured(0)));
    return path;
}

// A literal of an UPDATE or DELETE: a string, NULL or a number, kept exact.
QVariant catalogueValue(const QString& literal)
{
    if (literal.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        return QBNull();
    if (literal.startsWith(u'\''))
        return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    // When numberFromText finds no number, the literal's own text is the value.
    return QBVariant::numberFromText(literal).value_or(QVariant(literal));
}

// "name = literal" pairs joined by the separator; nothing when the text holds anything else.
std::optional<QList<QPair<QString, QVariant>>> catalogueAssignments(const QString& text, const QString& separator)
{
    // This has one capturing group, and the name pattern and the separators have none, which keeps
    // the name in capture 1 and the literal in capture 2.
    static const QString value = QStringLiteral(R"(('(?:[^']|'')*'|NULL|-?\d+(?:\.\d+)?))");
    const QRegularExpression pair(QStringLiteral(R"(^\s*(%1)\s*=\s*%2\s*(?:%3|$))").arg(kCatalogueName, value, separator),
                                  QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QVariant>> pairs;
    QString rest = text;
    // Takes one pair off the front each round: for a = 1, b = 'x,y' the first match ends after the
    // first comma, and the comma inside the literal separates nothing. A match consumes at least a
    // name, an equals sign and a literal, so the loop ends. Blank text gives an empty list, not
    // nullopt.
    while (!rest.trimmed().isEmpty()) {
        const QRegularExpressionMatch match = pair.match(rest);
        if (!match.hasMatch())
            return std::nullopt;
        pairs.append({catalogueUnquoted(match.captured(1)), catalogueValue(match.captured(2))});
        rest = rest.mid(match.capturedEnd(0));
    }
    return pairs;
}

// A table that names no database stands in every one.
bool catalogueTableIn(const ScriptedTable& table, const QString& database)
{
    return table.database.isEmpty() || table.database == database;
}

QBError catalogueError(const QString& description)
{
    return scriptedError(description);
}

// The scripted details' catalogue queries.
class ScriptedCatalogueQueries : public QBSystemDatabaseQueryHelper {
public:
    ScriptedCatalogueQueries() : QBSystemDatabaseQueryHelper(nullptr) {}
    bool hasQueryByTitle(const QString& title) const override { return ScriptedCatalogue::queries().contains(title); }
    std::optional<QString> queryByTitle(const QString& title, QBError* error = nullptr) const override
    {
        // value() below would give an empty string for an unknown title, so the title is checked
        // first.
        if (!hasQueryByTitle(title)) {
            QBSetError(error, catalogueError(QStringLiteral("No query titled %1").arg(title)));
            return std::nullopt;
        }
        return ScriptedCatalogue::queries().value(title);
    }
};

} // namespace

ScriptedCatalogue::ScriptedCatalogue(QList<ScriptedTable> tables) : m_tables(std::move(tables)) {}

std::shared_ptr<ScriptedCatalogue> ScriptedCatalogue::sample()
{
    const auto text = [](const char* value) { return QVariant(QString::fromUtf8(value)); };
    const auto table = [](const char* database, const QString& schema, const char* name, QStringList columns,
                          QStringList types, QList<QVariantList> rows) {
        ScriptedTable made{std::move(columns), std::move(types), {}, std::move(rows)};
        // Read from made, since the columns parameter has been moved from by now. The first column
        // is the key of each sample table.
        made.primaryKey = {made.columns.value(0)};
        made.database = QString::fromLatin1(database);
        made.schema = schema;
        made.name = QString::fromLatin1(name);
        return made;
    };
    return std::make_shared<ScriptedCatalogue>(QList<ScriptedTable>{
        table("sales", kCatalogueSchema, "customers", {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("country")},
              {QStringLiteral("integer"), QStringLiteral("text"), QStringLiteral("text")},
              {{qint64(1), text("Ada"), text("UK")}, {qint64(2), text("Grace"), text("US")}, {qint64(3), text("Linus"), text("FI")}}),
        table("sales", kCatalogueSchema, "orders", {QStringLiteral("id"), QStringLiteral("customer_id"), QStringLiteral("total")},
              {QStringLiteral("integer"), QStringLiteral("integer"), QStringLiteral("numeric")},
              {{qint64(10), qint64(1), 41.5}, {qint64(11), qint64(2), 1250.0}}),
        table("sales", QStringLiteral("archive"), "orders_2019", {QStringLiteral("id"), QStringLiteral("total")},
              {QStringLiteral("integer"), QStringLiteral("numeric")}, {{qint64(1), 9.75}}),
        table("stock", kCatalogueSchema, "items", {QStringLiteral("sku"), QStringLiteral("count")},
              {QStringLiteral("text"), QStringLiteral("integer")}, {{text("tea"), qint64(40)}}),
    });
}

const QHash<QString, QString>& ScriptedCatalogue::queries()
{
    // One set of texts serves both the loader and answer, so an edit here reaches both sides at
    // once. A new title also needs a branch in answer: without one it falls through to the code
    // that lists a table's columns.
    static const QHash<QString, QString> titles{
        {QStringLiteral("DatabaseTree_ListDatabases"),
         QStringLiteral("SELECT catalog_name FROM information_schema.schemata GROUP BY catalog_name ORDER BY catalog_name")},
        {QStringLiteral("DatabaseTree_ListSchemas"),
         QStringLiteral("SELECT schema_name FROM information_schema.schemata WHERE catalog_name = {DATABASE_NAME} "
                        "ORDER BY schema_name")},
        {QStringLiteral("DatabaseTree_ListTablesInSchema"),
         QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_catalog = {DATABASE_NAME} "
                        "AND table_schema = {SCHEMA_NAME} ORDER BY table_name")},
        {QStringLiteral("DatabaseTree_ListTables"),
         QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_catalog = current_database() "
                        "AND table_schema = current_schema() ORDER BY table_name")},
        {QStringLiteral("DatabaseTree_ColumnsInTable"),
         QStringLiteral("SELECT column_name, data_type, is_nullable, is_key FROM information_schema.columns "
                        "WHERE table_catalog = current_database() AND table_schema = current_schema() "
                        "AND table_name = {TABLE_NAME} ORDER BY ordinal_position")},
        {QStringLiteral("DatabaseTree_ColumnsInSchemaTable"),
         QStringLiteral("SELECT column_name, data_type, is_nullable, is_key FROM information_schema.columns "
                        "WHERE table_catalog = current_database() AND table_schema = {SCHEMA_NAME} "
                        "AND table_name = {TABLE_NAME} ORDER BY ordinal_position")},
        {QStringLiteral("DatabaseTree_SelectFromTable"), QStringLiteral("SELECT * FROM {TABLE_PATH} LIMIT {ROW_LIMIT}")},
        {QStringLiteral("List_KeysInTable"),
         QStringLiteral("SELECT column_name FROM information_schema.key_column_usage WHERE table_catalog = "
                        "{DATABASE_NAME} AND table_schema = {SCHEMA_NAME} AND table_name = {TABLE_NAME}")},
    };
    return titles;
}

void ScriptedCatalogue::addTable(ScriptedTable table)
{
    std::lock_guard lock(m_mutex);
    // Duplicates are not refused. findTable takes the first match, so a second table of the same
    // database, schema and name is listed but stays hidden behind the first.
    m_tables.append(std::move(table));
}

QStringList ScriptedCatalogue::databases() const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const ScriptedTable& table : m_tables) {
        // A table with no database stands in every one, but adds no name of its own to this list.
        if (!table.database.isEmpty())
            names.append(table.database);
    }
    names.removeDuplicates();
    names.sort();
    return names;
}

QStringList ScriptedCatalogue::schemas(const QString& database) const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const ScriptedTable& table : m_tables) {
        // Tables with no database count too, so even a database name that no table carries can
        // have schemas.
        if (catalogueTableIn(table, database))
            names.append(table.schema);
    }
    names.removeDuplicates();
    names.sort();
    return names;
}

QStringList ScriptedCatalogue::tables(const QString& database, const QString& schema) const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const ScriptedTable& table : m_tables) {
        if (catalogueTableIn(table, database) && table.schema == schema)
            names.append(table.name);
    }
    names.sort();
    return names;
}

// The caller holds m_mutex and uses the pointer only while it does, since addTable may move the
// tables in memory. The lock must not be taken again here.
ScriptedTable* ScriptedCatalogue::findTable(const QStringList& path, const QString& currentDatabase)
{
    if (path.isEmpty() || path.size() > 3)
        return nullptr;
    const QString name = path.last();
    // The path is read from its end. With sales current, orders means sales.public.orders and
    // archive.orders_2019 means sales.archive.orders_2019; a path of three names its own database
    // and ignores the current one.
    const QString schema = path.size() >= 2 ? path.at(path.size() - 2) : kCatalogueSchema;
    const QString database = path.size() == 3 ? path.first() : currentDatabase;
    for (ScriptedTable& table : m_tables) {
        if (catalogueTableIn(table, database) && table.schema == schema && table.name == name)
            return &table;
    }
    return nullptr;
}

const ScriptedTable* ScriptedCatalogue::findTable(const QStringList& path, const QString& currentDatabase) const
{
    // The lookup writes to no table, so casting const away changes nothing a caller could see.
    return const_cast<ScriptedCatalogue*>(this)->findTable(path, currentDatabase);
}

std::optional<ScriptedTable> ScriptedCatalogue::table(const QStringList& path, const QString& currentDatabase) const
{
    std::lock_guard lock(m_mutex);
    const ScriptedTable* found = findTable(path, currentDatabase);
    // A copy, so the caller can read it after the lock is released while another client changes
    // the rows.
    return found ? std::optional(*found) : std::nullopt;
}

QStringList ScriptedCatalogue::updates() const
{
    std::lock_guard lock(m_mutex);
    return m_updates;
}

// Takes no lock itself: databases, schemas, tables, table and change each take m_mutex, and would
// block on one held here. *handled is set early, so that each return before the last counts as an
// answer, errors included.
std::shared_ptr<DatabaseResultSet> ScriptedCatalogue::answer(const QString& sql, const QString& currentDatabase,
                                                             bool* handled, QBError* error)
{
    // Line breaks and runs of spaces become single spaces, which the patterns below are written
    // for.
    QString statement = sql.simplified();
    while (statement.endsWith(u';'))
        statement.chop(1);
    *handled = true;
    const auto names = [](const QStringList& list) {
        QList<QVariantList> rows;
        for (const QString& name : list)
            rows.append({name});
        return rows;
    };
    // The catalogue queries: each template read as a pattern whose placeholders take a literal.
    for (auto query = queries().cbegin(); query != queries().cend(); ++query) {
        // escape turns {TABLE_NAME} into \{TABLE_NAME\}, which is why the placeholder expression
        // looks for backslashes before the braces.
        QString pattern = QRegularExpression::escape(query.value());
        static const QRegularExpression placeholder(QStringLiteral(R"(\\\{([A-Z_]+)\\\})"));
        // The names are gathered before replace removes them, in the order they stand, so the name
        // at index 0 belongs to capture 1, the next to capture 2.
        QStringList placeholders;
        for (auto found = placeholder.globalMatch(pattern); found.hasNext();)
            placeholders.append(found.next().captured(1));
        pattern.replace(placeholder, kCatalogueLiteral);
        // The anchors make a statement match a whole template, so the hash's iteration order does
        // not matter. Placeholders accept only single-quoted literals, so SELECT * FROM customers
        // LIMIT 5 does not match its template and is left to the select pattern below.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^%1$").arg(pattern),
                                                                 QRegularExpression::CaseInsensitiveOption)
                                                  .match(statement);
        if (!match.hasMatch())
            continue;
        QHash<QString, QString> values;
        for (qsizetype index = 0; index < placeholders.size(); ++index)
            values.insert(placeholders.at(index), match.captured(int(index) + 1).replace(QStringLiteral("''"), QStringLiteral("'")));
        // Templates written with current_database() or current_schema() have no placeholder for
        // it; the caller's database and public stand in.
        const QString database = values.value(QStringLiteral("DATABASE_NAME"), currentDatabase);
        const QString schema = values.value(QStringLiteral("SCHEMA_NAME"), kCatalogueSchema);
        const QString title = query.key();
        if (title == u"DatabaseTree_ListDatabases")
            return std::make_shared<MorrowMemoryResultSet>(QStringList{QStringLiteral("catalog_name")}, names(databases()));
        if (title == u"DatabaseTree_ListSchemas")
            return std::make_shared<MorrowMemoryResultSet>(QStringList{QStringLiteral("schema_name")}, names(schemas(database)));
        if (title == u"DatabaseTree_ListTablesInSchema" || title == u"DatabaseTree_ListTables")
            return std::make_shared<MorrowMemoryResultSet>(QStringList{QStringLiteral("table_name")},
                                                           names(tables(database, schema)));
        // The path has all three parts, so the current database passed along plays no role. An
        // unknown table is no error here: the loop does not run, and the cursor has column names
        // but no rows.
        const std::optional<ScriptedTable> found =
            table({database, schema, values.value(QStringLiteral("TABLE_NAME"))}, currentDatabase);
        QList<QVariantList> rows;
        for (qsizetype index = 0; found && index < found->columns.size(); ++index) {
            const QString& column = found->columns.at(index);
            const bool key = found->primaryKey.contains(column);
            // The column queries give a row per column, with is_key 1 or 0; the key query gives a
            // row only for a key column. For the sample's customers that is three rows against
            // one, id.
            if (title != u"List_KeysInTable")
                rows.append({column, found->types.value(index), QStringLiteral("YES"), QString::number(key ? 1 : 0)});
            else if (key)
                rows.append({column});
        }
        // Must name as many columns as the rows above have cells: four for the column queries, one
        // for the keys.
        const QStringList columns = title != u"List_KeysInTable"
            ? QStringList{QStringLiteral("column_name"), QStringLiteral("data_type"), QStringLiteral("is_nullable"),
                          QStringLiteral("is_key")}
            : QStringList{QStringLiteral("column_name")};
        return std::make_shared<MorrowMemoryResultSet>(columns, rows);
    }

    // Capture 1 is the whole path of one to three names, capture 2 the limit. A SELECT with a
    // column list or a WHERE does not match and ends as not handled.
    static const QRegularExpression select(
        QStringLiteral(R"(^SELECT \* FROM (%1(?:\.%1){0,2})(?: LIMIT (\d+))?$)").arg(kCatalogueName),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = select.match(statement); match.hasMatch()) {
        const std::optional<ScriptedTable> found = table(cataloguePath(match.captured(1)), currentDatabase);
        if (!found) {
            QBSetError(error, catalogueError(QStringLiteral("relation %1 does not exist").arg(match.captured(1))));
            return nullptr;
        }
        // -1 marks a statement without LIMIT, which keeps it apart from LIMIT 0.
        return found->cursor(match.captured(2).isEmpty() ? -1 : match.captured(2).toLongLong());
    }
    // The opening words alone decide, so a malformed UPDATE or DELETE FROM is still answered here,
    // with a syntax error, and does not go on to the script language.
    if (statement.startsWith(QStringLiteral("UPDATE "), Qt::CaseInsensitive)
        || statement.startsWith(QStringLiteral("DELETE FROM "), Qt::CaseInsensitive))
        return change(statement, currentDatabase, error);
    *handled = false;
    return nullptr;
}

std::shared_ptr<DatabaseResultSet> ScriptedCatalogue::change(const QString& sql, const QString& currentDatabase,
                                                             QBError* error)
{
    // Both shapes demand a WHERE, so a statement without one is a syntax error and changes no row.
    // Capture 1 is the table; UPDATE has its assignments in 2 and conditions in 3, DELETE its
    // conditions in 2.
    static const QRegularExpression updateShape(
        QStringLiteral(R"(^UPDATE (%1(?:\.%1){0,2}) SET (.+) WHERE (.+)$)").arg(kCatalogueName),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression deleteShape(
        QStringLiteral(R"(^DELETE FROM (%1(?:\.%1){0,2}) WHERE (.+)$)").arg(kCatalogueName),
        QRegularExpression::CaseInsensitiveOption);
    const bool isDelete = sql.startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive);
    const QRegularExpressionMatch match = (isDelete ? deleteShape : updateShape).match(sql);
    // Unset means the parse failed. A DELETE has nothing to assign and gets an empty list, which
    // passes the check below.
    const auto assignments = !match.hasMatch() ? std::nullopt
        : isDelete                             ? std::optional(QList<QPair<QString, QVariant>>())
                                               : catalogueAssignments(match.captured(2), QStringLiteral(","));
    const auto conditions = match.hasMatch()
        ? catalogueAssignments(match.captured(isDelete ? 2 : 3), QStringLiteral("AND\\s"))
        : std::nullopt;
    // Held to the end, since found points into m_tables. The statement is recorded before it is
    // judged, so updates also lists the ones that fail, in the tidied form answer passes on.
    std::lock_guard lock(m_mutex);
    m_updates.append(sql);
    if (!assignments || !conditions) {
        QBSetError(error, catalogueError(isDelete ? QStringLiteral("syntax error in DELETE") : QStringLiteral("syntax error in UPDATE")));
        return nullptr;
    }
    ScriptedTable* found = findTable(cataloguePath(match.captured(1)), currentDatabase);
    if (!found) {
        QBSetError(error, catalogueError(QStringLiteral("relation %1 does not exist").arg(match.captured(1))));
        return nullptr;
    }
    // Every column is checked before a row is touched, so an error leaves the table as it was, and
    // the indexOf calls below find their column.
    for (const auto& pair : *assignments + *conditions) {
        if (!found->columns.contains(pair.first)) {
            QBSetError(error, catalogueError(QStringLiteral("column \"%1\" does not exist").arg(pair.first)));
            return nullptr;
        }
    }
    qint64 changed = 0;
    // No increment in the header: erase already returns the next row, and stepping on after it
    // would skip one.
    for (auto row = found->rows.begin(); row != found->rows.end();) {
        // All conditions must hold. Two numbers compare by value, so the cell 1250.0 meets total =
        // 1250; otherwise the texts must be equal, case included.
        const bool matches = std::all_of(conditions->cbegin(), conditions->cend(), [&](const auto& condition) {
            const QVariant cell = row->value(found->columns.indexOf(condition.first));
            return QBVariant::isNumber(cell) && QBVariant::isNumber(condition.second)
                ? QBVariant::compareNumbers(cell, condition.second) == 0
                : cell.toString() == condition.second.toString();
        });
        if (!matches) {
            ++row;
            continue;
        }
        // Counts matched rows, even where the new value equals the old. On the sample, UPDATE
        // customers SET country = 'DE' WHERE id = 2 rewrites Grace's row and counts 1.
        ++changed;
        if (isDelete) {
            row = found->rows.erase(row);
            continue;
        }
        for (const auto& assignment : *assignments)
            (*row)[found->columns.indexOf(assignment.first)] = assignment.second;
        ++row;
    }
    // Carries the count and no rows. Matching nothing is a success with 0, unlike the null cursors
    // returned for errors above.
    auto result = std::make_shared<QBDatabaseResultSet>();
    result->setNumberOfRowsAffected(changed);
    result->setFinished(true);
    return std::make_shared<MorrowMemoryResultSet>(result);
}

// Defined beside ScriptedCatalogueQueries, whose unnamed namespace hides it from other sources.
std::shared_ptr<QBSystemDatabaseQueryHelper> ScriptedDBC::queryLoader()
{
    return std::make_shared<ScriptedCatalogueQueries>();
}
