/*
 * Produces the statement that re-creates a view, by one of two routes chosen from the connection's
 * server kind. Servers other than Redshift go entirely through the shared view helper. For
 * Redshift the stored definition is read first, then either returned as it stands or given a
 * CREATE OR REPLACE VIEW header.
 */
#include "Scripts/PostgresScriptAlterViewQueryLoader.h"

#include "Scripts/PostgresScriptObjectQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QRegularExpression>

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
    // The helper receives the raw path for its lookup and the escaped one for the text it writes.
    if (!details->isRedshift())
        return PostgresScriptObjectQueryLoaders::objectScriptViewCreate(
            details, m_path, PostgresScript::escaper(details)->escapeObjectPath(m_path),
            QStringLiteral("PostgresScriptAlterViewQueryLoader:loadQuery"), error);
    const QString definition =
        PostgresScriptObjectQueryLoaders::objectScriptDefinition(details, QStringLiteral("View_AlterQuery"), PostgresScriptObjectQueryLoaders::objectScriptViewValues(m_path), QStringLiteral("view"),
                       QStringLiteral("PostgresScriptAlterViewQueryLoader:loadQuery"), error);
    // Redshift writes late-binding views as a whole statement, in lower case.
    static const QRegularExpression complete(QStringLiteral("^\\s*CREATE\\s+VIEW"),
                                             QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    // A definition such as "create view v as select 1" is returned unchanged, since a second
    // header would make it invalid, while a bare "select 1" gets the header below. The multiline
    // option lets the match begin at a later line too, for instance after a leading comment.
    if (details->isRedshift() && complete.match(definition).hasMatch())
        return definition;
    return QStringLiteral("CREATE OR REPLACE VIEW %1 AS\r\n%2")
        .arg(PostgresScript::escaper(details)->escapeObjectPath(m_path), definition);
}
