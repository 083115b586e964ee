/*
 * Holds the settings of one SQL Server connection, compares and copies them, and builds the
 * objects that work on the connection. Settings are read and written through generated accessors,
 * and the copy, equality and pool key methods are written on top of those. Most factories hand out
 * either a copy of the details or the shared object itself, so what they produce sees later
 * changes in the second case but not in the first. The static methods turn typed server text into
 * host, port and instance; a named instance without a port leads to a blocking look-up whose
 * successes are kept in a process-wide table behind a mutex.
 */
#include "Connection/MSSQLDatabaseConnectionDetails.h"

#include "Autocomplete/MSSQLAutocompleteHelper.h"
#include "Autocomplete/MSSQLAutocompleteHelperLoader.h"
#include "Client/MSSQLClient.h"
#include "Connection/MSSQLRecentConnection.h"
#include "Connection/MSSQLServerBrowser.h"
#include "Designer/MSSQLDesignerLoaders.h"
#include "Escaping/MSSQLEscaper.h"
#include "Export/MSSQLExportLogic.h"
#include "Grid/MSSQLEditRowHelper.h"
#include "Grid/MSSQLResultSetViewControllerHelper.h"
#include "Import/MSSQLBulkInsertHelper.h"
#include "Import/MSSQLDatabaseImportHelper.h"
#include "Queries/MSSQLQuerySplitter.h"
#include "Queries/MSSQLSystemDatabaseQueries.h"
#include "Scripts/MSSQLScriptQueryLoaders.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>

#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>
#include <QBCore/Extensions/StringIPHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Network/QBHostCache.h>

#include <QElapsedTimer>
#include <QHash>

#include <atomic>
#include <mutex>

namespace {

// Guards instancePorts(), which must not be touched without it. As a function-local static it is
// built on first use, so the order in which other statics are initialised does not matter.
std::mutex& instancePortsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Ports found so far, keyed "host\instance" exactly as spelled, so "srv\SALES" and "srv\sales" are
// separate entries. Zero is not stored, which lets a found entry be returned without a further
// check.
QHash<QString, quint16>& instancePorts()
{
    static QHash<QString, quint16> ports;
    return ports;
}

// Atomic because setBrowserPort may change it while a look-up on another thread reads it; the
// mutex above does not cover it.
std::atomic<quint16>& browserPort()
{
    static std::atomic<quint16> port{MSSQLServerBrowser::kDefaultPort};
    return port;
}

// Both set and equal: a missing value never matches.
bool sameGivenText(const QString& a, const QString& b)
{
    // The null tests are needed because QString's == treats a null and an empty string as equal.
    return !a.isNull() && !b.isNull() && a == b;
}

} // namespace

MSSQLDatabaseConnectionDetails::MSSQLDatabaseConnectionDetails() = default;

MSSQLDatabaseConnectionDetails::~MSSQLDatabaseConnectionDetails() = default;

// Writes the getter and setter of one field. Parameter is separate from Type so that strings and
// lists are taken by const reference while numbers and optionals are taken by value; the getter
// returns a copy in either case.
#define MSSQL_FIELD(Type, Parameter, getter, setter, member)                                                           \
    Type MSSQLDatabaseConnectionDetails::getter() const                                                                \
    {                                                                                                                  \
        return member.get();                                                                                           \
    }                                                                                                                  \
    void MSSQLDatabaseConnectionDetails::setter(Parameter value)                                                       \
    {                                                                                                                  \
        member.set(value);                                                                                             \
    }

// A field added to this list also needs a line in copyWithZone, or copies silently fall back to
// its default. Decide as well whether it belongs in the equality test and in poolIdentifier.
MSSQL_FIELD(QString, const QString&, federationStatement, setFederationStatement, m_federationStatement)
MSSQL_FIELD(QString, const QString&, federationName, setFederationName, m_federationName)
MSSQL_FIELD(QString, const QString&, distributionName, setDistributionName, m_distributionName)
MSSQL_FIELD(QString, const QString&, distributionValue, setDistributionValue, m_distributionValue)
MSSQL_FIELD(quint64, quint64, encryptionLevel, setEncryptionLevel, m_encryptionLevel)
MSSQL_FIELD(QString, const QString&, trustedCAFile, setTrustedCAFile, m_trustedCAFile)
MSSQL_FIELD(bool, bool, enableTLSv1, setEnableTLSv1, m_enableTLSv1)
MSSQL_FIELD(std::optional<qint64>, std::optional<qint64>, tdsVersion, setTdsVersion, m_tdsVersion)
MSSQL_FIELD(std::optional<bool>, std::optional<bool>, useNTLMv2, setUseNTLMv2, m_useNTLMv2)
MSSQL_FIELD(std::optional<bool>, std::optional<bool>, useIPAddress, setUseIPAddress, m_useIPAddress)
MSSQL_FIELD(QString, const QString&, cachedDatabaseVersion, setCachedDatabaseVersion, m_cachedDatabaseVersion)
MSSQL_FIELD(quint64, quint64, enableSystemDatabases, setEnableSystemDatabases, m_enableSystemDatabases)
MSSQL_FIELD(bool, bool, hideDatabasesUserCannotAccess, setHideDatabasesUserCannotAccess,
            m_hideDatabasesUserCannotAccess)
