#pragma once

#include "MorrowCoreExport.h"
#include <MorrowHelpers/Connections/MorrowConnectionModel.h>
#include <MorrowHelpers/Connections/SQLRecentConnectionProtocol.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class MorrowDBC;
class MorrowSSHTunnelModel;
class QBError;
class SQLRecentConnection;

using SQLRecentConnectionPointer = std::shared_ptr<SQLRecentConnection>;
using SQLRecentConnectionList = QList<SQLRecentConnectionPointer>;

// The keys of the stored dictionary of a saved connection.
namespace SQLRecentConnectionKey {
inline const QString connectionId = QStringLiteral("connectionId");
inline const QString username = QStringLiteral("username");
inline const QString serverHost = QStringLiteral("serverHost");
inline const QString connectionDate = QStringLiteral("connectionDate");
inline const QString readOnly = QStringLiteral("readOnly");
inline const QString type = QStringLiteral("type");
inline const QString alias = QStringLiteral("alias");
inline const QString tabColorHex = QStringLiteral("tabColorHex");
inline const QString rememberPassword = QStringLiteral("rememberPassword");
inline const QString password = QStringLiteral("password");
inline const QString serverPort = QStringLiteral("serverPort");
inline const QString connectionSessionParameters = QStringLiteral("connectionSessionParameters");
inline const QString sshTunnelDetails = QStringLiteral("sshTunnelDetails");
} // namespace SQLRecentConnectionKey

// The keys of the secure details handed out with an exported connection.
namespace SQLRecentConnectionSecureKey {
inline const QString password = QStringLiteral("password");
inline const QString sshPassword = QStringLiteral("ssh-password");
inline const QString sshPrivateKeyPassword = QStringLiteral("ssh-private-key-password");
inline const QString sshPrivateKeyData = QStringLiteral("ssh-private-key-data");
} // namespace SQLRecentConnectionSecureKey

// The base of every connector's saved connection: the settings kept in the
// connection list so a connection can be opened again, their stored
// dictionary, the remembered secrets, and the connection details made from
// them. Each connector subclasses it and registers its class reference
// (MorrowLoadedClasses) with the type, list key and factories.
//
// Saved connections are plain objects without locks: one thread changes one
// at a time, and background work gets copies.
class MORROWCORE_EXPORT SQLRecentConnection : public SQLRecentConnectionProtocol {
public:
    SQLRecentConnection();
    ~SQLRecentConnection() override;
    SQLRecentConnection(const SQLRecentConnection&) = delete;
    SQLRecentConnection& operator=(const SQLRecentConnection&) = delete;

    // The class reference of the receiver (its registered class).
    virtual MorrowRecentConnectionClass recentConnectionClass() const = 0;

