#include "Export/PostgresExportSchemaCreationLogic.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptObjectQueryLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// The session settings the script makes, restored at its end in this order
// (the encoding last, once nothing more is read in the script's).
constexpr const char* schemaCreationSettings[] = {"search_path", "client_min_messages", "check_function_bodies",
                                                  "standard_conforming_strings", "client_encoding"};

// The settings a script of this connection makes: the search path only where
// the run reads the catalogue in its snapshot, whose empty search path names
// every object by its schema (not on Redshift, which reads each table alone).
QList<QLatin1String> schemaCreationSettingsFor(const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc);
    const bool namesBySchema = details && !details->isRedshift();
    QList<QLatin1String> settings;
    for (const char* setting : schemaCreationSettings)
        if (namesBySchema || QLatin1String(setting) != QLatin1String("search_path"))
            settings.append(QLatin1String(setting));
    return settings;
}

// A type's or domain's CREATE statement that a second load of the script
// passes over when the type is there already (the tables that use it are
// dropped and made again after it), in a quote no text of the statement ends.
QString schemaCreationGuarded(const QString& statement)
{
    QString tag = QStringLiteral("$morrow$");
    for (int attempt = 1; statement.contains(tag); ++attempt)
        tag = QStringLiteral("$morrow%1$").arg(attempt);
    return QStringLiteral("DO %1BEGIN %2 EXCEPTION WHEN duplicate_object THEN NULL; END%1;").arg(tag, statement);
}

} // namespace

PostgresExportSchemaCreationLogic::PostgresExportSchemaCreationLogic(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

QString PostgresExportSchemaCreationLogic::scriptPrologue() const
{
    // The settings the session had are kept for the end of the script; the
    // script is UTF-8 and its literals take backslashes as they stand. It
    // names every object by its schema, so the loader's search path, which
    // could find another schema's type of the same name first, is emptied.
    const QList<QLatin1String> settings = schemaCreationSettingsFor(m_dbc);
    QStringList saves;
    for (const QLatin1String& setting : settings)
        saves.append(QStringLiteral("pg_catalog.set_config('morrow.%1', pg_catalog.current_setting('%1'), false)").arg(setting));
    return QStringLiteral("SELECT %1;\r\n"
                          "SET client_encoding = 'UTF8';\r\n"
                          "SET standard_conforming_strings = on;\r\n"
                          "SET check_function_bodies = false;\r\n"
                          "SET client_min_messages = warning;\r\n%2\r\n")
        .arg(saves.join(QStringLiteral(", ")),
             settings.contains(QLatin1String("search_path")) ? QStringLiteral("SELECT pg_catalog.set_config('search_path', '', false);\r\n")
                                                              : QString());
}

QString PostgresExportSchemaCreationLogic::scriptEpilogue() const
{
    // Every setting the prologue made goes back to what the session had
    // before (a value it set itself too, which RESET would lose).
    QStringList restores;
    QString resets;
    for (const QLatin1String& setting : schemaCreationSettingsFor(m_dbc)) {
        restores.append(QStringLiteral("pg_catalog.set_config('%1', pg_catalog.current_setting('morrow.%1'), false)").arg(setting));
        resets += QStringLiteral("RESET morrow.%1;\r\n").arg(setting);
    }
    return QStringLiteral("SELECT %1;\r\n").arg(restores.join(QStringLiteral(", "))) + resets;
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
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    if (!details)
        return QString();
    const auto escaper = PostgresScript::escaper(m_dbc);
    QStringList schemas;
    QList<QStringList> tables;
    for (const MorrowExportableEntryPtr& entry : entries) {
        const QStringList path = entry->path();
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
            // The tables' oids in one read: their names go as a JSON text,
            // a literal the server takes apart.
            QJsonArray paths;
            for (const QStringList& path : std::as_const(tables))
                paths.append(QJsonArray{path.first(), path.last()});
            QStringList oids;
            if (!tables.isEmpty()) {
                const auto sql = MorrowNamedQuery::filledQuery(
                    m_dbc, QStringLiteral("Export_TableOids"),
                    {{QStringLiteral("TABLE_PATHS_JSON"),
                      MorrowQueryTemplateValue::literal(QString::fromUtf8(QJsonDocument(paths).toJson(QJsonDocument::Compact)))}},
                    blockError);
                const auto rows = sql ? PostgresScript::run(*client, *sql, blockError) : nullptr;
                if (!rows)
                    return;
                while (rows->next(blockError))
                    oids.append(QString::number(rows->numberForColumnIndex(0).toLongLong()));
            }
            // Every extension of the database, as the dump tool carries them:
            // the application's calls need them even where no column does.
            if (details->isRedshift())
                return;
            const auto sql = MorrowNamedQuery::filledQuery(
                m_dbc, QStringLiteral("Export_TypesForTables"),
                {{QStringLiteral("TABLE_OIDS"),
                  MorrowQueryTemplateValue::clause(QStringLiteral("ARRAY[%1]::pg_catalog.oid[]").arg(oids.join(u',')))}},
                blockError);
            const auto rows = sql ? PostgresScript::run(*client, *sql, blockError) : nullptr;
            while (rows && rows->next(blockError)) {
                const QString schema = rows->stringForColumnIndex(0).value_or(QString());
                // An extension of the system's schema (pg_catalog) finds it
                // there: the server refuses to make a schema of that name.
                if (!schemas.contains(schema) && !schema.startsWith(QStringLiteral("pg_")))
                    schemas.append(schema);
                // The extensions the types come from, the collations the
                // columns use (both made only when missing), then the types,
                // each after those it is made of.
                const QString statement = rows->stringForColumnIndex(2).value_or(QString());
                types.append(rows->stringForColumnIndex(3) == QStringLiteral("2") ? schemaCreationGuarded(statement) : statement);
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
