/*
 * Edits one trigger in a form of name, timing and event boxes above the shared statement editor.
 * The constructor builds the widgets and gives the form to the base class, showTrigger fills them
 * from the model and returns the statement for the editor, and acceptTrigger checks the input and
 * writes it back. Timing and events pass between widgets and model as SQL words, so the combo box
 * titles and the event names are data as well as labels.
 */
#include "Designer/PostgresEditTriggerWindowController.h"

#include <MorrowPostgresCore/Designer/PostgresTriggerModel.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

// The widgets are children of the sheet, which deletes them. The form has to be complete when
// installLayout takes it. The trigger must not be null, since showTrigger and acceptTrigger use it
// unchecked.
PostgresEditTriggerWindowController::PostgresEditTriggerWindowController(std::shared_ptr<PostgresTriggerModel> trigger,
                                                                         const QStringList& tablePath,
                                                                         std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : MorrowDesignerTriggerSheet(tablePath, std::move(dbc), Options(), parent)
    , m_localTriggerEntry(std::move(trigger))
{
    m_triggerNameTextField = new QLineEdit(this);
    m_triggerTimePopupButton = new QComboBox(this);
    m_triggerTimePopupButton->addItems(timings());
    m_insertButton = new QCheckBox(QStringLiteral("INSERT"), this);
    m_updateButton = new QCheckBox(QStringLiteral("UPDATE"), this);
    m_deleteButton = new QCheckBox(QStringLiteral("DELETE"), this);
    m_truncateButton = new QCheckBox(QStringLiteral("TRUNCATE"), this);

    auto* events = new QHBoxLayout;
    for (QCheckBox* box : {m_insertButton, m_updateButton, m_deleteButton, m_truncateButton})
        events->addWidget(box);
    events->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_triggerNameTextField);
    form->addRow(tr("Fires:"), m_triggerTimePopupButton);
    form->addRow(tr("Events:"), events);
    installLayout(form, tr("For each row:"));
}

PostgresEditTriggerWindowController::~PostgresEditTriggerWindowController() = default;

const QStringList& PostgresEditTriggerWindowController::timings()
{
    // These words are not translated: acceptTrigger stores the selected title as the trigger's
    // timing, and showTrigger finds the stored timing again by its title.
    static const QStringList words{QStringLiteral("BEFORE"), QStringLiteral("AFTER"), QStringLiteral("INSTEAD OF")};
    return words;
}

QString PostgresEditTriggerWindowController::showTrigger()
{
    // BEFORE is selected first, so a new trigger without a timing, or one whose timing is not
    // listed, does not keep an earlier selection.
    m_triggerTimePopupButton->setCurrentIndex(0);
    const QStringList& events = m_localTriggerEntry->events;
    // Compares whole list items without regard to case, so "insert" ticks the INSERT box.
    const auto has = [&](const QString& word) { return events.contains(word, Qt::CaseInsensitive); };
    m_insertButton->setChecked(has(QStringLiteral("INSERT")));
    m_updateButton->setChecked(has(QStringLiteral("UPDATE")));
    m_deleteButton->setChecked(has(QStringLiteral("DELETE")));
    m_truncateButton->setChecked(has(QStringLiteral("TRUNCATE")));
    m_triggerNameTextField->setText(m_localTriggerEntry->triggerName);
    for (int i = 0; i < m_triggerTimePopupButton->count(); ++i) {
        const QString title = m_triggerTimePopupButton->itemText(i);
        // A stored "after" matches "AFTER" and selects item 1.
        if (!title.isEmpty() && title.compare(m_localTriggerEntry->timing, Qt::CaseInsensitive) == 0) {
            m_triggerTimePopupButton->setCurrentIndex(i);
            break;
        }
    }
    return m_localTriggerEntry->statement;
}

bool PostgresEditTriggerWindowController::acceptTrigger()
{
    // The name and the statement are checked before the model is touched; if either is empty, an
    // alert is shown and the trigger keeps its values.
    if (m_triggerNameTextField->text().isEmpty()) {
        showAlert(QStringLiteral("A trigger name must be specified."),
                  QStringLiteral("To create a trigger, you must specify a trigger name."));
        return false;
    }
    const QString statement = queryTextView()->string();
    if (statement.isEmpty()) {
        showAlert(QStringLiteral("A trigger action must be specified."),
                  QStringLiteral("To create a trigger, you must specify an action."));
        return false;
    }
    m_localTriggerEntry->triggerName = m_triggerNameTextField->text();
    m_localTriggerEntry->statement = statement;
    m_localTriggerEntry->timing = m_triggerTimePopupButton->currentText();
    // The list is rebuilt from the boxes in a fixed order, whatever order the model had: a trigger
    // read as DELETE, INSERT is stored as INSERT, DELETE.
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
        return false;
    }
    return true;
}

#include "moc_PostgresEditTriggerWindowController.cpp"