    // Fields.
    bool rememberPassword() const override { return m_rememberPassword; }
    void setRememberPassword(bool value) override { m_rememberPassword = value; }
    bool readOnly() const override { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    QString connectionId() const override { return m_connectionId; }
    void setConnectionId(const QString& value) { m_connectionId = value; }
    std::optional<QString> alias() const override { return m_alias; }
    void setAlias(const std::optional<QString>& value) { m_alias = value; }
    QString serverHost() const override { return m_serverHost; }
    void setServerHost(const QString& value) { m_serverHost = value; }
    quint64 serverPort() const override { return m_serverPort; }
    void setServerPort(quint64 value) { m_serverPort = value; }
    std::optional<QString> username() const override { return m_username; }
    void setUsername(const std::optional<QString>& value) { m_username = value; }
    std::optional<QString> password() const override { return m_password; }
    void setPassword(const std::optional<QString>& value) override { m_password = value; }
    // Invalid when the connection was never saved.
    QDateTime connectionDate() const { return m_connectionDate; }
    void setConnectionDate(const QDateTime& value) { m_connectionDate = value; }
    QVariantMap connectionSessionParameters() const { return m_connectionSessionParameters; }
    void setConnectionSessionParameters(const QVariantMap& value) { m_connectionSessionParameters = value; }
    // Shared with the caller, as the tunnel settings window edits it in place.
    std::shared_ptr<MorrowSSHTunnelModel> sshTunnelModel() const { return m_sshTunnelDetails; }
    void setSshTunnelModel(const std::shared_ptr<MorrowSSHTunnelModel>& value) { m_sshTunnelDetails = value; }
    MorrowSSHTunnelModelPtr sshTunnelDetails() const override;
    QString connectionListGroupName() const { return m_connectionListGroupName; }
    void setConnectionListGroupName(const QString& value) { m_connectionListGroupName = value; }
    quint64 connectionListSortOrder() const { return m_connectionListSortOrder; }
    void setConnectionListSortOrder(quint64 value) { m_connectionListSortOrder = value; }
    std::optional<QString> tabColorHex() const { return m_tabColorHex; }
    void setTabColorHex(const std::optional<QString>& value) { m_tabColorHex = value; }

    // Derived answers; engines override where they differ.
    bool mightNeedAPassword() const override { return true; }
    bool isSSLConfigured() const override { return false; }
    bool isFileBasedConnection() const override { return false; }
    std::optional<QUrl> localFileURL() const override { return std::nullopt; }
    virtual void setLocalFileURL(const std::optional<QUrl>&) {}
    bool hasStringForCopy() const override { return false; }
    std::optional<QString> stringForCopy() const override { return QString(); }

    // The host text shown in lists: the alias when it is not empty, else the host.
    virtual QString hostDisplay() const;
    // The image name of the connector's icon.
    virtual QString iconName() const = 0;

    // The stored dictionary. Without a place for secure details it holds the
    // remembered secrets (it then lives only inside keychain items); with one,
    // every secret is taken out of it and handed back there. The base writes
    // its six keys.
    virtual QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const;
    // Applies secure details handed out by dictionaryRepresention.
    virtual void setSecureDetails(const QVariantMap& secureDetails);
    // Keys of the engine's own dictionary entries that hold secrets; they are
    // taken out like the password.
    virtual QStringList secretKeys() const { return {}; }

    // New connection details with the saved settings.
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;
    // A copy of the receiver's own class that shares nothing mutable with it.
    virtual SQLRecentConnectionPointer copy() const = 0;
    // What a save puts in place of the stored entry with the receiver's
    // identifier: by default a copy of the receiver.
    virtual SQLRecentConnectionPointer entryReplacingSavedEntry(const SQLRecentConnectionPointer& stored) const;

    // Class operations.
    // A new connection identifier, fresh on every call.
    static QString createConnectionId();
    // Saved connections from stored JSON text: none with the parser's error
    // for text that is not JSON. Elements without a "type" become the given class.
    static std::optional<SQLRecentConnectionList> connectionsFromJSON(const QString& text,
                                                                      const MorrowRecentConnectionClass& recentConnectionClass,
                                                                      QBError* error = nullptr);
    static MorrowConnectionModelPtr connectionToConnectionModel(const SQLRecentConnectionPointer& connection);
    // The application's icon at 32 × 32 and 256 × 256.
    static QImage icon32();
    static QImage iconLarge();

    // The saved-list contract, done for every class that has a list key.
    // Marks the list for reload, stamps the date, merges the connection into
    // its class's list and writes the cloud copy, then the local copy. A
    // failed read, serialisation or write writes nothing further and answers
    // false with the error. While no keyring answers, the list goes to the
    // private file without its secrets, and secretsNotKept tells whether a
    // password or key was left out.
    static bool updateRecentConnection(const SQLRecentConnectionPointer& connection, QBError* error = nullptr,
                                       bool* secretsNotKept = nullptr);
    // Removes the first entry with the identifier (ignoring case) from the class's list.
    static bool removeConnectionById(const MorrowRecentConnectionClass& recentConnectionClass, const QString& connectionId,
                                     QBError* error = nullptr);
    static SQLRecentConnectionList loadRecentConnectionsFromCloudKeychain(
        const MorrowRecentConnectionClass& recentConnectionClass, QBError* error = nullptr);
    static SQLRecentConnectionList loadRecentConnectionsFromLocalKeychain(
        const MorrowRecentConnectionClass& recentConnectionClass, QBError* error = nullptr);
    // The list saved while no keyring answered.
    static SQLRecentConnectionList loadRecentConnectionsKeptWithoutKeyring(
        const MorrowRecentConnectionClass& recentConnectionClass, QBError* error = nullptr);
    // The pretty-printed JSON array of the list, secrets included; none with
    // the error when a dictionary cannot be written as JSON.
    static std::optional<QString> connectionsToJSON(const SQLRecentConnectionList& connections, QBError* error = nullptr);

    // The class reference of a connector's saved connection: its className,
    // connectionType, listKey, connectionFromDictionary and
    // recentConnectionFromDBC (taking the connector's details) make it.
    template <typename Connection, typename Details>
    static MorrowRecentConnectionClass classReference();

    // A platform's variant of a connector's class (its registry entry's
    // class): the reference under the variant's name, deriving from the
    // connector's class, with no list of its own.
    static MorrowRecentConnectionClass variantReference(MorrowRecentConnectionClass reference, const QString& className);

    // The member's text when it is a text, else none.
    static std::optional<QString> storedText(const QVariantMap& dictionary, const QString& key);

protected:
    // The base fields, in the order a copy takes them.
    void copyBaseFieldsTo(SQLRecentConnection& target) const;
    // The six base keys plus those every engine writes the same way: alias,
    // tab colour, remembered password, port, session parameters, tunnel.
    QVariantMap sharedDictionaryRepresention() const;
    // Reads what sharedDictionaryRepresention writes.
    void readSharedKeys(const QVariantMap& dictionary);
    // With a place for secure details: moves every secret of the dictionary
    // there. Without one: leaves the dictionary as it is.
    void takeOutSecureDetails(QVariantMap& dictionary, QVariantMap* secureDetails) const;
    // With a place for secure details: moves the value under key inside the
    // nested dictionary under parentKey there, as secureKey (a TLS client
    // key travels as the passwords do).
    static void takeOutNestedSecret(QVariantMap& dictionary, QVariantMap* secureDetails, const QString& parentKey,
                                    const QString& key, const QString& secureKey);
    // The fields every engine takes from its details: identifier, alias,
    // host, user, password, port, session parameters, a copy of the tunnel,
    // read-only.
    void readSharedFieldsFromDBC(const MorrowDBC& details);

private:
    bool m_rememberPassword = false;
    bool m_readOnly = false;
    QString m_connectionId;
    std::optional<QString> m_alias;
    QString m_serverHost;
    quint64 m_serverPort = 0;
    std::optional<QString> m_username;
    std::optional<QString> m_password;
    QDateTime m_connectionDate;
    QVariantMap m_connectionSessionParameters;
    std::shared_ptr<MorrowSSHTunnelModel> m_sshTunnelDetails;
    QString m_connectionListGroupName;
    quint64 m_connectionListSortOrder = 0;
    std::optional<QString> m_tabColorHex;
};

template <typename Connection, typename Details>
MorrowRecentConnectionClass SQLRecentConnection::classReference()
{
    MorrowRecentConnectionClass reference{Connection::className, []() -> std::optional<QString> { return Connection::connectionType(); }};
    reference.superclassName = QStringLiteral("SQLRecentConnection");
    reference.listKey = Connection::listKey;
    reference.connectionFromDictionary = [](const QVariantMap& dictionary) {
        return std::static_pointer_cast<SQLRecentConnectionProtocol>(Connection::connectionFromDictionary(dictionary));
    };
    reference.recentConnectionFromDBC = [](const MorrowDBC& details) -> std::shared_ptr<SQLRecentConnectionProtocol> {
        const auto* typed = dynamic_cast<const Details*>(&details);
        return typed ? Connection::recentConnectionFromDBC(*typed) : nullptr;
    };
    reference.dbcClass = []() -> std::shared_ptr<MorrowDBC> { return std::make_shared<Details>(); };
    return reference;
}
