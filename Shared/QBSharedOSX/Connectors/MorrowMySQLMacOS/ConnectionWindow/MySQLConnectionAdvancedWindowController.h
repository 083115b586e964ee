#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLCore/Connection/MySQLSessionPreferences.h>
#include <QBSharedOSX/ConnectionWindow/QBTimeZoneModel.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <optional>

class QComboBox;
class QLineEdit;

// The sheet over the MySQL connection window for the session settings (time
// zone, time-outs, compression) and the login method. It edits its own copy;
// the window takes sessionPreferences() and authenticationMethod() after code 1.
class MORROWMYSQLMACOS_EXPORT MySQLConnectionAdvancedWindowController : public QBWindowController {
    Q_OBJECT

public:
    MySQLConnectionAdvancedWindowController(const std::optional<MySQLSessionPreferences>& preferences,
                                            qint64 authenticationMethod, QWidget* parent = nullptr);

    const MySQLSessionPreferences& sessionPreferences() const { return m_sessionPreferences; }
    // The code of the selected login method; 1 (Default) for anything unknown.
    qint64 authenticationMethod() const;

    void timezoneSelectionChanged();
    void onAccept();
    void onCancel();

    QComboBox* timezonePopupButton() const { return m_timezone; }
    QLineEdit* connectionTimeoutTextField() const { return m_connectionTimeout; }
    QLineEdit* readTimeoutTextField() const { return m_readTimeout; }
    QLineEdit* writeTimeoutTextField() const { return m_writeTimeout; }
    QComboBox* authenticationMethodPopupButton() const { return m_authentication; }
    QComboBox* compressionModePopupButton() const { return m_compression; }

private:
    void buildWindow();
    void fillControls(qint64 authenticationMethod);

    MySQLSessionPreferences m_sessionPreferences;
    QComboBox* m_timezone = nullptr;
    QLineEdit* m_connectionTimeout = nullptr;
    QLineEdit* m_readTimeout = nullptr;
    QLineEdit* m_writeTimeout = nullptr;
    QComboBox* m_authentication = nullptr;
    QComboBox* m_compression = nullptr;
};
