#include "Designer/MSSQLIdentityEditorViewController.h"

namespace {

MorrowDesignerIdentityEditor::Options mssqlIdentityOptions()
{
    MorrowDesignerIdentityEditor::Options options;
    options.switchTitle = MSSQLIdentityEditorViewController::tr("Identity");
    options.firstTitle = MSSQLIdentityEditorViewController::tr("Seed:");
    options.secondTitle = MSSQLIdentityEditorViewController::tr("Increment:");
    options.width = 260;
    return options;
}

MorrowDesignerIdentityEditor::Values mssqlIdentityValues(const std::optional<MSSQLColumnModelIdentity>& identity)
{
    MorrowDesignerIdentityEditor::Values values;
    values.on = identity.has_value();
    if (identity) {
        values.first = QString::number(identity->seed);
        values.second = QString::number(identity->increment);
    }
    return values;
}

} // namespace

MSSQLIdentityEditorViewController::MSSQLIdentityEditorViewController(const std::optional<MSSQLColumnModelIdentity>& identity,
                                                                     const QString& readOnlyMessage, QWidget* parent)
    : MorrowDesignerIdentityEditor(mssqlIdentityOptions(), mssqlIdentityValues(identity), readOnlyMessage, parent)
{
}

MSSQLIdentityEditorViewController::~MSSQLIdentityEditorViewController() = default;

std::optional<MSSQLColumnModelIdentity> MSSQLIdentityEditorViewController::identity() const
{
    const Values shown = values();
    if (!shown.on)
        return std::nullopt;
    // Text that is no number counts as 0, as the integer value of a text does.
    const auto number = [](const QString& text) { return text.isEmpty() ? qint64(1) : text.trimmed().toLongLong(); };
    MSSQLColumnModelIdentity identity;
    identity.seed = number(shown.first);
    identity.increment = number(shown.second);
    return identity;
}

bool MSSQLIdentityEditorViewController::hasIdentityChanged() const
{
    return openedValues().on || identity().has_value();
}

#include "moc_MSSQLIdentityEditorViewController.cpp"
