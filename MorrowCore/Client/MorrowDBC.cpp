/*
 * Holds the fields shared by connection details of every engine and the default answers a
 * connector overrides. Engine-specific factories in the base stop the process, while the remaining
 * operations fall back to plain values or standard SQL. Internal code goes through the virtual
 * getters and factories, so a subclass override also changes copies, descriptions, export
 * statements and port defaults. Live objects are linked only by the password notification: posting
 * it reaches each object, which compares connection ids and takes the new password on a match.
 */
#include "MorrowDBC.h"

#include "Autocomplete/QBAutocompleteHelper.h"
#include "Autocomplete/QBTTAutocompleteHelperLoader.h"
#include "Client/MorrowDBCPasswordChangedNotificationObject.h"
#include "Client/MorrowDatabaseClient.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include "Escaping/SQLEscaper.h"
#include <QBCore/Extensions/StringIPHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include "Favorites/QBFavoriteQuery.h"
#include "Grid/SQLCopyAsInsertHelper.h"
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBCore/Network/QBPortTester.h>
#include <QBCore/QBCoreConstants.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>
#include "SSH/MorrowSSHTunnelModel.h"

#include <QRegularExpression>


MorrowDBC::MorrowDBC()
{
    // The observer captures this, which copying cannot invalidate because the class is not
    // copyable; copyWithZone constructs a new object that registers itself. The observation is the
    // last member declared, so it is destroyed before the fields its handler writes.
    auto& center = QBNotificationCenter::defaultCenter();
    m_passwordObservation = QBNotificationObservation(
        center, center.addObserver(passwordChangedNotificationName(),
                                   [this](const QBNotification& notification) { dbcPasswordChanged(notification); }));
}

MorrowDBC::~MorrowDBC() = default;

// The operations built on this macro need no return statement because the macro does not come
// back. A class may leave one out only if nothing calls it there.
std::shared_ptr<QBAutocompleteHelper> MorrowDBC::sharedAutocompleteHelper() const
{
    QB_MUST_BE_OVERRIDDEN("sharedAutocompleteHelper");
}

QString MorrowDBC::passwordChangedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".passwordChangedNotificationName");
}

void MorrowDBC::postPasswordChangedNotification(const QString& connectionId, const QString& updatedPassword)
{
    // One immutable object travels to all receivers through a shared pointer. The handler reads
    // the variant back as exactly this pointer type, so both sides must change together.
    const auto object = std::make_shared<MorrowDBCPasswordChangedNotificationObject>(connectionId, updatedPassword);
    QBNotificationCenter::defaultCenter().post(passwordChangedNotificationName(), QVariant::fromValue(object));
}

quint64 MorrowDBC::defaultPort() const
{
    return 0;
}

void MorrowDBC::getHost(QString* host, quint64* port, const QString& server, quint64 userSpecifiedPort) const
{
    // The incoming port is a fallback: it survives when the text names no port and the user gave
    // none. Either output pointer may be null.
    quint64 parsedPort = port ? *port : 0;
    if (!server.isEmpty()) {
        const QString trimmed = server.trimmed();
        QString result = trimmed;
        // An IPv6 address is full of colons that are no port separators.
        if (!QBString::isValidIPAddress(trimmed)) {
            // The last separator followed by digits supplies the port, so an earlier colon does no
            // harm: "tcp:dbhost,1433" gives 1433 and leaves "tcp:dbhost". Spaces after the
            // separator belong to the match and go with it, so "dbhost, 1433" leaves "dbhost".
            static const QRegularExpression portPattern(QStringLiteral("[,:]\\s*([0-9]+)"));
            QRegularExpressionMatch last;
            auto matches = portPattern.globalMatch(trimmed);
            while (matches.hasNext())
                last = matches.next();
            if (last.hasMatch()) {
                // A number too large for 64 bits converts to 0, which then counts as no port and
                // lets the default step in.
                parsedPort = last.captured(1).toULongLong();
                result.remove(last.captured(0));
            }
        }
        if (host)
            *host = result;
    }
    // The text has already lost its port here, even when the user's port overrides it:
    // "dbhost:5432" with a user port of 6000 gives "dbhost" and 6000. With 0 from both,
    // defaultPort decides, and the result stays 0 if the connector does not override that.
    if (userSpecifiedPort != 0)
        parsedPort = userSpecifiedPort;
    else if (parsedPort == 0)
        parsedPort = defaultPort();
    if (port)
        *port = parsedPort;
}

