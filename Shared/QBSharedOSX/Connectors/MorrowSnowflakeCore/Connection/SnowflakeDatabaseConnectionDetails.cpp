/*
 * Keeps the settings of one Snowflake connection and hands out the connector's parts that work
 * with them. Clients, script loaders and the grid and edit helpers get a copy from copyWithZone,
 * so later changes to these settings do not reach them. The splitter, the system queries and the
 * import helper get this object itself through shared_from_this, which needs it to be owned by a
 * shared_ptr. Role and warehouse count towards both equality and the pool identifier.
 */
#include "Connection/SnowflakeDatabaseConnectionDetails.h"

#include "Autocomplete/SnowflakeAutocompleteHelper.h"
#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeRecentConnection.h"
#include "Escaping/SnowflakeEscaper.h"
#include "Grid/SnowflakeEditRowHelper.h"
#include "Grid/SnowflakeResultSetViewControllerHelper.h"
#include "Import/SnowflakeBulkInsertHelper.h"
#include "Import/SnowflakeDatabaseImportHelper.h"
#include "Library/SnowflakeLibrary.h"
#include "Queries/SnowflakeSystemDatabaseQueries.h"
#include "Scripts/SnowflakeScriptCreateTableQueryLoader.h"
#include "Scripts/SnowflakeScriptDropAndCreateTableQueryLoader.h"
#include "Scripts/SnowflakeScriptDropTableQueryLoader.h"
#include "Scripts/SnowflakeScriptSelectQueryLoader.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>
#include <QBCore/Network/QBPortTester.h>

SnowflakeDatabaseConnectionDetails::SnowflakeDatabaseConnectionDetails() = default;
SnowflakeDatabaseConnectionDetails::~SnowflakeDatabaseConnectionDetails() = default;

QString SnowflakeDatabaseConnectionDetails::role() const { return m_role.get(); }
void SnowflakeDatabaseConnectionDetails::setRole(const QString& value) { m_role.set(value); }
QString SnowflakeDatabaseConnectionDetails::warehouse() const { return m_warehouse.get(); }
void SnowflakeDatabaseConnectionDetails::setWarehouse(const QString& value) { m_warehouse.set(value); }
QString SnowflakeDatabaseConnectionDetails::cachedDatabaseVersion() const { return m_cachedDatabaseVersion.get(); }
void SnowflakeDatabaseConnectionDetails::setCachedDatabaseVersion(const QString& value) { m_cachedDatabaseVersion.set(value); }
QString SnowflakeDatabaseConnectionDetails::currentSchema() const { return m_currentSchema.get(); }
void SnowflakeDatabaseConnectionDetails::setCurrentSchema(const QString& value) { m_currentSchema.set(value); }
QVariantMap SnowflakeDatabaseConnectionDetails::extraParameters() const { return m_extraParameters.get(); }
void SnowflakeDatabaseConnectionDetails::setExtraParameters(const QVariantMap& value) { m_extraParameters.set(value); }

// Takes a bare account or a full host name. The suffix is matched without regard to case and other
// text is only trimmed, so " acme " and "acme" followed by the suffix both give "acme".
QString SnowflakeDatabaseConnectionDetails::accountForHost(const QString& host)
{
    const QString suffix = SnowflakeLibrary::accountHostSuffix();
    QString account = host.trimmed();
    if (account.endsWith(suffix, Qt::CaseInsensitive))
        account.remove(suffix, Qt::CaseInsensitive);
    return account;
}

QString SnowflakeDatabaseConnectionDetails::accountHostForHost(const QString& host)
{
    return SnowflakeLibrary::hostForAccount(host);
}

const MorrowKeywordsHelper& SnowflakeDatabaseConnectionDetails::keywordsHelper()
{
    // Built on first use and then shared by the whole process; the language runs this
    // initialization once even when several threads arrive together.
    static const MorrowKeywordsHelper helper(QStringLiteral("SnowflakeKeywords"), QStringLiteral("SnowflakeFunctions"));
    return helper;
}

std::shared_ptr<SnowflakeEscaper> SnowflakeDatabaseConnectionDetails::sharedEscaper()
{
    // One escaper serves all connections, so it may depend on the keyword list but not on the
    // settings of a single connection.
    static const auto escaper = std::make_shared<SnowflakeEscaper>(keywordsHelper().keywords());
    return escaper;
}

void SnowflakeDatabaseConnectionDetails::getHost(QString* host, quint64* port, const QString& server,
                                                 quint64 userSpecifiedPort) const
{
    // Cutting down to the account before building the host gives the same name whether the user
    // typed the account or the full host. An empty server leaves *host as the caller set it, and
    // either output pointer may be null.
    if (host && !server.isEmpty())
        *host = accountHostForHost(accountForHost(server));
    // Port 0 means that the user chose none.
    if (port)
        *port = userSpecifiedPort ? userSpecifiedPort : defaultPort();
}

