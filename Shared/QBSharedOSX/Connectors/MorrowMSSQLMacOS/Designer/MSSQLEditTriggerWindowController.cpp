#include "Designer/MSSQLEditTriggerWindowController.h"

#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowMSSQLCore/Designer/MSSQLTriggerModel.h>
#include <QBSharedOSX/Editor/QBTextView.h>

namespace {

MorrowDesignerTriggerSheet::Options mssqlTriggerSheetOptions()
{
    MorrowDesignerTriggerSheet::Options options;
    options.preParsingOptions = std::make_shared<SQLMetadataTokenizerOptions>();
    options.preParsingOptions->setHashMarksAreComments(true);
    options.preParsingOptions->setAllowNestedMultilineComments(false);
    options.preParsingOptions->setIncludeMSSQLVariables(false);
    options.completesFromConnection = false;
    return options;
}

} // namespace

MSSQLEditTriggerWindowController::MSSQLEditTriggerWindowController(std::shared_ptr<MSSQLTriggerModel> trigger,
                                                                   const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc,
                                                                   QWidget* parent)
    : MorrowDesignerTriggerSheet(tablePath, std::move(dbc), mssqlTriggerSheetOptions(), parent)
    , m_localTriggerEntry(std::move(trigger))
{
    installLayout(nullptr, QString());
}

MSSQLEditTriggerWindowController::~MSSQLEditTriggerWindowController() = default;

QString MSSQLEditTriggerWindowController::showTrigger()
{
    return m_localTriggerEntry->statement;
}

bool MSSQLEditTriggerWindowController::acceptTrigger()
{
    const QString statement = queryTextView()->string();
    if (statement.isEmpty()) {
        showAlert(QStringLiteral("A trigger action must be specified."), QStringLiteral("To create a trigger, you must specify an action."));
        return false;
    }
    const std::optional<QString> name = MSSQLTriggerModel::triggerNameFromStatement(statement);
    if (!name) {
        showAlert(QStringLiteral("A trigger name must be specified."),
                  QStringLiteral("To create a trigger, you must use the following format:\r\nCREATE TRIGGER [TriggerName] etc"));
        return false;
    }
    m_localTriggerEntry->triggerName = *name;
    m_localTriggerEntry->statement = statement;
    return true;
}

#include "moc_MSSQLEditTriggerWindowController.cpp"