// Defines a getter and setter pair over one guarded field. Type is what the getter returns by
// value, Parameter how the setter takes it, so strings come in by reference but never leave as
// one. The lock covers a single field, so two getters in a row are two separate reads.
#define MORROW_FIELD(Type, Parameter, getter, setter, member)                                                          \
    Type MorrowDBC::getter() const                                                                                     \
    {                                                                                                                  \
        return member.get();                                                                                           \
    }                                                                                                                  \
    void MorrowDBC::setter(Parameter value)                                                                            \
    {                                                                                                                  \
        member.set(value);                                                                                             \
    }

MORROW_FIELD(bool, bool, isSampleDBC, setIsSampleDBC, m_isSampleDBC)
MORROW_FIELD(QString, const QString&, alias, setAlias, m_alias)
MORROW_FIELD(QString, const QString&, username, setUsername, m_username)
MORROW_FIELD(QString, const QString&, password, setPassword, m_password)
MORROW_FIELD(QString, const QString&, database, setDatabase, m_database)
MORROW_FIELD(QString, const QString&, host, setHost, m_host)
MORROW_FIELD(quint64, quint64, port, setPort, m_port)
MORROW_FIELD(QVariantMap, const QVariantMap&, connectionSessionPreferences, setConnectionSessionPreferences,
             m_connectionSessionPreferences)
MORROW_FIELD(QString, const QString&, clientUUID, setClientUUID, m_clientUUID)
MORROW_FIELD(QString, const QString&, connectionId, setConnectionId, m_connectionId)
MORROW_FIELD(quint64, quint64, readOnly, setReadOnly, m_readOnly)

std::shared_ptr<MorrowSSHTunnelModel> MorrowDBC::sshTunnelModel() const
{
    // Hands out the stored tunnel itself, not a copy, so changes made through the pointer show in
    // these details.
    return m_sshTunnelModel.get();
}

void MorrowDBC::setSshTunnelModel(const std::shared_ptr<const MorrowSSHTunnelModel>& value)
{
    // Copying keeps two details objects from sharing one tunnel when copyBaseFieldsTo passes it
    // along. Null removes the tunnel.
    m_sshTunnelModel.set(value ? value->copy() : nullptr);
}

MorrowDatabaseClientClass MorrowDBC::databaseClientClass() const
{
    QB_MUST_BE_OVERRIDDEN("databaseClientClass");
}

MorrowRecentConnectionClass MorrowDBC::recentConnectionClass() const
{
    QB_MUST_BE_OVERRIDDEN("recentConnectionClass");
}

std::shared_ptr<MorrowDatabaseClient> MorrowDBC::createNewClient()
{
    QB_MUST_BE_OVERRIDDEN("createNewClient");
}

std::shared_ptr<SQLMetadataTokenizerOptions> MorrowDBC::createPreParserOptions() const
{
    QB_MUST_BE_OVERRIDDEN("createPreParserOptions");
}

std::shared_ptr<QBQuerySplitter> MorrowDBC::createQuerySplitter(bool)
{
    QB_MUST_BE_OVERRIDDEN("createQuerySplitter:");
}

std::shared_ptr<QBEditRowHelper> MorrowDBC::createEditRowHelper()
{
    QB_MUST_BE_OVERRIDDEN("createEditRowHelper");
}

std::shared_ptr<MorrowResultSetViewControllerHelper> MorrowDBC::createResultSetViewControllerHelper()
{
    QB_MUST_BE_OVERRIDDEN("createResultSetViewControllerHelper");
}

std::shared_ptr<QBDatabaseImportHelper> MorrowDBC::createDatabaseImportHelper()
{
    QB_MUST_BE_OVERRIDDEN("createDatabaseImportHelper");
}

std::shared_ptr<QBSystemDatabaseQueryHelper> MorrowDBC::queryLoader()
{
    QB_MUST_BE_OVERRIDDEN("queryLoader");
}

bool MorrowDBC::isEqualToDatabaseConnectionDetails(const MorrowDBC&) const
{
    QB_MUST_BE_OVERRIDDEN("isEqualToDatabaseConnectionDetails:");
}