std::shared_ptr<MorrowEscapingProtocol> SnowflakeDatabaseConnectionDetails::escaper() const
{
    return sharedEscaper();
}

MorrowDatabaseClientClass SnowflakeDatabaseConnectionDetails::databaseClientClass() const
{
    return SnowflakeClient::clientClass();
}

MorrowRecentConnectionClass SnowflakeDatabaseConnectionDetails::recentConnectionClass() const
{
    return SnowflakeRecentConnection::recentConnectionClassReference();
}

std::shared_ptr<MorrowDatabaseClient> SnowflakeDatabaseConnectionDetails::createNewClient()
{
    return std::make_shared<SnowflakeClient>(copyWithZone());
}

std::shared_ptr<SQLMetadataTokenizerOptions> SnowflakeDatabaseConnectionDetails::createPreParserOptions() const
{
    // New options for each call, so changing those of one splitter leaves the others alone.
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(false);
    options->setAllowNestedMultilineComments(false);
    options->setIncludeMSSQLVariables(false);
    // Snowflake reads // as the start of a line comment, but not #. Without this option the
    // semicolon in "select 1 // a;b" could be taken for the end of a statement.
    options->setIncludeSlashSlashComment(true);
    options->setIsPostgres(true);
    return options;
}

std::shared_ptr<QBQuerySplitter> SnowflakeDatabaseConnectionDetails::createQuerySplitter(bool requiresFullSplit)
{
    auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<QBSystemDatabaseQueryHelper> SnowflakeDatabaseConnectionDetails::queryLoader()
{
    return std::make_shared<SnowflakeSystemDatabaseQueries>(shared_from_this());
}

// A setting added to this class has to be copied here too, or new clients and loaders would run
// without it. Fields of the base class travel through copyBaseFieldsTo.
std::shared_ptr<MorrowDBC> SnowflakeDatabaseConnectionDetails::copyWithZone() const
{
    auto copy = std::make_shared<SnowflakeDatabaseConnectionDetails>();
    copyBaseFieldsTo(*copy);
    copy->setWarehouse(warehouse());
    copy->setExtraParameters(extraParameters());
    copy->setCachedDatabaseVersion(cachedDatabaseVersion());
    copy->setRole(role());
    copy->setCurrentSchema(currentSchema());
    return copy;
}

// Compares what defines the connection; the cached database version is copied by copyWithZone but
// not compared. Since connection id, host, user and password must be present, details lacking one
// of them are unequal even to their own copy.
bool SnowflakeDatabaseConnectionDetails::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    const auto* snowflake = dynamic_cast<const SnowflakeDatabaseConnectionDetails*>(&other);
    if (!snowflake)
        return false;
    // An absent text never equals anything.
    const auto equalPresent = [](const QString& a, const QString& b) { return !a.isNull() && !b.isNull() && a == b; };
    // For the optional settings two absent values match. QString's own == treats null and empty as
    // equal, so the null tests are needed to keep an absent role apart from an empty one.
    const auto equalOrAbsent = [](const QString& a, const QString& b) {
        return (a.isNull() && b.isNull()) || (!a.isNull() && !b.isNull() && a == b);
    };
    return equalPresent(connectionId(), snowflake->connectionId()) && equalPresent(host(), snowflake->host()) &&
           equalPresent(username(), snowflake->username()) && equalPresent(password(), snowflake->password()) &&
           port() == snowflake->port() && equalOrAbsent(database(), snowflake->database()) &&
           equalOrAbsent(warehouse(), snowflake->warehouse()) && equalOrAbsent(role(), snowflake->role()) &&
           equalOrAbsent(currentSchema(), snowflake->currentSchema()) &&
           extraParameters() == snowflake->extraParameters();
}

QStringList SnowflakeDatabaseConnectionDetails::defaultSchemas() const
{
    const QString schema = currentSchema();
    // An unset schema gives no entry at all, so doesCompletionNeedParent has no empty name to
    // compare with.
    return schema.isEmpty() ? QStringList() : QStringList{schema};
}

std::shared_ptr<QBPortTester> SnowflakeDatabaseConnectionDetails::createPortTesterWithHost(const QString& host,
                                                                                          qint64 port)
{
    // The tester gets the host name the library builds for the account, not the text as it was
    // passed in.
    return MorrowDBC::createPortTesterWithHost(accountHostForHost(host), port);
}

QString SnowflakeDatabaseConnectionDetails::poolIdentifier() const
{
    const auto tunnel = sshTunnelModel();
    // The arguments go into one arg() call, which fills the places in a single pass, so a "%2"
    // inside a user name is not replaced in turn.
    QString identifier = QStringLiteral("%1@@%2:%3%4").arg(username(), host(), QString::number(port()),
                                                          tunnel ? tunnel->description() : QString());
    const QString ownRole = role();
    const QString ownWarehouse = warehouse();
    // Both bars are written even if one value is empty, which keeps role "X" ("|X|") apart from
    // warehouse "X" ("||X"). With neither set nothing is added. Database and schema are not part
    // of the identifier.
    if (!ownRole.isEmpty() || !ownWarehouse.isEmpty())
        identifier += QStringLiteral("|%1|%2").arg(ownRole, ownWarehouse);
    return identifier;
}

