#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerIdentityEditor.h>

#include <optional>

// The identity popover's content: a switch, the seed and the increment.
// Read-only, with its message, for a column the server already has.
class MORROWMSSQLMACOS_EXPORT MSSQLIdentityEditorViewController : public MorrowDesignerIdentityEditor {
    Q_OBJECT

public:
    MSSQLIdentityEditorViewController(const std::optional<MSSQLColumnModelIdentity>& identity, const QString& readOnlyMessage,
                                      QWidget* parent = nullptr);
    ~MSSQLIdentityEditorViewController() override;

    // None while the switch is off; empty fields count as 1.
    std::optional<MSSQLColumnModelIdentity> identity() const;
    // False only when it opened without an identity and stays off.
    bool hasIdentityChanged() const override;
};