QStringList MorrowDBC::sqlKeywords() const
{
    // The base escaper calls this, so a connector must override either this or escaper before the
    // base export loaders can work.
    QB_MUST_BE_OVERRIDDEN("sqlKeywords");
}

QStringList MorrowDBC::sqlFunctions() const
{
    QB_MUST_BE_OVERRIDDEN("sqlFunctions");
}

QStringList MorrowDBC::functionsAndKeywords() const
{
    QB_MUST_BE_OVERRIDDEN("functionsAndKeywords");
}

QList<std::shared_ptr<QBFavoriteQuery>> MorrowDBC::favoriteQueries() const
{
    return QBFavoriteQuery::allFavorites();
}

void MorrowDBC::raiseMissingClassOperation(const char* name, const QBError& error) const
{
    // A registration error, such as an operation stored under another signature, is more precise
    // than a missing override, so it ends the process first with its own text.
    if (!error.isNull())
        qFatal("%s", qPrintable(error.localizedDescription()));
    // A subclass whose base was never told finds only its own operations.
    if (typeid(*this) != typeid(MorrowDBC) && !MorrowClassExtensions::superclass(typeid(*this))) {
        // Logged before the final stop, since the override message alone would not reveal that the
        // lookup had no base class to continue with.
        const QString className = QBClassName(typeid(*this));
        QBLog(
            QStringLiteral("%1 has no base class registered with MorrowClassExtensions").arg(className));
    }
    QBRaiseMustBeOverridden(typeid(*this), name);
}

std::shared_ptr<MorrowEscapingProtocol> MorrowDBC::escaper() const
{
    // Connectors hand out one shared escaper; the base makes one per call.
    return std::make_shared<SQLEscaper>(sqlKeywords());
}

std::shared_ptr<QBQueryLoader> MorrowDBC::queryLoaderForExportRowCount(const QStringList& tablePath) const
{
    // The path goes through the virtual escaper, so a connector that overrides only escaper
    // already gets its own quoting in both export statements.
    return std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("SELECT COUNT(*) FROM ") + escaper()->escapeObjectPath(tablePath));
}

std::shared_ptr<QBQueryLoader> MorrowDBC::queryLoaderForExportRows(const QStringList& tablePath) const
{
    return std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("SELECT * FROM ") + escaper()->escapeObjectPath(tablePath));
}

std::shared_ptr<MorrowDBC> MorrowDBC::copyWithZone() const
{
    // A copy must keep the receiver's class; only the base can be made here.
    if (typeid(*this) != typeid(MorrowDBC))
        QB_MUST_BE_OVERRIDDEN("copyWithZone:");
    auto copy = std::make_shared<MorrowDBC>();
    copyBaseFieldsTo(*copy);
    return copy;
}

void MorrowDBC::copyBaseFieldsTo(MorrowDBC& target) const
{
    // A new base field must be added here or copies silently lose it. The virtual getters and
    // setDatabase run the subclass versions on both sides, so an override must cope with a target
    // whose other fields may not be set yet.
    target.setClientUUID(clientUUID());
    target.setIsSampleDBC(isSampleDBC());
    target.setConnectionId(connectionId());
    target.setReadOnly(readOnly());
    target.setAlias(alias());
    target.setUsername(username());
    target.setPassword(password());
    target.setDatabase(database());
    target.setHost(host());
    target.setPort(port());
    target.setConnectionSessionPreferences(connectionSessionPreferences());
    target.setSshTunnelModel(sshTunnelModel());
}

QString MorrowDBC::poolIdentifier() const
{
    // The pool key is the description, so a setting added to or dropped from description also
    // changes which connections may share a client.
    return description();
}

QString MorrowDBC::description() const
{
    // Reads like "<class> c1 bob@db1:5432/sales ro", followed by the tunnel's own description. The
    // password must stay out. The port is the stored one, so 0 and an explicit default port give
    // different texts.
    const auto tunnel = sshTunnelModel();
    return QBClassName(typeid(*this)) + QLatin1Char(' ') + connectionId() + QLatin1Char(' ') + username()
           + QLatin1Char('@') + host() + QLatin1Char(':') + QString::number(port()) + QLatin1Char('/') + database()
           + (readOnly() ? QStringLiteral(" ro") : QString()) + (tunnel ? tunnel->description() : QString());
}