QStringList SnowflakeDatabaseConnectionDetails::passwordAudience() const
{
    // The entry is appended even when the parameter is not set, as an empty string, so the list is
    // one longer than the base class's in either case.
    return MorrowDBC::passwordAudience() << extraParameters().value(QStringLiteral("Authenticator")).toString();
}

QString SnowflakeDatabaseConnectionDetails::description() const
{
    const auto tunnel = sshTunnelModel();
    // Role and warehouse are left out, so details with different pool identifiers can have the
    // same description. Without a tunnel the text ends in a colon, as in "ann@@acme:443 -
    // DB:SALES:".
    return QStringLiteral("%1@@%2:%3 - %4:%5:%6")
        .arg(username(), host(), QString::number(port()), database(), currentSchema(),
             tunnel ? tunnel->description() : QString());
}

// Tells whether a completed table name needs its schema in front. With current schema SALES, a
// table in "sales" or "public" can stand alone, while one in HR needs the prefix. Other kinds of
// entries, and tables without a parent, do not.
bool SnowflakeDatabaseConnectionDetails::doesCompletionNeedParent(const QBAutocompleteEntry& entry) const
{
    if (entry.completionType() != QBCompletionTypeTables || entry.parent().isEmpty())
        return false;
    if (entry.parent().compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0)
        return false;
    for (const QString& schema : defaultSchemas())
        if (entry.parent().compare(schema, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

std::shared_ptr<QBQueryLoader> SnowflakeDatabaseConnectionDetails::queryLoaderForSelectFrom(const QStringList& tablePath,
                                                                                           bool includeColumnNames,
                                                                                           quint64 limit)
{
    // Passes on the whole path, unlike the create and drop loaders, which take only its two ends.
    return std::make_shared<SnowflakeScriptSelectQueryLoader>(tablePath, copyWithZone(), includeColumnNames, limit);
}

std::shared_ptr<QBQueryLoader> SnowflakeDatabaseConnectionDetails::queryLoaderForCreateTable(const QStringList& tablePath)
{
    // The last element goes first and the first element second: {"SALES", "ORDERS"} passes
    // "ORDERS", then "SALES". A path of one element passes it twice, and an empty path gives two
    // empty strings, because value() returns a default when out of range.
    return std::make_shared<SnowflakeScriptCreateTableQueryLoader>(tablePath.value(tablePath.size() - 1),
                                                                   tablePath.value(0), copyWithZone());
}

std::shared_ptr<QBQueryLoader> SnowflakeDatabaseConnectionDetails::queryLoaderForDropAndCreateTable(const QStringList& tablePath)
{
    // Same argument order as in queryLoaderForCreateTable: last element, then first.
    return std::make_shared<SnowflakeScriptDropAndCreateTableQueryLoader>(tablePath.value(tablePath.size() - 1),
                                                                          tablePath.value(0), copyWithZone());
}

std::shared_ptr<QBQueryLoader> SnowflakeDatabaseConnectionDetails::queryLoaderForDropTable(const QStringList& tablePath)
{
    return std::make_shared<SnowflakeScriptDropTableQueryLoader>(tablePath.value(tablePath.size() - 1),
                                                                 tablePath.value(0), copyWithZone());
}

std::shared_ptr<MorrowBulkInsertProtocol>
SnowflakeDatabaseConnectionDetails::bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                           const ImportHelperSettings& settings)
{
    // The helper is given the caller's client instead of a new one from createNewClient, so it
    // works in that client's session.
    return std::make_shared<SnowflakeBulkInsertHelper>(client, settings);
}

std::shared_ptr<MorrowResultSetViewControllerHelper> SnowflakeDatabaseConnectionDetails::createResultSetViewControllerHelper()
{
    return std::make_shared<SnowflakeResultSetViewControllerHelper>(copyWithZone());
}

std::shared_ptr<QBEditRowHelper> SnowflakeDatabaseConnectionDetails::createEditRowHelper()
{
    auto helper = std::make_shared<SnowflakeEditRowHelper>();
    // The helper is constructed without details, so they have to be set before it is handed out.
    helper->setDbc(copyWithZone());
    return helper;
}

std::shared_ptr<QBDatabaseImportHelper> SnowflakeDatabaseConnectionDetails::createDatabaseImportHelper()
{
    return std::make_shared<SnowflakeDatabaseImportHelper>(shared_from_this());
}

std::shared_ptr<QBAutocompleteHelper> SnowflakeDatabaseConnectionDetails::sharedAutocompleteHelper() const
{
    // A single instance for all connections: state kept in it would be shared between them.
    static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<SnowflakeAutocompleteHelper>();
    return helper;
}
