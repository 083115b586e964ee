#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

class QLineEdit;
class QPushButton;

// Asks for a new password, twice, when the server says the old one has
// expired. It never ends with an empty or unconfirmed password.
class QBSHARED_EXPORT QBPasswordExpiredWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit QBPasswordExpiredWindowController(QWidget* parent = nullptr);

    QLineEdit* passwordTextField() const { return m_passwordTextField; }
    QLineEdit* confirmPasswordTextField() const { return m_confirmPasswordTextField; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void onAccept();
    void onCancel();
    // The text of the confirmation field.
    QString userEnteredPassword() const;

private:
    QLineEdit* m_passwordTextField;
    QLineEdit* m_confirmPasswordTextField;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
};
