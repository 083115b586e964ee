#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnectionOf.h>

#include <QByteArray>
#include <QStringList>

#include <optional>

class MSSQLDatabaseConnectionDetails;

// A saved SQL Server connection: the shared server fields plus the database,
// the login kind, the listing options of the tree and the login options
// (encryption level, TLS 1.0, TDS version, NTLMv2). The list is JSON text
// under "MSSQLRecentConnections" in the cloud keychain store and in this
// machine's keychain item.
class MORROWMSSQLCORE_EXPORT MSSQLRecentConnection : public SQLRecentConnectionOf<MSSQLRecentConnection> {
public:
    MSSQLRecentConnection();
    ~MSSQLRecentConnection() override;

    static inline const QString className = QStringLiteral("MSSQLRecentConnection");
    static inline const QString listKey = QStringLiteral("MSSQLRecentConnections");
    static inline const QString databaseKey = QStringLiteral("database");
    static inline const QString authenticationTypeKey = QStringLiteral("dumbAuthenticationType");
    static inline const QString enableSystemDatabasesKey = QStringLiteral("enableSystemDatabases");
    static inline const QString hideDatabasesKey = QStringLiteral("hideDatabasesUserCannotAccess");
    static inline const QString encryptionLevelKey = QStringLiteral("encryptionLevel");
    static inline const QString enableTLSv1Key = QStringLiteral("enableTLSv1");
    static inline const QString useNTLMv2Key = QStringLiteral("useNTLMv2");
    static inline const QString hiddenSchemasKey = QStringLiteral("hiddenSchemas");
    static inline const QString tdsVersionKey = QStringLiteral("tdsVersion");
    static inline const QString trustedCAFileKey = QStringLiteral("trustedCAFile");
    // The default of entries that store no system-databases choice.
    static inline const QString systemDatabasesPreferenceKey = QStringLiteral("ApplicationPreference-DisplayMSSQLSystemDatabases");

    static QString connectionType() { return QStringLiteral("MSSQL"); }
    static MorrowRecentConnectionClass recentConnectionClassReference();
    static bool systemPreferenceSystemDatabasesEnabled();

    std::optional<QString> database() const { return m_database; }
    void setDatabase(const std::optional<QString>& value) { m_database = value; }
    qint64 authenticationType() const { return m_authenticationType; }
    void setAuthenticationType(qint64 value) { m_authenticationType = value; }
    quint64 enableSystemDatabases() const { return m_enableSystemDatabases; }
    void setEnableSystemDatabases(quint64 value) { m_enableSystemDatabases = value; }
    bool hideDatabasesUserCannotAccess() const { return m_hideDatabasesUserCannotAccess; }
    void setHideDatabasesUserCannotAccess(bool value) { m_hideDatabasesUserCannotAccess = value; }
    quint64 encryptionLevel() const { return m_encryptionLevel; }
    void setEncryptionLevel(quint64 value) { m_encryptionLevel = value; }
    bool enableTLSv1() const { return m_enableTLSv1; }
    void setEnableTLSv1(bool value) { m_enableTLSv1 = value; }
    std::optional<qint64> tdsVersion() const { return m_tdsVersion; }
    void setTdsVersion(std::optional<qint64> value) { m_tdsVersion = value; }
    std::optional<bool> useNTLMv2() const { return m_useNTLMv2; }
    void setUseNTLMv2(std::optional<bool> value) { m_useNTLMv2 = value; }
    std::optional<QStringList> hiddenSchemas() const { return m_hiddenSchemas; }
    void setHiddenSchemas(const std::optional<QStringList>& value) { m_hiddenSchemas = value; }
    // PEM file of the certificates a checked login trusts; empty: the system's.
    QString trustedCAFile() const { return m_trustedCAFile; }
    void setTrustedCAFile(const QString& value) { m_trustedCAFile = value; }

    QString iconName() const override { return QStringLiteral("ConnectionMSSQL"); }

    // Without a place for secure details (the keychain form) the remembered
    // passwords stay; with one they leave the dictionary for it.
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    SQLRecentConnectionPointer copy() const override;
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    // The archive form: a QDataStream of the keyed map, for lists kept
    // before the JSON form. Reading gives none for bytes that are no such map.
    QByteArray archivedData() const;
    static std::shared_ptr<MSSQLRecentConnection> connectionFromArchivedData(const QByteArray& data);

    static std::shared_ptr<MSSQLRecentConnection> connectionFromDictionary(const QVariantMap& dictionary);
    // The login options of the details are not carried.
    static std::shared_ptr<MSSQLRecentConnection> recentConnectionFromDBC(const MSSQLDatabaseConnectionDetails& details);


private:
    void copyOwnFieldsTo(MSSQLRecentConnection& target) const;

    std::optional<QString> m_database;
    qint64 m_authenticationType = 0;
    quint64 m_enableSystemDatabases = 0;
    bool m_hideDatabasesUserCannotAccess = false;
    quint64 m_encryptionLevel = 0;
    bool m_enableTLSv1 = false;
    std::optional<qint64> m_tdsVersion;
    std::optional<bool> m_useNTLMv2;
    std::optional<QStringList> m_hiddenSchemas;
    QString m_trustedCAFile;
};

using MSSQLRecentConnectionPointer = std::shared_ptr<MSSQLRecentConnection>;
