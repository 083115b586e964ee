#include "ScriptedCatalogue.h"

#include "ScriptedClient.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

namespace {

const QString kCatalogueSchema = QStringLiteral("public");
// A quoted or bare name, and a string literal, as the scripted dialect writes them.
const QString kCatalogueName = QStringLiteral(R"((?:"(?:[^"]|"")*"|[A-Za-z_][A-Za-z0-9_]*))");
const QString kCatalogueLiteral = QStringLiteral(R"('((?:[^']|'')*)')");

// Rows already read into memory, as a catalogue query answers them.
class ScriptedCatalogueCursor : public DatabaseResultSet {
public:
    ScriptedCatalogueCursor(QStringList columns, QList<QVariantList> rows, qint64 affectedRows = -1)
        : m_columns(std::move(columns)), m_rows(std::move(rows)), m_affectedRows(affectedRows)
    {
    }
    bool next(QBError* = nullptr) override { return ++m_index < m_rows.size(); }
    QStringList columnNames() override { return m_columns; }
    QVariantList columnTypes() override
    {
        QVariantList types;
        for (qsizetype index = 0; index < m_columns.size(); ++index)
            types.append(QStringLiteral("text"));
        return types;
    }
    qint64 numberOfAffectedRows() override { return m_affectedRows; }
    quint64 columnCount() override { return quint64(m_columns.size()); }
    QVariant objectForColumnIndex(quint64 index) override
    {
        if (m_index < 0 || m_index >= m_rows.size())
            return {};
        const QVariant value = m_rows.at(m_index).value(qsizetype(index));
        return value.isValid() ? value : QBNull();
    }
    QVariant objectForColumn(const QString& columnName) override
    {
        return objectForColumnIndex(quint64(m_columns.indexOf(columnName)));
    }
    std::optional<QString> stringForColumnIndex(quint64 index) override
    {
        const QVariant value = objectForColumnIndex(index);
        if (!value.isValid() || isQBNull(value))
            return std::nullopt;
        return value.toString();
    }
    std::optional<QString> stringForColumn(const QString& columnName) override
    {
        return stringForColumnIndex(quint64(m_columns.indexOf(columnName)));
    }
    std::optional<QString> trimmedStringForColumnIndex(quint64 index) override
    {
        const std::optional<QString> text = stringForColumnIndex(index);
        return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
    }
    QVariant numberForColumnIndex(quint64 index) override
    {
        const QVariant value = objectForColumnIndex(index);
        return QBVariant::isNumber(value) ? value : QVariant();
    }
    QVariant numberForColumn(const QString& columnName) override
    {
        return numberForColumnIndex(quint64(m_columns.indexOf(columnName)));
    }
    QVariant boolForColumnIndex(quint64 index) override
    {
        const QVariant value = numberForColumnIndex(index);
        return value.isValid() ? QVariant(QBVariant::compareNumbers(value, qint64(0)) != 0) : QVariant();
    }
    QVariant boolForColumn(const QString& columnName) override
    {
        return boolForColumnIndex(quint64(m_columns.indexOf(columnName)));
    }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qint64 m_affectedRows;
    qsizetype m_index = -1;
};

QString catalogueUnquoted(const QString& name)
{
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

QStringList cataloguePath(const QString& text)
{
    static const QRegularExpression part(kCatalogueName);
    QStringList path;
    for (auto match = part.globalMatch(text); match.hasNext();)
        path.append(catalogueUnquoted(match.next().captured(0)));
    return path;
}

// A literal of an UPDATE: a string, NULL or a number.
QVariant catalogueValue(const QString& literal)
{
    if (literal.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        return QBNull();
    if (literal.startsWith(u'\''))
        return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    bool integer = false;
    const qint64 number = literal.toLongLong(&integer);
    return integer ? QVariant(number) : QVariant(literal.toDouble());
}

// "name = literal" pairs joined by the separator; nothing when the text holds anything else.
std::optional<QList<QPair<QString, QVariant>>> catalogueAssignments(const QString& text, const QString& separator)
{
    static const QString value = QStringLiteral(R"(('(?:[^']|'')*'|NULL|-?\d+(?:\.\d+)?))");
    const QRegularExpression pair(QStringLiteral(R"(^\s*(%1)\s*=\s*%2\s*(?:%3|$))").arg(kCatalogueName, value, separator),
                                  QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QVariant>> pairs;
    QString rest = text;
    while (!rest.trimmed().isEmpty()) {
        const QRegularExpressionMatch match = pair.match(rest);
        if (!match.hasMatch())
            return std::nullopt;
        pairs.append({catalogueUnquoted(match.captured(1)), catalogueValue(match.captured(2))});
        rest = rest.mid(match.capturedEnd(0));
    }
    return pairs;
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
        if (!hasQueryByTitle(title)) {
            QBSetError(error, catalogueError(QStringLiteral("No query titled %1").arg(title)));
            return std::nullopt;
        }
        return ScriptedCatalogue::queries().value(title);
    }
};

} // namespace

ScriptedCatalogue::ScriptedCatalogue(QList<ScriptedCatalogueTable> tables) : m_tables(std::move(tables)) {}

std::shared_ptr<ScriptedCatalogue> ScriptedCatalogue::sample()
{
    const auto column = [](const char* name, const char* type, bool key = false) {
        return ScriptedCatalogueColumn{QString::fromLatin1(name), QString::fromLatin1(type), key};
    };
    const auto text = [](const char* value) { return QVariant(QString::fromUtf8(value)); };
    return std::make_shared<ScriptedCatalogue>(QList<ScriptedCatalogueTable>{
        {QStringLiteral("sales"), kCatalogueSchema, QStringLiteral("customers"),
         {column("id", "integer", true), column("name", "text"), column("country", "text")},
         {{qint64(1), text("Ada"), text("UK")}, {qint64(2), text("Grace"), text("US")}, {qint64(3), text("Linus"), text("FI")}}},
        {QStringLiteral("sales"), kCatalogueSchema, QStringLiteral("orders"),
         {column("id", "integer", true), column("customer_id", "integer"), column("total", "numeric")},
         {{qint64(10), qint64(1), 41.5}, {qint64(11), qint64(2), 1250.0}}},
        {QStringLiteral("sales"), QStringLiteral("archive"), QStringLiteral("orders_2019"),
         {column("id", "integer", true), column("total", "numeric")},
         {{qint64(1), 9.75}}},
        {QStringLiteral("stock"), kCatalogueSchema, QStringLiteral("items"),
         {column("sku", "text", true), column("count", "integer")},
         {{text("tea"), qint64(40)}}},
    });
}

const QHash<QString, QString>& ScriptedCatalogue::queries()
{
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
        {QStringLiteral("List_KeysInTable"),
         QStringLiteral("SELECT column_name FROM information_schema.key_column_usage WHERE table_catalog = "
                        "{DATABASE_NAME} AND table_schema = {SCHEMA_NAME} AND table_name = {TABLE_NAME}")},
    };
    return titles;
}

QStringList ScriptedCatalogue::databases() const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const ScriptedCatalogueTable& table : m_tables)
        names.append(table.database);
    names.removeDuplicates();
    names.sort();
    return names;
}

