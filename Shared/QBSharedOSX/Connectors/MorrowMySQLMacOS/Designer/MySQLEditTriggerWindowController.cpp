/*
 * Adds the name, time and event fields to the shared trigger sheet and carries their values to and
 * from the model. The constructor builds the fields and gives their form to the base. showTrigger
 * fills them and returns the trigger's body to the base, and acceptTrigger reads the body back
 * from the base's editor. The model is shared with the caller, who sees the new values as soon as
 * an accept succeeds.
 */
#include "MySQLEditTriggerWindowController.h"

#include <MorrowMySQLCore/Designer/MySQLTriggerModel.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

// A free function, because the base constructor needs the options before any member of the sheet
// exists.
MorrowDesignerTriggerSheet::Options mysqlTriggerSheetOptions()
{
    MorrowDesignerTriggerSheet::Options options;
    // Return belongs to the editor: no button is the default.
    options.okIsDefault = false;
    options.size = QSize(640, 440);
    return options;
}

} // namespace

MySQLEditTriggerWindowController::MySQLEditTriggerWindowController(const std::shared_ptr<MySQLTriggerModel>& trigger,
                                                                   const QStringList& tablePath,
                                                                   const std::shared_ptr<MorrowDBC>& dbc, QWidget* parent)
    : MorrowDesignerTriggerSheet(tablePath, dbc, mysqlTriggerSheetOptions(), parent)
    , m_localTriggerEntry(trigger)
{
    auto* form = new QFormLayout;
    m_triggerNameTextField = new QLineEdit(this);
    form->addRow(tr("Trigger name:"), m_triggerNameTextField);
    auto* when = new QHBoxLayout;
    m_triggerTimePopupButton = new QComboBox(this);
    // These items are SQL keywords and are not translated, unlike the labels: acceptTrigger stores
    // the selected text in the model as it stands.
    m_triggerTimePopupButton->addItems({QStringLiteral("BEFORE"), QStringLiteral("AFTER")});
    m_triggerEventPopupButton = new QComboBox(this);
    m_triggerEventPopupButton->addItems({QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")});
    when->addWidget(m_triggerTimePopupButton);
    when->addWidget(m_triggerEventPopupButton);
    when->addStretch(1);
    form->addRow(tr("Fires:"), when);
    // The form goes to the base once its rows are complete, with the label for the body.
    installLayout(form, tr("For each row:"));
}

MySQLEditTriggerWindowController::~MySQLEditTriggerWindowController() = default;

QString MySQLEditTriggerWindowController::showTrigger()
{
    // The first items are the fallback, since selectMatching leaves the selection alone when
    // nothing matches. A model with timing "after" and an empty event therefore shows AFTER and
    // INSERT.
    m_triggerTimePopupButton->setCurrentIndex(0);
    m_triggerEventPopupButton->setCurrentIndex(0);
    m_triggerNameTextField->setText(m_localTriggerEntry->triggerName);
    // Case is ignored, so a model's "before" selects BEFORE. The first match ends the search.
    const auto selectMatching = [](QComboBox* popup, const QString& value) {
        for (int i = 0; i < popup->count(); ++i)
            if (!popup->itemText(i).isEmpty() && popup->itemText(i).compare(value, Qt::CaseInsensitive) == 0) {
                popup->setCurrentIndex(i);
                return;
            }
    };
    selectMatching(m_triggerTimePopupButton, m_localTriggerEntry->timing);
    selectMatching(m_triggerEventPopupButton, m_localTriggerEntry->event);
    return m_localTriggerEntry->statement;
}

// Returns false after showing an alert, and true once the model is written. The name is checked
// before the body, so if both are empty only the alert about the name appears.
bool MySQLEditTriggerWindowController::acceptTrigger()
{
    if (m_triggerNameTextField->text().isEmpty()) {
        showAlert(tr("A trigger name must be specified."), tr("To create a trigger, you must specify a trigger name."));
        return false;
    }
    if (queryTextView()->toPlainText().isEmpty()) {
        showAlert(tr("A trigger action must be specified."), tr("To create a trigger, you must specify an action."));
        return false;
    }
    // The model is written only after both checks have passed, so a refused accept leaves all four
    // of its values unchanged.
    m_localTriggerEntry->triggerName = m_triggerNameTextField->text();
    m_localTriggerEntry->statement = queryTextView()->toPlainText();
    m_localTriggerEntry->timing = m_triggerTimePopupButton->currentText();
    m_localTriggerEntry->event = m_triggerEventPopupButton->currentText();
    return true;
}

#include "moc_MySQLEditTriggerWindowController.cpp"
