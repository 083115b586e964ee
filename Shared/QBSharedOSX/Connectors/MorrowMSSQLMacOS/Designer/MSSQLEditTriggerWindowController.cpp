#include "Designer/MSSQLEditTriggerWindowController.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowMSSQLCore/Designer/MSSQLTriggerModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

MSSQLEditTriggerWindowController::MSSQLEditTriggerWindowController(std::shared_ptr<MSSQLTriggerModel> trigger,
                                                                   const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc,
                                                                   QWidget* parent)
    : QBWindowController(parent)
    , m_localTriggerEntry(std::move(trigger))
    , m_completionHelper(std::make_unique<QBTextViewCompletionDelegateHelper>())
    , m_tablePath(tablePath)
    , m_dbc(std::move(dbc))
{
    setWindowTitle(tr("Edit Trigger"));
    m_queryTextView = new QBTextView(this);
    m_queryTextView->setObjectName(QStringLiteral("queryTextView"));
    auto* buttons = new QHBoxLayout;
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_queryTextView, 1);
    layout->addLayout(buttons);
    resize(640, 420);
}

MSSQLEditTriggerWindowController::~MSSQLEditTriggerWindowController()
{
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
    m_queryTextView->setCompletionDelegate(nullptr);
}

void MSSQLEditTriggerWindowController::windowDidLoad()
{
    const CoderThemePointer theme = CoderTheme::currentTheme();
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(true);
    options->setAllowNestedMultilineComments(false);
    options->setIncludeMSSQLVariables(false);
    m_highlighter = std::make_shared<SQLHighlighter>(m_queryTextView->document());
    m_highlighter->setSqlPreParsingOptions(options);
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_highlighter->setTheme(theme);
    m_queryTextView->setSyntaxHighlighter(m_highlighter);
    m_queryTextView->setCompletionDelegate(m_completionHelper.get());
    m_queryTextView->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
    if (theme)
        m_queryTextView->setFont(theme->font());
    m_queryTextView->setString(m_localTriggerEntry->statement);
    m_queryTextView->highlight();
}

void MSSQLEditTriggerWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void MSSQLEditTriggerWindowController::onAccept()
{
    const QString statement = m_queryTextView->string();
    if (statement.isEmpty()) {
        showAlert(QStringLiteral("A trigger action must be specified."), QStringLiteral("To create a trigger, you must specify an action."));
        return;
    }
    const std::optional<QString> name = MSSQLTriggerModel::triggerNameFromStatement(statement);
    if (!name) {
        showAlert(QStringLiteral("A trigger name must be specified."),
                  QStringLiteral("To create a trigger, you must use the following format:\r\nCREATE TRIGGER [TriggerName] etc"));
        return;
    }
    m_localTriggerEntry->triggerName = *name;
    m_localTriggerEntry->statement = statement;
    endSheetWithReturnCode(QBModalResponseOK);
}

void MSSQLEditTriggerWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MSSQLEditTriggerWindowController.cpp"
