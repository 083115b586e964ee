#include "Scripts/PostgresScriptObjectQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>

using PostgresScript::Values;
using Value = MorrowQueryTemplateValue;

namespace {

const QString objectScriptMaterializedNote = QStringLiteral(
    "-- The structure of a materialized view cannot directly be modified, so we must first drop\r\n"
    "-- the existing view, then create a new one.\r\n");

QString objectScriptSchemaAndName(const PostgresDetailsPointer& dbc, const QStringList& path)
{
    const auto escaper = PostgresScript::escaper(dbc);
    return escaper->escapeObject(path.value(0)) + u'.' + escaper->escapeObject(path.value(path.size() - 1));
}

// Column 0 of every row run through the pool, appended; the failure text of
// the kind when the query cannot run.
QString objectScriptDefinition(const PostgresDetailsPointer& dbc, const QString& title, const Values& values,
                       const QString& kind, const QString& identifier, QBError* error)
{
    QString definition;
    QBError queryError;
    const auto query = MorrowNamedQuery::filledQuery(dbc, title, values, &queryError);
    if (!query) {
        QBSetError(error, queryError);
        return PostgresScript::failureText(kind, queryError);
    }
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            definition.clear();
            const auto cursor = PostgresScript::run(*client, *query, blockError);
            if (!cursor) {
                const QBError failure = blockError ? *blockError : QBError();
                if (kind == QStringLiteral("function"))
                    QBLog(QStringLiteral("Function_AlterQuery had no entries. Error: %1.")
                              .arg(failure.localizedDescription()));
                else
                    QBLog(QStringLiteral("%1 had no entries. Error: %2.").arg(title, failure.localizedDescription()));
                definition = PostgresScript::failureText(kind, failure);
                return;
            }
            while (cursor->next(blockError))
                definition += cursor->stringForColumnIndex(0).value_or(QString());
        },
        identifier, dbc, &queryError);
    QBSetError(error, queryError);
    return definition;
}

Values objectScriptViewValues(const QStringList& path)
{
    return {{QStringLiteral("SCHEMA_NAME"), Value::literal(path.value(0))},
            {QStringLiteral("VIEW_NAME"), Value::literal(path.value(path.size() - 1))}};
}

QString objectScriptMaterializedCreate(const QStringList& path, const PostgresDetailsPointer& dbc, const QString& identifier,
                           QBError* error)
{
    const QString definition = objectScriptDefinition(dbc, QStringLiteral("View_AlterMateralizedQuery"), objectScriptViewValues(path),
                                              QStringLiteral("view"), identifier, error);
    return QStringLiteral("CREATE MATERIALIZED VIEW %1 AS\r\n%2").arg(objectScriptSchemaAndName(dbc, path), definition);
}

} // namespace

// Views.

PostgresScriptCreateViewQueryLoader::PostgresScriptCreateViewQueryLoader(const QStringList& path, bool isMaterialized,
                                                                         const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_isMaterialized(isMaterialized)
{
}

PostgresScriptCreateViewQueryLoader::~PostgresScriptCreateViewQueryLoader() = default;

std::optional<QString> PostgresScriptCreateViewQueryLoader::loadQuery(QBError*)
{
    return createQueryForView(m_path, m_isMaterialized, std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc()));
}

QString PostgresScriptCreateViewQueryLoader::createQueryForView(const QStringList& path, bool isMaterialized,
                                                                const PostgresDetailsPointer& dbc)
{
    QBError ignored;
    // Redshift scripts a materialized view as a plain one.
    if (isMaterialized && !dbc->isRedshift())
        return objectScriptMaterializedCreate(path, dbc,
                                  QStringLiteral("PostgresScriptCreateViewQueryLoader:queryForMaterializedCreateView"),
                                  &ignored);
    const QString definition =
        objectScriptDefinition(dbc, QStringLiteral("View_AlterQuery"), objectScriptViewValues(path), QStringLiteral("view"),
                       QStringLiteral("PostgresScriptCreateViewQueryLoader:queryForCreateView"), &ignored);
    static const QRegularExpression complete(QStringLiteral("^CREATE\\s+MATERIALIZED\\s+VIEW"),
                                             QRegularExpression::MultilineOption);
    if (complete.match(definition).hasMatch())
        return definition;
    return QStringLiteral("CREATE OR REPLACE VIEW %1 AS\r\n%2").arg(objectScriptSchemaAndName(dbc, path), definition);
}

