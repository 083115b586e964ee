#include "Designer/PostgresEditTriggerWindowController.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowPostgresCore/Designer/PostgresTriggerModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PostgresEditTriggerWindowController::PostgresEditTriggerWindowController(std::shared_ptr<PostgresTriggerModel> trigger,
                                                                         const QStringList& tablePath,
                                                                         std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : QBWindowController(parent)
    , m_localTriggerEntry(std::move(trigger))
    , m_completionHelper(std::make_unique<QBTextViewCompletionDelegateHelper>())
    , m_tablePath(tablePath)
    , m_dbc(std::move(dbc))
{
    setWindowTitle(tr("Edit Trigger"));
    m_triggerNameTextField = new QLineEdit(this);
    m_triggerTimePopupButton = new QComboBox(this);
    m_triggerTimePopupButton->addItems(timings());
    m_insertButton = new QCheckBox(QStringLiteral("INSERT"), this);
    m_updateButton = new QCheckBox(QStringLiteral("UPDATE"), this);
    m_deleteButton = new QCheckBox(QStringLiteral("DELETE"), this);
    m_truncateButton = new QCheckBox(QStringLiteral("TRUNCATE"), this);
    m_queryTextView = new QBTextView(this);
    m_queryTextView->setObjectName(QStringLiteral("queryTextView"));

    auto* events = new QHBoxLayout;
    for (QCheckBox* box : {m_insertButton, m_updateButton, m_deleteButton, m_truncateButton})
        events->addWidget(box);
    events->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_triggerNameTextField);
    form->addRow(tr("Fires:"), m_triggerTimePopupButton);
    form->addRow(tr("Events:"), events);
    auto* buttons = new QHBoxLayout;
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("For each row:"), this));
    layout->addWidget(m_queryTextView, 1);
    layout->addLayout(buttons);
    resize(640, 420);
}

PostgresEditTriggerWindowController::~PostgresEditTriggerWindowController()
{
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
    m_queryTextView->setCompletionDelegate(nullptr);
}

const QStringList& PostgresEditTriggerWindowController::timings()
{
    static const QStringList words{QStringLiteral("BEFORE"), QStringLiteral("AFTER"), QStringLiteral("INSTEAD OF")};
    return words;
}

void PostgresEditTriggerWindowController::windowDidLoad()
{
    const CoderThemePointer theme = CoderTheme::currentTheme();
    m_highlighter = std::make_shared<SQLHighlighter>(m_queryTextView->document());
    if (m_dbc)
        m_highlighter->setSqlPreParsingOptions(m_dbc->createPreParserOptions());
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_highlighter->setTheme(theme);
    m_queryTextView->setSyntaxHighlighter(m_highlighter);
    m_queryTextView->setCompletionDelegate(m_completionHelper.get());
    m_queryTextView->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
    if (theme)
        m_queryTextView->setFont(theme->font());
    m_triggerTimePopupButton->setCurrentIndex(0);
    const QStringList& events = m_localTriggerEntry->events;
    const auto has = [&](const QString& word) { return events.contains(word, Qt::CaseInsensitive); };
    m_insertButton->setChecked(has(QStringLiteral("INSERT")));
    m_updateButton->setChecked(has(QStringLiteral("UPDATE")));
    m_deleteButton->setChecked(has(QStringLiteral("DELETE")));
    m_truncateButton->setChecked(has(QStringLiteral("TRUNCATE")));
    m_triggerNameTextField->setText(m_localTriggerEntry->triggerName);
    m_queryTextView->setString(m_localTriggerEntry->statement);
    for (int i = 0; i < m_triggerTimePopupButton->count(); ++i) {
        const QString title = m_triggerTimePopupButton->itemText(i);
        if (!title.isEmpty() && title.compare(m_localTriggerEntry->timing, Qt::CaseInsensitive) == 0) {
            m_triggerTimePopupButton->setCurrentIndex(i);
            break;
        }
    }
    m_completionHelper->setDbc(m_dbc);
    m_queryTextView->highlight();
}

void PostgresEditTriggerWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void PostgresEditTriggerWindowController::onAccept()
{
    if (m_triggerNameTextField->text().isEmpty()) {
        showAlert(QStringLiteral("A trigger name must be specified."),
                  QStringLiteral("To create a trigger, you must specify a trigger name."));
        return;
    }
    const QString statement = m_queryTextView->string();
    if (statement.isEmpty()) {
        showAlert(QStringLiteral("A trigger action must be specified."),
                  QStringLiteral("To create a trigger, you must specify an action."));
        return;
    }
    m_localTriggerEntry->triggerName = m_triggerNameTextField->text();
    m_localTriggerEntry->statement = statement;
    m_localTriggerEntry->timing = m_triggerTimePopupButton->currentText();
    QStringList events;
    if (m_insertButton->isChecked())
        events.append(QStringLiteral("INSERT"));
    if (m_updateButton->isChecked())
        events.append(QStringLiteral("UPDATE"));
    if (m_deleteButton->isChecked())
        events.append(QStringLiteral("DELETE"));
    if (m_truncateButton->isChecked())
        events.append(QStringLiteral("TRUNCATE"));
    m_localTriggerEntry->events = events;
    if (events.isEmpty()) {
        showAlert(QStringLiteral("An event must be specified."),
                  QStringLiteral("To create a trigger, you must specify at least one event."));
        return;
    }
    endSheetWithReturnCode(QBModalResponseOK);
}

void PostgresEditTriggerWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_PostgresEditTriggerWindowController.cpp"
