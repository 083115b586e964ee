/*
 * Builds the CREATE and DROP text for a view, plain or materialized, on PostgreSQL and Redshift.
 * An instance just stores the path and the flag and passes them to the static builders, which the
 * drop and drop-and-create view loaders call directly. The create builder picks one of three
 * routes by server and flag, reading the definition from the server each time. The drop builder
 * needs only the path and the flag.
 */
#include "Scripts/PostgresScriptCreateViewQueryLoader.h"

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
    // The unchecked downcast relies on the constructor, which accepts nothing but a
    // PostgresDetailsPointer.
    return createQueryForView(m_path, m_isMaterialized, std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc()));
}

QString PostgresScriptCreateViewQueryLoader::createQueryForView(const QStringList& path, bool isMaterialized,
                                                                const PostgresDetailsPointer& dbc)
{
    // Read errors stop here: the helpers put their failure text into the returned script, so
    // callers have no error to test.
    QBError ignored;
    // Redshift scripts a materialized view as a plain one.
    if (isMaterialized && !dbc->isRedshift())
        return PostgresScriptObjectQueryLoaders::objectScriptMaterializedCreate(path, dbc,
                                  QStringLiteral("PostgresScriptCreateViewQueryLoader:queryForMaterializedCreateView"),
                                  &ignored);
    // On PostgreSQL the helper also restores the view's options and check option, which the
    // Redshift route below does not read.
    if (!dbc->isRedshift())
        return PostgresScriptObjectQueryLoaders::objectScriptViewCreate(
            dbc, path, PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(dbc, path),
            QStringLiteral("PostgresScriptCreateViewQueryLoader:queryForCreateView"), &ignored);
    const QString definition =
        PostgresScriptObjectQueryLoaders::objectScriptDefinition(dbc, QStringLiteral("View_AlterQuery"), PostgresScriptObjectQueryLoaders::objectScriptViewValues(path), QStringLiteral("view"),
                       QStringLiteral("PostgresScriptCreateViewQueryLoader:queryForCreateView"), &ignored);
    // Multiline mode lets ^ match at the start of any line, so a statement preceded by other lines
    // is still recognised. The match is case-sensitive.
    static const QRegularExpression complete(QStringLiteral("^CREATE\\s+MATERIALIZED\\s+VIEW"),
                                             QRegularExpression::MultilineOption);
    // A text that is already a whole statement goes out as it is; a second CREATE header in front
    // would make it invalid.
    if (complete.match(definition).hasMatch())
        return definition;
    return QStringLiteral("CREATE OR REPLACE VIEW %1 AS\r\n%2").arg(PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(dbc, path), definition);
}

// The flag alone chooses the keyword, with no Redshift test, because PostgreSQL's DROP VIEW
// refuses a materialized view.
QString PostgresScriptCreateViewQueryLoader::dropQueryForView(const QStringList& path, bool isMaterialized,
                                                              const PostgresDetailsPointer& dbc)
{
    return (isMaterialized ? QStringLiteral("DROP MATERIALIZED VIEW %1;") : QStringLiteral("DROP VIEW %1;"))
        .arg(PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(dbc, path));
}
