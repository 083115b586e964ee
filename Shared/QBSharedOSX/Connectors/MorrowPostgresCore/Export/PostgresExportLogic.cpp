#include "Export/PostgresExportLogic.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptObjectQueryLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/MorrowExportObjectSettings.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

namespace {

std::shared_ptr<PostgresDatabaseConnectionDetails> postgresDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc);
}

} // namespace

PostgresExportLogic::PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

std::shared_ptr<MorrowExportSchemaCreationLogic> PostgresExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<PostgresExportSchemaCreationLogic>(dbc());
}

QString PostgresExportLogic::exportLimitations() const
{
    return QStringLiteral(
        "The script holds the chosen tables (columns, defaults, primary and foreign keys, their sequences and the "
        "types their columns use), their rows and the chosen views. It leaves out other indexes and constraints, "
        "triggers, functions, rules, materialized views, partitions, table inheritance, privileges and comments: "
        "it is no full backup of the database.");
}

PostgresExportSchemaCreationLogic::PostgresExportSchemaCreationLogic(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

void PostgresExportSchemaCreationLogic::schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries,
                                                                        QIODevice* fileHandle,
                                                                        QStringConverter::Encoding targetEncoding)
{
    if (!fileHandle)
        return;
    QBError error;
    const QString text = schemaCreationText(entries, &error);
    if (!error.isNull())
        QBLog(QStringLiteral("PostgresExportSchemaCreationLogic - the types could not be read: %1").arg(error.localizedDescription()));
    MorrowExportScriptWriter out(fileHandle, targetEncoding, QStringLiteral("PostgresExportSchemaCreationLogic"));
    out.write(text);
}

QString PostgresExportSchemaCreationLogic::schemaCreationText(const QList<MorrowExportableEntryPtr>& entries,
                                                              QBError* error) const
{
    const auto details = postgresDetails(m_dbc);
    if (!details)
        return QString();
    const auto escaper = PostgresScript::escaper(m_dbc);
    QStringList schemas;
    QList<QStringList> tables;
    for (const MorrowExportableEntryPtr& entry : entries) {
        const QStringList path = entry->name().split(u'.');
        if (path.size() < 2)
            continue;
        if (!schemas.contains(path.first()))
            schemas.append(path.first());
        if (entry->type().startsWith(QStringLiteral("Table"), Qt::CaseInsensitive))
            tables.append(path);
    }
    QStringList types;
    QBError queryError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            QStringList oids;
            for (const QStringList& path : std::as_const(tables)) {
                const auto sql = MorrowNamedQuery::filledQuery(
                    m_dbc, QStringLiteral("Export_TableOid"),
                    {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(path.first())},
                     {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(path.last())}},
                    blockError);
                const auto rows = sql ? PostgresScript::run(*client, *sql, blockError) : nullptr;
                if (!rows)
                    return;
                while (rows->next(blockError))
                    oids.append(QString::number(rows->numberForColumnIndex(0).toLongLong()));
            }
            if (oids.isEmpty() || details->isRedshift())
                return;
            const auto sql = MorrowNamedQuery::filledQuery(
                m_dbc, QStringLiteral("Export_TypesForTables"),
                {{QStringLiteral("TABLE_OIDS"),
                  MorrowQueryTemplateValue::clause(QStringLiteral("ARRAY[%1]::pg_catalog.oid[]").arg(oids.join(u',')))}},
                blockError);
            const auto rows = sql ? PostgresScript::run(*client, *sql, blockError) : nullptr;
            while (rows && rows->next(blockError)) {
                const QString schema = rows->stringForColumnIndex(0).value_or(QString());
                if (!schemas.contains(schema))
                    schemas.append(schema);
                types.append(rows->stringForColumnIndex(2).value_or(QString()));
            }
        },
        QStringLiteral("PostgresExportSchemaCreationLogic:schemaCreationStringFromEntries"), m_dbc, &queryError);
    QBSetError(error, queryError);
    schemas.removeAll(QStringLiteral("public"));
    std::sort(schemas.begin(), schemas.end());
    QString text;
    for (const QString& schema : std::as_const(schemas))
        text += QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1;\r\n").arg(escaper->escapeObject(schema));
    if (!schemas.isEmpty())
        text += QStringLiteral("\r\n");
    for (const QString& type : std::as_const(types))
        text += type + QStringLiteral("\r\n");
    if (!types.isEmpty())
        text += QStringLiteral("\r\n");
    return text;
}

