#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;

// Asks for the password of a saved connection that has none before it is
// connected, with the option to remember it.
class QBSHARED_EXPORT QBPasswordRequiredWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit QBPasswordRequiredWindowController(QWidget* parent = nullptr);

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