QString PostgresScriptCreateViewQueryLoader::dropQueryForView(const QStringList& path, bool isMaterialized,
                                                              const PostgresDetailsPointer& dbc)
{
    return (isMaterialized ? QStringLiteral("DROP MATERIALIZED VIEW %1;") : QStringLiteral("DROP VIEW %1;"))
        .arg(objectScriptSchemaAndName(dbc, path));
}

PostgresScriptDropViewQueryLoader::PostgresScriptDropViewQueryLoader(const QStringList& path, bool isMaterialized,
                                                                     const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_isMaterialized(isMaterialized)
{
}

PostgresScriptDropViewQueryLoader::~PostgresScriptDropViewQueryLoader() = default;

std::optional<QString> PostgresScriptDropViewQueryLoader::loadQuery(QBError*)
{
    return PostgresScriptCreateViewQueryLoader::dropQueryForView(
        m_path, m_isMaterialized, std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc()));
}

PostgresScriptDropAndCreateViewQueryLoader::PostgresScriptDropAndCreateViewQueryLoader(const QStringList& path,
                                                                                       bool isMaterialized,
                                                                                       const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_isMaterialized(isMaterialized)
{
}

PostgresScriptDropAndCreateViewQueryLoader::~PostgresScriptDropAndCreateViewQueryLoader() = default;

std::optional<QString> PostgresScriptDropAndCreateViewQueryLoader::loadQuery(QBError*)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    return PostgresScriptCreateViewQueryLoader::dropQueryForView(m_path, m_isMaterialized, details) +
           QStringLiteral("\r\n\r\n") +
           PostgresScriptCreateViewQueryLoader::createQueryForView(m_path, m_isMaterialized, details);
}

