#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <QPointer>

#include <optional>

class QBError;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Asks for the schema and name of a new SQL Server table, checks the name
// and that no object of that name exists. For the tree it only checks; for
// the data import it also creates the table. Server work runs on a worker
// while the sheet shows itself busy.
class MORROWMSSQLMACOS_EXPORT MSSQLCreateTableWindowController : public MorrowCreateTableWindowController {
    Q_OBJECT

public:
    explicit MSSQLCreateTableWindowController(QWidget* parent = nullptr);
    ~MSSQLCreateTableWindowController() override;

    void windowDidLoad();
    // Looks the first default schema up off the main thread; it becomes the
    // schema field's placeholder.
    void initializeDefaultSchema();
    QString createdTableSchemaName() const;
    QString createdTableName() const;
    QStringList createdTablePath() const override;
    void onAccept();
    void onCancel();

    // Letters, marks and digits of any script, "_" and "-".
    static bool isValidTableName(const QString& name);
    // The existence check's statement for the path.
    static QString existenceQuery(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

    bool isBusy() const { return m_busy; }
    QLineEdit* schemaNameTextField() const { return m_schemaNameTextField; }
    QLineEdit* tableNameTextField() const { return m_tableNameTextField; }
    QPushButton* okButton() const { return m_okButton; }
    QBProgressWindowController* progressWindowController() const { return m_progressWindowController; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setBusy(bool busy);
    void showError(const QString& message, const QString& informative);
    void existenceChecked(const QStringList& path, bool exists, const QBError& error);
    void createTable(const QStringList& path);

    QLineEdit* m_schemaNameTextField = nullptr;
    QLineEdit* m_tableNameTextField = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_busyIndicator = nullptr;
    QPointer<QBProgressWindowController> m_progressWindowController;
    bool m_loaded = false;
    bool m_busy = false;
    int m_pendingLoads = 0;
};