MSSQL_FIELD(QStringList, const QStringList&, hiddenSchemas, setHiddenSchemas, m_hiddenSchemas)
MSSQL_FIELD(qint64, qint64, authenticationType, setAuthenticationType, m_authenticationType)

#undef MSSQL_FIELD

QStringList MSSQLDatabaseConnectionDetails::passwordAudience() const
{
    // With the authentication type in the list, the same account under another type yields a
    // different audience.
    return MorrowDBC::passwordAudience() << QString::number(authenticationType());
}

// A null and an empty federation statement both give the placeholder. User sa on db1, port 1433,
// database shop and no tunnel reads "sa@@db1:1433 - shop:<federationStatement:null>". The pool key
// starts with this text, so changing its form changes which connections share a key.
QString MSSQLDatabaseConnectionDetails::description() const
{
    const auto tunnel = sshTunnelModel();
    const QString tunnelText = tunnel ? tunnel->description() : QString();
    const QString statement = federationStatement();
    const QString federation = statement.isEmpty() ? QStringLiteral("<federationStatement:null>") : statement;
    // The three-argument arg() substitutes in one pass, so a user name that itself contains "%2"
    // is left as typed. Chained arg() calls would replace it.
    const QString base = QStringLiteral("%1@@%2:%3").arg(username(), host(), QString::number(port()));
    const QString databaseName = database();
    if (!databaseName.isEmpty())
        return base + QStringLiteral(" - ") + databaseName + u':' + federation + tunnelText;
    return base + u':' + federation + tunnelText;
}

QString MSSQLDatabaseConnectionDetails::poolIdentifier() const
{
    // With default settings this adds " tls:0:0:" and nothing after it; a CA file's path follows
    // the last colon.
    return description() + QStringLiteral(" tls:%1:%2:").arg(QString::number(encryptionLevel()), QString::number(enableTLSv1() ? 1 : 0))
        + trustedCAFile();
}

// Details of another connector fail the cast and are unequal, not an error.
bool MSSQLDatabaseConnectionDetails::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    const auto* mssql = dynamic_cast<const MSSQLDatabaseConnectionDetails*>(&other);
    if (!mssql)
        return false;
    // These four texts must be present on both sides, so details lacking a password, for example,
    // do not equal even their own copy.
    if (!sameGivenText(connectionId(), mssql->connectionId()) || !sameGivenText(host(), mssql->host())
        || !sameGivenText(username(), mssql->username()) || !sameGivenText(password(), mssql->password())
        || port() != mssql->port())
        return false;
    // The federation statement counts only when both sides have one: null against "A" passes, "A"
    // against "B" does not. Equality is therefore not transitive and cannot serve as a basis for
    // hashing or grouping.
    const QString statement = federationStatement();
    const QString otherStatement = mssql->federationStatement();
    if (!statement.isNull() && !otherStatement.isNull() && statement != otherStatement)
        return false;
    // Here null matches null, unlike the texts above, but null and empty differ. The isNull
    // comparison is what separates those two, since != alone sees them as the same.
    const QString databaseName = database();
    const QString otherDatabase = mssql->database();
    if (databaseName.isNull() != otherDatabase.isNull() || databaseName != otherDatabase)
        return false;
    // What a login learns (TDS version, NTLMv2, use of the address, cached server version) is left
    // out on purpose of this test, as are the hidden schemas, so a connection still equals its
    // copy after either has logged in.
    return enableSystemDatabases() == mssql->enableSystemDatabases()
        && hideDatabasesUserCannotAccess() == mssql->hideDatabasesUserCannotAccess()
        && authenticationType() == mssql->authenticationType() && encryptionLevel() == mssql->encryptionLevel()
        && trustedCAFile() == mssql->trustedCAFile() && enableTLSv1() == mssql->enableTLSv1();
}

