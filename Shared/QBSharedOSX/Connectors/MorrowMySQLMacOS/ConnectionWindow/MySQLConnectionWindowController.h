#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/ConnectionWindow/MySQLConnectionAdvancedWindowController.h>
#include <MorrowMySQLCore/Connection/MySQLSessionPreferences.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

#include <QPointer>
#include <QStringList>

#include <optional>

class MorrowDatabaseListField;
class QAction;

// The MySQL and MariaDB connection window: the shared server form with the
// database list from the server on the database field, and the advanced
// sheet for the session settings and the login method.
class MORROWMYSQLMACOS_EXPORT MySQLConnectionWindowController : public MorrowServerConnectionForm {
    Q_OBJECT

public:
    explicit MySQLConnectionWindowController(QWidget* parent = nullptr);
    ~MySQLConnectionWindowController() override;

    // Lists the server's databases under the database field: once per
    // window, and only with host, user and password filled in.
    void onDatabasePopUp();
    void onAdvancedPreferences();

    const std::optional<MySQLSessionPreferences>& connectionSessionPreferences() const { return m_sessionPreferences; }
    qint64 authenticationMethod() const { return m_authenticationMethod; }
    QStringList databaseItems() const;
    bool isListingDatabases() const;
    // The warning sign on the database field; its tool tip is the error.
    QAction* databaseWarningAction() const;
    MySQLConnectionAdvancedWindowController* advancedWindowController() const { return m_advancedWindowController; }

protected:
    void writeExtraValues(QVariantMap& dictionary) const override;
    void readExtraValues(const SQLRecentConnection& connection) override;

private:
    std::optional<MySQLSessionPreferences> m_sessionPreferences;
    qint64 m_authenticationMethod = 0;
    MorrowDatabaseListField* m_databaseList = nullptr;
    QPointer<MySQLConnectionAdvancedWindowController> m_advancedWindowController;
};
