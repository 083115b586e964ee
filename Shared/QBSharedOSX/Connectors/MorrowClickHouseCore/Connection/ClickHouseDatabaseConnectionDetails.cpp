/*
 * Turns one set of connection fields into the objects that work with it: client, query splitter,
 * helpers, loaders and pool key. The client, the edit-row helper and the result-set helper get a
 * copy from copyWithZone, so later edits here do not reach them, while the splitter, the import
 * helper and the named-query helper share this object through shared_from_this. The TLS choice and
 * the CA file sit in guarded fields. usesTLS resolves the choice against the host, and both
 * equality and the pool key work on that result. The keywords, the escaper and the completion
 * helper are built once per process.
 */
#include "Connection/ClickHouseDatabaseConnectionDetails.h"

#include "Autocomplete/ClickHouseAutocompleteHelper.h"
#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseRecentConnection.h"
#include "Escaping/ClickHouseEscaper.h"
#include "Grid/ClickHouseEditRowHelper.h"
#include "Grid/ClickHouseResultSetViewControllerHelper.h"
#include "Import/ClickHouseDatabaseImportHelper.h"
#include "Import/GenericSQLBulkInsertHelper.h"
#include "Queries/ClickHouseSystemDatabaseQueries.h"

#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>

#include <QHostAddress>

ClickHouseDatabaseConnectionDetails::ClickHouseDatabaseConnectionDetails() = default;
ClickHouseDatabaseConnectionDetails::~ClickHouseDatabaseConnectionDetails() = default;

std::optional<bool> ClickHouseDatabaseConnectionDetails::useTLS() const
{
    return m_useTLS.get();
}

void ClickHouseDatabaseConnectionDetails::setUseTLS(std::optional<bool> value)
{
    m_useTLS.set(value);
}

QString ClickHouseDatabaseConnectionDetails::trustedCAFile() const
{
    return m_trustedCAFile.get();
}

void ClickHouseDatabaseConnectionDetails::setTrustedCAFile(const QString& path)
{
    m_trustedCAFile.set(path);
}

bool ClickHouseDatabaseConnectionDetails::usesTLS() const
{
    if (const auto chosen = useTLS())
        return *chosen;
    const QString name = host().trimmed();
    if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    // QHostAddress parses address literals and looks up no names: a host called "dbserver" leaves
    // it null, which counts as remote, so TLS is on. An empty host ends the same way.
    const QHostAddress address(name);
    return address.isNull() || !address.isLoopback();
}

const MorrowKeywordsHelper& ClickHouseDatabaseConnectionDetails::keywordsHelper()
{
    // Built on the first call, which C++ guards against concurrent callers, and kept until the
    // process ends, so the returned reference stays valid between calls.
    static const MorrowKeywordsHelper helper(QStringLiteral("ClickHouseKeywords"), QStringLiteral("ClickHouseFunctions"));
    return helper;
}

std::shared_ptr<ClickHouseEscaper> ClickHouseDatabaseConnectionDetails::sharedEscaper()
{
    // Building the escaper calls keywordsHelper, so that static is complete before this one and is
    // destroyed after it.
    static const auto escaper = std::make_shared<ClickHouseEscaper>(keywordsHelper().keywords());
    return escaper;
}

std::shared_ptr<MorrowEscapingProtocol> ClickHouseDatabaseConnectionDetails::escaper() const
{
    return sharedEscaper();
}

MorrowDatabaseClientClass ClickHouseDatabaseConnectionDetails::databaseClientClass() const
{
    return ClickHouseClient::clientClass();
}

MorrowRecentConnectionClass ClickHouseDatabaseConnectionDetails::recentConnectionClass() const
{
    return ClickHouseRecentConnection::recentConnectionClassReference();
}

std::shared_ptr<MorrowDatabaseClient> ClickHouseDatabaseConnectionDetails::createNewClient()
{
    return std::make_shared<ClickHouseClient>(copyWithZone());
}

std::shared_ptr<SQLMetadataTokenizerOptions> ClickHouseDatabaseConnectionDetails::createPreParserOptions() const
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setIncludeSlashSlashComment(true);
    // ClickHouse reads \' inside a string as a quote, and the escaper writes
    // quotes so: such a string neither ends there nor splits the script.
    options->setBackslashEscapesInStrings(true);
    // BEGIN TRANSACTION and COMMIT are statements of their own: the server
    // takes one statement per query.
    options->setBeginStartsTransactions(true);
    return options;
}

