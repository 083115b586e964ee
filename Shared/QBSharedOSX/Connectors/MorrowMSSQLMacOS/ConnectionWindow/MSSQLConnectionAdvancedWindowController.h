#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <optional>

class QCheckBox;
class QComboBox;

// The seven login and listing options the advanced sheet edits: false, 0
// and none for a new connection.
struct MORROWMSSQLMACOS_EXPORT MSSQLAdvancedOptions {
    bool enableSystemDatabases = false;
    bool showDatabasesWithNoUserPermissions = false;
    bool readOnlyIntent = false;
    quint64 encryptionLevel = 0;
    std::optional<bool> useNTLMv2;
    bool enableTLSv1 = false;
    std::optional<qint64> tdsVersion;
};

// The sheet over the SQL Server connection window for the databases the
// tree lists, the read-only intent, the encryption level, NTLMv2, TLS 1.0 and
// the TDS version. The window reads the controls through the getters after
// code 1; Cancel leaves its values alone.
class MORROWMSSQLMACOS_EXPORT MSSQLConnectionAdvancedWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit MSSQLConnectionAdvancedWindowController(const MSSQLAdvancedOptions& options, QWidget* parent = nullptr);

    bool enableSystemDatabases() const;
    bool showDatabasesWithNoUserPermissions() const;
    bool readOnlyIntent() const;
    // Position 0 is level 0; the separator after it reads 0 too; position p
    // from 2 on is level p - 1.
    quint64 encryptionLevel() const;
    // Automatic is none; then off and on.
    std::optional<bool> useNTLMv2() const;
    bool enableTLSv1() const;
    // FreeTDS version codes 5 to 8 for "TDS 7.1" to "TDS 7.4"; automatic is none.
    std::optional<qint64> tdsVersion() const;
    MSSQLAdvancedOptions options() const;

    void onAccept();
    void onCancel();

    QCheckBox* enableSystemDatabasesButton() const { return m_systemDatabases; }
    QCheckBox* showDatabasesWithNoUserPermissionButton() const { return m_noPermission; }
    QCheckBox* readOnlyIntentButton() const { return m_readOnlyIntent; }
    QComboBox* encryptionLevelPopupButton() const { return m_encryption; }
    QComboBox* useNTLMPopupButton() const { return m_ntlm; }
    QComboBox* tdsVersionPopupButton() const { return m_tdsVersion; }
    QCheckBox* enableTLSv1Button() const { return m_tlsv1; }

private:
    void buildWindow();
    void showOptions(const MSSQLAdvancedOptions& options);

    QCheckBox* m_systemDatabases = nullptr;
    QCheckBox* m_noPermission = nullptr;
    QCheckBox* m_readOnlyIntent = nullptr;
    QComboBox* m_encryption = nullptr;
    QComboBox* m_ntlm = nullptr;
    QComboBox* m_tdsVersion = nullptr;
    QCheckBox* m_tlsv1 = nullptr;
};
