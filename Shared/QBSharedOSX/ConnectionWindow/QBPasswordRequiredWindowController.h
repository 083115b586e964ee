#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class SQLRecentConnectionProtocol;

// Asks for the password of a saved connection that has none before it is
// connected, with the option to remember it.
class QBSHARED_EXPORT QBPasswordRequiredWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit QBPasswordRequiredWindowController(QWidget* parent = nullptr);

    // Whether connecting the saved connection asks for its password first:
    // it may need one, has none and does not remember one.
    static bool asksForPassword(const SQLRecentConnectionProtocol& connection);
    // The typed password, or nothing when the prompt was cancelled or its window closed.
    using PasswordCompletion = std::function<void(const std::optional<QString>& password)>;
    // Asks for the saved connection's password as a sheet on the window
    // (main thread; nothing waits for the answer). With the remember option
    // on, the password is stored on the connection and saved before the
    // completion runs. Asked again for a connection whose prompt is showing,
    // that one prompt answers every asker.
    static void askForPassword(QWidget* window, const std::shared_ptr<SQLRecentConnectionProtocol>& connection,
                               PasswordCompletion completion);

    // Kept for callers written against a window loaded on demand: the
    // window is built with the controller.
    void loadWindow() {}
    void setIcon(const QPixmap& icon);
    void setInfoString(const QString& text);
    QString infoString() const;
    QString password() const;
    bool rememberPassword() const;

    QLineEdit* passwordTextField() const { return m_passwordTextField; }
    QCheckBox* rememberPasswordCell() const { return m_rememberPasswordCell; }

    void onAccept();
    void onCancel();

private:
    QLabel* m_dbcIcon;
    QLabel* m_infoTextField;
    QLineEdit* m_passwordTextField;
    QCheckBox* m_rememberPasswordCell;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
};
