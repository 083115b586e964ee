#pragma once

#include "QBSharedExport.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// What the rename form tells its window: the user cancelled, or accepted a
// trimmed, valid name.
class QBSHARED_EXPORT MorrowRenameTableViewDelegate {
public:
    virtual ~MorrowRenameTableViewDelegate();
    virtual void onCancel() = 0;
    virtual void onAcceptWithTableName(const QString& tableName) = 0;
};

// The form of a rename sheet: the prompt ("Enter new table name:" unless
// given), the name field, Cancel (Escape) and Accept (Return). A name that
// is empty or that the engine's rule refuses raises the "Error" alert ("The
// specified table name is invalid." unless given) and keeps the typed text.
// Main thread only.
class QBSHARED_EXPORT MorrowRenameTableView : public QWidget {
    Q_OBJECT

public:
    using NameRule = std::function<bool(const QString& trimmedName)>;
    // A name that is not empty, of letters, marks and digits of any script
    // (by code point, so letters outside the basic plane count) and the
    // extra characters.
    static bool isWordName(const QString& name, const QString& extraCharacters);

    // The delegate is not owned; without one, Cancel and Accept do nothing.
    // Without a rule every name that is not blank passes.
    MorrowRenameTableView(const QString& tableName, NameRule isValidName, MorrowRenameTableViewDelegate* viewDelegate,
                          QWidget* parent = nullptr, const QString& prompt = QString(),
                          const QString& invalidNameMessage = QString());
    ~MorrowRenameTableView() override;

    QString tableName() const;
    void setTableName(const QString& tableName);
    // Set while the error alert is shown.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    MorrowRenameTableViewDelegate* viewDelegate() const { return m_viewDelegate; }
    void setViewDelegate(MorrowRenameTableViewDelegate* viewDelegate) { m_viewDelegate = viewDelegate; }
    const QString& displayText() const { return m_displayText; }

    void cancel();
    void accept();

    QLabel* promptLabel() const { return m_promptLabel; }
    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* acceptButton() const { return m_acceptButton; }

private:
    void showErrorAlert();

    NameRule m_isValidName;
    QString m_displayText;
    QString m_invalidNameMessage;
    std::optional<QString> m_errorMessage;
    MorrowRenameTableViewDelegate* m_viewDelegate;
    QLabel* m_promptLabel;
    QLineEdit* m_nameField;
    QPushButton* m_cancelButton;
    QPushButton* m_acceptButton;
};
