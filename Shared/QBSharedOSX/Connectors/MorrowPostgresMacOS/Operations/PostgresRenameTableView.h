#pragma once

#include "MorrowPostgresMacOSExport.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// What the rename form tells its window: the user cancelled, or accepted a
// trimmed, valid name.
class MORROWPOSTGRESMACOS_EXPORT PostgresRenameTableViewDelegate {
public:
    virtual ~PostgresRenameTableViewDelegate();
    virtual void onCancel() = 0;
    virtual void onAcceptWithTableName(const QString& tableName) = 0;
};

// The form of the PostgreSQL rename sheet: the prompt, the name field,
// Cancel (Escape) and Accept (Return). A name that is empty or holds
// anything but letters, digits, "_" and "-" raises the "Error" alert and
// keeps the typed text. Main thread only.
class MORROWPOSTGRESMACOS_EXPORT PostgresRenameTableView : public QWidget {
    Q_OBJECT

public:
    // The delegate is not owned; without one, Cancel and Accept do nothing.
    PostgresRenameTableView(const QString& tableName, PostgresRenameTableViewDelegate* viewDelegate, QWidget* parent = nullptr);
    ~PostgresRenameTableView() override;

    QString tableName() const;
    void setTableName(const QString& tableName);
    // Set while the error alert is shown.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    void setViewDelegate(PostgresRenameTableViewDelegate* viewDelegate) { m_viewDelegate = viewDelegate; }

    void cancel();
    void accept();

    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* acceptButton() const { return m_acceptButton; }

private:
    void showErrorAlert();

    std::optional<QString> m_errorMessage;
    PostgresRenameTableViewDelegate* m_viewDelegate;
    QLineEdit* m_nameField;
    QPushButton* m_cancelButton;
    QPushButton* m_acceptButton;
};
