#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Connections/MorrowConnectionFieldList.h>
#include <MorrowOracle/ConnectionWindow/OracleConnectionAdvancedWindowController.h>
#include <MorrowOracle/ConnectionWindow/OracleConnectionStringWindowController.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

#include <QPointer>

class QComboBox;
class QLabel;

namespace OracleConnectionFields {
// The shared server form's fields for Oracle: name, the server ("host" or
// "host:port"; there is no port field and the stored port stays 0), the user
// name Save requires, the password with "Remember password", SID or service
// name and the role; SSH, no TLS (the ODBC connection cannot use TCPS).
MORROWORACLE_EXPORT MorrowConnectionFieldList fieldList();
} // namespace OracleConnectionFields

// The Oracle connection window: the shared server form with Oracle's fields
// and two sheets, the connection string (a descriptor that, while set, gives
// server and SID or service name in place of the fields, which it fills and
// disables) and the advanced sheet (schema grouping and statement
// delimiter). The server field is disabled while Connect tries the details.
// A descriptor asking for TCPS fails Connect with a clear error.
class MORROWORACLE_EXPORT OracleConnectionWindowController : public MorrowServerConnectionForm {
    Q_OBJECT

public:
    static inline const QString isSIDKey = QStringLiteral("isSID");
    static inline const QString SIDKey = QStringLiteral("SID");
    static inline const QString databaseRoleKey = QStringLiteral("databaseRole");

    explicit OracleConnectionWindowController(QWidget* parent = nullptr);
    ~OracleConnectionWindowController() override;

    void onUserSpecifiedConnectionString();
    void onAdvancedPreferences();

    qint64 schemaGroupingType() const { return m_schemaGroupingType; }
    const QString& delimiter() const { return m_delimiter; }
    const QString& userSpecifiedConnectionString() const { return m_connectionString; }
    // Sets the string and shows what it names in the fields it stands in for.
    void setUserSpecifiedConnectionString(const QString& text);
    // "SID:" or "Service name:", following the choice.
    void updateSIDServiceDisplay();

    QLabel* connectionStringIsBeingUsedTextField() const { return m_connectionStringLabel; }
    QLabel* sidServiceNameTextFieldDisplay() const;
    QComboBox* sidServiceChoice() const;
    OracleConnectionAdvancedWindowController* connectionAdvancedWindowController() const { return m_advancedWindowController; }
    OracleConnectionStringWindowController* connectionUserSpecifiedConnectionStringWindowController() const
    {
        return m_connectionStringWindowController;
    }

protected:
    void writeExtraValues(QVariantMap& dictionary) const override;
    void readExtraValues(const SQLRecentConnection& connection) override;
    std::optional<MorrowConnectionFieldProblem> validateExtraValues(MorrowConnectionFieldList::Purpose purpose) const override;
    void connectingChanged(bool connecting) override;

private:
    void updateUIForConnectionString();

    qint64 m_schemaGroupingType = 0;
    QString m_delimiter;
    QString m_connectionString;
    QLabel* m_connectionStringLabel = nullptr;
    QPointer<OracleConnectionAdvancedWindowController> m_advancedWindowController;
    QPointer<OracleConnectionStringWindowController> m_connectionStringWindowController;
};
