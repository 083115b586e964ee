/*
 * Runs a modal sheet that edits one trigger through two virtual hooks. A subclass's constructor
 * calls installLayout to make the editor and buttons; the first show, or an earlier OK, runs
 * windowDidLoad, which wires highlighting and completion to the editor and takes the statement
 * from showTrigger. OK asks acceptTrigger and ends the sheet only on true, while Cancel ends it
 * without asking. The completion helper belongs to this object and is lent to the editor and
 * highlighter as a raw pointer, which the destructor withdraws.
 */
#include "Designer/MorrowDesignerTriggerSheet.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MorrowDesignerTriggerSheet::MorrowDesignerTriggerSheet(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc,
                                                       const Options& options, QWidget* parent)
    : QBWindowController(parent)
    , m_options(options)
    , m_tablePath(tablePath)
    , m_dbc(std::move(dbc))
    , m_completionHelper(std::make_shared<QBTextViewCompletionDelegateHelper>())
{
    setWindowTitle(tr("Edit Trigger"));
}

MorrowDesignerTriggerSheet::~MorrowDesignerTriggerSheet()
{
    // The editor is a child widget, deleted by the base class after this class's members are gone,
    // so it would outlive the completion helper it points to.
    if (m_queryTextView) {
        m_queryTextView->setPreferencesDelegate(nullptr);
        m_queryTextView->setCompletionDelegate(nullptr);
    }
    // Null when the sheet was never loaded.
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
}

void MorrowDesignerTriggerSheet::installLayout(QLayout* fields, const QString& statementLabel)
{
    // Made after the fields, so that Tab goes from them to the editor.
    m_queryTextView = new QBTextView(this);
    m_queryTextView->setObjectName(QStringLiteral("queryTextView"));
    auto* layout = new QVBoxLayout(this);
    if (fields)
        layout->addLayout(fields);
    if (!statementLabel.isEmpty())
        layout->addWidget(new QLabel(statementLabel, this));
    layout->addWidget(m_queryTextView, 1);
    auto* buttons = new QHBoxLayout;
    if (m_options.okIsDefault) {
        addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    } else {
        buttons->addStretch(1);
        auto* cancel = new QPushButton(tr("Cancel"), this);
        auto* accept = new QPushButton(tr("OK"), this);
        for (QPushButton* button : {cancel, accept}) {
            // In a dialog a focused push button takes Return unless this is off.
            button->setAutoDefault(false);
            buttons->addWidget(button);
        }
        connect(cancel, &QPushButton::clicked, this, &MorrowDesignerTriggerSheet::onCancel);
        connect(accept, &QPushButton::clicked, this, &MorrowDesignerTriggerSheet::onAccept);
    }
    layout->addLayout(buttons);
    resize(m_options.size);
}

void MorrowDesignerTriggerSheet::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    windowDidLoad();
}

void MorrowDesignerTriggerSheet::windowDidLoad()
{
    if (m_loaded)
        return;
    // Set before showTrigger runs, so a call back into here does nothing and a later show keeps
    // what the user typed.
    m_loaded = true;
    const CoderThemePointer theme = CoderTheme::currentTheme();
    // Uses the editor's document, so installLayout must have run by now.
    m_highlighter = std::make_shared<SQLHighlighter>(m_queryTextView->document());
    if (m_options.preParsingOptions)
        m_highlighter->setSqlPreParsingOptions(m_options.preParsingOptions);
    else if (m_dbc)
        m_highlighter->setSqlPreParsingOptions(m_dbc->createPreParserOptions());
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_highlighter->setTheme(theme);
    m_queryTextView->setSyntaxHighlighter(m_highlighter);
    m_queryTextView->setCompletionDelegate(m_completionHelper.get());
    m_queryTextView->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
    if (theme)
        m_queryTextView->setFont(theme->font());
    // Fills the subclass's fields, which is why loading waits until after construction: a virtual
    // call from this class's constructor would not reach the subclass.
    const QString statement = showTrigger();
    if (m_options.completesFromConnection)
        m_completionHelper->setDbc(m_dbc);
    m_queryTextView->setString(statement);
    m_queryTextView->highlight();
}

void MorrowDesignerTriggerSheet::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void MorrowDesignerTriggerSheet::onAccept()
{
    // An accept before the first show would otherwise check an editor that never received its
    // statement.
    windowDidLoad();
    if (acceptTrigger())
        endSheetWithReturnCode(QBModalResponseOK);
}

void MorrowDesignerTriggerSheet::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowDesignerTriggerSheet.cpp"
