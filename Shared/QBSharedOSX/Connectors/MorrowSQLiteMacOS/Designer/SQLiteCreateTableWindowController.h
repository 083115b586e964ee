#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QStringList>

class QBError;
class QLineEdit;
class QPushButton;

// The small sheet that creates an SQLite table from a typed name at once:
// with the default columns it was given (the import's target columns), or
// the one column id INTEGER NOT NULL PRIMARY KEY. Ends with 1 once the table
// exists; the caller then reads createdTablePath.
class MORROWSQLITEMACOS_EXPORT SQLiteCreateTableWindowController : public MorrowCreateTableWindowController {
    Q_OBJECT

public:
    explicit SQLiteCreateTableWindowController(QWidget* parent = nullptr);
    ~SQLiteCreateTableWindowController() override;

    // One element: the typed name, white space trimmed.
    QStringList createdTablePath() const override;
    // The CREATE TABLE statement for the name, or empty with the error when
    // a default column cannot be written safely.
    QString createStatement(const QString& tableName, QBError* error = nullptr) const;

    void onAccept();
    void onCancel();

    QLineEdit* tableNameTextField() const { return m_tableNameTextField; }
    QPushButton* createButton() const { return m_createButton; }

Q_SIGNALS:
    // The statement ran (or failed); tests wait on it.
    void acceptFinished(bool success);

private:
    void buildWindow();

    QLineEdit* m_tableNameTextField = nullptr;
    QPushButton* m_createButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_running = false;
};
