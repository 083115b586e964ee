/*
 * Builds the SQL text of table and view scripts and returns it without running it. The SELECT,
 * CREATE and DROP loaders keep their arguments and hand them with dbc() to a static builder; the
 * drop and create loaders call the same builders and join the two texts, while DROP COLUMN and the
 * row deletes are put together in loadQuery itself. The CREATE builders answer in three ways:
 * nothing after a failed read, an empty text when the server has no source, or the script. The
 * drop and create loaders pass the first two on unchanged, so that no DROP is made into half a
 * script.
 */
#include "scripts/OracleScriptTableQueryLoaders.h"

#include "scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

// The connection is moved into the base class, so the methods reach it through dbc(), and the
// parameter must not be used after the initializers. The same holds for the other constructors
// here.
OracleScriptSelectQueryLoader::OracleScriptSelectQueryLoader(const QStringList& tablePath,
                                                             std::shared_ptr<MorrowDBC> dbc, bool includeColumnNames,
                                                             quint64 limit)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetTablePath(tablePath)
    , m_includeColumnNames(includeColumnNames)
    , m_limit(limit)
{
}

OracleScriptSelectQueryLoader::~OracleScriptSelectQueryLoader() = default;

std::optional<QString> OracleScriptSelectQueryLoader::loadQuery(QBError* error)
{
    return scriptForTablePath(m_targetTablePath, dbc(), m_includeColumnNames, m_limit, error);
}

// With the path written as P, no column names and a limit of 100, the script is "SELECT * FROM P
// WHERE rownum <= 100;". With names ID and NAME and a limit of 0 it is "SELECT ID, NAME FROM P;",
// each name as the escaper writes it. The server is asked only when names are wanted, so only that
// case returns nothing.
std::optional<QString> OracleScriptSelectQueryLoader::scriptForTablePath(const QStringList& tablePath,
                                                                         const std::shared_ptr<MorrowDBC>& dbc,
                                                                         bool includeColumnNames, quint64 limit,
                                                                         QBError* error)
{
    const auto escaper = dbc->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    QString script;
    if (!includeColumnNames) {
        script = QStringLiteral("SELECT * FROM %1").arg(path);
    } else {
        QStringList names;
        // A local error, because the caller's pointer may be null and the outcome of the probe
        // must be known here in either case.
        QBError probeError;
        MorrowPoolRunOptions options;
        options.retryOnError = true;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // With retryOnError the block may run more than once, and names lives outside it.
                // Without the clear a second run could add to what the first one left, giving ID,
                // NAME, ID, NAME.
                names.clear();
                // The condition is never true, so the server describes the columns but sends no
                // rows, however large the table is.
                const auto rows = client->executeQuery(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(path), blockError);
                if (!rows)
                    return;
                // The loop reads to the end only so that an error met while fetching reaches
                // blockError; there are no values to keep.
                while (rows->next(blockError)) {
                }
                // Each name is escaped on its own, before joining, since the list goes into the
                // script as plain text and a name with a space or in mixed case would not be valid
                // there otherwise.
                for (const QString& name : rows->columnNames())
                    names.append(escaper->escapeObject(name));
            },
            QStringLiteral("OracleScriptSelectQueryLoader:scriptForTablePath:withDBC:includeColumnNames:limit:error:"),
            dbc, &probeError, options);
        // Tested before names is used: after a failed probe the list may be empty, and the script
        // would be a SELECT without columns.
        if (!probeError.isNull()) {
            QBSetError(error, probeError);
            return std::nullopt;
        }
        // One arg call with two values fills both markers in a single pass, so a column name that
        // itself contains "%2" is left alone. Two chained calls would put the path into it.
        script = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), path);
    }
    // 0 stands for no limit. Oracle numbers the rows as it picks them and the script has no ORDER
    // BY, so the limit gives some rows of the table, not the first ones in a particular order.
    if (limit != 0)
        script += QStringLiteral(" WHERE rownum <= %1").arg(limit);
    return script + u';';
}

OracleScriptCreateTableQueryLoader::OracleScriptCreateTableQueryLoader(const QStringList& tablePath,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(tablePath)
{
}

OracleScriptCreateTableQueryLoader::~OracleScriptCreateTableQueryLoader() = default;

std::optional<QString> OracleScriptCreateTableQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForTablePath(m_tablePath, dbc(), error);
}

