#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The identity popover's content: a column's identity clause as controls
// (on or off, the generation form, an optional start and increment), built
// back into a clause when asked. Read-only, with its message, for a column
// the server already has.
class MORROWPOSTGRESMACOS_EXPORT PostgresIdentityEditorViewController : public QBViewController {
    Q_OBJECT

public:
    PostgresIdentityEditorViewController(const std::optional<QString>& identity, const QString& readOnlyMessage,
                                         QWidget* parent = nullptr);
    ~PostgresIdentityEditorViewController() override;

    // The clause of the controls; none while identity is off.
    std::optional<QString> identity() const;
    bool hasIdentityChanged() const;
    // The enabling rules after a check box changed.
    void onButtonToggled();

    // The whole number a field holds: an optional sign, then the leading digits; 0 without.
    static qint64 leadingNumber(const QString& text);

    QCheckBox* isIdentityButton() const { return m_isIdentityButton; }
    QComboBox* identifyTypePopupButton() const { return m_identifyTypePopupButton; }
    QCheckBox* startWithButton() const { return m_startWithButton; }
    QLineEdit* startWithTextField() const { return m_startWithTextField; }
    QCheckBox* incrementByButton() const { return m_incrementByButton; }
    QLineEdit* incrementByTextField() const { return m_incrementByTextField; }
    QLabel* readOnlyMessageTextField() const { return m_readOnlyMessageTextField; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QCheckBox* m_isIdentityButton = nullptr;
    QComboBox* m_identifyTypePopupButton = nullptr;
    QCheckBox* m_startWithButton = nullptr;
    QLineEdit* m_startWithTextField = nullptr;
    QCheckBox* m_incrementByButton = nullptr;
    QLineEdit* m_incrementByTextField = nullptr;
    QLabel* m_readOnlyMessageTextField = nullptr;
    std::optional<QString> m_identity;
    QString m_readOnlyMessage;
};
