#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Connections/SQLRecentConnectionOf.h>

#include <optional>

class OracleDatabaseConnectionDetails;

// A saved Oracle connection: the shared server fields (the host may carry
// the port as "host:port") plus SID or service name, the role, the schema
// grouping of the tree, a descriptor the user typed, the statement delimiter
// and the trust-store values, which are carried and stored only. The list is
// JSON text under "OracleRecentConnections" in the cloud keychain store and
// in this machine's keychain item; the shared saved-list code reads, merges
// and writes it under one lock. Lists kept as keyed archives (macOS only)
// are not read here.
class MORROWORACLE_EXPORT OracleRecentConnection : public SQLRecentConnectionOf<OracleRecentConnection> {
public:
    OracleRecentConnection();
    ~OracleRecentConnection() override;

    static inline const QString className = QStringLiteral("OracleRecentConnection");
    static inline const QString listKey = QStringLiteral("OracleRecentConnections");
    static inline const QString schemaGroupingTypeKey = QStringLiteral("schemaGroupingType");
    static inline const QString isSIDKey = QStringLiteral("isSID");
    static inline const QString SIDKey = QStringLiteral("SID");
    static inline const QString databaseRoleKey = QStringLiteral("databaseRole");
    static inline const QString useConnectionStringKey = QStringLiteral("useUserSpecifiedConnectionString");
    static inline const QString connectionStringKey = QStringLiteral("userSpecifiedConnectionString");
    static inline const QString delimiterKey = QStringLiteral("userSpecifiedDelimiter");
    static inline const QString trustStoreWalletKey = QStringLiteral("trustStoreWallet");
    static inline const QString trustStorePasswordKey = QStringLiteral("trustStorePassword");
    static inline const QString defaultDelimiter = QStringLiteral("/");

    static QString connectionType() { return QStringLiteral("Oracle"); }
    static MorrowRecentConnectionClass recentConnectionClassReference();

    qint64 schemaGroupingType() const { return m_schemaGroupingType; }
    void setSchemaGroupingType(qint64 value) { m_schemaGroupingType = value; }
    bool isSID() const { return m_isSID; }
    void setIsSID(bool value) { m_isSID = value; }
    std::optional<QString> SID() const { return m_SID; }
    void setSID(const std::optional<QString>& value) { m_SID = value; }
    qint64 databaseRole() const { return m_databaseRole; }
    void setDatabaseRole(qint64 value) { m_databaseRole = value; }
    bool useUserSpecifiedConnectionString() const { return m_useUserSpecifiedConnectionString; }
    void setUseUserSpecifiedConnectionString(bool value) { m_useUserSpecifiedConnectionString = value; }
    std::optional<QString> userSpecifiedConnectionString() const { return m_userSpecifiedConnectionString; }
    void setUserSpecifiedConnectionString(const std::optional<QString>& value) { m_userSpecifiedConnectionString = value; }
    // "/" whenever it would be empty after loading.
    std::optional<QString> userSpecifiedDelimiter() const { return m_userSpecifiedDelimiter; }
    void setUserSpecifiedDelimiter(const std::optional<QString>& value) { m_userSpecifiedDelimiter = value; }
    std::optional<QString> trustStoreWallet() const { return m_trustStoreWallet; }
    void setTrustStoreWallet(const std::optional<QString>& value) { m_trustStoreWallet = value; }
    std::optional<QString> trustStorePassword() const { return m_trustStorePassword; }
    void setTrustStorePassword(const std::optional<QString>& value) { m_trustStorePassword = value; }

    QString iconName() const override { return QStringLiteral("ConnectionOracle"); }
    bool hasStringForCopy() const override { return true; }
    // The connection's descriptor.
    std::optional<QString> stringForCopy() const override;

    // Without a place for secure details (the keychain form) the remembered
    // password and the trust-store password stay; with one, they and the
    // tunnel's password leave the dictionary for it.
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    void setSecureDetails(const QVariantMap& secureDetails) override;
    QStringList secretKeys() const override { return {trustStorePasswordKey}; }
    SQLRecentConnectionPointer copy() const override;
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    // Also records the entry's schema grouping for the tree, under its id.
    static std::shared_ptr<OracleRecentConnection> connectionFromDictionary(const QVariantMap& dictionary);
    static std::shared_ptr<OracleRecentConnection> recentConnectionFromDBC(const OracleDatabaseConnectionDetails& details);

private:
    void copyOwnFieldsTo(OracleRecentConnection& target) const;

    qint64 m_schemaGroupingType = 0;
    bool m_isSID = false;
    std::optional<QString> m_SID;
    qint64 m_databaseRole = 0;
    bool m_useUserSpecifiedConnectionString = false;
    std::optional<QString> m_userSpecifiedConnectionString;
    std::optional<QString> m_userSpecifiedDelimiter;
    std::optional<QString> m_trustStoreWallet;
    std::optional<QString> m_trustStorePassword;
};

using OracleRecentConnectionPointer = std::shared_ptr<OracleRecentConnection>;