// The copy is independent: setters called on it leave this object as it was. Base fields come from
// copyBaseFieldsTo, and this connector's own fields must each be listed here.
std::shared_ptr<MorrowDBC> MSSQLDatabaseConnectionDetails::copyWithZone() const
{
    auto copy = std::make_shared<MSSQLDatabaseConnectionDetails>();
    copyBaseFieldsTo(*copy);
    copy->setFederationStatement(federationStatement());
    copy->setFederationName(federationName());
    copy->setDistributionName(distributionName());
    copy->setDistributionValue(distributionValue());
    copy->setEncryptionLevel(encryptionLevel());
    copy->setTrustedCAFile(trustedCAFile());
    copy->setEnableTLSv1(enableTLSv1());
    copy->setTdsVersion(tdsVersion());
    copy->setUseNTLMv2(useNTLMv2());
    copy->setUseIPAddress(useIPAddress());
    copy->setCachedDatabaseVersion(cachedDatabaseVersion());
    copy->setEnableSystemDatabases(enableSystemDatabases());
    copy->setHideDatabasesUserCannotAccess(hideDatabasesUserCannotAccess());
    copy->setHiddenSchemas(hiddenSchemas());
    copy->setAuthenticationType(authenticationType());
    return copy;
}

QVariantMap MSSQLDatabaseConnectionDetails::connectedWithDetails() const
{
    // Each optional is read once into a local, so the test and the dereference see the same value
    // even if a setter runs in between. A reader of the map must expect either a number or flag,
    // or the text "unknown".
    const auto version = tdsVersion();
    const auto ntlm = useNTLMv2();
    return {
        {QStringLiteral("TDS"), version ? QVariant(*version) : QVariant(QStringLiteral("unknown"))},
        {QStringLiteral("NTLMv2"), ntlm ? QVariant(*ntlm) : QVariant(QStringLiteral("unknown"))},
        {QStringLiteral("Encryption"), QVariant::fromValue(encryptionLevel())},
    };
}

QString MSSQLDatabaseConnectionDetails::secondaryDetailsDisplay() const
{
    return cachedDatabaseVersion();
}

// The list is looked up by connection id, not held in this object. An empty result means nothing
// is known yet, and doesCompletionNeedParent then treats each schema as non-default.
QStringList MSSQLDatabaseConnectionDetails::defaultSchemas() const
{
    return MSSQLClient::defaultSchemasForConnectionId(connectionId()).value_or(QStringList());
}

MorrowDatabaseClientClass MSSQLDatabaseConnectionDetails::databaseClientClass() const
{
    return MSSQLClient::clientClass();
}

MorrowRecentConnectionClass MSSQLDatabaseConnectionDetails::recentConnectionClass() const
{
    return MSSQLRecentConnection::recentConnectionClassReference();
}

// The client gets its own copy, so what it records during login does not reach this object, and
// later edits here do not disturb a running client.
std::shared_ptr<MorrowDatabaseClient> MSSQLDatabaseConnectionDetails::createNewClient()
{
    return std::make_shared<MSSQLClient>(copyWithZone());
}

std::shared_ptr<SQLMetadataTokenizerOptions> MSSQLDatabaseConnectionDetails::createPreParserOptions() const
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(false);
    options->setAllowNestedMultilineComments(true);
    options->setIncludeMSSQLVariables(true);
    return options;
}

