#pragma once

#include <MorrowCore/Connections/MorrowConnectionFieldList.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>

#include <QVariantMap>

#include <memory>

struct ScriptedServer;

// A saved connection of the scripted connector: the shared keys, and every
// other key of its stored dictionary kept as it came (database, TLS, the
// connector's own fields), so the form's round trips show what it wrote.
class ScriptedRecentConnection : public SQLRecentConnection {
public:
    static const QString className;
    static const QString connectionType;

    MorrowRecentConnectionClass recentConnectionClass() const override;
    QString hostDisplay() const override { return serverHost(); }
    QString iconName() const override { return QStringLiteral("AppIcon"); }
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    SQLRecentConnectionPointer copy() const override;
    bool isSSLConfigured() const override;
    // Scripted details on the connector's shared server, with the database.
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    static std::shared_ptr<ScriptedRecentConnection> fromDictionary(const QVariantMap& dictionary);

    // The keys beyond the shared ones.
    QVariantMap ownValues;
};

// The scripted connector's declarations for the server connection form.
namespace ScriptedConnectionFields {

// Its own fields beside the standard ones.
inline const QString applicationNameKey = QStringLiteral("applicationName");
inline const QString schemaGroupingKey = QStringLiteral("schemaGroupingType");

// The field list: the standard server fields, the user required, an
// application name, a read-only switch and the schema grouping choice.
MorrowConnectionFieldList fieldList();
// Registers the saved-connection class under its type (again is harmless).
void registerSavedConnectionClass();
// The server the details of saved scripted connections talk to.
const std::shared_ptr<ScriptedServer>& server();

} // namespace ScriptedConnectionFields