PostgresScriptAlterViewQueryLoader::PostgresScriptAlterViewQueryLoader(const QStringList& path,
                                                                       const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
{
}

PostgresScriptAlterViewQueryLoader::~PostgresScriptAlterViewQueryLoader() = default;

std::optional<QString> PostgresScriptAlterViewQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    const QString definition =
        objectScriptDefinition(details, QStringLiteral("View_AlterQuery"), objectScriptViewValues(m_path), QStringLiteral("view"),
                       QStringLiteral("PostgresScriptAlterViewQueryLoader:loadQuery"), error);
    // Redshift writes late-binding views as a whole statement, in lower case.
    static const QRegularExpression complete(QStringLiteral("^\\s*CREATE\\s+VIEW"),
                                             QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    if (details->isRedshift() && complete.match(definition).hasMatch())
        return definition;
    return QStringLiteral("CREATE OR REPLACE VIEW %1 AS\r\n%2")
        .arg(PostgresScript::escaper(details)->escapeObjectPath(m_path), definition);
}

PostgresScriptAlterMateralizedViewQueryLoader::PostgresScriptAlterMateralizedViewQueryLoader(
    const QStringList& path, const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
{
}

PostgresScriptAlterMateralizedViewQueryLoader::~PostgresScriptAlterMateralizedViewQueryLoader() = default;

std::optional<QString> PostgresScriptAlterMateralizedViewQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    const QString drop = QStringLiteral("DROP MATERIALIZED VIEW %1;\r\n\r\n").arg(objectScriptSchemaAndName(details, m_path));
    if (details->isRedshift()) {
        PostgresScriptAlterViewQueryLoader view({m_path.value(0), m_path.value(m_path.size() - 1)}, details);
        return objectScriptMaterializedNote + drop + view.loadQuery(error).value_or(QString());
    }
    return objectScriptMaterializedNote + drop +
           objectScriptMaterializedCreate(m_path, details, QStringLiteral("PostgresScriptAlterMateralizedViewQueryLoader:loadQuery"),
                              error);
}

// Functions and procedures.

PostgresScriptAlterFunctionQueryLoader::PostgresScriptAlterFunctionQueryLoader(const QStringList& path,
                                                                               const QString& argumentTypes,
                                                                               const QString& objectId,
                                                                               const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_argumentTypes(argumentTypes)
    , m_objectId(objectId)
{
}

PostgresScriptAlterFunctionQueryLoader::~PostgresScriptAlterFunctionQueryLoader() = default;

std::optional<QString> PostgresScriptAlterFunctionQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    if (details->isRedshift() && !m_objectId.isEmpty())
        return loadQueryRedshift(error);
    return objectScriptDefinition(details, QStringLiteral("Function_AlterQuery"),
                          {{QStringLiteral("FUNCTION_NAME"), Value::literal(m_path.value(m_path.size() - 1))},
                           {QStringLiteral("FUNCTION_SCHEMA"), Value::literal(m_path.value(0))},
                           {QStringLiteral("FUNCTION_OVERLOAD"), Value::literal(m_argumentTypes)}},
                          QStringLiteral("function"), QStringLiteral("PostgresScriptAlterFunctionQueryLoader:loadQuery"),
                          error);
}

QString PostgresScriptAlterFunctionQueryLoader::loadQueryRedshift(QBError* error)
{
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(dbc(), QStringLiteral("Redshift_Function_AlterQuery"),
                                                  {{QStringLiteral("FUNCTION_OID"), Value::literal(m_objectId)}},
                                                  &poolError);
    if (!query) {
        QBSetError(error, poolError);
        return PostgresScript::failureText(QStringLiteral("function"), poolError);
    }
    QString failure;
    QList<std::pair<qint64, QString>> rows;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            rows.clear();
            const auto cursor = PostgresScript::run(*client, *query, blockError);
            if (!cursor) {
                const QBError runError = blockError ? *blockError : QBError();
                failure = PostgresScript::failureText(QStringLiteral("function"), runError);
                QBLog(QStringLiteral("Function_AlterQuery had no entries. Error: %1.").arg(runError.localizedDescription()));
                return;
            }
            while (cursor->next(blockError))
                rows.append({cursor->stringForColumn(QStringLiteral("seq")).value_or(QString()).toLongLong(),
                             cursor->stringForColumn(QStringLiteral("ddl")).value_or(QString())});
        },
        QStringLiteral("PostgresScriptAlterFunctionQueryLoader:loadQuery"), dbc(), &poolError);
    if (!poolError.isNull()) {
        QBSetError(error, poolError);
        return failure;
    }
    return assembleRedshiftPieces(rows);
}

QString PostgresScriptAlterFunctionQueryLoader::assembleRedshiftPieces(const QList<std::pair<qint64, QString>>& rows)
{
    std::map<qint64, QString> pieces;
    bool external = false;
    for (auto [number, piece] : rows) {
        const QString trimmed = piece.trimmed();
        if (number == 7000 && trimmed.startsWith(u'{') && trimmed.endsWith(u'}')) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &parseError);
            if (parseError.error == QJsonParseError::NoError && document.isObject()) {
                external = true;
                QStringList lines;
                const QJsonObject properties = document.object();
                for (auto it = properties.begin(); it != properties.end(); ++it)
                    lines.append(QStringLiteral("%1 '%2'").arg(it.key(), QBEscapeSqlLiteral(it.value().toVariant().toString())));
                piece = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n;");
            }
        }
        pieces[number] = piece;
    }
    QString result;
    for (const auto& [number, piece] : pieces) {
        if (external && (number == 4500 || number == 6000 || number == 8000))
            continue;
        if (piece.isEmpty())
            continue;
        if (number < 3000 || number == 6000) {
            result += piece;
        } else if (number == 7000) {
            if (!piece.startsWith(u'\n') && !piece.startsWith(u'\r'))
                result += QStringLiteral("\r\n");
            result += piece;
            if (!result.endsWith(u'\n'))
                result += QStringLiteral("\r\n");
        } else {
            result += piece + QStringLiteral("\r\n");
        }
    }
    if (!pieces.empty())
        result.replace(QStringLiteral("{EXTERNAL_PLACEHOLDER}"), external ? QStringLiteral("EXTERNAL ") : QString());
    return result;
}

