#include "MySQLEditTriggerWindowController.h"


#include <MorrowMySQLCore/Designer/MySQLTriggerModel.h>

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Extensions/FontFixedPitch.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MySQLEditTriggerWindowController::MySQLEditTriggerWindowController(const std::shared_ptr<MySQLTriggerModel>& trigger,
                                                                   const QStringList& tablePath,
                                                                   const std::shared_ptr<MorrowDBC>& dbc, QWidget* parent)
    : QBWindowController(parent)
    , m_localTriggerEntry(trigger)
    , m_completionHelper(std::make_shared<QBTextViewCompletionDelegateHelper>())
    , m_tablePath(tablePath)
    , m_dbc(dbc)
{
    setWindowTitle(tr("Edit Trigger"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_triggerNameTextField = new QLineEdit(this);
    form->addRow(tr("Trigger name:"), m_triggerNameTextField);
    auto* when = new QHBoxLayout;
    m_triggerTimePopupButton = new QComboBox(this);
    m_triggerTimePopupButton->addItems({QStringLiteral("BEFORE"), QStringLiteral("AFTER")});
    m_triggerEventPopupButton = new QComboBox(this);
    m_triggerEventPopupButton->addItems({QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")});
    when->addWidget(m_triggerTimePopupButton);
    when->addWidget(m_triggerEventPopupButton);
    when->addStretch(1);
    form->addRow(tr("Fires:"), when);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("For each row:"), this));
    m_queryTextView = new QBTextView(this);
    layout->addWidget(m_queryTextView, 1);
    // Return belongs to the editor: no button is the default.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_acceptButton = new QPushButton(tr("OK"), this);
    for (QPushButton* button : {m_cancelButton, m_acceptButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &MySQLEditTriggerWindowController::onCancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &MySQLEditTriggerWindowController::onAccept);
    resize(640, 440);
}

MySQLEditTriggerWindowController::~MySQLEditTriggerWindowController()
{
    m_queryTextView->setPreferencesDelegate(nullptr);
    m_queryTextView->setCompletionDelegate(nullptr);
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
}

void MySQLEditTriggerWindowController::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    windowDidLoad();
}

void MySQLEditTriggerWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (const CoderThemePointer theme = CoderTheme::currentTheme()) {
        m_queryTextView->setFont(theme->font());
    } else {
        QFont font = QBFont::fixedPitchFont();
        font.setPointSizeF(QApplication::font().pointSizeF());
        m_queryTextView->setFont(font);
    }
    m_highlighter = std::make_shared<SQLHighlighter>(m_queryTextView->document());
    if (m_dbc)
        m_highlighter->setSqlPreParsingOptions(m_dbc->createPreParserOptions());
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        m_highlighter->setTheme(theme);
    m_queryTextView->setSyntaxHighlighter(m_highlighter);
    m_queryTextView->setCompletionDelegate(m_completionHelper.get());
    m_queryTextView->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());

    m_triggerTimePopupButton->setCurrentIndex(0);
    m_triggerEventPopupButton->setCurrentIndex(0);
    m_triggerNameTextField->setText(m_localTriggerEntry->triggerName);
    const auto selectMatching = [](QComboBox* popup, const QString& value) {
        for (int i = 0; i < popup->count(); ++i)
            if (!popup->itemText(i).isEmpty() && popup->itemText(i).compare(value, Qt::CaseInsensitive) == 0) {
                popup->setCurrentIndex(i);
                return;
            }
    };
    selectMatching(m_triggerTimePopupButton, m_localTriggerEntry->timing);
    selectMatching(m_triggerEventPopupButton, m_localTriggerEntry->event);
    m_completionHelper->setDbc(m_dbc);
    m_queryTextView->setString(m_localTriggerEntry->statement);
    m_queryTextView->highlight();
}

void MySQLEditTriggerWindowController::onAccept()
{
    windowDidLoad();
    if (m_triggerNameTextField->text().isEmpty()) {
        showAlert(tr("A trigger name must be specified."), tr("To create a trigger, you must specify a trigger name."));
        return;
    }
    if (m_queryTextView->toPlainText().isEmpty()) {
        showAlert(tr("A trigger action must be specified."), tr("To create a trigger, you must specify an action."));
        return;
    }
    m_localTriggerEntry->triggerName = m_triggerNameTextField->text();
    m_localTriggerEntry->statement = m_queryTextView->toPlainText();
    m_localTriggerEntry->timing = m_triggerTimePopupButton->currentText();
    m_localTriggerEntry->event = m_triggerEventPopupButton->currentText();
    endSheetWithReturnCode(QBModalResponseOK);
}

void MySQLEditTriggerWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void MySQLEditTriggerWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = {tr("OK")};
    QBDialogProvider::shared().beginAlert(window(), alert, nullptr);
}

#include "moc_MySQLEditTriggerWindowController.cpp"
