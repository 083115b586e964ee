#include "Export/PostgresExportLogic.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptObjectQueryLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

namespace {

std::shared_ptr<PostgresDatabaseConnectionDetails> postgresDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc);
}

} // namespace

PostgresExportLogic::PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

std::shared_ptr<MorrowExportSchemaCreationLogic> PostgresExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<PostgresExportSchemaCreationLogic>();
}

void PostgresExportSchemaCreationLogic::schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>&,
                                                                        QIODevice*, QStringConverter::Encoding)
{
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