PostgresScriptDropFunctionQueryLoader::PostgresScriptDropFunctionQueryLoader(const QStringList& path,
                                                                             const QString& argumentTypes,
                                                                             const QString& kind,
                                                                             const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_argumentTypes(argumentTypes)
    , m_kind(kind)
{
}

PostgresScriptDropFunctionQueryLoader::~PostgresScriptDropFunctionQueryLoader() = default;

std::optional<QString> PostgresScriptDropFunctionQueryLoader::loadQuery(QBError*)
{
    const QString kind = m_kind == QStringLiteral("p")   ? QStringLiteral("PROCEDURE")
                         : m_kind == QStringLiteral("a") ? QStringLiteral("AGGREGATE")
                                                         : QStringLiteral("FUNCTION");
    return QStringLiteral("DROP %1 %2(%3);")
        .arg(kind,
             PostgresScript::escaper(dbc())->escapeObjectPath(m_path), m_argumentTypes);
}

// Triggers.

PostgresScriptAlterTriggerQueryLoader::PostgresScriptAlterTriggerQueryLoader(const QString& triggerName,
                                                                             const QStringList& tablePath,
                                                                             const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_triggerName(triggerName)
    , m_tablePath(tablePath)
{
}

PostgresScriptAlterTriggerQueryLoader::~PostgresScriptAlterTriggerQueryLoader() = default;

std::optional<QString> PostgresScriptAlterTriggerQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    const QStringList path{m_tablePath.value(0), m_tablePath.value(m_tablePath.size() - 1)};
    QString script = PostgresAlterTriggersLogic::queryForDropTrigger(m_triggerName, path, details);
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("Postgres_AlterTrigger"),
        {{QStringLiteral("TRIGGER_NAME"), Value::literal(m_triggerName)},
         {QStringLiteral("SCHEMA_NAME"), Value::literal(path.value(0))},
         {QStringLiteral("TABLE_NAME"), Value::literal(path.value(1))}},
        &poolError);
    if (!query) {
        QBSetError(error, poolError);
        return script;
    }
    QString creates;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            creates.clear();
            const auto cursor = PostgresScript::run(*client, *query, blockError);
            // The server's own definition keeps the level (row or statement),
            // every event and the WHEN condition.
            while (cursor && cursor->next(blockError))
                creates += QStringLiteral("\r\n%1;\r\n")
                               .arg(PostgresScript::withLineFeeds(cursor->stringForColumnIndex(0).value_or(QString())));
        },
        QStringLiteral("PostgresScriptAlterTriggerQueryLoader:loadQuery"), details, &poolError);
    QBSetError(error, poolError);
    return script + creates;
}

// Types.

PostgresScriptAlterTypeQueryLoader::PostgresScriptAlterTypeQueryLoader(const QStringList& path, bool isEnumeration,
                                                                       const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_isEnumeration(isEnumeration)
{
}

PostgresScriptAlterTypeQueryLoader::~PostgresScriptAlterTypeQueryLoader() = default;

std::optional<QString> PostgresScriptAlterTypeQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    const auto escaper = PostgresScript::escaper(details);
    QStringList lines{QStringLiteral("CREATE TYPE %1 AS%2\r\n(")
                          .arg(objectScriptSchemaAndName(details, m_path), m_isEnumeration ? QStringLiteral(" ENUM") : QString())};
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(
        details,
        m_isEnumeration ? QStringLiteral("Postgres_ListDetailsForEnumType")
                        : QStringLiteral("Postgres_ListDetailsForCustomType"),
        {{QStringLiteral("TYPE_SCHEMA"), Value::literal(m_path.value(0))},
         {QStringLiteral("TYPE_NAME"), Value::literal(m_path.value(m_path.size() - 1))}},
        &poolError);
    if (query)
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                QStringList entries;
                const auto cursor = PostgresScript::run(*client, *query, blockError);
                while (cursor && cursor->next(blockError)) {
                    const QString first = cursor->stringForColumnIndex(0).value_or(QString());
                    entries.append(m_isEnumeration ? QStringLiteral("\t'%1'").arg(QBEscapeSqlLiteral(first))
                                                   : QStringLiteral("\t%1 %2").arg(
                                                         escaper->escapeObject(first),
                                                         cursor->stringForColumnIndex(1).value_or(QString())));
                }
                lines.append(entries.join(QStringLiteral(",\r\n")));
            },
            m_isEnumeration ? QStringLiteral("PostgresScriptAlterUserEnumerationQueryLoader:loadQuery")
                            : QStringLiteral("PostgresScriptAlterTypeQueryLoader:loadQuery"),
            details, &poolError);
    QBSetError(error, poolError);
    lines.append(QStringLiteral(");"));
    return lines.join(QStringLiteral("\r\n"));
}