QStringList MorrowDBC::passwordAudience() const
{
    const auto tunnel = sshTunnelModel();
    // No tunnel gives an empty entry, while a tunnel without a host still gives one such as ":22",
    // so the two do not compare equal.
    const QString tunnelServer = tunnel ? tunnel->sshHost().value_or(QString()) + QLatin1Char(':') + QString::number(tunnel->sshPort())
                                        : QString();
    // Comparison goes entry by entry, so the order matters. Port 0 is replaced by the default:
    // with a default of 5432, details holding 0 and 5432 have the same audience, though their
    // descriptions differ.
    return {QBClassName(typeid(*this)), host(), QString::number(port() ? port() : defaultPort()), username(), tunnelServer};
}

QStringList MorrowDBC::defaultSchemas() const
{
    return {};
}

QVariantMap MorrowDBC::connectedWithDetails() const
{
    return {};
}

QString MorrowDBC::secondaryDetailsDisplay() const
{
    return QLatin1String("");
}

QString MorrowDBC::rootConnectionPickerTitle() const
{
    return QLatin1String("");
}

bool MorrowDBC::isSSLConfigured() const
{
    return false;
}

bool MorrowDBC::canChangeDatabase() const
{
    return true;
}

bool MorrowDBC::isDocumentStore() const
{
    return false;
}

bool MorrowDBC::treatEmptyStringAsNull() const
{
    return false;
}

bool MorrowDBC::tempTablesHaveHashPrefix() const
{
    return false;
}

bool MorrowDBC::quotesUppercaseObjectNames() const
{
    return false;
}

qint32 MorrowDBC::databaseCaseSensitivityMode() const
{
    return 0;
}

std::shared_ptr<MorrowExportLogic> MorrowDBC::createConnectorExportLogic()
{
    return nullptr;
}

std::shared_ptr<QBTTAutocompleteHelperLoader> MorrowDBC::createTTAutocompleteHelerLoader()
{
    return std::make_shared<QBTTAutocompleteHelperLoader>();
}

std::shared_ptr<SQLCopyAsInsertHelper> MorrowDBC::createCopyAsInsertHelper()
{
    return std::make_shared<SQLCopyAsInsertHelper>();
}

std::shared_ptr<QBPortTester> MorrowDBC::createPortTesterWithHost(const QString& host, qint64 port)
{
    return std::make_shared<QBPortTester>(host, port);
}

void MorrowDBC::reportSQLError(const QBError& error, const QVariantMap& details)
{
    // The class description comes from the connector's override; without one this stops the
    // process. A client class without an error report drops the error quietly.
    const auto clientClass = databaseClientClass();
    if (clientClass.reportError)
        clientClass.reportError(error, details);
}

void MorrowDBC::enqueueAutocompleteUpdate()
{
    // Locking the weak pointer yields null instead of throwing when no shared pointer owns these
    // details.
    if (const auto helper = sharedAutocompleteHelper())
        helper->debounceRequestEntriesForDBC(weak_from_this().lock());
}

void MorrowDBC::updateDBCPath(const QStringList& path)
{
    // An empty path leaves the database as it was, unlike a path holding only the connection id,
    // which clears it.
    if (path.isEmpty())
        return;
    QStringList remaining = path;
    const QString id = connectionId();
    // With id "c1", the path "c1", "sales", "dbo" selects "sales", and so does "sales" alone.
    // Names after the first are ignored.
    if (remaining.first() == id)
        remaining.removeFirst();
    setDatabase(remaining.isEmpty() ? QString() : remaining.first());
}

void MorrowDBC::dbcPasswordChanged(const QBNotification& notification)
{
    // A variant holding another type converts to a null pointer, so a foreign object is ignored.
    const auto object = notification.object.value<MorrowDBCPasswordChangedNotificationObjectPointer>();
    if (!object)
        return;
    const QString ownId = connectionId();
    // The reference points into the notification object, which the local shared pointer keeps
    // alive.
    const QString& otherId = object->connectionId();
    // Absent on both sides counts as the same connection.
    const bool matches = (ownId.isNull() && otherId.isNull())
                         || (!ownId.isNull() && !otherId.isNull() && ownId == otherId);
    // The null checks matter because QString's comparison treats null and empty as equal: a null
    // id here does not match an empty one there.
    if (matches)
        setPassword(object->updatedPassword());
}
