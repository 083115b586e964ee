#pragma once

#include "QBSharedExport.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the SSH tunnel view reports to its window controller.
class QBSHARED_EXPORT QBSSHTunnelViewDelegate {
public:
    virtual ~QBSSHTunnelViewDelegate() = default;
    virtual void onCancel() = 0;
    virtual void onAcceptWithHost(const QString& host, const QString& username, const QString& password, const QString& port,
                                  bool rememberPassword, const QString& privateKeyFile, const QString& privateKeyPassword,
                                  bool storeKeyInICloud, const QString& uncommonOptions) = 0;
    // The completion receives the chosen file's path, or none.
    virtual void selectKeyFileWithCompletion(std::function<void(const std::optional<QString>& path)> completion) = 0;
    virtual void validateKeyWithKeyFilePath(const QString& keyFilePath, const QString& keyPassword) = 0;
};

// The values of one SSH tunnel as the view edits them.
struct QBSHARED_EXPORT QBSSHTunnelValues {
    QString sshHost;
    QString sshUsername;
    QString sshPassword;
    QString sshPort;
    bool rememberPassword = true;
    QString privateKeyFile;
    QString privateKeyPassword;
    // A copy of the key leaves this machine only when the user asks for it.
    bool storeKeyInICloud = false;
    QString uncommonOptions;

    // Every text empty (the toggles and the uncommon options do not count).
    bool isEmpty() const;
};

// The SSH tunnel form: server, login, password, port, key file and pass
// phrase, with Validate, Cancel and Accept. It keeps the values it edits and
// reports through its delegate.
class QBSHARED_EXPORT QBSSHTunnelView : public QWidget {
    Q_OBJECT

public:
    explicit QBSSHTunnelView(const QBSSHTunnelValues& values, QWidget* parent = nullptr);

    QBSSHTunnelValues values() const { return m_values; }
    void setValues(const QBSSHTunnelValues& values);
    QBSSHTunnelViewDelegate* viewDelegate() const { return m_delegate; }
    void setViewDelegate(QBSSHTunnelViewDelegate* delegate) { m_delegate = delegate; }
    bool showHostRequiredAlert() const { return m_showHostRequiredAlert; }

    // Accept: an empty host with any other text asks for a host first.
    void accept();
    void cancel();
    void clearKeyFile();
    void selectKeyFile();
    void validate();
    // "Disable SSH tunneling" of the host alert.
    void disableTunneling();

    QLineEdit* hostField() const { return m_host; }
    QLineEdit* loginField() const { return m_login; }
    QLineEdit* passwordField() const { return m_password; }
    QCheckBox* rememberPasswordToggle() const { return m_remember; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* keyFileField() const { return m_keyFile; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* selectKeyFileButton() const { return m_select; }
    QLineEdit* keyPasswordField() const { return m_keyPassword; }
    QCheckBox* storeKeyToggle() const { return m_storeKey; }
    QPushButton* validateButton() const { return m_validate; }
    QLabel* disabledNote() const { return m_disabledNote; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* acceptButton() const { return m_accept; }

private:
    void pushValuesToControls();
    void updateState();

    QBSSHTunnelValues m_values;
    QBSSHTunnelViewDelegate* m_delegate = nullptr;
    bool m_showHostRequiredAlert = false;
    bool m_updating = false;
    QLineEdit* m_host;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    QLineEdit* m_port;
    QLineEdit* m_keyFile;
    QPushButton* m_clear;
    QPushButton* m_select;
    QLineEdit* m_keyPassword;
    QCheckBox* m_storeKey;
    QPushButton* m_validate;
    QLabel* m_disabledNote;
    QPushButton* m_cancel;
    QPushButton* m_accept;
};