QStringList ScriptedCatalogue::schemas(const QString& database) const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const ScriptedCatalogueTable& table : m_tables) {
        if (table.database == database)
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
    for (const ScriptedCatalogueTable& table : m_tables) {
        if (table.database == database && table.schema == schema)
            names.append(table.name);
    }
    names.sort();
    return names;
}

const ScriptedCatalogueTable* ScriptedCatalogue::findTable(const QStringList& path, const QString& currentDatabase) const
{
    if (path.isEmpty() || path.size() > 3)
        return nullptr;
    const QString name = path.last();
    const QString schema = path.size() >= 2 ? path.at(path.size() - 2) : kCatalogueSchema;
    const QString database = path.size() == 3 ? path.first() : currentDatabase;
    for (const ScriptedCatalogueTable& table : m_tables) {
        if (table.database == database && table.schema == schema && table.name == name)
            return &table;
    }
    return nullptr;
}

std::optional<ScriptedCatalogueTable> ScriptedCatalogue::table(const QStringList& path, const QString& currentDatabase) const
{
    std::lock_guard lock(m_mutex);
    const ScriptedCatalogueTable* found = findTable(path, currentDatabase);
    return found ? std::optional(*found) : std::nullopt;
}

QStringList ScriptedCatalogue::updates() const
{
    std::lock_guard lock(m_mutex);
    return m_updates;
}

