/*
 * Builds the scripts for Snowflake tables, views, columns and rows. Each loader keeps its names as
 * given and does its work in loadQuery, escaping through the connection it was made with. The DROP
 * and DELETE texts are put together locally, while DDL and column names come from the server
 * through the connection pool. The drop-and-create loaders reuse the table and view readers, so a
 * change to those readers shows up in the combined scripts as well. Failed DDL reads are reported
 * here, and the view readers also write them into the script as a comment.
 */
#include "Scripts/SnowflakeScriptQueryLoaders.h"

#include "Queries/SnowflakeScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

namespace {

// The first column of every row of the text, joined: GET_DDL's answer.
std::optional<QString> readDDL(const std::shared_ptr<MorrowDBC>& dbc, const QString& query, const QString& identifier,
                               bool retry, QBError* error)
{
    QString ddl;
    // The block fills ddl by reference, and its errors travel through blockError to the pool call,
    // which hands them to error.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // With retry on, the block may run more than once; without the clear, rows of a broken
            // first run would stay in front of the second answer.
            ddl.clear();
            const auto rows = SnowflakeScript::run(*client, query, blockError);
            // A null result skips the loop. Rows are joined with no separator and a NULL cell adds
            // nothing, so the rows ab, NULL and cd give abcd.
            while (rows && rows->next(blockError))
                ddl += rows->stringForColumnIndex(0).value_or(QString());
        },
        identifier, dbc, error, MorrowPoolRunOptions{.retryOnError = retry});
    // Failure is told by the error object alone, so callers have to pass one. An answer without
    // rows comes back as an empty string, not as nullopt.
    if (error && !error->isNull())
        return std::nullopt;
    return ddl;
}

QString ddlQuery(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    // The path is escaped twice: first as identifiers, then as a whole for use inside a string
    // literal, which GET_DDL expects. The pattern has no quotes round %2, so the literal escaper
    // has to supply them. kind goes in as it stands; the callers pass the fixed words table and
    // view.
    return QStringLiteral("SELECT GET_DDL('%1', %2)").arg(kind, escaper->escapeStringLiteral(escaper->escapeObjectPath(path)));
}

} // namespace

