#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/ConnectionWindow/SnowflakeConnectionAdvancedWindowController.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

#include <QPointer>
#include <QVariantMap>

// The Snowflake connection window: the shared server form with the account
// host as typed, a port read from its leading digits (a saved 0 shows an
// empty field), the account's databases under the database field (listed
// once per window, only with host, user and password, without an SSH
// delegate, so an unknown host key fails), warehouse and role, and the
// advanced sheet of extra login parameters. A success of a trial that ends
// after Cancel still saves the connection.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeConnectionWindowController : public MorrowServerConnectionForm {
    Q_OBJECT

public:
    explicit SnowflakeConnectionWindowController(QWidget* parent = nullptr);
    ~SnowflakeConnectionWindowController() override;

    void onAdvancedPreferences();

    QVariantMap extraParameters() const { return m_extraParameters; }
    SnowflakeConnectionAdvancedWindowController* advancedWindowController() const { return m_advancedWindowController; }
    QPushButton* advancedButton() const { return m_advancedButton; }

protected:
    void writeExtraValues(QVariantMap& dictionary) const override;
    void readExtraValues(const SQLRecentConnection& connection) override;

private:
    QVariantMap m_extraParameters;
    QPushButton* m_advancedButton = nullptr;
    QPointer<SnowflakeConnectionAdvancedWindowController> m_advancedWindowController;
};
