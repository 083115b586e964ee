/*
 * Stores scripted connections as dictionaries and describes the form that edits them. Reading
 * splits a dictionary in two: shared keys go to the base class, all others to ownValues, and
 * writing merges both again. The form's field list and the registration use the same class
 * description, whose factories rebuild a connection from its dictionary or make details. Those
 * details all talk to one server object that lives as long as the process.
 */
#include "ScriptedConnectionFields.h"

#include "ScriptedClient.h"

#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>

namespace {

// Has to cover the keys that the base class reads and writes itself. A shared key missing here
// would also land in ownValues, and its old value would then overwrite the current one when the
// dictionary is written.
bool isSharedScriptedKey(const QString& key)
{
    static const QStringList shared = {SQLRecentConnectionKey::connectionId, SQLRecentConnectionKey::username,
                                       SQLRecentConnectionKey::serverHost, SQLRecentConnectionKey::connectionDate,
                                       SQLRecentConnectionKey::readOnly, SQLRecentConnectionKey::type,
                                       SQLRecentConnectionKey::alias, SQLRecentConnectionKey::tabColorHex,
                                       SQLRecentConnectionKey::rememberPassword, SQLRecentConnectionKey::password,
                                       SQLRecentConnectionKey::serverPort, SQLRecentConnectionKey::connectionSessionParameters,
                                       SQLRecentConnectionKey::sshTunnelDetails};
    return shared.contains(key);
}

MorrowRecentConnectionClass scriptedSavedConnectionClass()
{
    MorrowRecentConnectionClass result{ScriptedRecentConnection::className,
                                       [] { return std::optional<QString>(ScriptedRecentConnection::connectionType); }};
    result.superclassName = QStringLiteral("SQLRecentConnection");
    result.listKey = QStringLiteral("ScriptedRecentConnections");
    result.connectionFromDictionary = [](const QVariantMap& dictionary) {
        return std::static_pointer_cast<SQLRecentConnectionProtocol>(ScriptedRecentConnection::fromDictionary(dictionary));
    };
    // Each call makes new details, but all of them share the one server, so what one connection
    // changes there is seen by the others.
    result.dbcClass = [] { return std::make_shared<ScriptedDBC>(ScriptedConnectionFields::server()); };
    return result;
}

} // namespace

// These are set up during static initialisation, so a static initialiser in another source file
// must not rely on them; call the registration from running code.
const QString ScriptedRecentConnection::className = QStringLiteral("ScriptedRecentConnection");
const QString ScriptedRecentConnection::connectionType = QStringLiteral("Scripted");

MorrowRecentConnectionClass ScriptedRecentConnection::recentConnectionClass() const
{
    return scriptedSavedConnectionClass();
}

QVariantMap ScriptedRecentConnection::dictionaryRepresention(QVariantMap* secureDetails) const
{
    QVariantMap dictionary = sharedDictionaryRepresention();
    // insert() replaces an existing entry, so on an equal key the own value wins over the shared
    // one.
    for (auto it = ownValues.cbegin(); it != ownValues.cend(); ++it)
        dictionary.insert(it.key(), it.value());
    // Runs after the merge so that secure values among the own keys are covered as well as the
    // shared ones.
    takeOutSecureDetails(dictionary, secureDetails);
    return dictionary;
}

SQLRecentConnectionPointer ScriptedRecentConnection::copy() const
{
    auto copy = std::make_shared<ScriptedRecentConnection>();
    copyBaseFieldsTo(*copy);
    // The map is copied by value, so later edits to the copy leave this connection's own values
    // alone.
    copy->ownValues = ownValues;
    return copy;
}

bool ScriptedRecentConnection::isSSLConfigured() const
{
    // The mode is looked up under the key the form's TLS fields declare, so the two cannot drift
    // apart. A missing mode counts as not configured, as does "disable"; other modes count as
    // configured.
    const QVariant mode = MorrowConnectionFieldList::valueForKey(ownValues, ScriptedConnectionFields::fieldList().tls.modeKey);
    return mode.isValid() && mode.toString() != QStringLiteral("disable");
}

std::shared_ptr<MorrowDBC> ScriptedRecentConnection::createDatabaseConnectionDetails() const
{
    std::shared_ptr<MorrowDBC> details = SQLRecentConnection::createDatabaseConnectionDetails();
    // The database is an own value that the base class does not know, so it is added here. Without
    // a stored one, the details get an empty name.
    details->setDatabase(ownValues.value(MorrowConnectionFieldKey::database).toString());
    return details;
}

std::shared_ptr<ScriptedRecentConnection> ScriptedRecentConnection::fromDictionary(const QVariantMap& dictionary)
{
    auto connection = std::make_shared<ScriptedRecentConnection>();
    connection->readSharedKeys(dictionary);
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        // For example, "applicationName" is no shared key, so it is kept in ownValues and written
        // out again unchanged.
        if (!isSharedScriptedKey(it.key()))
            connection->ownValues.insert(it.key(), it.value());
    }
    return connection;
}

namespace ScriptedConnectionFields {

MorrowConnectionFieldList fieldList()
{
    MorrowConnectionFieldList list = MorrowConnectionFieldList::serverDefaults(ScriptedDBC().defaultPort());
    list.title = QStringLiteral("Scripted Connection");
    list.errorDomain = QStringLiteral("Scripted");
    list.temporaryIdPrefix = QStringLiteral("scripted");
    list.recentConnectionClass = scriptedSavedConnectionClass();
    // Its server is no process on the network: there is no port to try.
    list.testsPortAfterFailure = false;
    // The pointer is used without a null check, so the server defaults must contain a user field.
    // It is not used again after the insertions below.
    MorrowConnectionField* user = list.field(MorrowConnectionFieldKey::user);
    user->required = true;
    user->requiredMessage = QStringLiteral("A username is required.");
    // Each insertion names the field before it as its anchor, so their order matters: database,
    // application name, schema grouping, read-only.
    list.insertFieldAfter(MorrowConnectionFieldKey::database,
                          {applicationNameKey, QStringLiteral("Application name:"), QStringLiteral("Morrow Bench"),
                           MorrowConnectionFieldKind::Text});
    MorrowConnectionField grouping{schemaGroupingKey, QStringLiteral("Group by schema:"), QString(),
                                   MorrowConnectionFieldKind::Choice};
    grouping.choices = {{QStringLiteral("Automatically"), 0}, {QStringLiteral("No"), 1}, {QStringLiteral("Yes"), 2}};
    // Matches the value 0 of "Automatically"; "No" is 1 and "Yes" is 2, so the value cannot be
    // read as a boolean.
    grouping.defaultValue = 0;
    list.insertFieldAfter(applicationNameKey, grouping);
    list.insertFieldAfter(schemaGroupingKey, {MorrowConnectionFieldKey::readOnly, QStringLiteral("Read-only"), QString(),
                                              MorrowConnectionFieldKind::Check, false});
    return list;
}

void registerSavedConnectionClass()
{
    MorrowLoadedClasses::registerRecentConnectionClass(scriptedSavedConnectionClass());
}

const std::shared_ptr<ScriptedServer>& server()
{
    // Created on the first call, which the language makes thread-safe. Its log and counters carry
    // over between users within a process.
    static const std::shared_ptr<ScriptedServer> shared = std::make_shared<ScriptedServer>();
    return shared;
}

} // namespace ScriptedConnectionFields