PostgresExportTableLogic::PostgresExportTableLogic(const QStringList& tablePath,
                                                   std::shared_ptr<MorrowExportObjectSettings> settings,
                                                   ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : MorrowExportTableLogic(tablePath, std::move(settings), std::move(progressBlock), std::move(dbc),
                             QStringLiteral("PostgresExportTableLogic"))
{
}

MorrowExportObjectLogic::Factory PostgresExportTableLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<PostgresExportTableLogic>(path, settings, progressBlock, dbc);
    };
}

QString PostgresExportTableLogic::dropStatement()
{
    return PostgresScriptDropTableQueryLoader::queryForDropTable(m_tablePath, postgresDetails(m_dbc));
}

QString PostgresExportTableLogic::createStatement(QStringList& postScriptStatements, QBError* error)
{
    // On failure the loader's text is the comment naming it.
    QStringList foreignKeys;
    const QString create =
        PostgresScriptCreateTableQueryLoader::creationQueryForTable(m_tablePath, postgresDetails(m_dbc), &foreignKeys, error);
    postScriptStatements.append(foreignKeys);
    return create;
}

bool PostgresExportTableLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding,
                                        QStringList& postScriptStatements, QBError* error)
{
    const bool exported = MorrowExportTableLogic::doExport(fileHandle, encoding, postScriptStatements, error);
    const auto details = postgresDetails(m_dbc);
    // The sequences the script creates start where the source's are: read
    // after the rows, so a key the copy hands out next is past every row copied.
    if (!details || details->isRedshift() || !m_exportSettings || !m_exportSettings->includeCreateTable())
        return exported;
    const auto sql = MorrowNamedQuery::filledQuery(
        m_dbc, QStringLiteral("Export_SequenceValues"),
        {{QStringLiteral("ESCAPED_TABLE_PATH_TEXT"),
          MorrowQueryTemplateValue::literal(PostgresScript::escaper(m_dbc)->escapeObjectPath(m_tablePath))}},
        nullptr);
    if (!sql)
        return exported;
    QBError valuesError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = PostgresScript::run(*client, *sql, blockError);
            while (rows && rows->next(blockError))
                postScriptStatements.append(rows->stringForColumnIndex(0).value_or(QString()));
        },
        QStringLiteral("PostgresExportTableLogic:sequenceValues"), m_dbc, &valuesError);
    if (!valuesError.isNull()) {
        // A copy whose sequences start over fails on its first insert.
        postScriptStatements.append(QStringLiteral("-- The sequences of %1 could not be read. Error: %2\r\n")
                                        .arg(m_tablePath.join(u'.'), MorrowExportScriptWriter::commentText(valuesError)));
        if (exported)
            QBSetError(error, valuesError);
        return false;
    }
    return exported;
}

QString PostgresExportTableLogic::rowsSource(const QString& escapedPath) const
{
    return QStringLiteral("ONLY ") + escapedPath;
}

QString PostgresExportTableLogic::snapshotStatement() const
{
    return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

PostgresExportViewLogic::PostgresExportViewLogic(const QStringList& viewPath, ProgressBlock progressBlock,
                                                 std::shared_ptr<MorrowDBC> dbc)
    : m_viewPath(viewPath), m_progressBlock(std::move(progressBlock)), m_dbc(std::move(dbc))
{
}

MorrowExportObjectLogic::Factory PostgresExportViewLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<PostgresExportViewLogic>(path, progressBlock, dbc);
    };
}

bool PostgresExportViewLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                       QBError* error)
{
    const auto details = postgresDetails(m_dbc);
    // IF EXISTS: the script must also run into a database without the view.
    const QString drop = MorrowExportScriptWriter::withBlankLine(
        QStringLiteral("DROP VIEW IF EXISTS %1;").arg(PostgresScript::escaper(m_dbc)->escapeObjectPath(m_viewPath)));
    const QStringList path{m_viewPath.value(0), m_viewPath.isEmpty() ? QString() : m_viewPath.last()};
    const QString create = PostgresScriptCreateViewQueryLoader::createQueryForView(path, false, details);
    MorrowExportScriptWriter out(fileHandle, encoding, QStringLiteral("PostgresExportViewLogic"));
    out.write(MorrowExportScriptWriter::withBlankLine(drop + create));
    return !out.failed(error);
}
