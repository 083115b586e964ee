#include "Export/PostgresExportTableLogic.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptObjectQueryLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptCreateTableQueryLoader.h"
#include "Scripts/PostgresScriptDropTableQueryLoader.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Grid/MorrowExportObjectSettings.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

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
    return PostgresScriptDropTableQueryLoader::queryForDropTable(
        m_tablePath, std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc));
}

QString PostgresExportTableLogic::createStatement(QStringList& postScriptStatements, QBError* error)
{
    // On failure the loader's text is the comment naming it.
    QStringList foreignKeys;
    const QString create = PostgresScriptCreateTableQueryLoader::creationQueryForTable(
        m_tablePath, std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc), &foreignKeys, error);
    postScriptStatements.append(foreignKeys);
    return create;
}

bool PostgresExportTableLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding,
                                        QStringList& postScriptStatements, QBError* error)
{
    const bool exported = MorrowExportTableLogic::doExport(fileHandle, encoding, postScriptStatements, error);
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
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
                                        .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(valuesError.localizedDescription())));
        if (exported)
            QBSetError(error, valuesError);
        return false;
    }
    return exported;
}

QString PostgresExportTableLogic::afterRowsStatements(QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    // Redshift keeps no indexes.
    if (!details || details->isRedshift())
        return QString();
    const QString escapedPath = PostgresScript::escaper(m_dbc)->escapeObjectPath(m_tablePath);
    QBError fillError;
    const auto sql = MorrowNamedQuery::filledQuery(
        m_dbc, QStringLiteral("Export_IndexesAndConstraints"),
        {{QStringLiteral("ESCAPED_TABLE_PATH_TEXT"), MorrowQueryTemplateValue::literal(escapedPath)}}, &fillError);
    QStringList statements;
    QBError readError = fillError;
    if (sql) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *sql, blockError);
                while (rows && rows->next(blockError)) {
                    const QString statement = rows->stringForColumnIndex(1).value_or(QString());
                    // Constraints come as clauses of the table; indexes whole.
                    statements.append(rows->stringForColumnIndex(0) == QStringLiteral("1")
                                          ? QStringLiteral("ALTER TABLE %1 %2;").arg(escapedPath, statement)
                                          : statement + u';');
                }
            },
            QStringLiteral("PostgresExportTableLogic:indexesAndConstraints"), m_dbc, &readError);
    }
    if (!readError.isNull()) {
        // Without them the copy takes rows the original refuses.
        QBSetError(error, readError);
        return QStringLiteral("-- The indexes and constraints of %1 could not be read. Error: %2\r\n")
            .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(readError.localizedDescription()));
    }
    return statements.isEmpty() ? QString() : statements.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

QString PostgresExportTableLogic::rowsSource(const QString& escapedPath) const
{
    return QStringLiteral("ONLY ") + escapedPath;
}

QString PostgresExportTableLogic::snapshotStatement() const
{
    return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}
