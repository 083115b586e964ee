#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowController.h>

#include <memory>

class QBColorPickerBar;
class QLineEdit;
class QPushButton;
class SQLiteDatabaseConnectionDetails;
class SQLiteRecentConnection;

// The sheet in which a saved SQLite connection is made or edited: the
// database file, an alias and a tab colour. It only saves (ending with
// QBModalResponseSaveWithoutConnecting) or cancels (0); it never connects.
class MORROWSQLITEMACOS_EXPORT SQLiteConnectionWindowController : public ConnectionWindowController {
    Q_OBJECT

public:
    explicit SQLiteConnectionWindowController(QWidget* parent = nullptr);
    ~SQLiteConnectionWindowController() override;

    // Never set by this window: nothing to connect to.
    std::shared_ptr<MorrowDBC> dbc() const override;
    // Shows a saved connection to edit (keeping its id); null for a new one.
    void setRecentConnection(const SQLRecentConnectionPointer& recentConnection) override;
    const std::shared_ptr<SQLiteRecentConnection>& initialRecentConnection() const { return m_initialRecentConnection; }

    void onSelectSQLiteFile();
    void onSave();
    void onCancel();
    void onReturnKey() { onSave(); }

    // The details the fields describe, under a temporary id until saved.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> connectionDetailsForCurrentState() const;
    // Writes the saved connection and gives the details its final id; false
    // with the store's error when nothing could be written.
    bool saveConnectionDetails(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& details, QBError* error = nullptr);

    QLineEdit* aliasTextField() const { return m_aliasTextField; }
    QLineEdit* sqliteFileTextField() const { return m_sqliteFileTextField; }
    QBColorPickerBar* colorPickerBar() const { return m_colorPickerBar; }
    QPushButton* saveButton() const { return m_saveButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();

    QLineEdit* m_aliasTextField = nullptr;
    QLineEdit* m_sqliteFileTextField = nullptr;
    QBColorPickerBar* m_colorPickerBar = nullptr;
    QPushButton* m_chooseButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::shared_ptr<SQLiteRecentConnection> m_initialRecentConnection;
    std::shared_ptr<MorrowDBC> m_sqliteDatabaseConnectionDetails;
};