// One-line DROP statements.

PostgresScriptDropObjectQueryLoader::PostgresScriptDropObjectQueryLoader(Kind kind, const QStringList& path,
                                                                         const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_kind(kind)
    , m_path(path)
{
}

PostgresScriptDropObjectQueryLoader::~PostgresScriptDropObjectQueryLoader() = default;

std::optional<QString> PostgresScriptDropObjectQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    switch (m_kind) {
    case Kind::Type:
        return QStringLiteral("DROP TYPE %1").arg(objectScriptSchemaAndName(details, m_path));
    case Kind::Sequence:
        return QStringLiteral("DROP SEQUENCE IF EXISTS %1").arg(objectScriptSchemaAndName(details, m_path));
    case Kind::Index:
        return QStringLiteral("DROP INDEX %1").arg(objectScriptSchemaAndName(details, m_path));
    case Kind::Database:
        return MorrowNamedQuery::filledQuery(details, QStringLiteral("DropDatabase"),
                                          {{QStringLiteral("DATABASE"), Value::objectPath({m_path.value(0)})}}, error);
    }
    return std::nullopt;
}

// Sequences.

PostgresScriptAlterSequenceQueryLoader::PostgresScriptAlterSequenceQueryLoader(const QStringList& path,
                                                                               const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
{
}

PostgresScriptAlterSequenceQueryLoader::~PostgresScriptAlterSequenceQueryLoader() = default;

std::optional<QString> PostgresScriptAlterSequenceQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    QBError poolError;
    const QStringList path{m_path.value(0), m_path.value(m_path.size() - 1)};
    const auto query = MorrowNamedQuery::filledQuery(details, QStringLiteral("Sequence_NextValue"),
                                                  {{QStringLiteral("ESCAPED_SEQUENCE_PATH"), Value::objectPath(path)},
                                                   {QStringLiteral("SEQUENCE_SCHEMA"), Value::literal(path.value(0))},
                                                   {QStringLiteral("SEQUENCE_NAME"), Value::literal(path.value(1))}},
                                                  &poolError);
    qint64 next = 0;
    if (query)
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto cursor = PostgresScript::run(*client, *query, blockError);
                while (cursor && cursor->next(blockError)) {
                    // last_value is the value already handed out once is_called
                    // is set; before that it is the next one itself.
                    const qint64 last = cursor->stringForColumn(QStringLiteral("last_value")).value_or(QString()).toLongLong();
                    const qint64 increment =
                        cursor->stringForColumn(QStringLiteral("increment_by")).value_or(QString()).toLongLong();
                    const bool called = cursor->boolForColumn(QStringLiteral("is_called")).toBool();
                    next = called ? last + increment : last;
                }
            },
            QStringLiteral("PostgresScriptAlterSequenceQueryLoader:loadQuery"), details, &poolError);
    QBSetError(error, poolError);
    return QStringLiteral("ALTER SEQUENCE %1\r\n\tSTART %2").arg(objectScriptSchemaAndName(details, path)).arg(next);
}
