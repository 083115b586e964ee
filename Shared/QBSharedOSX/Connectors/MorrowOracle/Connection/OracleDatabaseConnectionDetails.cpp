/*
 * Turns one connection's settings into the objects that work with them: clients, splitters,
 * loaders, and import and grid helpers. Clients and the grid helpers get a copy from
 * copyWithZone(); splitters, query loaders and the import helper are handed this object through
 * shared_from_this(), so a shared_ptr has to own it before they are asked for. The keywords, the
 * escaper and the autocomplete helper exist once per process. Copying, comparing and the pool
 * identifier each choose their own fields, so a new field needs a decision in all three places.
 */
#include "Connection/OracleDatabaseConnectionDetails.h"

#include "Connection/OracleConnectionDescriptor.h"
#include "Connection/OracleRecentConnection.h"

#include "Autocomplete/OracleAutocompleteHelper.h"
#include "Client/NewOracleClient.h"
#include "Connection/OracleSchemaHelper.h"
#include "Escaping/OracleEscaper.h"
#include "Grid/OracleEditRowHelper.h"
#include "Grid/OracleSQLCopyAsInsertHelper.h"
#include "Grid/OrcaleResultSetViewControllerHelper.h"
#include "Import/OracleBulkInsertHelper.h"
#include "Import/OracleDatabaseImportHelper.h"
#include "Queries/OracleQuerySplitter.h"
#include "Queries/OracleSystemDatabaseQueries.h"
#include "Scripts/OracleScriptCreateTableQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateTableQueryLoader.h"
#include "Scripts/OracleScriptDropTableQueryLoader.h"
#include "Scripts/OracleScriptSelectQueryLoader.h"

#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>

#include <QCryptographicHash>

OracleDatabaseConnectionDetails::OracleDatabaseConnectionDetails() = default;
OracleDatabaseConnectionDetails::~OracleDatabaseConnectionDetails() = default;

const MorrowKeywordsHelper& OracleDatabaseConnectionDetails::keywordsHelper()
{
    // A static local is set up once even when several threads arrive together, and the reference
    // stays valid until the process ends.
    static const MorrowKeywordsHelper helper(QStringLiteral("OracleKeywords"), QStringLiteral("OracleFunctions"));
    return helper;
}

std::shared_ptr<OracleEscaper> OracleDatabaseConnectionDetails::sharedEscaper()
{
    static const auto escaper = std::make_shared<OracleEscaper>(keywordsHelper().keywords());
    return escaper;
}

QString OracleDatabaseConnectionDetails::database() const
{
    return isSID() ? QStringLiteral("SID: %1").arg(SID()) : SID();
}

void OracleDatabaseConnectionDetails::setDatabase(const QString&)
{
    // The name given is dropped, because database() is derived from the SID or service name and
    // would ignore it.
    MorrowDBC::setDatabase(QString());
}

std::shared_ptr<MorrowEscapingProtocol> OracleDatabaseConnectionDetails::escaper() const
{
    return sharedEscaper();
}

MorrowDatabaseClientClass OracleDatabaseConnectionDetails::databaseClientClass() const
{
    return NewOracleClient::clientClass();
}

MorrowRecentConnectionClass OracleDatabaseConnectionDetails::recentConnectionClass() const
{
    return OracleRecentConnection::recentConnectionClassReference();
}

std::shared_ptr<MorrowDatabaseClient> OracleDatabaseConnectionDetails::createNewClient()
{
    // The client works on its own copy, so settings edited here later do not reach a client that
    // already exists.
    return std::make_shared<NewOracleClient>(copyWithZone());
}

std::shared_ptr<SQLMetadataTokenizerOptions> OracleDatabaseConnectionDetails::createPreParserOptions() const
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(true);
    options->setAllowNestedMultilineComments(false);
    options->setIncludeMSSQLVariables(false);
    options->setIsOracle(true);
    return options;
}

