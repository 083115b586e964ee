/*
 * Runs the sheet in which a trigger's SQL is edited. The constructor builds the editor and buttons
 * and then the highlighter, so setDocument and setTrigger can rely on both. setDocument supplies
 * completion, setTrigger queues the loading of the text, and a change of preferences recolours it.
 * OK writes the text and the name found in it into the trigger object that was passed in, while
 * Cancel leaves that object alone; either way the opener learns the outcome from the return code.
 */
#include "SchemaTab/SQLiteTriggerWindowController.h"

#include "Document/SQLiteDocument.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include "SQLiteSchemaChange.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableTrigger.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// ---- Sheet ----

SQLiteTriggerWindowController::SQLiteTriggerWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    setWindowTitle(tr("Trigger"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    m_triggerQueryTextView = new QBTextView(this);
    m_triggerQueryTextView->setObjectName(QStringLiteral("triggerQueryTextView"));
    layout->addWidget(m_triggerQueryTextView, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* accept = new QPushButton(tr("OK"), this);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &SQLiteTriggerWindowController::onCancel);
    connect(accept, &QPushButton::clicked, this, &SQLiteTriggerWindowController::onAccept);
    // Comes after the editor is built because it attaches the highlighter to the editor's
    // document.
    windowDidLoad();
}

SQLiteTriggerWindowController::~SQLiteTriggerWindowController()
{
    // The observer's block holds a plain pointer to this sheet, so it must not stay registered
    // once the sheet is gone.
    QBNotificationCenter::defaultCenter().removeObserver(m_preferencesObserver);
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
    // The editor is a child widget and is destroyed only after this body, so it gives up its
    // pointer to the document's helper first.
    m_triggerQueryTextView->setCompletionDelegate(nullptr);
}

void SQLiteTriggerWindowController::windowDidLoad()
{
    m_triggerQueryTextView->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
    m_highlighter = std::make_shared<SQLHighlighter>(m_triggerQueryTextView->document());
    m_highlighter->setTheme(CoderTheme::currentTheme());
    m_triggerQueryTextView->setSyntaxHighlighter(m_highlighter);
    // Applies the preferences as they stand now; the observer added next reports only later
    // changes.
    applicationPreferencesChanged();
    m_preferencesObserver = QBNotificationCenter::defaultCenter().addObserver(
        MorrowApplicationPreferences::notificationName(), this,
        [this](const QBNotification&) { applicationPreferencesChanged(); });
}

void SQLiteTriggerWindowController::setDocument(SQLiteDocument* document)
{
    m_document = document;
    // A null document yields a null helper, which takes completion and the highlighter's names
    // away again.
    QBTextViewCompletionDelegateHelper* helper = document ? document->completionHelper().get() : nullptr;
    m_triggerQueryTextView->setCompletionDelegate(helper);
    m_highlighter->setSqlDelegate(helper);
}

void SQLiteTriggerWindowController::setTrigger(const std::shared_ptr<SQLiteTableTrigger>& trigger)
{
    m_trigger = trigger;
    // The editor takes the text once the window is up, then colours it.
    QPointer<SQLiteTriggerWindowController> self(this);
    QTimer::singleShot(0, this, [self] {
        // The trigger is read when the timer fires, not when it was set, so after two quick calls
        // both timers load the later trigger.
        if (!self || !self->m_trigger)
            return;
        self->m_triggerQueryTextView->setString(self->m_trigger->sql());
        self->applicationPreferencesChanged();
    });
}

void SQLiteTriggerWindowController::applicationPreferencesChanged()
{
    const CoderThemePointer theme = CoderTheme::currentTheme();
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    m_highlighter->setTheme(theme);
    if (theme)
        m_triggerQueryTextView->setFont(theme->font());
    m_triggerQueryTextView->highlight();
}

void SQLiteTriggerWindowController::onAccept()
{
    if (m_trigger) {
        const QString sql = m_triggerQueryTextView->string();
        m_trigger->setSql(sql);
        // Text in which no name can be found leaves the trigger with an empty name, not with its
        // former one.
        m_trigger->setName(SQLiteTableTrigger::triggerNameFromSQL(sql).value_or(QString()));
        QBLog(
            QStringLiteral("NewSQL: %1\r\nName: %2.").arg(m_trigger->sql(), m_trigger->name()));
    }
    endSheetWithReturnCode(QBModalResponseOK);
}

void SQLiteTriggerWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_SQLiteTriggerWindowController.cpp"
