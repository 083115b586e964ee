#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/ConnectionWindow/PostgresConnectionAdvancedWindowController.h>
#include <MorrowPostgresMacOS/ConnectionWindow/PostgresSSLConfigurationWindowController.h>
#include <MorrowPostgresMacOS/ConnectionWindow/PostgresConnectionStringWindowController.h>
#include <MorrowPostgresCore/Connection/PostgresSSLDetails.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

#include <QPointer>
#include <QVariantMap>

#include <optional>

class QLabel;

// The PostgreSQL and Redshift connection window: the shared server form with
// the server's databases under the database field, a connection address
// typed into the host field split into the fields, and three sheets: TLS,
// advanced (time zone, schema grouping) and a connection string of the
// user's own, which while set stands in for host, port, user, password and
// database.
class MORROWPOSTGRESMACOS_EXPORT PostgresConnectionWindowController : public MorrowServerConnectionForm {
    Q_OBJECT

public:
    explicit PostgresConnectionWindowController(QWidget* parent = nullptr);
    ~PostgresConnectionWindowController() override;

    void onAdvancedPreferences();
    void onSSLConfiguration();
    void onUserSpecifiedConnectionString();

    const QVariantMap& connectionSessionParameters() const { return m_sessionParameters; }
    qint64 schemaGroupingType() const { return m_schemaGroupingType; }
    const std::optional<PostgresSSLDetails>& sslDetails() const { return m_sslDetails; }
    const QString& userSpecifiedConnectionString() const { return m_connectionString; }
    // Sets the string and shows its parts in the fields it stands in for.
    void setUserSpecifiedConnectionString(const QString& text);

    QLabel* connectionStringIsBeingUsedTextField() const { return m_connectionStringLabel; }
    PostgresConnectionAdvancedWindowController* advancedWindowController() const { return m_advancedWindowController; }
    PostgresSSLConfigurationWindowController* sslWindowController() const { return m_sslWindowController; }
    PostgresConnectionStringWindowController* connectionStringWindowController() const
    {
        return m_connectionStringWindowController;
    }

protected:
    void writeExtraValues(QVariantMap& dictionary) const override;
    void readExtraValues(const SQLRecentConnection& connection) override;

private:
    void updateUIForConnectionString();
    void splitHostText(const QString& text);

    QVariantMap m_sessionParameters;
    qint64 m_schemaGroupingType = 0;
    std::optional<PostgresSSLDetails> m_sslDetails;
    QString m_connectionString;
    bool m_splittingHost = false;
    QLabel* m_connectionStringLabel = nullptr;
    QPointer<PostgresConnectionAdvancedWindowController> m_advancedWindowController;
    QPointer<PostgresSSLConfigurationWindowController> m_sslWindowController;
    QPointer<PostgresConnectionStringWindowController> m_connectionStringWindowController;
};