std::shared_ptr<QBQuerySplitter> ClickHouseDatabaseConnectionDetails::createQuerySplitter(bool requiresFullSplit)
{
    // shared_from_this needs this object to be owned by a shared_ptr already; on the stack or
    // during construction it throws std::bad_weak_ptr. createDatabaseImportHelper and queryLoader
    // have the same precondition.
    auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<MorrowDBC> ClickHouseDatabaseConnectionDetails::copyWithZone() const
{
    auto copy = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    copyBaseFieldsTo(*copy);
    // Hands over the raw choice, not the result of usesTLS: an unset choice stays unset, so a copy
    // whose host is then changed from localhost to a remote name switches to TLS. A field added to
    // this class needs its own line here, or clients are created without it.
    copy->setUseTLS(useTLS());
    copy->setTrustedCAFile(trustedCAFile());
    return copy;
}

bool ClickHouseDatabaseConnectionDetails::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    const auto* clickHouse = dynamic_cast<const ClickHouseDatabaseConnectionDetails*>(&other);
    if (!clickHouse)
        return false;
    const QString ownHost = host();
    const QString otherHost = clickHouse->host();
    // A null host on either side makes the two unequal, so details without a host do not even
    // equal their own copy.
    if (ownHost.isNull() || otherHost.isNull() || ownHost != otherHost)
        return false;
    // TLS is compared by its effect: for the host "dbserver" an unset choice equals an explicit
    // on, while for localhost the two differ. The password takes no part, so equal details may
    // carry different ones.
    return port() == clickHouse->port() && username() == clickHouse->username() &&
           database() == clickHouse->database() && usesTLS() == clickHouse->usesTLS() &&
           trustedCAFile() == clickHouse->trustedCAFile();
}

QVariantMap ClickHouseDatabaseConnectionDetails::connectedWithDetails() const
{
    return {{QStringLiteral("Type"), QStringLiteral("ClickHouse")},
            {QStringLiteral("Host"), host().isNull() ? QString(QLatin1String("")) : host()}};
}

// For host "dbserver", user "ann", database "sales" and port 9000 the key is
// "dbserver-ann-sales-9000". With TLS off "-plain" follows, and a CA file /etc/ca.pem adds
// "-ca:/etc/ca.pem". An unset choice and an explicit on share a key when the host is remote, since
// both resolve to TLS.
QString ClickHouseDatabaseConnectionDetails::poolIdentifier() const
{
    // Only a null text becomes "(null)"; an empty one stays empty, so the two give different keys.
    // The four texts go into a single arg call, which fills the places in one pass: a "%2" inside
    // a user name is left as it is.
    const auto orNull = [](const QString& text) { return text.isNull() ? QStringLiteral("(null)") : text; };
    // A client logged in without TLS never serves details that ask for it.
    return QStringLiteral("%1-%2-%3-%4").arg(orNull(host()), orNull(username()), orNull(database()), QString::number(port())) +
           (usesTLS() ? QString() : QStringLiteral("-plain")) +
           (trustedCAFile().isEmpty() ? QString() : QStringLiteral("-ca:") + trustedCAFile());
}

QString ClickHouseDatabaseConnectionDetails::description() const
{
    return QStringLiteral("%1@%2:%3/%4").arg(username(), host(), QString::number(port()), database());
}

std::shared_ptr<QBEditRowHelper> ClickHouseDatabaseConnectionDetails::createEditRowHelper()
{
    auto helper = std::make_shared<ClickHouseEditRowHelper>();
    helper->setDbc(copyWithZone());
    return helper;
}

std::shared_ptr<MorrowResultSetViewControllerHelper> ClickHouseDatabaseConnectionDetails::createResultSetViewControllerHelper()
{
    return std::make_shared<ClickHouseResultSetViewControllerHelper>(copyWithZone());
}

std::shared_ptr<QBDatabaseImportHelper> ClickHouseDatabaseConnectionDetails::createDatabaseImportHelper()
{
    return std::make_shared<ClickHouseDatabaseImportHelper>(shared_from_this());
}

std::shared_ptr<QBAutocompleteHelper> ClickHouseDatabaseConnectionDetails::sharedAutocompleteHelper() const
{
    static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<ClickHouseAutocompleteHelper>();
    return helper;
}

std::shared_ptr<QBSystemDatabaseQueryHelper> ClickHouseDatabaseConnectionDetails::queryLoader()
{
    return std::make_shared<ClickHouseSystemDatabaseQueries>(shared_from_this());
}

std::shared_ptr<QBQueryLoader> ClickHouseDatabaseConnectionDetails::queryLoaderForSelectFrom(const QStringList& tablePath,
                                                                                            bool, quint64 limit)
{
    const QString path = escaper()->escapeObjectPath(tablePath);
    // Path and limit go in with one arg call for a reason: with chained calls a table named "a%2"
    // would have its "%2" replaced by the limit. The flag for column names is ignored, so the
    // query is the same with and without it.
    const QString query = limit ? QStringLiteral("SELECT * FROM %1 LIMIT %2").arg(path, QString::number(limit))
                                : QStringLiteral("SELECT * FROM %1").arg(path);
    return std::make_shared<MorrowStaticQueryLoader>(query);
}

std::shared_ptr<MorrowBulkInsertProtocol>
ClickHouseDatabaseConnectionDetails::bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                            const ImportHelperSettings& settings)
{
    // The helper gets the caller's client and settings and nothing from these details, so no new
    // client is created here for the import.
    return std::make_shared<GenericSQLBulkInsertHelper>(client, settings);
}