std::shared_ptr<QBQuerySplitter> OracleDatabaseConnectionDetails::createQuerySplitter(bool requiresFullSplit)
{
    // Each splitter gets fresh options, so changing them for one does not affect another.
    auto splitter = std::make_shared<OracleQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<QBSystemDatabaseQueryHelper> OracleDatabaseConnectionDetails::queryLoader()
{
    return std::make_shared<OracleSystemDatabaseQueries>(shared_from_this());
}

// Each field this class adds has to be copied here. Since createNewClient() passes on a copy, a
// field left out would silently have its default value in every new client.
std::shared_ptr<MorrowDBC> OracleDatabaseConnectionDetails::copyWithZone() const
{
    auto copy = std::make_shared<OracleDatabaseConnectionDetails>();
    copyBaseFieldsTo(*copy);
    copy->setIsSID(isSID());
    copy->setSID(SID());
    copy->setDatabaseRole(databaseRole());
    copy->setServerVersion(serverVersion());
    copy->setTrustStoreWallet(trustStoreWallet());
    copy->setTrustStorePassword(trustStorePassword());
    copy->setUserSpecifiedDelimiter(userSpecifiedDelimiter());
    copy->setUseUserSpecifiedConnectionString(useUserSpecifiedConnectionString());
    copy->setUserSpecifiedConnectionString(userSpecifiedConnectionString());
    return copy;
}

bool OracleDatabaseConnectionDetails::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    // Details of another connector fail the cast and are never equal.
    const auto* oracle = dynamic_cast<const OracleDatabaseConnectionDetails*>(&other);
    if (!oracle)
        return false;
    // A missing text on this side equals nothing, not even another missing one.
    const auto same = [](const QString& own, const QString& theirs) { return !own.isNull() && own == theirs; };
    // As a result, details with a null password do not even equal themselves, while an empty
    // password equals another empty one. The server version takes no part in the comparison, so a
    // client that fills it in on its copy does not make the two differ.
    if (!same(connectionId(), oracle->connectionId()) || !same(host(), oracle->host()) ||
        !same(username(), oracle->username()) || !same(password(), oracle->password()))
        return false;
    if (port() != oracle->port() || !same(SID(), oracle->SID()))
        return false;
    if (databaseRole() != oracle->databaseRole() ||
        useUserSpecifiedConnectionString() != oracle->useUserSpecifiedConnectionString())
        return false;
    const QString own = userSpecifiedConnectionString();
    const QString theirs = oracle->userSpecifiedConnectionString();
    // Unlike the texts above, two missing connection strings count as equal here. The null test
    // has to come first, because == on QString treats null and empty as the same and would not
    // tell them apart.
    if (own.isNull() || theirs.isNull())
        return own.isNull() && theirs.isNull();
    return own == theirs;
}

QStringList OracleDatabaseConnectionDetails::defaultSchemas() const
{
    // An empty list is also the answer when nothing is cached for this connection, so callers
    // cannot tell that from a cached list without entries.
    return OracleSchemaHelper::cachedSchemasForConnectionId(connectionId()).value_or(QStringList());
}

QString OracleDatabaseConnectionDetails::secondaryDetailsDisplay() const
{
    return serverVersion();
}

QString OracleDatabaseConnectionDetails::description() const
{
    const auto tunnel = sshTunnelModel();
    // Only a null SID shows as "nil"; an empty one leaves nothing after the slash.
    const QString sid = SID();
    // One arg() call: a name holding "%3" stays as it is.
    return QStringLiteral("%1@%2:%3/%4%5")
        .arg(username(), host(), QString::number(port()), sid.isNull() ? QStringLiteral("nil") : sid,
             tunnel ? tunnel->description() : QString());
}

