#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <memory>

class MorrowDBC;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The sheet that creates a database on a server from a typed name: CREATE
// DATABASE with the name escaped by the connection, run on a worker while
// the buttons are off and the spinner turns. A refused name keeps the sheet
// open with its text; success ends it with 1. The class name given names the
// sheet and its statement's pool identifier.
class QBSHARED_EXPORT MorrowCreateDatabaseWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit MorrowCreateDatabaseWindowController(const QString& className, QWidget* parent = nullptr);
    ~MorrowCreateDatabaseWindowController() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);

    // Engines whose sheet asks for more than a name take over the statement.
    virtual void onAccept();
    void onCancel();

    QLineEdit* databaseNameTextField() const { return m_databaseNameTextField; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    // The statement ran or failed (not sent for an empty name).
    void acceptFinished(bool success);

protected:
    // The heading and the form of the name, for sheets that add rows.
    QLabel* headingLabel() const { return m_headingLabel; }
    QFormLayout* formLayout() const { return m_formLayout; }

private:
    QString m_className;
    std::shared_ptr<MorrowDBC> m_dbc;
    QLabel* m_headingLabel;
    QFormLayout* m_formLayout;
    QLineEdit* m_databaseNameTextField;
    QProgressBar* m_progressIndicator;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
};
