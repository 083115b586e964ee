/*
 * Converts a saved connection to and from a dictionary, JSON and MorrowDBC details, and keeps each
 * class's list in a cloud store, a local store or, when no keyring answers, a private file. Saving
 * and removing take the same path: lock the mutex, let readListForWriting read and merge the
 * copies, change the list, then let writeList write it whole. The texts as read travel along in
 * ListForWriting, so writeList can set unreadable text aside and put the cloud copy back. The load
 * functions each read one store and do not take the mutex.
 */
#include "SQLRecentConnection.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowConnectionStores.h"
#include "Connections/MorrowRecentConnectionKeychainStore.h"
#include <QBCore/Extensions/ArrayQBHelper.h>
#include <QBCore/Extensions/DictionaryJSON.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBKeychain.h>
#include "SSH/MorrowSSHTunnelModel.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMutex>
#include <QUuid>

namespace {

namespace Key = SQLRecentConnectionKey;
namespace SecureKey = SQLRecentConnectionSecureKey;

// Keys inside the tunnel's own dictionary, not in the map of secrets. They must match what
// MorrowSSHTunnelModel writes, or takeOutSecureDetails would leave the tunnel's secrets in the
// plain dictionary.
const QString kTunnelPassword = QStringLiteral("sshPassword");
const QString kTunnelKeyPassword = QStringLiteral("sshPrivateKeyPassword");
const QString kTunnelKeyData = QStringLiteral("sshPrivateKeyData");

// Only a real string counts: a number or a missing value gives an empty text instead of being
// converted.
QString textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

quint64 unsignedOf(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Written as a negated comparison so that NaN is refused too, since NaN >= 0 is false. A port
    // of -1, text that is no number and a missing key all become 0.
    if (!ok || !(number >= 0))
        return 0;
    return value.toULongLong();
}

QString connectionTypeOf(const MorrowRecentConnectionClass& recentConnectionClass)
{
    std::optional<QString> type;
    if (recentConnectionClass.connectionType)
        type = recentConnectionClass.connectionType();
    // The type is written into each entry and filled in for entries without one, so a class that
    // gives none, or an empty one, raises here before anything is stored.
    if (!type || type->isEmpty())
        QBRaiseMustBeOverridden(recentConnectionClass.className, QStringLiteral("connectionType"));
    return *type;
}

// What a keychain read found: the text, or a failure of the keychain itself
// (an absent item is no failure).
struct StoredText {
    // Empty both when nothing is stored and when the read failed; only failure tells the two
    // apart.
    QString text;
    QBError failure;
};

StoredText cloudText(const MorrowConnectionStores& stores, const QString& key)
{
    StoredText stored;
    QBError error;
    stored.text = stores.cloudStorage.stringForKey(key, &error);
    // A list that was never saved is reported as itemNotFound. Passing that on as a failure would
    // make readListForWriting refuse the very first save.
    if (!error.isNull() && error.code() != QBKeychainStatus::itemNotFound)
        stored.failure = error;
    return stored;
}

StoredText localText(const MorrowConnectionStores& stores, const QString& key)
{
    StoredText stored;
    stored.text = stores.localString(key, &stored.failure);
    return stored;
}

// Before a list is written over text that could not be read, the text is
// kept under a key of its own so nothing the user had is lost.
bool keepUnreadableAside(const StoredText& stored, bool readable, const QString& key,
                         const std::function<bool(const QString&, const QString&, QBError*)>& write, QBError* error)
{
    // True here means nothing needs keeping, so the caller may go on and overwrite. False comes
    // only from a failed write of the aside copy, and callers then leave the main key alone.
    if (stored.text.isEmpty() || readable)
        return true;
    const QString asideKey = key + QStringLiteral(".unreadable");
    QBLog(QStringLiteral("SQLRecentConnection:updateRecentConnection - keeping unreadable %1 aside as %2.").arg(key, asideKey));
    return write(stored.text, asideKey, error);
}

// Reads both copies of a class's list, and the list kept while no keyring
// answered, merges them and answers the merged list; false when a copy could
// not be read.
struct ListForWriting {
    // The merged list, which the caller changes before writeList stores it; the texts below stay
    // exactly as they were read.
    SQLRecentConnectionList connections;
    StoredText cloud;
    StoredText local;
    StoredText kept;
    // The readable flags start as true and change only when text is present but does not parse, so
    // an empty copy is never set aside.
    bool cloudReadable = true;
    bool localReadable = true;
    bool keptReadable = true;
    // False when no keyring answers: the list then goes to the private file.
    bool keyringAnswers = true;
};

// Saves read, merge and write the whole list: one at a time, so that
// concurrent saves keep each other's entries.
QMutex& savedListMutex()
{
    // QMutex is not recursive: code that runs while it is held must not call
    // updateRecentConnection or removeConnectionById, or the thread would wait for itself.
    static QMutex mutex;
    return mutex;
}

bool keyringAbsent(const QBError& failure)
{
    return !failure.isNull() && failure.code() == QBKeychainStatus::notAvailable;
}

// Fails only when a store reports a failure, never because text does not parse: unreadable text
// counts as an empty list here and is flagged for keepUnreadableAside. Saving over a copy that
// could not be fetched would lose its entries, hence the early return.
bool readListForWriting(const MorrowRecentConnectionClass& recentConnectionClass, const MorrowConnectionStores& stores,
                        ListForWriting& list, QBError* error)
{
    list.cloud = cloudText(stores, recentConnectionClass.listKey);
    list.local = localText(stores, recentConnectionClass.listKey);
    // One absent store is enough to treat both as absent. Clearing both results also drops the
    // notAvailable failure, which the loop below would otherwise report, ending the save before
    // the private file could be used.
    if (keyringAbsent(list.cloud.failure) || keyringAbsent(list.local.failure)) {
        list.keyringAnswers = false;
        list.cloud = StoredText();
        list.local = StoredText();
    }
    // The private file is read even when the keyring answers, so entries saved while it was away
    // join the merge and move to the keyring with the next successful write.
    list.kept.text = stores.keyringlessString(recentConnectionClass.listKey, &list.kept.failure);
    for (const StoredText* stored : {&list.cloud, &list.local, &list.kept}) {
        if (!stored->failure.isNull()) {
            QBSetError(error, stored->failure);
            return false;
        }
    }
    SQLRecentConnectionList cloud;
    if (!list.cloud.text.isEmpty()) {
        const auto read = SQLRecentConnection::connectionsFromJSON(list.cloud.text, recentConnectionClass);
        list.cloudReadable = read.has_value();
        cloud = read.value_or(SQLRecentConnectionList());
    }
    SQLRecentConnectionList local;
    if (!list.local.text.isEmpty()) {
        const auto read = MorrowRecentConnectionKeychainStore::localLocalConnection(list.local.text, recentConnectionClass);
        list.localReadable = read.has_value();
        local = read.value_or(SQLRecentConnectionList());
    }
    SQLRecentConnectionList kept;
    if (!list.kept.text.isEmpty()) {
        const auto read = MorrowRecentConnectionKeychainStore::localLocalConnection(list.kept.text, recentConnectionClass);
        list.keptReadable = read.has_value();
        kept = read.value_or(SQLRecentConnectionList());
    }
    // The two regular copies are merged first, and the entries from the private file are then
    // merged into that result.
    list.connections = MorrowRecentConnectionKeychainStore::mergeKeptWithoutKeyring(
        MorrowRecentConnectionKeychainStore::mergeConnections(cloud, local), kept);
    return true;
}

// An empty value does not count. A remembered but blank password is present in the map as an empty
// string, and leaving it out loses nothing the user should be told about.
bool hasSecret(const QVariantMap& secureDetails)
{
    for (const QVariant& value : secureDetails) {
        if (value.isValid() && !value.toString().isEmpty())
            return true;
    }
    return false;
}

// Without a keyring the list goes to the private file with every secret
// taken out: a password is never written in the clear.
bool writeKeptList(const MorrowRecentConnectionClass& recentConnectionClass, const MorrowConnectionStores& stores,
                   const ListForWriting& list, bool* secretsNotKept, QBError* error)
{
    QVariantList array;
    bool dropped = false;
    for (const SQLRecentConnectionPointer& connection : list.connections) {
        // A non-null map asks the connection to move its secrets there, so the returned dictionary
        // can be written to the file. The map is fresh for each connection, so one entry's secrets
        // cannot count for the next.
        QVariantMap secureDetails;
        QVariantMap dictionary = connection->dictionaryRepresention(&secureDetails);
        // A password that could not be kept is asked for at the next connect,
        // as the notice promises, instead of being tried empty.
        if (!secureDetails.value(SecureKey::password).toString().isEmpty())
            dictionary.remove(Key::rememberPassword);
        array.append(dictionary);
        // One connection with a secret is enough; the flag stays set for the rest of the list.
        dropped = dropped || hasSecret(secureDetails);
    }
    QBError failure;
    const std::optional<QString> json = QBArray::jsonString(array, &failure);
    if (!json) {
        QBSetError(error, failure);
        return false;
    }
    const QString& key = recentConnectionClass.listKey;
    const auto writeKept = [&stores](const QString& value, const QString& listKey, QBError* writeError) {
        return stores.setKeyringlessString(value, listKey, writeError);
    };
    // The order matters: the unreadable text is set aside first, and if that fails the short
    // circuit skips the write that would replace it.
    if (!keepUnreadableAside(list.kept, list.keptReadable, key, writeKept, error) || !writeKept(*json, key, error))
        return false;
    QBLog(QStringLiteral("SQLRecentConnection - no keyring answers: %1 kept in the private folder%2.")
              .arg(key, dropped ? QStringLiteral(" without its passwords") : QString()));
    // Reported only once the file is written, so a failed save does not also claim that passwords
    // were dropped.
    if (secretsNotKept)
        *secretsNotKept = dropped;
    return true;
}

bool writeList(const MorrowRecentConnectionClass& recentConnectionClass, const MorrowConnectionStores& stores,
               const ListForWriting& list, bool* secretsNotKept, QBError* error)
{
    // Reset before any exit, so the caller reads a definite answer on the failure paths and on the
    // keyring path, where the secrets are stored with the list.
    if (secretsNotKept)
        *secretsNotKept = false;
    if (!list.keyringAnswers)
        return writeKeptList(recentConnectionClass, stores, list, secretsNotKept, error);
    // The JSON is built before either store is touched, so a list that cannot be converted changes
    // nothing.
    const std::optional<QString> json = SQLRecentConnection::connectionsToJSON(list.connections, error);
    if (!json)
        return false;
    const auto writeCloud = [&stores](const QString& value, const QString& key, QBError* failure) {
        return stores.cloudStorage.setString(value, key, failure);
    };
    const auto writeLocal = [&stores](const QString& value, const QString& key, QBError* failure) {
        return stores.setLocalString(value, key, failure);
    };
    const QString& key = recentConnectionClass.listKey;
    QBError failure;
    // The cloud copy goes first and the local one is tried only after it succeeded. So failure
    // holds the error of the first step that went wrong, and cloudWritten tells whether there is
    // anything to undo.
    const bool cloudWritten =
        keepUnreadableAside(list.cloud, list.cloudReadable, key, writeCloud, &failure) && writeCloud(*json, key, &failure);
    const bool written = cloudWritten && keepUnreadableAside(list.local, list.localReadable, key, writeLocal, &failure)
        && writeLocal(*json, key, &failure);
    if (!written) {
        QBLog(QStringLiteral("SQLRecentConnection - failed to write %1: %2").arg(key, failure.localizedDescription()));
        QBSetError(error, failure);
        // A save either reaches both copies or leaves both as they were.
        if (cloudWritten) {
            // The text as read is put back, not a list built from it, so even unreadable text
            // returns unchanged. If there was none, the key is removed instead of being left with
            // an empty value.
            if (list.cloud.text.isEmpty())
                stores.cloudStorage.removeObjectForKey(key);
            else
                writeCloud(list.cloud.text, key, nullptr);
        }
        return false;
    }
    // The keyring now holds what the file kept; an unreadable file stays for the user.
    if (!list.kept.text.isEmpty() && list.keptReadable) {
        // Both keyring copies are already written, so a file that cannot be removed is only logged
        // and the save still succeeds. Its entries are simply merged again next time.
        QBError removeError;
        if (!stores.removeKeyringlessString(key, &removeError))
            QBLog(removeError.localizedDescription());
    }
    return true;
}

bool sameIdentifierIgnoringCase(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QImage applicationIcon(int size)
{
    // The window icon belongs to QGuiApplication. With no application object, or a plain
    // QCoreApplication as in a command-line tool, the cast gives null and the image stays empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QImage();
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return QImage();
    // QIcon may return a pixmap smaller than asked for, such as 48 pixels for a request of 256, so
    // the image is scaled to give callers the exact size.
    return icon.pixmap(QSize(size, size), 1.0).toImage().scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

SQLRecentConnection::SQLRecentConnection() = default;
SQLRecentConnection::~SQLRecentConnection() = default;

// Keeps a missing value apart from a stored empty string: no key, or a value that is not a string,
// gives none, while "" gives an empty text.
std::optional<QString> SQLRecentConnection::storedText(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Works on its own copy of the reference. The empty list key means the variant has no list of its
// own: updateRecentConnection then succeeds without storing anything, and removeConnectionById
// answers false.
MorrowRecentConnectionClass SQLRecentConnection::variantReference(MorrowRecentConnectionClass reference, const QString& className)
{
    reference.superclassName = reference.className;
    reference.className = className;
    reference.listKey = QString();
    return reference;
}

QString SQLRecentConnection::hostDisplay() const
{
    return m_alias && !m_alias->isEmpty() ? *m_alias : m_serverHost;
}

MorrowSSHTunnelModelPtr SQLRecentConnection::sshTunnelDetails() const
{
    return m_sshTunnelDetails;
}

// Holds the basic fields only and ignores the map for secrets, as no secret is written here.
// Optional text becomes an empty string.
QVariantMap SQLRecentConnection::dictionaryRepresention(QVariantMap*) const
{
    QVariantMap dictionary;
    dictionary.insert(Key::connectionId, m_connectionId);
    dictionary.insert(Key::username, m_username.value_or(QString()));
    dictionary.insert(Key::serverHost, m_serverHost.trimmed());
    // Stored as seconds with the milliseconds as a fraction: 1700000000123 ms becomes
    // 1700000000.123. An invalid date is stored as 0.
    dictionary.insert(Key::connectionDate,
                      m_connectionDate.isValid() ? static_cast<double>(m_connectionDate.toMSecsSinceEpoch()) / 1000.0 : 0.0);
    dictionary.insert(Key::readOnly, m_readOnly);
    dictionary.insert(Key::type, connectionTypeOf(recentConnectionClass()));
    return dictionary;
}

QVariantMap SQLRecentConnection::sharedDictionaryRepresention() const
{
    // The qualified call runs this class's version even when a subclass overrides the method, so
    // an override can build on this function without calling itself endlessly.
    QVariantMap dictionary = SQLRecentConnection::dictionaryRepresention(nullptr);
    if (m_alias)
        dictionary.insert(Key::alias, *m_alias);
    if (m_tabColorHex)
        dictionary.insert(Key::tabColorHex, *m_tabColorHex);
    // The password is written only together with its flag; without the flag neither key appears.
    // The result can still hold secrets until takeOutSecureDetails has run on it.
    if (m_rememberPassword) {
        dictionary.insert(Key::rememberPassword, true);
        if (m_password)
            dictionary.insert(Key::password, *m_password);
    }
    // Port 0 stands for no port set and is left out; readSharedKeys turns the missing key back
    // into 0.
    if (m_serverPort != 0)
        dictionary.insert(Key::serverPort, static_cast<qint64>(m_serverPort));
    if (!m_connectionSessionParameters.isEmpty())
        dictionary.insert(Key::connectionSessionParameters, m_connectionSessionParameters);
    if (m_sshTunnelDetails)
        dictionary.insert(Key::sshTunnelDetails, MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(*m_sshTunnelDetails));
    return dictionary;
}

void SQLRecentConnection::readSharedKeys(const QVariantMap& dictionary)
{
    m_connectionId = textOf(dictionary.value(Key::connectionId));
    m_username = SQLRecentConnection::storedText(dictionary, Key::username);
    m_serverHost = textOf(dictionary.value(Key::serverHost));
    const double seconds = dictionary.value(Key::connectionDate).toDouble();
    // Rounding is needed because seconds times 1000 can land just beside a whole number, and
    // cutting off the fraction could then lose a millisecond. A missing date reads as the start of
    // 1970 in UTC.
    m_connectionDate = QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0), Qt::UTC);
    m_readOnly = dictionary.value(Key::readOnly).toBool();
    m_alias = SQLRecentConnection::storedText(dictionary, Key::alias);
    m_tabColorHex = SQLRecentConnection::storedText(dictionary, Key::tabColorHex);
    m_rememberPassword = dictionary.value(Key::rememberPassword).toBool();
    // Without the flag the password is an empty text, even if the dictionary holds one. With the
    // flag and no stored string it is none.
    m_password = m_rememberPassword ? SQLRecentConnection::storedText(dictionary, Key::password) : std::optional<QString>(QString());
    m_serverPort = unsignedOf(dictionary.value(Key::serverPort));
    m_connectionSessionParameters = dictionary.value(Key::connectionSessionParameters).toMap();
    const QVariant tunnel = dictionary.value(Key::sshTunnelDetails);
    m_sshTunnelDetails = tunnel.typeId() == QMetaType::QVariantMap
        ? MorrowSSHTunnelModel::SSHTunnelModelFromDictionary(tunnel.toMap())
        : nullptr;
}

// Splits a finished dictionary into a part without these secrets and a map of the secrets. With a
// null map nothing is taken out, which is how connectionsToJSON keeps the passwords in the keyring
// text.
void SQLRecentConnection::takeOutSecureDetails(QVariantMap& dictionary, QVariantMap* secureDetails) const
{
    if (!secureDetails)
        return;
    QVariantMap secure;
    // Removed whether or not it is remembered; the value for the map comes from the field, not
    // from the dictionary.
    dictionary.remove(Key::password);
    if (m_rememberPassword)
        secure.insert(SecureKey::password, m_password.value_or(QString()));
    // The connector's own top-level secrets: take removes each from the dictionary and hands its
    // value over in one step.
    for (const QString& key : secretKeys()) {
        if (dictionary.contains(key))
            secure.insert(key, dictionary.take(key));
    }
    if (dictionary.contains(Key::sshTunnelDetails)) {
        QVariantMap tunnel = dictionary.value(Key::sshTunnelDetails).toMap();
        // The tunnel password is dropped here and added again below from the model, only if the
        // model remembers it. The private key's password and data have no such condition and move
        // over whenever present.
        tunnel.remove(kTunnelPassword);
        const QVariant keyPassword = tunnel.take(kTunnelKeyPassword);
        const QVariant keyData = tunnel.take(kTunnelKeyData);
        // toMap returned a copy, so the shortened tunnel must be stored back or the secrets would
        // remain in the dictionary.
        dictionary.insert(Key::sshTunnelDetails, tunnel);
        if (m_sshTunnelDetails && m_sshTunnelDetails->rememberPassword())
            secure.insert(SecureKey::sshPassword, m_sshTunnelDetails->sshPassword().value_or(QString()));
        if (keyPassword.isValid())
            secure.insert(SecureKey::sshPrivateKeyPassword, keyPassword);
        if (keyData.isValid())
            secure.insert(SecureKey::sshPrivateKeyData, keyData);
    }
    *secureDetails = secure;
}

// Does the same for one secret inside a nested dictionary of a connector. It must run after
// takeOutSecureDetails, which replaces the whole map of secrets and would wipe what was added
// here.
void SQLRecentConnection::takeOutNestedSecret(QVariantMap& dictionary, QVariantMap* secureDetails, const QString& parentKey,
                                              const QString& key, const QString& secureKey)
{
    if (!secureDetails || !dictionary.contains(parentKey))
        return;
    QVariantMap nested = dictionary.value(parentKey).toMap();
    const QVariant value = nested.take(key);
    dictionary.insert(parentKey, nested);
    if (value.isValid())
        secureDetails->insert(secureKey, value);
}

// Leaves the remember flag, date, tab colour and list placement as they are, since they are not
// read from the details. The tunnel is copied, so later changes to the details do not reach this
// connection.
void SQLRecentConnection::readSharedFieldsFromDBC(const MorrowDBC& details)
{
    m_connectionId = details.connectionId();
    m_alias = details.alias();
    m_serverHost = details.host();
    m_username = details.username();
    m_password = details.password();
    m_serverPort = details.port();
    m_connectionSessionParameters = details.connectionSessionPreferences();
    const std::shared_ptr<MorrowSSHTunnelModel> tunnel = details.sshTunnelModel();
    m_sshTunnelDetails = tunnel ? tunnel->copy() : nullptr;
    m_readOnly = details.readOnly() != 0;
}

// The way back from takeOutSecureDetails. The plain fields must be read first, because the
// remember flags and the presence of a tunnel decide what is taken over.
void SQLRecentConnection::setSecureDetails(const QVariantMap& secureDetails)
{
    // When the password is remembered but missing from the map, the field becomes none; without
    // the flag it is left untouched.
    if (m_rememberPassword)
        m_password = SQLRecentConnection::storedText(secureDetails, SecureKey::password);
    if (!m_sshTunnelDetails)
        return;
    if (m_sshTunnelDetails->rememberPassword())
        m_sshTunnelDetails->setSshPassword(SQLRecentConnection::storedText(secureDetails, SecureKey::sshPassword));
    // Unlike the two passwords above, the key's password and data replace the tunnel's values only
    // when the map holds them, so a missing entry erases nothing. The key data travels as Base64
    // text.
    if (const std::optional<QString> keyPassword = SQLRecentConnection::storedText(secureDetails, SecureKey::sshPrivateKeyPassword))
        m_sshTunnelDetails->setSshPrivateKeyPassword(keyPassword);
    const QString keyData = textOf(secureDetails.value(SecureKey::sshPrivateKeyData));
    if (!keyData.isEmpty())
        m_sshTunnelDetails->setSshPrivateKeyData(QByteArray::fromBase64(keyData.toLatin1()));
}

std::shared_ptr<MorrowDBC> SQLRecentConnection::createDatabaseConnectionDetails() const
{
    const MorrowRecentConnectionClass recentConnectionClass = this->recentConnectionClass();
    // The class must supply a factory for its details; without one this raises instead of calling
    // an empty function.
    if (!recentConnectionClass.dbcClass)
        QB_MUST_BE_OVERRIDDEN("dbcClass");
    std::shared_ptr<MorrowDBC> details = recentConnectionClass.dbcClass();
    details->setConnectionId(m_connectionId);
    details->setAlias(m_alias.value_or(QString()));
    details->setHost(m_serverHost);
    details->setUsername(m_username.value_or(QString()));
    details->setPassword(m_password.value_or(QString()));
    details->setPort(m_serverPort);
    details->setConnectionSessionPreferences(m_connectionSessionParameters);
    details->setSshTunnelModel(m_sshTunnelDetails);
    details->setReadOnly(m_readOnly ? 1 : 0);
    return details;
}

// By default the new connection replaces the saved entry completely, and the saved one is ignored.
// It must be a copy, because updateRecentConnection changes the host and identifier of the result.
SQLRecentConnectionPointer SQLRecentConnection::entryReplacingSavedEntry(const SQLRecentConnectionPointer&) const
{
    return copy();
}

// A field added to this class must be added here too, or copies, and so saved entries, lose it.
// The tunnel is copied in depth because two connections sharing one model would see each other's
// changes.
void SQLRecentConnection::copyBaseFieldsTo(SQLRecentConnection& target) const
{
    target.m_rememberPassword = m_rememberPassword;
    target.m_readOnly = m_readOnly;
    target.m_connectionId = m_connectionId;
    target.m_alias = m_alias;
    target.m_serverHost = m_serverHost;
    target.m_serverPort = m_serverPort;
    target.m_username = m_username;
    target.m_password = m_password;
    target.m_connectionDate = m_connectionDate;
    target.m_connectionSessionParameters = m_connectionSessionParameters;
    target.m_sshTunnelDetails = m_sshTunnelDetails ? m_sshTunnelDetails->copy() : nullptr;
    target.m_connectionListGroupName = m_connectionListGroupName;
    target.m_connectionListSortOrder = m_connectionListSortOrder;
    target.m_tabColorHex = m_tabColorHex;
}

QString SQLRecentConnection::createConnectionId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// None means the text is not JSON; an empty text gives an empty list without an error. Callers
// that write rely on this difference to decide whether old text must be set aside.
std::optional<SQLRecentConnectionList> SQLRecentConnection::connectionsFromJSON(
    const QString& text, const MorrowRecentConnectionClass& recentConnectionClass, QBError* error)
{
    if (text.isEmpty())
        return SQLRecentConnectionList();
    QBError parseError;
    const QVariant value = QBDictionary::parseJSONData(text.toUtf8(), &parseError);
    if (!parseError.isNull()) {
        QBSetError(error, parseError);
        return std::nullopt;
    }
    QVariantList elements;
    // A lone object is accepted as a list of one. Any other top-level value, such as a number,
    // gives an empty list.
    if (value.typeId() == QMetaType::QVariantList)
        elements = value.toList();
    else if (value.typeId() == QMetaType::QVariantMap)
        elements.append(value);
    SQLRecentConnectionList connections;
    for (const QVariant& element : elements) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap dictionary = element.toMap();
        // Entries without a type get that of the class being read before they are handed on; a
        // type already present is kept.
        if (!dictionary.contains(Key::type))
            dictionary.insert(Key::type, connectionTypeOf(recentConnectionClass));
        // An entry for which no connection can be made is skipped, so it does not stop the others
        // from loading.
        if (SQLRecentConnectionPointer connection =
                MorrowConnectionPersistance::sharedInstance().recentConnectionFromDictionary(dictionary))
            connections.append(connection);
    }
    return connections;
}

MorrowConnectionModelPtr SQLRecentConnection::connectionToConnectionModel(const SQLRecentConnectionPointer& connection)
{
    return std::make_shared<MorrowConnectionModel>(connection);
}

QImage SQLRecentConnection::icon32()
{
    return applicationIcon(32);
}

QImage SQLRecentConnection::iconLarge()
{
    return applicationIcon(256);
}

std::optional<QString> SQLRecentConnection::connectionsToJSON(const SQLRecentConnectionList& connections, QBError* error)
{
    QVariantList array;
    for (const SQLRecentConnectionPointer& connection : connections)
        array.append(connection->dictionaryRepresention(nullptr));
    QBError failure;
    std::optional<QString> json = QBArray::jsonString(array, &failure);
    if (!json) {
        QBLog(QStringLiteral("connectionsToJSON error: %1").arg(failure.localizedDescription()));
        QBSetError(error, failure);
    }
    return json;
}

bool SQLRecentConnection::updateRecentConnection(const SQLRecentConnectionPointer& connection, QBError* error,
                                                 bool* secretsNotKept)
{
    if (secretsNotKept)
        *secretsNotKept = false;
    // Set before any exit, so the list is marked for reloading even when the class stores nothing
    // or the save fails.
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
    const MorrowRecentConnectionClass recentConnectionClass = connection->recentConnectionClass();
    if (recentConnectionClass.listKey.isEmpty())
        return true;
    // Changes the caller's own object, not just the saved copy, so the connection in use carries
    // the same date as its entry.
    connection->setConnectionDate(QDateTime::currentDateTimeUtc());
    const QMutexLocker locker(&savedListMutex());
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    ListForWriting list;
    if (!readListForWriting(recentConnectionClass, stores, list, error))
        return false;
    bool replaced = false;
    for (SQLRecentConnectionPointer& existing : list.connections) {
        // Only the first match is replaced and it keeps its place in the list; a connection whose
        // identifier is not found is appended at the end.
        if (sameIdentifierIgnoringCase(existing->connectionId(), connection->connectionId())) {
            SQLRecentConnectionPointer saved = connection->entryReplacingSavedEntry(existing);
            saved->setServerHost(saved->serverHost().trimmed());
            // The stored identifier keeps its letter case.
            saved->setConnectionId(existing->connectionId());
            existing = saved;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        // The copy keeps the trimming of the host away from the caller's connection and the list
        // independent of later changes to it.
        SQLRecentConnectionPointer saved = connection->copy();
        saved->setServerHost(saved->serverHost().trimmed());
        list.connections.append(saved);
    }
    return writeList(recentConnectionClass, stores, list, secretsNotKept, error);
}

bool SQLRecentConnection::removeConnectionById(const MorrowRecentConnectionClass& recentConnectionClass,
                                               const QString& connectionId, QBError* error)
{
    // Held from the read to the write, so a save running at the same time cannot bring the removed
    // entry back from an older list.
    const QMutexLocker locker(&savedListMutex());
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
    if (recentConnectionClass.listKey.isEmpty())
        return false;
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    ListForWriting list;
    if (!readListForWriting(recentConnectionClass, stores, list, error))
        return false;
    if (list.connections.isEmpty()) {
        QBLog(QStringLiteral("%1 - failed to remove connection. Zero entries found with loadConnectionsForClass.")
                  .arg(recentConnectionClass.className + QStringLiteral(":removeConnectionById:")));
        return false;
    }
    for (qsizetype i = 0; i < list.connections.size(); ++i) {
        if (sameIdentifierIgnoringCase(list.connections[i]->connectionId(), connectionId)) {
            // Removing shifts the later entries, which does no harm because the function returns
            // at once. The secrets flag is not asked for, so null is passed.
            list.connections.removeAt(i);
            return writeList(recentConnectionClass, stores, list, nullptr, error);
        }
    }
    QBLog(QStringLiteral("Warning. No connection to remove."));
    return false;
}

SQLRecentConnectionList SQLRecentConnection::loadRecentConnectionsFromCloudKeychain(
    const MorrowRecentConnectionClass& recentConnectionClass, QBError* error)
{
    // A keychain failure is reported through error and still gives an empty list, so a caller must
    // look at error to tell it from a list with no entries. Text that does not parse also gives an
    // empty list, without setting error.
    const StoredText stored = cloudText(MorrowConnectionStores::current(), recentConnectionClass.listKey);
    if (!stored.failure.isNull())
        QBSetError(error, stored.failure);
    if (stored.text.isEmpty())
        return {};
    return connectionsFromJSON(stored.text, recentConnectionClass).value_or(SQLRecentConnectionList());
}

SQLRecentConnectionList SQLRecentConnection::loadRecentConnectionsKeptWithoutKeyring(
    const MorrowRecentConnectionClass& recentConnectionClass, QBError* error)
{
    const QString text = MorrowConnectionStores::current().keyringlessString(recentConnectionClass.listKey, error);
    return MorrowRecentConnectionKeychainStore::localLocalConnection(text, recentConnectionClass).value_or(SQLRecentConnectionList());
}

SQLRecentConnectionList SQLRecentConnection::loadRecentConnectionsFromLocalKeychain(
    const MorrowRecentConnectionClass& recentConnectionClass, QBError* error)
{
    return MorrowRecentConnectionKeychainStore::loadRecentConnectionsFromLocalKeychain(recentConnectionClass.listKey,
                                                                                     recentConnectionClass, error);
}
