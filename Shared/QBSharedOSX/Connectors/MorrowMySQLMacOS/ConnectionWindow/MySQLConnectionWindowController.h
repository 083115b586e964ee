#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/ConnectionWindow/MySQLConnectionAdvancedWindowController.h>
#include <MorrowMySQLCore/Connection/MySQLSessionPreferences.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

#include <QPointer>
#include <QStringList>

#include <optional>


// The MySQL and MariaDB connection window: the shared server form with the
// database list from the server on the database field, and the advanced
// sheet for the session settings and the login method.
class MORROWMYSQLMACOS_EXPORT MySQLConnectionWindowController : public MorrowServerConnectionForm {
    Q_OBJECT

public:
    explicit MySQLConnectionWindowController(QWidget* parent = nullptr);
    ~MySQLConnectionWindowController() override;

    void onAdvancedPreferences();

    const std::optional<MySQLSessionPreferences>& connectionSessionPreferences() const { return m_sessionPreferences; }
    qint64 authenticationMethod() const { return m_authenticationMethod; }
    MySQLConnectionAdvancedWindowController* advancedWindowController() const { return m_advancedWindowController; }

protected:
    void writeExtraValues(QVariantMap& dictionary) const override;
    void readExtraValues(const SQLRecentConnection& connection) override;

private:
    std::optional<MySQLSessionPreferences> m_sessionPreferences;
    qint64 m_authenticationMethod = 0;
    QPointer<MySQLConnectionAdvancedWindowController> m_advancedWindowController;
};