std::shared_ptr<QBQuerySplitter> MSSQLDatabaseConnectionDetails::createQuerySplitter(bool requiresFullSplit)
{
    // shared_from_this needs the object to be owned by a shared_ptr already, so details built on
    // the stack cannot call this or the other factories that use it. The splitter receives the
    // object itself, not a copy.
    auto splitter = std::make_shared<MSSQLQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<QBSystemDatabaseQueryHelper> MSSQLDatabaseConnectionDetails::queryLoader()
{
    return std::make_shared<MSSQLSystemDatabaseQueries>(shared_from_this());
}

// Loaded on the first call and kept until the process ends, so the returned reference can be held.
const MorrowKeywordsHelper& MSSQLDatabaseConnectionDetails::keywordsHelper()
{
    static const MorrowKeywordsHelper helper(QStringLiteral("MSSQLKeywords"), QStringLiteral("MSSQLFunctions"));
    return helper;
}

// One escaper serves all connections, so nothing specific to a connection may be stored in it. The
// first call also builds the keyword helper it takes its words from.
std::shared_ptr<MSSQLEscaper> MSSQLDatabaseConnectionDetails::sharedEscaper()
{
    static const auto escaper = std::make_shared<MSSQLEscaper>(keywordsHelper().keywords());
    return escaper;
}

std::shared_ptr<MorrowEscapingProtocol> MSSQLDatabaseConnectionDetails::escaper() const
{
    return sharedEscaper();
}

quint64 MSSQLDatabaseConnectionDetails::defaultPort() const
{
    return 1433;
}

void MSSQLDatabaseConnectionDetails::getHostAndPort(QString* host, quint64* port, QString* instance,
                                                    const QString& server, quint64 userSpecifiedPort)
{
    // A default-built object, needed because getHost and defaultPort are instance methods while
    // this one is static.
    const MSSQLDatabaseConnectionDetails rules;
    const QString trimmed = server.trimmed();
    const qsizetype backslash = trimmed.indexOf(u'\\');
    if (backslash < 0) {
        rules.getHost(host, port, trimmed, userSpecifiedPort);
        if (instance)
            *instance = QString();
        return;
    }
    // "host[,port]\instance[,port]": a port on either side is the port.
    QString hostPart = trimmed.left(backslash);
    QString instanceName = trimmed.mid(backslash + 1);
    quint64 parsed = 0;
    QString bareHost;
    // Zero is passed as the user's port so that the result reflects the text alone; the user's
    // port is applied further down.
    rules.getHost(&bareHost, &parsed, hostPart, 0);
    quint64 hostPort = parsed;
    // A port counts as written only if getHost also took something off the text. Comparing with
    // the trimmed text keeps mere surrounding spaces from looking like a port.
    const bool hostHasPort = bareHost != hostPart.trimmed();
    QString bareInstance;
    quint64 instancePort = 0;
    rules.getHost(&bareInstance, &instancePort, instanceName, 0);
    const bool instanceHasPort = bareInstance != instanceName.trimmed();
    instanceName = bareInstance.trimmed();
    // Order of preference: the user's port, the one beside the host, the one beside the instance,
    // then the look-up. "srv,1600\SALES,1500" gives 1600, or 1700 if the user entered 1700. A
    // written port of 0 counts as none and leads to the look-up.
    quint64 result = hostHasPort ? hostPort : (instanceHasPort ? instancePort : 0);
    if (userSpecifiedPort != 0)
        result = userSpecifiedPort;
    else if (result == 0) {
        // This can wait on the network, so avoid calling with an instance and no port from a
        // thread that must stay responsive.
        result = lookupPortForInstance(instanceName, bareHost);
        if (result == 0)
            result = rules.defaultPort();
    }
    if (host)
        *host = bareHost;
    if (port)
        *port = result;
    if (instance)
        *instance = instanceName;
}

// Checks the table, then resolves the host and asks its browser service. The mutex is held for the
// table accesses but not for the network work, so one slow server does not hold up look-ups of
// others. Two threads may therefore ask for the same instance at once; the later answer overwrites
// the earlier.
quint16 MSSQLDatabaseConnectionDetails::lookupPortForInstance(const QString& instance, const QString& host)
{
    QElapsedTimer timer;
    timer.start();
    const QString key = host + u'\\' + instance;
    {
        std::lock_guard lock(instancePortsMutex());
        const auto found = instancePorts().constFind(key);
        if (found != instancePorts().constEnd())
            return found.value();
    }
    // An unresolved host gives an empty address, which counts as a failed look-up without asking
    // the browser service.
    const QString address = QBHostCache::sharedInstance().cachedIPAddressForHost(host, true);
    const quint16 port = address.isEmpty() ? 0 : MSSQLServerBrowser::instancePort(address, instance, browserPort());
    // A failure is logged but not stored, so an instance that was down is found once it is back. A
    // stored port, by contrast, stays in use until clearInstancePorts, even if the instance moves.
    if (port != 0) {
        QBLog(QStringLiteral("Found instance port for %1 --- %2.").arg(instance, QString::number(port)));
        std::lock_guard lock(instancePortsMutex());
        instancePorts().insert(key, port);
    } else {
        QBLog(QStringLiteral("Instance lookup failed for %1.").arg(instance));
    }
    // Covers name resolution and the browser query together; 2350 ms is logged as 2.35 seconds.
    // Answers from the table have returned before this point.
    if (timer.elapsed() > 2000)
        QBLog(QStringLiteral("TIMER: lookupPortForInstance took %1 seconds.").arg(timer.elapsed() / 1000.0, 0, 'f', 2));
    return port;
}

quint16 MSSQLDatabaseConnectionDetails::setBrowserPort(quint16 port)
{
    // Swaps in one step and returns the old port so that a caller can put it back. Ports already
    // kept are still answered from the table; call clearInstancePorts too if look-ups must go to
    // the new port.
    return browserPort().exchange(port);
}

void MSSQLDatabaseConnectionDetails::clearInstancePorts()
{
    std::lock_guard lock(instancePortsMutex());
    instancePorts().clear();
}

QString MSSQLDatabaseConnectionDetails::freeTDSServerText(const QString& host, quint64 port, QString* bareHost)
{
    const QString trimmed = host.trimmed();
    // IPv6 comes first because the code below would take the address's own colons for port
    // separators. "::1" with port 1433 becomes "[::1]:1433", and *bareHost is "::1" whether or not
    // brackets were typed.
    if (QBString::isIPV6(trimmed)) {
        const QString bracketed = trimmed.startsWith(u'[') ? trimmed : u'[' + trimmed + u']';
        if (bareHost)
            *bareHost = bracketed.mid(1, bracketed.size() - 2);
        return port != 0 ? QStringLiteral("%1:%2").arg(bracketed, QString::number(port)) : bracketed;
    }
    QString text = trimmed;
    text.replace(u',', u':');
    const qsizetype backslash = text.indexOf(u'\\');
    const qsizetype colon = text.indexOf(u':');
    // In "srv\SALES:1500" the backslash is at 3 and the colon at 9, so the pieces "srv", ":1500"
    // and "\SALES" are joined in that order. Without a colon its index is -1, the test fails and
    // the text stays as it is.
    if (backslash >= 0 && colon > backslash)
        text = text.left(backslash) + text.mid(colon) + text.mid(backslash, colon - backslash);
    // The bare name ends at whichever separator comes first; with neither present, cut keeps the
    // full length and the whole text is the name.
    qsizetype cut = text.size();
    for (const QChar separator : {u':', u'\\'}) {
        const qsizetype at = text.indexOf(separator);
        if (at >= 0)
            cut = qMin(cut, at);
    }
    const QString bare = text.left(cut);
    if (bareHost)
        *bareHost = bare;
    // A given port drops the instance as well as any written port: "srv\SALES" with 1433 becomes
    // "srv:1433". With port 0 the instance and the written port stay in the text.
    return port != 0 ? QStringLiteral("%1:%2").arg(bare, QString::number(port)) : text;
}

// Pass the bare host name: a port or instance after it defeats the suffix test. The leading dot in
// each suffix requires a server name in front, so "database.windows.net" alone does not match.
// Case and surrounding spaces are ignored.
bool MSSQLDatabaseConnectionDetails::isHostAzure(const QString& host)
{
    static const QStringList suffixes = {
        QStringLiteral(".database.windows.net"),     QStringLiteral(".database.secure.windows.net"),
        QStringLiteral(".database.cloudapi.de"),     QStringLiteral(".database.chinacloudapi.cn"),
        QStringLiteral(".database.usgovcloudapi.net"),
    };
    const QString lower = host.trimmed().toLower();
    for (const QString& suffix : suffixes) {
        if (lower.endsWith(suffix))
            return true;
    }
    return false;
}

std::shared_ptr<QBQueryLoader> MSSQLDatabaseConnectionDetails::queryLoaderForCreateTable(const QStringList& tablePath)
{
    // The block owns a copy of the path and a shared reference to these details, so both stay
    // valid if the loader calls it after this method's caller has let go of them.
    const auto self = shared_from_this();
    return MorrowQueryLoader::queryLoaderWithBlock(
        [tablePath, self](QBError* error) { return MSSQLDesignerLoaders::creationQueryForTable(tablePath, self, error); },
        self);
}

bool MSSQLDatabaseConnectionDetails::doesCompletionNeedParent(const QBAutocompleteEntry& entry) const
{
    // An object outside the default schemas is written with its schema.
    if (entry.completionType() != 4 || entry.parent().isEmpty())
        return false;
    // With dbo as the default schema, parent "DBO" needs no prefix and "sales" does. If no
    // defaults are known, none_of on the empty list is true and the schema is written.
    const QStringList schemas = defaultSchemas();
    return std::none_of(schemas.cbegin(), schemas.cend(),
                        [&](const QString& schema) { return schema.compare(entry.parent(), Qt::CaseInsensitive) == 0; });
}

std::shared_ptr<QBQueryLoader> MSSQLDatabaseConnectionDetails::queryLoaderForSelectFrom(const QStringList& tablePath,
                                                                                        bool includeColumnNames,
                                                                                        quint64 limit)
{
    const auto self = shared_from_this();
    return MSSQLScriptQueryLoaders::loader(self, [tablePath, self, includeColumnNames, limit](QBError* error) {
        return MSSQLScriptQueryLoaders::selectScript(tablePath, self, includeColumnNames, limit, error);
    });
}

std::shared_ptr<QBQueryLoader> MSSQLDatabaseConnectionDetails::queryLoaderForDropAndCreateTable(const QStringList& tablePath)
{
    const auto self = shared_from_this();
    return MSSQLScriptQueryLoaders::loader(
        self, [tablePath, self](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateTable(tablePath, self, error); });
}

std::shared_ptr<QBQueryLoader> MSSQLDatabaseConnectionDetails::queryLoaderForDropTable(const QStringList& tablePath)
{
    const auto self = shared_from_this();
    // dropTable takes no error argument, so this block leaves the one it is given untouched.
    return MSSQLScriptQueryLoaders::loader(
        self, [tablePath, self](QBError*) { return MSSQLScriptQueryLoaders::dropTable(tablePath, self); });
}

std::shared_ptr<MorrowBulkInsertProtocol>
MSSQLDatabaseConnectionDetails::bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                       const ImportHelperSettings& settings)
{
    return std::make_shared<MSSQLBulkInsertHelper>(client, settings);
}

