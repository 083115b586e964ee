#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <optional>

class QLineEdit;
class QPushButton;

// Asks for the password of an SSH login. The password is set only by
// Accept (possibly empty) and cleared by Cancel.
class QBSHARED_EXPORT QBSSHTunnelRequestPasswordWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit QBSSHTunnelRequestPasswordWindowController(const QString& userMessage, QWidget* parent = nullptr);

    std::optional<QString> password() const { return m_password; }
    QLineEdit* passwordField() const { return m_passwordField; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void onCancel();
    void onAcceptWithPassword(const QString& password);

private:
    std::optional<QString> m_password;
    QLineEdit* m_passwordField;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
};