std::optional<QString> OracleScriptCreateTableQueryLoader::creationQueryForTablePath(
    const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Schema and name go in as literal values, not through the escaper as in the DROP, because
    // here they are data to look up. value(0) yields an empty string for an empty path where an
    // index would be out of range.
    const std::optional<QString> source = OracleScriptSupport::readJoined(
        dbc, QStringLiteral("Table_ViewSourceByName"),
        {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(tablePath.value(0))},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(OracleScriptSupport::nameOf(tablePath))}},
        QStringLiteral("OracleScriptCreateTableQueryLoader:creationQueryForTablePath:dbc:error:"), 1, error);
    if (!source)
        return std::nullopt;
    // A source of nothing but white space counts as none. Returning a truly empty text lets
    // callers test with isEmpty alone.
    if (source->trimmed().isEmpty())
        return QString();
    // Trimmed after formatting, so that the ";" which the drop and create loader appends follows
    // the last character of the statement directly.
    return OracleScriptSupport::formatted(dbc, *source).trimmed();
}

OracleScriptDropTableQueryLoader::OracleScriptDropTableQueryLoader(const QStringList& tablePath,
                                                                   std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(tablePath)
{
}

OracleScriptDropTableQueryLoader::~OracleScriptDropTableQueryLoader() = default;

std::optional<QString> OracleScriptDropTableQueryLoader::loadQuery(QBError*)
{
    return dropQueryForTablePath(m_tablePath, dbc()).trimmed();
}

QString OracleScriptDropTableQueryLoader::dropQueryForTablePath(const QStringList& tablePath,
                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    // CASCADE CONSTRAINTS also removes the foreign keys of other tables that refer to this one;
    // without it Oracle refuses to drop a table that is still referenced. The text carries no ";",
    // unlike the DROP of a view, so whoever joins it with another statement must add one.
    return QStringLiteral("DROP TABLE %1 CASCADE CONSTRAINTS").arg(dbc->escaper()->escapeObjectPath(tablePath));
}

OracleScriptDropAndCreateTableQueryLoader::OracleScriptDropAndCreateTableQueryLoader(const QStringList& tablePath,
                                                                                     std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(tablePath)
{
}

OracleScriptDropAndCreateTableQueryLoader::~OracleScriptDropAndCreateTableQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateTableQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> create =
        OracleScriptCreateTableQueryLoader::creationQueryForTablePath(m_tablePath, dbc(), error);
    // The ";" is added only to a real script. Added to an empty text it would give ";", which no
    // longer looks like a missing source. The separator starts with ";" because the DROP TABLE
    // text does not end with one.
    return OracleScriptSupport::dropThenCreate(OracleScriptDropTableQueryLoader::dropQueryForTablePath(m_tablePath, dbc()),
                                               create && !create->isEmpty() ? std::optional<QString>(*create + u';') : create,
                                               QStringLiteral(";\r\n\r\n"));
}

OracleScriptCreateViewQueryLoader::OracleScriptCreateViewQueryLoader(const QStringList& path,
                                                                     std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_path(path)
{
}

OracleScriptCreateViewQueryLoader::~OracleScriptCreateViewQueryLoader() = default;

std::optional<QString> OracleScriptCreateViewQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForPath(m_path, dbc(), error);
}

std::optional<QString> OracleScriptCreateViewQueryLoader::creationQueryForPath(const QStringList& path,
                                                                               const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBError* error)
{
    const QString schema = path.value(0);
    const QString name = OracleScriptSupport::nameOf(path);
    const std::optional<QString> source = OracleScriptSupport::readJoined(
        dbc, QStringLiteral("View_ViewSourceByName"),
        {{QStringLiteral("VIEW_SCHEMA"), MorrowQueryTemplateValue::literal(schema)}, {QStringLiteral("VIEW_NAME"), MorrowQueryTemplateValue::literal(name)}},
        QStringLiteral("OracleScriptCreateViewQueryLoader:creationQueryForPath:dbc:error:"), 1, error);
    if (!source)
        return std::nullopt;
    // Has to come before the CREATE header is added further down, or a view without source would
    // become a header with no query after it.
    if (source->trimmed().isEmpty())
        return QString();
    const QString text = OracleScriptSupport::formatted(dbc, *source).trimmed();
    // Only a leading CREATE counts: a query may well name a column CREATED_VIEW.
    static const QRegularExpression createView(QStringLiteral("^CREATE\\b.*\\bVIEW\\b"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
    // The pattern is anchored at the start, which works because the text has been trimmed. Its dot
    // also matches line breaks, so CREATE on one line and OR REPLACE FORCE VIEW on the next is
    // still recognised and returned as it stands.
    if (createView.match(text).hasMatch())
        return text;
    // Takes its argument by value because replace changes the string in place. An embedded quote
    // is doubled, so A"B becomes "A""B", and the quotes keep the exact case of the name.
    const auto quoted = [](QString part) -> QString { return u'"' + part.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    // All three values go in with one arg call: a query with LIKE '%1' would otherwise risk having
    // its text taken for a marker. For schema HR and view V the result starts with CREATE OR
    // REPLACE VIEW "HR"."V" AS, and the query follows on the next line.
    return QStringLiteral("CREATE OR REPLACE VIEW %1.%2 AS\n%3").arg(quoted(schema), quoted(name), text);
}

QString OracleScriptCreateViewQueryLoader::dropQueryForPath(const QStringList& path,
                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    // Ends with ";" already, so callers that append a CREATE need only line breaks in between.
    return QStringLiteral("DROP VIEW %1;").arg(dbc->escaper()->escapeObjectPath(path));
}

OracleScriptDropViewQueryLoader::OracleScriptDropViewQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_path(path)
{
}

OracleScriptDropViewQueryLoader::~OracleScriptDropViewQueryLoader() = default;

std::optional<QString> OracleScriptDropViewQueryLoader::loadQuery(QBError*)
{
    return OracleScriptCreateViewQueryLoader::dropQueryForPath(m_path, dbc()).trimmed();
}

OracleScriptDropAndCreateViewQueryLoader::OracleScriptDropAndCreateViewQueryLoader(const QStringList& path,
                                                                                   std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(path)
{
}

OracleScriptDropAndCreateViewQueryLoader::~OracleScriptDropAndCreateViewQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateViewQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> create =
        OracleScriptCreateViewQueryLoader::creationQueryForPath(m_tablePath, dbc(), error);
    // The separator has no ";" here, as the DROP VIEW text brings its own; copying the one used
    // for tables would give ";;". The CREATE gets its ";" under the same condition as for tables.
    return OracleScriptSupport::dropThenCreate(OracleScriptCreateViewQueryLoader::dropQueryForPath(m_tablePath, dbc()),
                                               create && !create->isEmpty() ? std::optional<QString>(*create + u';') : create,
                                               QStringLiteral("\r\n\r\n"));
}

OracleScriptDropColumnInTableQueryLoader::OracleScriptDropColumnInTableQueryLoader(const QString& columnName,
                                                                                   const QStringList& tablePath,
                                                                                   std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetColumnName(columnName)
    , m_targetTablePath(tablePath)
{
}

OracleScriptDropColumnInTableQueryLoader::~OracleScriptDropColumnInTableQueryLoader() = default;

std::optional<QString> OracleScriptDropColumnInTableQueryLoader::loadQuery(QBError* error)
{
    const QString title = QStringLiteral("Table_DropColumn");
    // Asked first, so that a connection whose query set lacks this title gets an error that names
    // the query.
    if (!dbc()->queryLoader()->hasQueryByTitle(title)) {
        // An error needs a domain to count as one.
        QBSetError(error, QBError::withDescription(QStringLiteral("oracle.script"), 1001,
                                                   QStringLiteral("Could not find Table_DropColumn query")));
        return std::nullopt;
    }
    // The table is passed as an object path and the column as a single identifier, since both
    // stand as names in the statement, not as values to compare with.
    return MorrowNamedQuery::filledQuery(dbc(), title,
                                           {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath(m_targetTablePath)},
                                            {QStringLiteral("COLUMN_NAME"), MorrowQueryTemplateValue::identifier(m_targetColumnName)}},
                                           error);
}

OracleScriptDeleteDataFromTableQueryLoader::OracleScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath,
                                                                                       const QStringList& columns,
                                                                                       const QList<QVariantList>& data,
                                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_tablePath(tablePath)
    , m_columns(columns)
    , m_data(data)
{
}

OracleScriptDeleteDataFromTableQueryLoader::~OracleScriptDeleteDataFromTableQueryLoader() = default;

std::optional<QString> OracleScriptDeleteDataFromTableQueryLoader::loadQuery(QBError*)
{
    // Oracle stores '' as NULL: an empty text matches only with IS NULL.
    const auto isNull = [](const QVariant& value) {
        // Three forms count as NULL: an invalid variant, a QBNull and an empty QString. Comparing
        // with = to any of them is never true in Oracle, so the DELETE would leave the row in
        // place. The type test keeps the last case to real strings: a text of one space is not
        // empty and stays an ordinary value, and an empty byte array is not caught by it.
        return !value.isValid() || isQBNull(value) ||
               (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
    };
    // The statements are put on separate lines in one text, so a script for several rows comes
    // back as a single string.
    return MorrowDeleteRowsScript::statements(*dbc()->escaper(), m_tablePath, m_columns, m_data, isNull)
        .join(QStringLiteral("\r\n"));
}
