#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

class QLineEdit;
class QPushButton;

// The sheet asking for a table's new name: "Enter new table name:", the
// name field, Cancel (Escape) and Accept (Return, also from the field). An
// accepted name is trimmed of blanks and line breaks and ends the sheet with
// 1; a blank one does nothing. It neither escapes nor runs anything.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseRenameTableWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit ClickHouseRenameTableWindowController(const QString& initialTableName, QWidget* parent = nullptr);
    ~ClickHouseRenameTableWindowController() override;

    const QString& userEnteredTableName() const { return m_userEnteredTableName; }
    void setUserEnteredTableName(const QString& name) { m_userEnteredTableName = name; }

    void onCancel();
    void onAcceptWithTableName(const QString& tableName);
    // What the buttons and keys do.
    void accept() override;
    void reject() override { onCancel(); }

    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* acceptButton() const { return m_acceptButton; }

private:
    QString m_userEnteredTableName;
    QLineEdit* m_nameField;
    QPushButton* m_cancelButton;
    QPushButton* m_acceptButton;
};
