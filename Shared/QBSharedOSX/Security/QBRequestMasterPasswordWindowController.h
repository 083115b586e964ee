#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Windows/QBWindowController.h>
#include <QBSharedOSX/Security/QBForgotMasterPasswordConfirmWindow.h>

#include <QPointer>

#include <functional>

class QBMasterPasswordHelper;
class QLabel;
class QLineEdit;
class QPushButton;

// The launch prompt: ends with 1 for the right password (or after Forgot
// wiped the saved connections and the password), 0 when the user quits.
class QBSHARED_EXPORT QBRequestMasterPasswordWindowController : public QBWindowController {
    Q_OBJECT

public:
    using RemoveAllConnections = std::function<void()>;

    // Without a remover, Forgot removes the saved connections of the shared store.
    explicit QBRequestMasterPasswordWindowController(QBMasterPasswordHelper& helper, RemoveAllConnections remover = {},
                                                     QWidget* parent = nullptr);

    // Shows the prompt application-modally when a lock is set; true when the launch may go on.
    static bool requestAtLaunch(QBMasterPasswordHelper& helper);

    QLabel* appIconImageView() const { return m_icon; }
    QLineEdit* userEnteredMasterPasswordTextField() const { return m_field; }
    QLabel* displayTextField() const { return m_display; }
    QLabel* statusTextField() const { return m_status; }
    QPushButton* forgotButton() const { return m_forgot; }
    QBForgotMasterPasswordConfirmWindow* forgotMasterPasswordConfirmWindow() const { return m_confirm; }
    int shakeCount() const { return m_shakes; }

    void onAccept();
    void onCancel();
    void onForgot();
    void shakeWindow();
    void accept() override { onAccept(); }

private:
    QBMasterPasswordHelper& m_helper;
    RemoveAllConnections m_remover;
    QLabel* m_icon = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_display = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_forgot = nullptr;
    QPointer<QBForgotMasterPasswordConfirmWindow> m_confirm;
    int m_shakes = 0;
};