std::shared_ptr<QBDatabaseImportHelper> MSSQLDatabaseConnectionDetails::createDatabaseImportHelper()
{
    return std::make_shared<MSSQLDatabaseImportHelper>(shared_from_this());
}

std::shared_ptr<MorrowExportLogic> MSSQLDatabaseConnectionDetails::createConnectorExportLogic()
{
    return std::make_shared<MSSQLExportLogic>(shared_from_this());
}

std::optional<QVariantList> MSSQLDatabaseConnectionDetails::loadColumnsForTablePath(const QStringList& tablePath,
                                                                                     QBError* error)
{
    // A local error is used because the caller may pass null, and failure must still be detected.
    // The outcome rests on this error, not on the column count: an empty result without an error
    // is returned as an empty list.
    QBError loadError;
    const auto columns = MSSQLDesignerLoaders::loadColumns(tablePath, shared_from_this(), &loadError);
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    QVariantList list;
    // The conversion to the base pointer matters: QVariant remembers the exact type stored, so
    // readers must ask for std::shared_ptr<MorrowTableColumnModel>, not for a pointer to a derived
    // type.
    for (const auto& column : columns)
        list.append(QVariant::fromValue(std::shared_ptr<MorrowTableColumnModel>(column)));
    return list;
}

std::shared_ptr<QBEditRowHelper> MSSQLDatabaseConnectionDetails::createEditRowHelper()
{
    auto helper = std::make_shared<MSSQLEditRowHelper>();
    // The helper works on a copy, so settings changed here after it was created do not reach it.
    // The result set helper below is set up the same way.
    helper->setDbc(copyWithZone());
    return helper;
}

std::shared_ptr<MorrowResultSetViewControllerHelper> MSSQLDatabaseConnectionDetails::createResultSetViewControllerHelper()
{
    return std::make_shared<MSSQLResultSetViewControllerHelper>(copyWithZone());
}

std::shared_ptr<QBAutocompleteHelper> MSSQLDatabaseConnectionDetails::sharedAutocompleteHelper() const
{
    // Shared by all connections for the life of the process, whereas the loader below is created
    // anew on each call.
    static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<MSSQLAutocompleteHelper>();
    return helper;
}

std::shared_ptr<QBTTAutocompleteHelperLoader> MSSQLDatabaseConnectionDetails::createTTAutocompleteHelerLoader()
{
    return std::make_shared<MSSQLAutocompleteHelperLoader>();
}
