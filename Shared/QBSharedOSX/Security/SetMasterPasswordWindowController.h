#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Windows/QBWindowController.h>

#include <functional>

class QBMasterPasswordHelper;
class QLabel;
class QLineEdit;

// The sheet that sets or changes the master password. The current password
// must be retyped before a change; on code 1 the caller stores newMasterPassword().
class QBSHARED_EXPORT SetMasterPasswordWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit SetMasterPasswordWindowController(QBMasterPasswordHelper& helper, QWidget* parent = nullptr);

    // Begins the sheet on the window; on OK stores the new password and, when
    // the keychain refuses it, says so in an alert instead of leaving the
    // user believing the next launch is locked. Done receives whether it was saved.
    static SetMasterPasswordWindowController* beginForWindow(QWidget* parent, QBMasterPasswordHelper& helper,
                                                             std::function<void(bool saved)> done = {});

    bool hasMasterPassword() const;
    QString newMasterPassword() const;

    QLineEdit* existingPasswordTextField() const { return m_existing; }
    QLabel* existingPasswordTextFieldLabel() const { return m_existingLabel; }
    QLineEdit* newMasterPasswordTextField() const { return m_new; }
    QLineEdit* confirmNewMasterPasswordTextField() const { return m_confirm; }
    // The message of the last refused accept, empty when none.
    QString lastErrorMessage() const { return m_lastError; }

    // The refusal for the current fields, empty when they may be accepted.
    QString validationMessage();

    void onAccept();
    void onCancel();
    void accept() override { onAccept(); }

private:
    QBMasterPasswordHelper& m_helper;
    QLineEdit* m_existing = nullptr;
    QLabel* m_existingLabel = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    QString m_lastError;
};