std::shared_ptr<DatabaseResultSet> ScriptedCatalogue::answer(const QString& sql, const QString& currentDatabase,
                                                             bool* handled, QBError* error)
{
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
        QString pattern = QRegularExpression::escape(query.value());
        static const QRegularExpression placeholder(QStringLiteral(R"(\\\{([A-Z_]+)\\\})"));
        QStringList placeholders;
        for (auto found = placeholder.globalMatch(pattern); found.hasNext();)
            placeholders.append(found.next().captured(1));
        pattern.replace(placeholder, kCatalogueLiteral);
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^%1$").arg(pattern),
                                                                 QRegularExpression::CaseInsensitiveOption)
                                                  .match(statement);
        if (!match.hasMatch())
            continue;
        QHash<QString, QString> values;
        for (qsizetype index = 0; index < placeholders.size(); ++index)
            values.insert(placeholders.at(index), match.captured(int(index) + 1).replace(QStringLiteral("''"), QStringLiteral("'")));
        const QString database = values.value(QStringLiteral("DATABASE_NAME"), currentDatabase);
        const QString schema = values.value(QStringLiteral("SCHEMA_NAME"), kCatalogueSchema);
        const QString title = query.key();
        if (title == u"DatabaseTree_ListDatabases")
            return std::make_shared<ScriptedCatalogueCursor>(QStringList{QStringLiteral("catalog_name")}, names(databases()));
        if (title == u"DatabaseTree_ListSchemas")
            return std::make_shared<ScriptedCatalogueCursor>(QStringList{QStringLiteral("schema_name")},
                                                             names(schemas(database)));
        if (title == u"DatabaseTree_ListTablesInSchema" || title == u"DatabaseTree_ListTables")
            return std::make_shared<ScriptedCatalogueCursor>(QStringList{QStringLiteral("table_name")},
                                                             names(tables(database, schema)));
        const std::optional<ScriptedCatalogueTable> found =
            table({database, schema, values.value(QStringLiteral("TABLE_NAME"))}, currentDatabase);
        QList<QVariantList> rows;
        for (const ScriptedCatalogueColumn& column : found ? found->columns : QList<ScriptedCatalogueColumn>()) {
            if (title == u"DatabaseTree_ColumnsInTable")
                rows.append({column.name, column.type, QStringLiteral("YES"), QString::number(column.key ? 1 : 0)});
            else if (column.key)
                rows.append({column.name});
        }
        const QStringList columns = title == u"DatabaseTree_ColumnsInTable"
            ? QStringList{QStringLiteral("column_name"), QStringLiteral("data_type"), QStringLiteral("is_nullable"),
                          QStringLiteral("is_key")}
            : QStringList{QStringLiteral("column_name")};
        return std::make_shared<ScriptedCatalogueCursor>(columns, rows);
    }

    static const QRegularExpression select(
        QStringLiteral(R"(^SELECT \* FROM (%1(?:\.%1){0,2})(?: LIMIT (\d+))?$)").arg(kCatalogueName),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = select.match(statement); match.hasMatch()) {
        const std::optional<ScriptedCatalogueTable> found = table(cataloguePath(match.captured(1)), currentDatabase);
        if (!found) {
            QBSetError(error, catalogueError(QStringLiteral("relation %1 does not exist").arg(match.captured(1))));
            return nullptr;
        }
        QStringList columns;
        for (const ScriptedCatalogueColumn& column : found->columns)
            columns.append(column.name);
        QList<QVariantList> rows = found->rows;
        if (!match.captured(2).isEmpty())
            rows = rows.mid(0, match.captured(2).toLongLong());
        return std::make_shared<ScriptedCatalogueCursor>(columns, rows);
    }
    if (statement.startsWith(QStringLiteral("UPDATE "), Qt::CaseInsensitive))
        return update(statement, currentDatabase, error);
    *handled = false;
    return nullptr;
}

std::shared_ptr<DatabaseResultSet> ScriptedCatalogue::update(const QString& sql, const QString& currentDatabase,
                                                             QBError* error)
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^UPDATE (%1(?:\.%1){0,2}) SET (.+) WHERE (.+)$)").arg(kCatalogueName),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = shape.match(sql);
    const auto assignments = match.hasMatch() ? catalogueAssignments(match.captured(2), QStringLiteral(",")) : std::nullopt;
    const auto conditions = match.hasMatch() ? catalogueAssignments(match.captured(3), QStringLiteral("AND\\s")) : std::nullopt;
    std::lock_guard lock(m_mutex);
    m_updates.append(sql);
    if (!assignments || !conditions) {
        QBSetError(error, catalogueError(QStringLiteral("syntax error in UPDATE")));
        return nullptr;
    }
    const ScriptedCatalogueTable* found = findTable(cataloguePath(match.captured(1)), currentDatabase);
    if (!found) {
        QBSetError(error, catalogueError(QStringLiteral("relation %1 does not exist").arg(match.captured(1))));
        return nullptr;
    }
    auto& table = const_cast<ScriptedCatalogueTable&>(*found);
    const auto columnIndex = [&](const QString& name) {
        for (qsizetype index = 0; index < table.columns.size(); ++index) {
            if (table.columns.at(index).name == name)
                return index;
        }
        return qsizetype(-1);
    };
    for (const auto& pair : *assignments + *conditions) {
        if (columnIndex(pair.first) < 0) {
            QBSetError(error, catalogueError(QStringLiteral("column \"%1\" does not exist").arg(pair.first)));
            return nullptr;
        }
    }
    qint64 changed = 0;
    for (QVariantList& row : table.rows) {
        const bool matches = std::all_of(conditions->cbegin(), conditions->cend(), [&](const auto& condition) {
            const QVariant cell = row.value(columnIndex(condition.first));
            return QBVariant::isNumber(cell) && QBVariant::isNumber(condition.second)
                ? QBVariant::compareNumbers(cell, condition.second) == 0
                : cell.toString() == condition.second.toString();
        });
        if (!matches)
            continue;
        for (const auto& assignment : *assignments)
            row[columnIndex(assignment.first)] = assignment.second;
        ++changed;
    }
    return std::make_shared<ScriptedCatalogueCursor>(QStringList(), QList<QVariantList>(), changed);
}

std::shared_ptr<QBSystemDatabaseQueryHelper> ScriptedDBC::queryLoader()
{
    return std::make_shared<ScriptedCatalogueQueries>();
}
