#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class MorrowDBC;
class QBError;

// A saved SQLite connection: an entry of the connection list naming a
// database file, with an alias, a tab colour and a read-only switch. The
// SQLite list is kept as JSON text under "SQLiteRecentConnections" in the
// cloud keychain store and in this machine's own keychain item.
class MORROWSQLITE_EXPORT SQLiteRecentConnection : public SQLRecentConnection {
public:
    SQLiteRecentConnection();
    ~SQLiteRecentConnection() override;

    static inline const QString className = QStringLiteral("SQLiteRecentConnection");
    static inline const QString listKey = QStringLiteral("SQLiteRecentConnections");
    static inline const QString sqlitePathKey = QStringLiteral("sqlitePath");

    // Class facts.
    static QString connectionType() { return QStringLiteral("SQLite"); }
    static bool availableOnThisPlatform() { return true; }
    // New, empty SQLite connection details.
    static std::shared_ptr<MorrowDBC> dbcClass();
    // The class reference of this class, as the saved-connection registry holds it.
    static MorrowRecentConnectionClass recentConnectionClassReference();
    // Puts the class into the registry; done when the library is loaded, and
    // harmless to repeat.
    static void registerRecentConnectionClass();

    MorrowRecentConnectionClass recentConnectionClass() const override;

    // The database file; nothing when none was chosen.
    std::optional<QUrl> sqliteURL() const { return m_sqliteURL; }
    void setSqliteURL(const std::optional<QUrl>& value) { m_sqliteURL = value; }

    QString iconName() const override { return QStringLiteral("ConnectionSQLite"); }
    bool isFileBasedConnection() const override { return true; }
    bool mightNeedAPassword() const override { return false; }
    std::optional<QUrl> localFileURL() const override { return m_sqliteURL; }
    void setLocalFileURL(const std::optional<QUrl>& value) override { m_sqliteURL = value; }
    // The alias when it is set and not empty, else the file's name.
    QString hostDisplay() const override;

    SQLRecentConnectionPointer copy() const override;
    // Details whose working file and user's file are both the saved file.
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    static std::shared_ptr<SQLiteRecentConnection> connectionFromDictionary(const QVariantMap& dictionary);
    // The base keys, "sqlitePath", and "alias" and "tabColorHex" when set.
    // Secrets never enter the dictionary; with a place for them they are
    // handed out there ("password", "ssh-password") when remembered.
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    // A save of a stored connection changes the stored entry's alias, tab
    // colour, file and read-only flag; the entry keeps its own date.
    SQLRecentConnectionPointer entryReplacingSavedEntry(const SQLRecentConnectionPointer& stored) const override;

    // The saved list.
    // The pretty-printed JSON text of the list; none with the error when it
    // cannot be written.
    static std::optional<QString> JSONFromConnections(const SQLRecentConnectionList& connections, QBError* error = nullptr);
    static SQLRecentConnectionList loadRecentConnectionsFromCloudKeychain(QBError* error = nullptr);
    static SQLRecentConnectionList loadRecentConnectionsFromLocalKeychain(QBError* error = nullptr);
    // Saves into both stores; a failed read, serialisation or write leaves
    // both as they were and answers false with the error.
    static bool updateRecentConnection(const std::shared_ptr<SQLiteRecentConnection>& connection, QBError* error = nullptr);
    // Removes the entry with the identifier (ignoring case) from both stores;
    // false when there was none or the stores could not be written.
    static bool removeConnectionById(const QString& connectionId, QBError* error = nullptr);

private:
    std::optional<QUrl> m_sqliteURL;
};

using SQLiteRecentConnectionPointer = std::shared_ptr<SQLiteRecentConnection>;
