#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <memory>

class MorrowDBC;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The sheet that creates a database from a typed name: CREATE DATABASE with
// the name escaped, run on a worker while the buttons are off and the
// spinner turns. A refused name keeps the sheet open with its text; success
// ends it with 1.
class MORROWPOSTGRESMACOS_EXPORT PostgresCreateDatabaseWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit PostgresCreateDatabaseWindowController(QWidget* parent = nullptr);
    ~PostgresCreateDatabaseWindowController() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);

    void onAccept();
    void onCancel();

    QLineEdit* databaseNameTextField() const { return m_databaseNameTextField; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    // The statement ran or failed (not sent for an empty name).
    void acceptFinished(bool success);

private:
    std::shared_ptr<MorrowDBC> m_dbc;
    QLineEdit* m_databaseNameTextField;
    QProgressBar* m_progressIndicator;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
};
