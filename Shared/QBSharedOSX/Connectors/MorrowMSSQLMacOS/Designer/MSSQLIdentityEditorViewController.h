#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

// The identity popover's content: a switch, the seed and the increment.
// Read-only, with its message, for a column the server already has.
class MORROWMSSQLMACOS_EXPORT MSSQLIdentityEditorViewController : public QBViewController {
    Q_OBJECT

public:
    MSSQLIdentityEditorViewController(const std::optional<MSSQLColumnModelIdentity>& identity, const QString& readOnlyMessage,
                                      QWidget* parent = nullptr);
    ~MSSQLIdentityEditorViewController() override;

    // None while the switch is off; empty fields count as 1.
    std::optional<MSSQLColumnModelIdentity> identity() const;
    // False only when it opened without an identity and stays off.
    bool hasIdentityChanged() const;
    void onToggleIdentityEnabled();

    QCheckBox* isIdentityButton() const { return m_isIdentityButton; }
    QLineEdit* seedTextField() const { return m_seedTextField; }
    QLineEdit* incrementTextField() const { return m_incrementTextField; }
    QLabel* readOnlyMessageTextField() const { return m_readOnlyMessageTextField; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QCheckBox* m_isIdentityButton = nullptr;
    QLineEdit* m_seedTextField = nullptr;
    QLineEdit* m_incrementTextField = nullptr;
    QLabel* m_readOnlyMessageTextField = nullptr;
    std::optional<MSSQLColumnModelIdentity> m_identity;
    QString m_readOnlyMessage;
};
