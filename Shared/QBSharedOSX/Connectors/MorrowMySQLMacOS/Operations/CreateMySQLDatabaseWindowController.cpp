/*
 * Runs the sheet that creates a MySQL database or alters the character set and collation of one.
 * When first shown, it asks the delegate for the available sets on a worker, and
 * applyEngineOptions() stores them with a preselected pair. The chosen set and collation live in
 * members; each change rebuilds both pickers from those and then refreshes the controls.
 * onAccept() checks the input, lets the delegate apply it on a worker, and closes the sheet or
 * shows an error on the main thread. The m_loading and m_applying flags block input during the two
 * waits.
 */
#include "Operations/CreateMySQLDatabaseWindowController.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The set's first collation marked default, else its first.
std::optional<MySQLCollation> mySQLDatabaseSheetDefaultCollation(const MySQLCharacterSet& characterSet)
{
    for (const MySQLCollation& collation : characterSet.collations)
        if (collation.isDefault)
            return collation;
    if (!characterSet.collations.isEmpty())
        return characterSet.collations.first();
    // A set without collations gives no selection, which keeps the accept button disabled.
    return std::nullopt;
}

// The separator takes an index of its own: the bold entry is 0, the divider 1 and the next entry
// 2. Positions therefore do not match those in the option lists, so entries are found by the name
// stored as item data.
void mySQLDatabaseSheetAddBold(QComboBox* picker, const QString& text, const QString& name)
{
    picker->addItem(text, name);
    QFont bold = picker->font();
    bold.setBold(true);
    picker->setItemData(picker->count() - 1, bold, Qt::FontRole);
    picker->insertSeparator(picker->count());
}

} // namespace