// For user scott as SYSDBA this gives "scott@db1:1521/orcl|role=1|" and 64 hex digits. The
// password enters only through the digest, so it cannot be read from the identifier.
QString OracleDatabaseConnectionDetails::poolIdentifier() const
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(username().toUtf8());
    // The zero byte keeps the two texts apart: without it, user "ab" with password "c" would give
    // the same digest as "a" with "bc". Its length is given outright, since a length taken from
    // the text would stop at the zero and add nothing.
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(password().toUtf8());
    return QStringLiteral("%1|role=%2|%3")
        .arg(description(), QString::number(databaseRole()), QString::fromLatin1(digest.result().toHex()));
}

std::shared_ptr<QBQueryLoader> OracleDatabaseConnectionDetails::queryLoaderForSelectFrom(const QStringList& tablePath,
                                                                                        bool includeColumnNames,
                                                                                        quint64 limit)
{
    return std::make_shared<OracleScriptSelectQueryLoader>(tablePath, shared_from_this(), includeColumnNames, limit);
}

std::shared_ptr<QBQueryLoader> OracleDatabaseConnectionDetails::queryLoaderForCreateTable(const QStringList& tablePath)
{
    return std::make_shared<OracleScriptCreateTableQueryLoader>(tablePath, shared_from_this());
}

std::shared_ptr<QBQueryLoader> OracleDatabaseConnectionDetails::queryLoaderForDropAndCreateTable(
    const QStringList& tablePath)
{
    return std::make_shared<OracleScriptDropAndCreateTableQueryLoader>(tablePath, shared_from_this());
}

std::shared_ptr<QBQueryLoader> OracleDatabaseConnectionDetails::queryLoaderForDropTable(const QStringList& tablePath)
{
    return std::make_shared<OracleScriptDropTableQueryLoader>(tablePath, shared_from_this());
}

std::shared_ptr<SQLCopyAsInsertHelper> OracleDatabaseConnectionDetails::createCopyAsInsertHelper()
{
    return std::make_shared<OracleSQLCopyAsInsertHelper>();
}

std::shared_ptr<MorrowBulkInsertProtocol> OracleDatabaseConnectionDetails::bulkInserterWithClient(
    const std::shared_ptr<MorrowDatabaseClient>& client, const ImportHelperSettings& settings)
{
    // Nothing of these details is passed on; the helper gets only the caller's client and
    // settings.
    return std::make_shared<OracleBulkInsertHelper>(client, settings);
}

std::shared_ptr<QBDatabaseImportHelper> OracleDatabaseConnectionDetails::createDatabaseImportHelper()
{
    return std::make_shared<OracleDatabaseImportHelper>(shared_from_this());
}

std::shared_ptr<QBEditRowHelper> OracleDatabaseConnectionDetails::createEditRowHelper()
{
    auto helper = std::make_shared<OracleEditRowHelper>();
    // The row editor keeps the settings as they are now, whatever is changed here while it is
    // open.
    helper->setDbc(copyWithZone());
    return helper;
}

std::shared_ptr<MorrowResultSetViewControllerHelper> OracleDatabaseConnectionDetails::createResultSetViewControllerHelper()
{
    return std::make_shared<OrcaleResultSetViewControllerHelper>(copyWithZone());
}

std::shared_ptr<QBAutocompleteHelper> OracleDatabaseConnectionDetails::sharedAutocompleteHelper() const
{
    // Built without any details, as one helper serves all connections.
    static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<OracleAutocompleteHelper>();
    return helper;
}

QString OracleDatabaseConnectionDetails::connectionString() const
{
    return OracleConnectionDescriptor::forDetails(*this);
}

std::shared_ptr<QBPortTester> OracleDatabaseConnectionDetails::createPortTesterWithHost(const QString& host, qint64 port)
{
    QString server = host;
    // A negative port becomes 0 before the cast; -1 would otherwise turn into
    // 18446744073709551615.
    quint64 serverPort = quint64(qMax<qint64>(port, 0));
    NewOracleClient::resolveHostAndPort(&server, &serverPort);
    // The base class is named because a plain call would come back to this override and never end.
    return MorrowDBC::createPortTesterWithHost(server, qint64(serverPort));
}
