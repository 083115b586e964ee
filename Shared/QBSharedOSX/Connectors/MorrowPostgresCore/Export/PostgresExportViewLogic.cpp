#include "Export/PostgresExportViewLogic.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptCreateViewQueryLoader.h"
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
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    // IF EXISTS: the script must also run into a database without the view.
    const QString drop = MorrowExportScriptWriter::withBlankLine(
        QStringLiteral("DROP VIEW IF EXISTS %1;").arg(PostgresScript::escaper(m_dbc)->escapeObjectPath(m_viewPath)));
    const QStringList path{m_viewPath.value(0), m_viewPath.isEmpty() ? QString() : m_viewPath.last()};
    const QString create = PostgresScriptCreateViewQueryLoader::createQueryForView(path, false, details);
    MorrowExportScriptWriter out(fileHandle, encoding, QStringLiteral("PostgresExportViewLogic"));
    out.write(MorrowExportScriptWriter::withBlankLine(drop + create));
    return !out.failed(error);
}