namespace MySQLDatabaseSheet {

QString mySQLDatabaseSheetBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace MySQLDatabaseSheet

CreateMySQLDatabaseWindowController::CreateMySQLDatabaseWindowController(const QString& databaseName,
                                                                         const std::weak_ptr<CreateMySQLDatabaseDelegate>& delegate,
                                                                         int databaseAction, QWidget* parent)
    : MorrowCreateDatabaseWindowController(QStringLiteral("CreateMySQLDatabaseWindowController"), parent)
    , m_databaseName(databaseName)
    , m_delegate(delegate)
    , m_databaseAction(databaseAction)
    , m_characterSetPicker(new QComboBox(this))
    , m_collationPicker(new QComboBox(this))
{
    // The action travels as a plain int, so it is compared with the enum's cast value. Any value
    // other than alter is presented as a create.
    const bool alter = databaseAction == static_cast<int>(MySQLDatabaseAction::alter);
    setWindowTitle(alter ? tr("Alter MySQL Database") : tr("Create MySQL Database"));
    headingLabel()->setText(alter ? tr("Alter database") : tr("Create database"));
    QLineEdit* nameField = databaseNameTextField();
    if (auto* label = qobject_cast<QLabel*>(formLayout()->labelForField(nameField)))
        label->setText(tr("Database name"));
    if (alter) {
        // The server's name, shown as it stands.
        nameField->setText(databaseName);
        nameField->setReadOnly(true);
        nameField->setFrame(false);
        nameField->setFocusPolicy(Qt::NoFocus);
        nameField->deselect();
        // The name field takes no focus when altering, so the first choice the user can make gets
        // it.
        m_characterSetPicker->setFocus();
    } else {
        nameField->setPlaceholderText(tr("Enter database name"));
    }
    const int minimumWidth = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24;
    m_characterSetPicker->setObjectName(QStringLiteral("characterSetPicker"));
    m_collationPicker->setObjectName(QStringLiteral("collationPicker"));
    for (QComboBox* picker : {m_characterSetPicker, m_collationPicker})
        picker->setMinimumWidth(minimumWidth);
    formLayout()->addRow(tr("Character Set"), m_characterSetPicker);
    formLayout()->addRow(tr("Collation"), m_collationPicker);
    acceptButton()->setText(alter ? tr("Alter Database") : tr("Create Database"));
    // Starts at 500 by 300, or larger in either direction if the contents need it.
    resize(QSize(500, 300).expandedTo(sizeHint()));

    connect(nameField, &QLineEdit::textChanged, this, [this] { updateControls(); });
    // The activated signal comes only from the user's choice, not from setCurrentIndex(), so
    // rebuildPickers() does not call back into the selection methods.
    connect(m_characterSetPicker, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { selectCharacterSet(m_characterSetPicker->itemData(index).toString()); });
    connect(m_collationPicker, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { selectCollation(m_collationPicker->itemData(index).toString()); });
    rebuildPickers();
    updateControls();
}

CreateMySQLDatabaseWindowController::~CreateMySQLDatabaseWindowController() = default;

// Accepts unaccented Latin letters, digits and underscores, with at least one character. "shop_2"
// passes, while "my-shop" fails on the hyphen and an empty name fails too. onAccept() applies it
// to new databases only.
bool CreateMySQLDatabaseWindowController::isValidNewDatabaseName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

void CreateMySQLDatabaseWindowController::showEvent(QShowEvent* event)
{
    windowDidLoad();
    MorrowCreateDatabaseWindowController::showEvent(event);
}

void CreateMySQLDatabaseWindowController::windowDidLoad()
{
    // Showing the sheet again must not repeat the load or discard the user's choices. The flag is
    // set before the delegate test, so a missing delegate is not retried either.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // The sheet holds its delegate weakly. The strong reference taken here passes to the worker
    // and keeps the delegate alive until the call returns.
    const std::shared_ptr<CreateMySQLDatabaseDelegate> delegate = m_delegate.lock();
    if (!delegate) {
        QBLog(QStringLiteral("Delegate not set."));
        return;
    }
    m_loading = true;
    rebuildPickers();
    updateControls();
    const QPointer<QObject> context(this);
    const QPointer<CreateMySQLDatabaseWindowController> self(this);
    // Copied out so that the worker reads no member of the sheet, which belongs to the main
    // thread.
    const int action = m_databaseAction;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([context, self, delegate, action] {
        const std::optional<MySQLEngineOptions> options = delegate->getEngineOptions(action);
        fc_executeOnMainThread(context, [self, options] { self->applyEngineOptions(options); });
    });
}

// Turns the load's result into a selection. If the default character set is in the list, it is
// taken with the default collation, or with its first collation when that name is not found. If
// the set is not listed, the first set and that set's own default are used. Missing or empty
// options leave nothing selected, so accepting stays disabled.
void CreateMySQLDatabaseWindowController::applyEngineOptions(const std::optional<MySQLEngineOptions>& options)
{
    m_engineOptions = options;
    m_selectedCharacterSet.reset();
    m_selectedCollation.reset();
    if (options && !options->characterSets.isEmpty()) {
        // Points into the options argument and is used only within this block; the selection
        // itself is stored as a copy.
        const MySQLCharacterSet* chosen = nullptr;
        for (const MySQLCharacterSet& characterSet : options->characterSets) {
            if (characterSet.name == options->defaultCharacterSet) {
                chosen = &characterSet;
                break;
            }
        }
        if (chosen) {
            m_selectedCharacterSet = *chosen;
            // The preselected collation wins over the set's default one.
            for (const MySQLCollation& collation : chosen->collations) {
                if (collation.name == options->defaultCollation) {
                    m_selectedCollation = collation;
                    break;
                }
            }
            if (!m_selectedCollation && !chosen->collations.isEmpty())
                m_selectedCollation = chosen->collations.first();
        } else {
            m_selectedCharacterSet = options->characterSets.first();
            m_selectedCollation = mySQLDatabaseSheetDefaultCollation(*m_selectedCharacterSet);
        }
    }
    // Must be cleared before the two calls below, as both read it: the picker would otherwise show
    // "Loading..." again and the controls would stay disabled.
    m_loading = false;
    rebuildPickers();
    updateControls();
    Q_EMIT engineOptionsLoaded();
}

void CreateMySQLDatabaseWindowController::selectCharacterSet(const QString& name)
{
    if (m_loading || m_applying)
        return;
    // A name that matches no set leaves both selections empty, and updateControls() then disables
    // the collation picker and the accept button.
    m_selectedCharacterSet.reset();
    if (m_engineOptions) {
        for (const MySQLCharacterSet& characterSet : m_engineOptions->characterSets) {
            if (characterSet.name == name) {
                m_selectedCharacterSet = characterSet;
                break;
            }
        }
    }
    // The earlier collation belongs to the previous set, so it is replaced by the new set's
    // default and not carried over.
    m_selectedCollation = m_selectedCharacterSet ? mySQLDatabaseSheetDefaultCollation(*m_selectedCharacterSet) : std::nullopt;
    rebuildPickers();
    updateControls();
}

void CreateMySQLDatabaseWindowController::selectCollation(const QString& name)
{
    // Collations are looked up within the selected set, so without one there is nothing to choose
    // from.
    if (m_loading || m_applying || !m_selectedCharacterSet)
        return;
    m_selectedCollation.reset();
    for (const MySQLCollation& collation : m_selectedCharacterSet->collations) {
        if (collation.name == name) {
            m_selectedCollation = collation;
            break;
        }
    }
    rebuildPickers();
    updateControls();
}

// Fills both pickers from the stored options and selection, never the other way round. The
// selection members must therefore be up to date before the call.
void CreateMySQLDatabaseWindowController::rebuildPickers()
{
    m_characterSetPicker->clear();
    m_collationPicker->clear();
    if (m_loading) {
        m_characterSetPicker->addItem(tr("Loading..."));
    } else if (m_engineOptions) {
        // The default set once, on top; every other set below the divider.
        const QString defaultName = m_engineOptions->defaultCharacterSet;
        const auto text = [](const MySQLCharacterSet& characterSet) {
            // Both values are substituted in one step, so a percent sign in a description is not
            // taken for a placeholder. With an empty description, the trim turns " (utf8mb4)" into
            // "(utf8mb4)".
            return QStringLiteral("%1 (%2)").arg(characterSet.descriptionText, characterSet.name).trimmed();
        };
        for (const MySQLCharacterSet& characterSet : m_engineOptions->characterSets) {
            if (characterSet.name == defaultName) {
                mySQLDatabaseSheetAddBold(m_characterSetPicker, text(characterSet), characterSet.name);
                break;
            }
        }
        for (const MySQLCharacterSet& characterSet : m_engineOptions->characterSets)
            if (characterSet.name != defaultName)
                m_characterSetPicker->addItem(text(characterSet), characterSet.name);
    }
    if (m_loading || !m_selectedCharacterSet) {
        // This hint carries no item data, so activating it passes an empty name to
        // selectCollation(), which returns at once as no set is selected.
        m_collationPicker->addItem(tr("Select Character Set"));
    } else {
        for (const MySQLCollation& collation : m_selectedCharacterSet->collations) {
            if (collation.isDefault) {
                mySQLDatabaseSheetAddBold(m_collationPicker, collation.name, collation.name);
                break;
            }
        }
        for (const MySQLCollation& collation : m_selectedCharacterSet->collations)
            if (!collation.isDefault)
                m_collationPicker->addItem(collation.name, collation.name);
    }
    m_characterSetPicker->setCurrentIndex(m_selectedCharacterSet ? m_characterSetPicker->findData(m_selectedCharacterSet->name) : -1);
    // Index 0 shows the hint when no set is chosen. With a set but no collation, -1 leaves the
    // picker blank, so that no entry looks selected when none is.
    m_collationPicker->setCurrentIndex(m_selectedCollation ? m_collationPicker->findData(m_selectedCollation->name)
                                                           : (m_selectedCharacterSet ? -1 : 0));
    // No set is selected during a load, so the line above has cleared the index; this brings the
    // "Loading..." entry into view.
    if (m_loading)
        m_characterSetPicker->setCurrentIndex(0);
}

// Accepting needs a name, a set and a collation, and no work in progress. Cancel stays available
// while options load, since nothing has changed yet, but not while the server applies the change.
void CreateMySQLDatabaseWindowController::updateControls()
{
    const bool busy = m_loading || m_applying;
    m_characterSetPicker->setEnabled(!busy);
    m_collationPicker->setEnabled(!busy && m_selectedCharacterSet.has_value());
    acceptButton()->setEnabled(!databaseNameTextField()->text().isEmpty() && !busy && m_selectedCharacterSet && m_selectedCollation);
    cancelButton()->setEnabled(!m_applying);
    progressIndicator()->setVisible(busy);
}

// The disabled cancel button covers only one way here; this test also holds the sheet open for
// other callers while a change is being applied.
void CreateMySQLDatabaseWindowController::reject()
{
    if (!m_applying)
        MorrowCreateDatabaseWindowController::reject();
}

void CreateMySQLDatabaseWindowController::onAccept()
{
    // The button's state is tested again for calls that do not come from a click. A set
    // m_errorMessage means an alert is still open, and a second attempt must wait for it.
    if (!acceptButton()->isEnabled() || m_errorMessage)
        return;
    const QString name = databaseNameTextField()->text();
    const bool alter = m_databaseAction == static_cast<int>(MySQLDatabaseAction::alter);
    // A new name keeps to the plain characters; an existing one is the server's and is quoted.
    if (!alter && !isValidNewDatabaseName(name)) {
        showError(tr("A new database's name may hold only the letters A to Z and a to z, the digits 0 to 9 and "
                     "underscores (\"_\"); \"%1\" holds others.").arg(name));
        return;
    }
    // The values are dereferenced below, so both must be present at this point.
    if (!m_selectedCharacterSet || !m_selectedCollation)
        return;
    const std::shared_ptr<CreateMySQLDatabaseDelegate> delegate = m_delegate.lock();
    if (!delegate) {
        showError(QStringLiteral("Delegate not set."));
        // Reports the failed attempt to listeners. A rejected name returns earlier without this
        // signal, as no attempt was made.
        Q_EMIT acceptFinished(false);
        return;
    }
    // Set before the work is queued, so a second accept finds the button disabled and cannot start
    // the statement twice.
    m_applying = true;
    updateControls();
    const QPointer<QObject> context(this);
    const QPointer<CreateMySQLDatabaseWindowController> self(this);
    const int action = m_databaseAction;
    // The worker gets copies of the name, set and collation, so it never reads the sheet's members
    // from its own thread.
    const MySQLCharacterSet characterSet = *m_selectedCharacterSet;
    const MySQLCollation collation = *m_selectedCollation;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([context, self, delegate, action, name, characterSet, collation] {
        QBError error;
        const bool applied = delegate->applyChangesWithDatabaseAction(action, name, characterSet, collation, &error);
        fc_executeOnMainThread(context, [self, applied, error, action] {
            // The flag is cleared for both outcomes before anything else. After a failure the
            // sheet stays open with its controls enabled, so the user can correct the input and
            // try again.
            self->m_applying = false;
            self->updateControls();
            if (!applied) {
                // A refusal without a reason is still a refusal.
                const bool alter = action == static_cast<int>(MySQLDatabaseAction::alter);
                self->showError(!error.isNull() ? error.localizedDescription()
                                                : (alter ? QStringLiteral("The database could not be altered.")
                                                         : QStringLiteral("The database could not be created.")));
                Q_EMIT self->acceptFinished(false);
                return;
            }
            // Listeners hear of the success before the sheet ends.
            Q_EMIT self->acceptFinished(true);
            self->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

void CreateMySQLDatabaseWindowController::showError(const QString& message)
{
    // Besides holding the text, the value marks the alert as open: onAccept() does nothing until
    // the alert's callback resets it.
    m_errorMessage = message;
    QBAlert alert;
    alert.messageText = m_databaseAction == static_cast<int>(MySQLDatabaseAction::alter) ? QStringLiteral("Error altering database")
                                                                                        : QStringLiteral("Error creating database");
    alert.informativeText = message;
    alert.buttons = {QStringLiteral("OK")};
    // The index refers to the buttons list, so dismissing the alert counts as its only button, OK.
    alert.cancelButton = 0;
    alert.style = QBAlert::Style::Warning;
    // The alert may be answered after the sheet has been destroyed, so the callback tests the
    // pointer before it resets the message.
    const QPointer<CreateMySQLDatabaseWindowController> self(this);
    QBDialogProvider::shared().beginAlert(this, alert, [self](int) {
        if (self)
            self->m_errorMessage.reset();
    });
}

#include "moc_CreateMySQLDatabaseWindowController.cpp"
