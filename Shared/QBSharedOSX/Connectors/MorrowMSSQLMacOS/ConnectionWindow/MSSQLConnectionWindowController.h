#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/ConnectionWindow/MSSQLBrowseServersWindowController.h>
#include <MorrowMSSQLMacOS/ConnectionWindow/MSSQLConnectionAdvancedWindowController.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

#include <QPointer>

class QPushButton;

// The SQL Server connection window: the shared server form with the login
// kind (its user-name placeholder follows it), the server's databases under
// the database field, the server browser sheet that fills the server text,
// and the advanced sheet for listing and login options. The advanced
// read-only intent and the read-only check box are one setting.
class MORROWMSSQLMACOS_EXPORT MSSQLConnectionWindowController : public MorrowServerConnectionForm {
    Q_OBJECT

public:
    static inline const QString instanceWithoutPortWarning = QStringLiteral(
        "An instance name has been specified, but no port. SSH tunnels may not work properly without specifying a port.");

    explicit MSSQLConnectionWindowController(QWidget* parent = nullptr);
    ~MSSQLConnectionWindowController() override;

    void onAdvancedPreferences();
    void onBrowse();
    // "username" for the first login kind, "domain\username" for the others.
    void updateLoginPlaceholder();

    // The advanced values, the read-only intent being the check box's.
    MSSQLAdvancedOptions advancedOptions() const;
    MSSQLConnectionAdvancedWindowController* connectionAdvancedWindowController() const { return m_advancedWindowController; }
    MSSQLBrowseServersWindowController* browseServersWindowController() const { return m_browseServersWindowController; }
    QPushButton* browseButton() const { return m_browseButton; }

protected:
    void writeExtraValues(QVariantMap& dictionary) const override;
    void readExtraValues(const SQLRecentConnection& connection) override;
    QStringList saveWarnings() const override;

private:
    void takeAdvancedOptions(const MSSQLAdvancedOptions& options);
    void takeBrowsedServer(const QString& server);

    MSSQLAdvancedOptions m_advanced;
    QPushButton* m_browseButton = nullptr;
    QPointer<MSSQLConnectionAdvancedWindowController> m_advancedWindowController;
    QPointer<MSSQLBrowseServersWindowController> m_browseServersWindowController;
};
