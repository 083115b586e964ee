#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerIdentityEditor.h>

#include <optional>

// The identity popover's content: a column's identity clause as controls
// (on or off, the generation form, an optional start and increment), built
// back into a clause when asked. Read-only, with its message, for a column
// the server already has.
class MORROWPOSTGRESMACOS_EXPORT PostgresIdentityEditorViewController : public MorrowDesignerIdentityEditor {
    Q_OBJECT

public:
    PostgresIdentityEditorViewController(const std::optional<QString>& identity, const QString& readOnlyMessage,
                                         QWidget* parent = nullptr);
    ~PostgresIdentityEditorViewController() override;

    // The clause of the controls; none while identity is off.
    std::optional<QString> identity() const;
    bool hasIdentityChanged() const override;

    // The whole number a field holds: an optional sign, then the leading digits; 0 without.
    static qint64 leadingNumber(const QString& text);

private:
    std::optional<QString> m_identity;
};
