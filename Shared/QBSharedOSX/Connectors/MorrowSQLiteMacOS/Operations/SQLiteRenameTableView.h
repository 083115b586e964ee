#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class SQLiteRenameTableViewDelegate;

// The form of the rename sheet: the prompt, the name field, Cancel (Escape)
// and Accept (Return, also from the field). A blank name raises the "Error"
// alert and keeps the form open; any other name reaches the delegate
// trimmed. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteRenameTableView : public QWidget {
    Q_OBJECT

public:
    // The delegate is not owned; without one, Cancel and Accept do nothing.
    SQLiteRenameTableView(const QString& tableName, const QString& displayText,
                          SQLiteRenameTableViewDelegate* viewDelegate, QWidget* parent = nullptr);
    ~SQLiteRenameTableView() override;

    QString tableName() const;
    void setTableName(const QString& tableName);
    // Set while the error alert is shown.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QString& displayText() const { return m_displayText; }
    SQLiteRenameTableViewDelegate* viewDelegate() const { return m_viewDelegate; }
    void setViewDelegate(SQLiteRenameTableViewDelegate* viewDelegate) { m_viewDelegate = viewDelegate; }

    void cancel();
    void accept();

    QLabel* promptLabel() const { return m_promptLabel; }
    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* acceptButton() const { return m_acceptButton; }

private:
    void showErrorAlert();

    std::optional<QString> m_errorMessage;
    QString m_displayText;
    SQLiteRenameTableViewDelegate* m_viewDelegate;
    QLabel* m_promptLabel;
    QLineEdit* m_nameField;
    QPushButton* m_cancelButton;
    QPushButton* m_acceptButton;
};