SnowflakeScriptCreateTableQueryLoader::SnowflakeScriptCreateTableQueryLoader(const QString& tableName,
                                                                             const QString& schema,
                                                                             std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_tableName(tableName), m_schema(schema)
{
}

// Static and given a full path, so that the drop-and-create loader can use it without making a
// second loader.
QString SnowflakeScriptCreateTableQueryLoader::creationQueryForTable(const QStringList& tablePath,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    const QString query = ddlQuery(QStringLiteral("table"), tablePath, dbc);
    QBError error;
    // Retry is on here, whereas the view reader below turns it off.
    const std::optional<QString> ddl =
        readDDL(dbc, query, QStringLiteral("SnowflakeScriptCreateTableQueryLoader:creationQueryForTable..."), true, &error);
    if (!ddl) {
        SnowflakeScript::reportFailure(QStringLiteral("snowflake.queryLoader.createTableQuery"), error, query);
        return QString(QLatin1String(""));
    }
    return *ddl;
}

std::optional<QString> SnowflakeScriptCreateTableQueryLoader::loadQuery(QBError*)
{
    // The path runs from schema to table. No error is handed back, because the failure has been
    // reported inside the call.
    return creationQueryForTable({m_schema, m_tableName}, dbc());
}

SnowflakeScriptDropTableQueryLoader::SnowflakeScriptDropTableQueryLoader(const QString& tableName, const QString& schema,
                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_tableName(tableName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropTableQueryLoader::loadQuery(QBError*)
{
    return QStringLiteral("DROP TABLE %1;").arg(dbc()->escaper()->escapeObjectPath({m_schema, m_tableName}));
}

SnowflakeScriptDropAndCreateTableQueryLoader::SnowflakeScriptDropAndCreateTableQueryLoader(const QString& tableName,
                                                                                           const QString& schema,
                                                                                           std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_tableName(tableName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropAndCreateTableQueryLoader::loadQuery(QBError*)
{
    // Built once for both halves, so the DROP and the DDL name the same table.
    const QStringList path{m_schema, m_tableName};
    return QStringLiteral("DROP TABLE %1;\r\n\r\n%2")
        .arg(dbc()->escaper()->escapeObjectPath(path), SnowflakeScriptCreateTableQueryLoader::creationQueryForTable(path, dbc()));
}

SnowflakeScriptAlterViewQueryLoader::SnowflakeScriptAlterViewQueryLoader(const QString& view, const QString& schema,
                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_view(view), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptAlterViewQueryLoader::loadQueryForDatabaseConnection(
    const std::shared_ptr<MorrowDBC>& dbc, const QString& view, const QString& schema, QBError* error)
{
    const QString query = ddlQuery(QStringLiteral("view"), {schema, view}, dbc);
    // Separate from the caller's error, so the failure can be reported and passed on from one
    // filled object.
    QBError loadError;
    const std::optional<QString> ddl = readDDL(
        dbc, query, QStringLiteral("SnowflakeScriptAlterViewQueryLoader:loadQueryForDatabaseConnection:..."), false, &loadError);
    if (!ddl) {
        SnowflakeScript::reportFailure(QStringLiteral("snowflake.queryLoader.alterView"), loadError, query);
        // The caller gets the error in addition to the report; alterQueryForView needs it for its
        // message.
        QBSetError(error, loadError);
    }
    return ddl;
}

QString SnowflakeScriptAlterViewQueryLoader::alterQueryForView(const QString& view, const QString& schema,
                                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    QBError error;
    const std::optional<QString> ddl = loadQueryForDatabaseConnection(dbc, view, schema, &error);
    // A DDL that was read is returned unchanged, even if it is empty; the comment below is for a
    // failed read.
    if (ddl)
        return *ddl;
    return QStringLiteral("/* Failed to load query for view %1. Error was:\r\n%2\r\n*/").arg(view, error.localizedDescription());
}

QString SnowflakeScriptAlterViewQueryLoader::creationQueryForView(const QString& view, const QString& schema,
                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    QString text = alterQueryForView(view, schema, dbc);
    // The match is case-sensitive, and text without the phrase passes through as it is.
    text.replace(QStringLiteral("ALTER VIEW"), QStringLiteral("CREATE VIEW"));
    return text;
}

std::optional<QString> SnowflakeScriptAlterViewQueryLoader::loadQuery(QBError*)
{
    // The result holds a value in both cases: the DDL or the comment about the failure.
    return alterQueryForView(m_view, m_schema, dbc());
}

SnowflakeScriptCreateViewQueryLoader::SnowflakeScriptCreateViewQueryLoader(const QString& viewName, const QString& schema,
                                                                           std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_viewName(viewName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptCreateViewQueryLoader::loadQuery(QBError*)
{
    // The arguments are view, then schema, unlike the schema-first order of an object path.
    return SnowflakeScriptAlterViewQueryLoader::creationQueryForView(m_viewName, m_schema, dbc());
}

SnowflakeScriptDropViewQueryLoader::SnowflakeScriptDropViewQueryLoader(const QString& viewName, const QString& schema,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_viewName(viewName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropViewQueryLoader::loadQuery(QBError*)
{
    return QStringLiteral("DROP VIEW %1;").arg(dbc()->escaper()->escapeObjectPath({m_schema, m_viewName}));
}

SnowflakeScriptDropAndCreateViewQueryLoader::SnowflakeScriptDropAndCreateViewQueryLoader(const QString& viewName,
                                                                                         const QString& schema,
                                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_viewName(viewName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropAndCreateViewQueryLoader::loadQuery(QBError*)
{
    // One arg call fills both places at once, so a %2 inside the path stays literal. The DDL is
    // read while this text is built, before a user can run the DROP.
    return QStringLiteral("DROP VIEW %1;\r\n\r\n%2")
        .arg(dbc()->escaper()->escapeObjectPath({m_schema, m_viewName}),
             SnowflakeScriptAlterViewQueryLoader::creationQueryForView(m_viewName, m_schema, dbc()));
}

SnowflakeScriptDropColumnInTableQueryLoader::SnowflakeScriptDropColumnInTableQueryLoader(const QString& columnName,
                                                                                         const QString& tableName,
                                                                                         const QString& schema,
                                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_columnName(columnName), m_tableName(tableName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropColumnInTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    // escapeObjectPath joins schema and table into a qualified name; the column must stay
    // unqualified, hence escapeObject.
    return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;")
        .arg(escaper->escapeObjectPath({m_schema, m_tableName}), escaper->escapeObject(m_columnName));
}

SnowflakeScriptSelectQueryLoader::SnowflakeScriptSelectQueryLoader(const QStringList& tablePath,
                                                                   std::shared_ptr<MorrowDBC> dbc,
                                                                   bool includeColumnNames, quint64 limit)
    : MorrowQueryLoader(std::move(dbc)), m_tablePath(tablePath), m_includeColumnNames(includeColumnNames), m_limit(limit)
{
}

// Starts from a SELECT * script and swaps in an explicit column list if names are wanted and
// found. Just the first case needs no query. A limit of 100 without names gives SELECT * FROM path
// LIMIT 100; with the path escaped.
std::optional<QString> SnowflakeScriptSelectQueryLoader::scriptForTablePath(const QStringList& tablePath,
                                                                            const std::shared_ptr<MorrowDBC>& dbc,
                                                                            bool includeColumnNames, quint64 limit,
                                                                            QBError* error)
{
    const auto escaper = dbc->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    QString script = QStringLiteral("SELECT * FROM %1").arg(path);
    if (includeColumnNames) {
        QStringList names;
        // A local error, because the test after the run needs an object even when the caller
        // passes a null pointer.
        QBError runError;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The condition 1=2 is false for every row, so the server answers the column
                // layout without any table data.
                const auto rows = SnowflakeScript::run(*client, QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(path), blockError);
                // The empty loop reads the result to its end, so an error raised while fetching
                // reaches blockError.
                while (rows && rows->next(blockError)) {
                }
                // Assigned rather than appended, so a repeated run replaces the names instead of
                // doubling them.
                names = rows ? rows->columnNames() : QStringList();
            },
            QStringLiteral("SnowflakeScriptSelectQueryLoader:scriptForTablePath"), dbc, &runError,
            MorrowPoolRunOptions{.retryOnError = true});
        // A failed lookup ends the script with nullopt and does not fall back to SELECT *.
        if (!runError.isNull()) {
            QBSetError(error, runError);
            return std::nullopt;
        }
        QStringList escaped;
        for (const QString& name : std::as_const(names))
            escaped.append(escaper->escapeObject(name));
        // With no column names the SELECT * text from above stays, since an empty select list
        // would not be valid SQL.
        if (!escaped.isEmpty())
            script = QStringLiteral("SELECT %1 FROM %2").arg(escaped.join(QStringLiteral(", ")), path);
    }
    // Zero stands for no limit, so LIMIT 0 cannot be asked for.
    if (limit != 0)
        script += QStringLiteral(" LIMIT %1").arg(limit);
    return script + u';';
}

std::optional<QString> SnowflakeScriptSelectQueryLoader::loadQuery(QBError* error)
{
    return scriptForTablePath(m_tablePath, dbc(), m_includeColumnNames, m_limit, error);
}

SnowflakeScriptDeleteDataFromTableQueryLoader::SnowflakeScriptDeleteDataFromTableQueryLoader(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_tablePath(tablePath), m_columns(columns), m_data(data)
{
}

// Chooses between a single statement for one key column and one statement per row for composite
// keys, as an IN list of single values cannot match several columns together.
std::optional<QString> SnowflakeScriptDeleteDataFromTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    const QString path = escaper->escapeObjectPath(m_tablePath);
    // Covers a QBNull as well as an invalid QVariant, which value() gives for a position the row
    // does not have.
    const auto isNull = [](const QVariant& value) { return !value.isValid() || isQBNull(value); };
    if (m_columns.size() == 1) {
        QStringList values;
        bool nullKey = false;
        // Nulls are noted in a flag and kept out of the list; several null keys still lead to one
        // IS NULL term. Repeated values stay in the list, which does not change what IN matches.
        for (const QVariantList& row : m_data) {
            const QVariant value = row.value(0);
            if (isNull(value))
                nullKey = true;
            else
                values.append(escaper->escapeColumnValue(value));
        }
        const QString column = escaper->escapeObject(m_columns.first());
        QStringList terms;
        if (!values.isEmpty())
            terms.append(QStringLiteral("%1 IN (%2)").arg(column, values.join(u',')));
        // NULL is in no IN list.
        if (nullKey)
            terms.append(QStringLiteral("%1 IS NULL").arg(column));
        // Reached when m_data is empty: there is no condition to write, so no DELETE is written
        // either.
        if (terms.isEmpty())
            return QString();
        // For keys 7 and null the condition is the IN term with 7, then OR, then the IS NULL term.
        return QStringLiteral("DELETE FROM %1 WHERE %2;").arg(path, terms.join(QStringLiteral(" OR ")));
    }
    QStringList statements;
    for (const QVariantList& row : m_data) {
        QStringList pairs;
        for (qsizetype index = 0; index < m_columns.size(); ++index) {
            const QString column = escaper->escapeObject(m_columns.at(index));
            const QVariant value = row.value(index);
            // An equals sign with NULL would match no row, so null parts are written as IS NULL. A
            // row holding 5 and null for columns a and b gives a = 5 AND b IS NULL, apart from
            // escaping.
            pairs.append(isNull(value) ? QStringLiteral("%1 IS NULL").arg(column)
                                       : QStringLiteral("%1 = %2").arg(column, escaper->escapeColumnValue(value)));
        }
        statements.append(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(path, pairs.join(QStringLiteral(" AND "))));
    }
    // Statements follow the order of m_data, and identical rows give identical statements.
    return statements.join(QStringLiteral("\r\n"));
}
