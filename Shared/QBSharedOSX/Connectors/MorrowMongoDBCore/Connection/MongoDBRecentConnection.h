/*
 * Holds one saved MongoDB connection and declares the keys and conversions that store it and turn
 * it into connection details. The three fields declared here sit beside the shared ones of the
 * base class, and the static makers at the end return complete new records.
 */
#pragma once

#include "MorrowMongoDBCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnectionOf.h>

class MongoDBDatabaseConnectionDetails;

// A saved MongoDB connection: the shared server fields, the SRV flag
// ("useSVR"), the authentication source and the database.
class MORROWMONGODBCORE_EXPORT MongoDBRecentConnection : public SQLRecentConnectionOf<MongoDBRecentConnection> {
public:
    MongoDBRecentConnection();
    ~MongoDBRecentConnection() override;

    static inline const QString className = QStringLiteral("MongoDBRecentConnection");
    static inline const QString listKey = QStringLiteral("MongoDBRecentConnections");
    // The text is what saved dictionaries hold: with another spelling, flags already stored would
    // read as false.
    static inline const QString useSVRKey = QStringLiteral("useSVR");
    static inline const QString authenticationSourceKey = QStringLiteral("authenticationSource");
    static inline const QString databaseKey = QStringLiteral("database");

    static QString connectionType() { return QStringLiteral("MongoDB"); }
    static MorrowRecentConnectionClass recentConnectionClassReference();

    bool useSVR() const { return m_useSVR; }
    void setUseSVR(bool value) { m_useSVR = value; }
    // Unset and empty are different values here, but the dictionary omits both, so the difference
    // is lost when a record is stored.
    std::optional<QString> authenticationSource() const { return m_authenticationSource; }
    void setAuthenticationSource(const std::optional<QString>& value) { m_authenticationSource = value; }
    std::optional<QString> database() const { return m_database; }
    void setDatabase(const std::optional<QString>& value) { m_database = value; }

    QString iconName() const override { return QStringLiteral("ConnectionMongoDB"); }
    SQLRecentConnectionPointer copy() const override;
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    // Both makers return a new record that got a connection id of its own if its source had none.
    static std::shared_ptr<MongoDBRecentConnection> connectionFromDictionary(const QVariantMap& dictionary);
    static std::shared_ptr<MongoDBRecentConnection> recentConnectionFromDBC(const MongoDBDatabaseConnectionDetails& details);

private:
    // The same value that a dictionary without the key gives.
    bool m_useSVR = false;
    std::optional<QString> m_authenticationSource;
    std::optional<QString> m_database;
};
