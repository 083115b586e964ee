/*
 * Backs the keyboard shortcut and CSV export settings pane, from stored preferences to widgets and
 * back. One table of commands drives it: loadView reads each command's stored key and mask into a
 * row item, gives the rows to a model and builds the form on that model. Edits stay in the model
 * and the recorders until applyChanges writes them out, while applyDefaults resets rows, model and
 * stored values in one go. The preference objects are read once in loadView, so they have to be
 * set before it runs. validationError compares the pending shortcuts of the rows and changes
 * nothing.
 */
#include "KeyboardPreferencesViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

QBKeyValueCoding::~QBKeyValueCoding() = default;

namespace KeyboardPreferences {

namespace {
// One separate bit per modifier, so a chord is the OR of its parts (kCommand | kShift is 0x120000)
// and two chords can be compared as plain numbers.
constexpr quint64 kCommand = 0x100000;
constexpr quint64 kShift = 0x20000;
constexpr quint64 kOption = 0x80000;
// The platform's Control chords: here Meta, which the desktop keeps (Super+D
// shows the desktop), so Ctrl+Alt+Shift of the key, which nothing else takes.
constexpr quint64 kInsteadOfControl = kCommand | kOption | kShift;
} // namespace

// The order here is the order of the rows in the form. The id ties a row to its command and goes
// into widget object names, so it has to be unique; the property is the key path the shortcut is
// stored under. An empty key with mask 0 means the command starts without a shortcut.
const std::array<Command, 23>& commands()
{
    // The array size is fixed in the type: a surplus entry fails to compile, but a shortfall
    // compiles and leaves blank entries at the end, so change the 23 together with the table.
    static const std::array<Command, 23> table{{
        {"connect", "Connect", "connectShortcut", false, "c", kCommand | kShift},
        {"queryExecute", "Execute query", "queryMenuKeyboardShortcut", false, "e", kCommand | kShift},
        {"queryExecuteSecondary", "Execute query (secondary)", "queryExecuteSecondaryMenuKeyboardShortcut", false, "", 0},
        {"commentUncomment", "Comment/uncomment", "commentUncommentKeyboardShortcut", false, "-", kCommand},
        {"formatQuery", "Format query", "formatQueryKeyboardShortcut", false, "k", kCommand | kShift},
        {"hideShowQueryResults", "Show/hide query results", "hideShowQueryResultsShortcut", false, "k", kCommand},
        {"toggleResultsMessages", "Toggle results/messages", "toggleResultsMessagesShortcut", false, "", 0},
        {"previousTab", "Previous tab", "previousTabShortcut", true, "[", kCommand | kShift},
        {"nextTab", "Next tab", "nextTabShortcut", true, "]", kCommand | kShift},
        {"findColumn", "Find column", "findColumnShortcut", false, "", 0},
        {"makeUppercase", "Make uppercase", "makeUppercaseShortcut", false, "", 0},
        {"makeLowercase", "Make lowercase", "makeLowercaseShortcut", false, "", 0},
        {"focusDatabaseTree", "Focus database tree", "focusDatabaseTreeShortcut", false, "d", kInsteadOfControl},
        {"focusDatabaseTreeSearch", "Focus database tree search", "focusDatabaseTreeSearchShortcut", false, "f", kInsteadOfControl},
        {"resultsCopySelectedAsCSV", "Copy selected rows as CSV (w/ headers)", "resultsCopySelectedWithHeadersAsCSVShortcut", false, "", 0},
        {"exportCSV", "Export results as CSV", "exportResultSetAsCSVShortcut", false, "", 0},
        {"exportJSON", "Export results as JSON", "exportResultSetAsJSONShortcut", false, "", 0},
        {"exportXML", "Export results as XML", "exportResultSetAsXMLShortcut", false, "", 0},
        // The editor's own chords and caret commands.
        {"addCaretAbove", "Add caret above", "addCaretAboveShortcut", false, "UP", kCommand | kShift},
        {"addCaretBelow", "Add caret below", "addCaretBelowShortcut", false, "DOWN", kCommand | kShift},
        {"jumpToMatchingBracket", "Jump to matching bracket", "jumpToMatchingBracketShortcut", false, "]", kOption},
        {"selectToMatchingBracket", "Select to matching bracket", "selectToMatchingBracketShortcut", false, "]",
         kOption | kShift},
        {"insertLineFeed", "Insert line break without indent", "insertLineFeedShortcut", false, "RETURN", kOption},
    }};
    return table;
}

// Gives an empty string for an unknown id, which applyChanges takes as a row to skip. The map is
// built from commands() on the first call and kept.
QString propertyForId(const QString& id)
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> built;
        for (const Command& command : commands())
            built.insert(QString::fromLatin1(command.id), QString::fromLatin1(command.property));
        return built;
    }();
    return map.value(id);
}

// The display name for the combo box, not the stored form. Comma leaves the switch by break, so a
// value outside the enumeration ends up as "Comma" too.
QString separatorTitle(CSVSeparator separator)
{
    switch (separator) {
    case CSVSeparator::tab:
        return QStringLiteral("Tab");
    case CSVSeparator::semicolon:
        return QStringLiteral("Semicolon");
    case CSVSeparator::pipe:
        return QStringLiteral("Pipe");
    case CSVSeparator::comma:
        break;
    }
    return QStringLiteral("Comma");
}

// The stored form: the character itself. separatorFromText reads it back to the same value, so
// saving and loading again keeps the choice.
QString separatorText(CSVSeparator separator)
{
    switch (separator) {
    case CSVSeparator::tab:
        return QStringLiteral("\t");
    case CSVSeparator::semicolon:
        return QStringLiteral(";");
    case CSVSeparator::pipe:
        return QStringLiteral("|");
    case CSVSeparator::comma:
        break;
    }
    return QStringLiteral(",");
}

// Accepts the character or the title in any letter case: "TAB" and a tab character both give tab.
// Everything else falls back to comma. Since applyChanges writes separatorText, a stored title is
// replaced by its character on the next save.
CSVSeparator separatorFromText(const QVariant& stored)
{
    // Tests the exact type because toString would also convert numbers and other types; those
    // count as unset here.
    if (stored.typeId() != QMetaType::QString)
        return CSVSeparator::comma;
    const QString text = stored.toString().toLower();
    if (text == QStringLiteral("tab") || text == QStringLiteral("\t"))
        return CSVSeparator::tab;
    if (text == QStringLiteral("semicolon") || text == QStringLiteral(";"))
        return CSVSeparator::semicolon;
    if (text == QStringLiteral("pipe") || text == QStringLiteral("|"))
        return CSVSeparator::pipe;
    return CSVSeparator::comma;
}

// Every value but singleQuote is treated as the double quote, here and in qualifierText.
QString qualifierTitle(CSVQualifier qualifier)
{
    return qualifier == CSVQualifier::singleQuote ? QStringLiteral("Single quote") : QStringLiteral("Double quote");
}

QString qualifierText(CSVQualifier qualifier)
{
    return qualifier == CSVQualifier::singleQuote ? QStringLiteral("'") : QStringLiteral("\"");
}

// Same rules as separatorFromText: title in any case or the character itself, with the double
// quote as fallback.
CSVQualifier qualifierFromText(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QString)
        return CSVQualifier::doubleQuote;
    const QString text = stored.toString().toLower();
    if (text == QStringLiteral("single quote") || text == QStringLiteral("'"))
        return CSVQualifier::singleQuote;
    return CSVQualifier::doubleQuote;
}

} // namespace KeyboardPreferences

// Takes ownership of the row items by becoming their parent, so they live as long as the model and
// must not be null.
KeyboardPreferencesModel::KeyboardPreferencesModel(QList<KeyboardShortcutItem*> shortcuts, CSVSeparator separator, CSVQualifier qualifier,
                                                   bool enableCmdNumberTabSwitch, QObject* parent)
    : QObject(parent)
    , m_shortcuts(std::move(shortcuts))
    , m_separator(separator)
    , m_qualifier(qualifier)
    , m_enableCmdNumberTabSwitch(enableCmdNumberTabSwitch)
{
    // Loops over the member, as the parameter has been moved from by now.
    for (KeyboardShortcutItem* item : m_shortcuts)
        item->setParent(this);
}

// Emits changed only for a real change; the view answers that signal with refresh, so setting the
// same value again costs nothing.
void KeyboardPreferencesModel::setCsvSeparator(CSVSeparator value)
{
    if (m_separator == value)
        return;
    m_separator = value;
    Q_EMIT changed();
}

void KeyboardPreferencesModel::setCsvQualifier(CSVQualifier value)
{
    if (m_qualifier == value)
        return;
    m_qualifier = value;
    Q_EMIT changed();
}

void KeyboardPreferencesModel::setEnableCmdNumberTabSwitch(bool value)
{
    if (m_enableCmdNumberTabSwitch == value)
        return;
    m_enableCmdNumberTabSwitch = value;
    Q_EMIT changed();
}

// Needs a non-null model whose rows are complete, since the rows are laid out once here; refresh
// later updates only the checkbox and the two combo boxes.
KeyboardPreferencesView::KeyboardPreferencesView(KeyboardPreferencesModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = nullptr;
    QWidget* form = MorrowPreferenceForm::makeForm(&column);
    MorrowPreferenceForm::hostScrolling(this, form);

    QFormLayout* shortcuts = MorrowPreferenceForm::addSection(column, tr("Keyboard shortcuts"));
    // Created before the rows, because each row connects to it, but added to the layout after them
    // so that the message appears below the list.
    m_refusal = new QLabel;
    m_refusal->setObjectName(QStringLiteral("shortcutRefusal"));
    m_refusal->setWordWrap(true);
    m_refusal->setStyleSheet(QStringLiteral("color: #d03030;"));
    m_refusal->hide();
    for (KeyboardShortcutItem* item : model->shortcuts()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("shortcut_") + item->id());
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(item->label());
        label->setObjectName(QStringLiteral("shortcutLabel_") + item->id());
        auto* capture = new KeyboardShortcutCaptureView(item);
        capture->setObjectName(QStringLiteral("recorder_") + item->id());
        capture->setFixedSize(200, 25);
        rowLayout->addWidget(label);
        rowLayout->addStretch(1);
        rowLayout->addWidget(capture, 0, Qt::AlignVCenter);
        shortcuts->addRow(row);
        row->setMinimumWidth(420);
        // A capture view may have no recorder; such a row simply reports no refusals.
        if (ShortcutRecorderView* recorder = capture->recorder()) {
            connect(recorder, &ShortcutRecorderView::shortcutRefused, this, [this, item](const QString& explanation) {
                m_refusal->setText(QStringLiteral("%1: %2").arg(item->label(), explanation));
                m_refusal->show();
            });
        }
        // The label is shared, so a change to any row clears the message, even one that came from
        // another row.
        connect(item, &KeyboardShortcutItem::changed, m_refusal, &QLabel::hide);
    }
    shortcuts->addRow(m_refusal);

    QFormLayout* tabs = MorrowPreferenceForm::addSection(column, tr("Tab switching"));
    m_tabSwitch = new QCheckBox(tr("Enable Ctrl + Number to switch tabs"));
    m_tabSwitch->setObjectName(QStringLiteral("cmdNumberTabSwitch"));
    tabs->addRow(m_tabSwitch);

    QFormLayout* csv = MorrowPreferenceForm::addSection(column, tr("CSV export"));
    m_separator = new QComboBox;
    m_separator->setObjectName(QStringLiteral("csvSeparator"));
    // Items go in by ascending raw value, so the item index equals the enumeration value. refresh
    // and the activated handlers cast between the two without a lookup, so sorting or inserting
    // items would select the wrong separator.
    for (int raw = 0; raw <= 3; ++raw)
        m_separator->addItem(KeyboardPreferences::separatorTitle(CSVSeparator(raw)), raw);
    m_qualifier = new QComboBox;
    m_qualifier->setObjectName(QStringLiteral("csvQualifier"));
    for (int raw = 0; raw <= 1; ++raw)
        m_qualifier->addItem(KeyboardPreferences::qualifierTitle(CSVQualifier(raw)), raw);
    csv->addRow(tr("Field separator"), m_separator);
    csv->addRow(tr("Field qualifier"), m_qualifier);
    column->addStretch(1);
    refresh();

    // toggled also fires when code sets the checkbox, which is why refresh blocks its signals;
    // activated fires only when the user picks an item.
    connect(m_tabSwitch, &QCheckBox::toggled, model, &KeyboardPreferencesModel::setEnableCmdNumberTabSwitch);
    // With the model as context, the connection ends when the model is destroyed, so the lambda
    // cannot run with a dead m_model.
    connect(m_separator, &QComboBox::activated, model, [this](int index) { m_model->setCsvSeparator(CSVSeparator(index)); });
    connect(m_qualifier, &QComboBox::activated, model, [this](int index) { m_model->setCsvQualifier(CSVQualifier(index)); });
    connect(model, &KeyboardPreferencesModel::changed, this, &KeyboardPreferencesView::refresh);
}

// Finds the view by the object name given in the constructor; null if no row has that id.
KeyboardShortcutCaptureView* KeyboardPreferencesView::captureView(const QString& id) const
{
    return findChild<KeyboardShortcutCaptureView*>(QStringLiteral("recorder_") + id);
}

void KeyboardPreferencesView::refresh()
{
    if (!m_model)
        return;
    // Without the blockers, writing the model's state into the widgets could send signals straight
    // back to the model. They are lifted when the function returns.
    const QSignalBlocker b1(m_tabSwitch), b2(m_separator), b3(m_qualifier);
    m_tabSwitch->setChecked(m_model->enableCmdNumberTabSwitch());
    m_separator->setCurrentIndex(int(m_model->csvSeparator()));
    m_qualifier->setCurrentIndex(int(m_model->csvQualifier()));
}

KeyboardPreferencesViewController::KeyboardPreferencesViewController(QWidget* parent)
    : MorrowPreferencePane(parent)
{
}

KeyboardPreferencesViewController::~KeyboardPreferencesViewController() = default;

void KeyboardPreferencesViewController::loadView()
{
    QList<KeyboardShortcutItem*> rows;
    for (const KeyboardPreferences::Command& command : KeyboardPreferences::commands()) {
        QString key;
        quint64 mask = 0;
        const QString property = QString::fromLatin1(command.property);
        // A command whose property is missing from the preferences gets an empty key and mask 0,
        // not the defaults of the table.
        if (m_shortcutPreferences && m_shortcutPreferences->valueForKeyPath(property).isValid()) {
            const QVariant keyValue = m_shortcutPreferences->valueForKeyPath(property + QStringLiteral(".keyEquivalent"));
            const QVariant maskValue = m_shortcutPreferences->valueForKeyPath(property + QStringLiteral(".keyEquivalentMask"));
            if (keyValue.typeId() == QMetaType::QString)
                key = keyValue.toString();
            bool ok = false;
            const quint64 number = maskValue.toULongLong(&ok);
            // toULongLong would also parse a string of digits, so the type is checked as well;
            // only a value stored as something other than text counts as a mask.
            if (ok && maskValue.typeId() != QMetaType::QString)
                mask = number;
        }
        rows.append(new KeyboardShortcutItem(QString::fromLatin1(command.id), QString::fromLatin1(command.label), key, mask,
                                             command.allowTabs));
    }
    // applyChanges and applyDefaults write this same key path, so its spelling has to stay
    // identical in all three.
    const CSVSeparator separator = m_csvPreferences ? KeyboardPreferences::separatorFromText(m_csvPreferences->valueForKeyPath(QStringLiteral("fieldSeperator")))
                                                    : CSVSeparator::comma;
    const CSVQualifier qualifier = m_csvPreferences ? KeyboardPreferences::qualifierFromText(m_csvPreferences->valueForKeyPath(QStringLiteral("fieldQualifier")))
                                                    : CSVQualifier::doubleQuote;
    // Stays on unless a real boolean is stored; a number or text is ignored.
    bool tabSwitch = true;
    if (m_shortcutPreferences) {
        const QVariant value = m_shortcutPreferences->valueForKeyPath(QStringLiteral("enableCmdNumberTabSwitch"));
        if (value.typeId() == QMetaType::Bool)
            tabSwitch = value.toBool();
    }
    // The rows have no parent until the model adopts them, and the view reads the model in its
    // constructor, so the order is rows, model, view.
    m_model = new KeyboardPreferencesModel(rows, separator, qualifier, tabSwitch, this);
    setHostedView(new KeyboardPreferencesView(m_model));
}

namespace {

// The shortcut a row would store: the recorder is the source whenever it exists.
std::pair<QString, quint64> pendingShortcut(const KeyboardShortcutItem& row)
{
    // A recorder without a value means the user has no shortcut there, so the result is an empty
    // key and mask 0 rather than the item's own key.
    if (ShortcutRecorderView* recorder = row.recorderView()) {
        if (const std::optional<ShortcutRecorderValue>& value = recorder->shortcutValue())
            return {value->keyCodeString, value->modifierFlags};
        return {};
    }
    return {row.keyEquivalent(), row.modifierFlags()};
}

} // namespace

std::optional<QBError> KeyboardPreferencesViewController::validationError() const
{
    if (!m_model)
        return std::nullopt;
    // The recorder checks a new shortcut against the menus only; two rows
    // edited to one key would leave Qt with an ambiguous shortcut that fires
    // neither command.
    const QList<KeyboardShortcutItem*>& rows = m_model->shortcuts();
    // Compares each pair once and reports the first clash. Keys match regardless of case but masks
    // must be equal: "k" and "K" with kCommand | kShift clash, while "k" with kCommand alone does
    // not, so the defaults for formatting and for hiding results can coexist.
    for (qsizetype first = 0; first < rows.size(); ++first) {
        const auto [key, mask] = pendingShortcut(*rows[first]);
        // Rows without a shortcut never clash, otherwise any two unset commands would block
        // saving.
        if (key.isEmpty())
            continue;
        for (qsizetype second = first + 1; second < rows.size(); ++second) {
            const auto [otherKey, otherMask] = pendingShortcut(*rows[second]);
            if (mask == otherMask && key.compare(otherKey, Qt::CaseInsensitive) == 0)
                return QBError::withDescription(
                    QStringLiteral("KeyboardPreferencesViewController"), 1,
                    tr("“%1” and “%2” have the same shortcut. Give one of them another shortcut.")
                        .arg(rows[first]->label(), rows[second]->label()));
        }
    }
    return std::nullopt;
}

// Writes the pending state without looking for duplicates; that is left to validationError. Does
// nothing before the view has been loaded.
void KeyboardPreferencesViewController::applyChanges()
{
    if (!m_model)
        return;
    for (KeyboardShortcutItem* row : m_model->shortcuts()) {
        const QString property = KeyboardPreferences::propertyForId(row->id());
        // Skips a row whose property the preferences do not have, the same test loadView uses
        // before reading it.
        if (!m_shortcutPreferences || property.isEmpty() || !m_shortcutPreferences->valueForKeyPath(property).isValid())
            continue;
        const auto [key, mask] = pendingShortcut(*row);
        // pendingShortcut returns a null string for a cleared recorder; this keeps a null string
        // from being stored.
        m_shortcutPreferences->setValueForKeyPath(property + QStringLiteral(".keyEquivalent"), key.isNull() ? QString(QLatin1String("")) : key);
        // Stored as an unsigned 64-bit number, since loadView rejects a mask kept as text.
        m_shortcutPreferences->setValueForKeyPath(property + QStringLiteral(".keyEquivalentMask"), QVariant::fromValue<quint64>(mask));
    }
    if (m_shortcutPreferences)
        m_shortcutPreferences->setValueForKeyPath(QStringLiteral("enableCmdNumberTabSwitch"), m_model->enableCmdNumberTabSwitch());
    if (m_csvPreferences) {
        m_csvPreferences->setValueForKeyPath(QStringLiteral("fieldSeperator"), KeyboardPreferences::separatorText(m_model->csvSeparator()));
        m_csvPreferences->setValueForKeyPath(QStringLiteral("fieldQualifier"), KeyboardPreferences::qualifierText(m_model->csvQualifier()));
    }
}

// Unlike edits in the form, the defaults go into the preferences at once, without waiting for
// applyChanges.
void KeyboardPreferencesViewController::applyDefaults()
{
    if (!m_model)
        return;
    for (const KeyboardPreferences::Command& command : KeyboardPreferences::commands()) {
        const QString id = QString::fromLatin1(command.id);
        const QString key = QString::fromLatin1(command.defaultKey);
        for (KeyboardShortcutItem* row : m_model->shortcuts()) {
            if (row->id() != id)
                continue;
            row->setKeyEquivalent(key);
            row->setModifierFlags(command.defaultMask);
            // The recorder has to be reset along with the item: pendingShortcut prefers it, so a
            // stale recorder would bring the old shortcut back at the next applyChanges.
            if (ShortcutRecorderView* recorder = row->recorderView()) {
                if (key.isEmpty())
                    recorder->setShortcutValue(std::nullopt);
                else if (const auto value = recorderShortcutWithKeyCode(keyCodeForKeyEquivalent(key.toLower()), command.defaultMask))
                    recorder->setShortcutValue(value);
            }
            break;
        }
        const QString property = QString::fromLatin1(command.property);
        if (m_shortcutPreferences && m_shortcutPreferences->valueForKeyPath(property).isValid()) {
            m_shortcutPreferences->setValueForKeyPath(property + QStringLiteral(".keyEquivalent"), key);
            m_shortcutPreferences->setValueForKeyPath(property + QStringLiteral(".keyEquivalentMask"), QVariant::fromValue<quint64>(command.defaultMask));
        }
    }
    // Going through the setters emits changed, which makes the view show the new values.
    m_model->setCsvSeparator(CSVSeparator::comma);
    m_model->setCsvQualifier(CSVQualifier::doubleQuote);
    if (m_csvPreferences) {
        // The same characters separatorText and qualifierText give for comma and double quote.
        m_csvPreferences->setValueForKeyPath(QStringLiteral("fieldSeperator"), QStringLiteral(","));
        m_csvPreferences->setValueForKeyPath(QStringLiteral("fieldQualifier"), QStringLiteral("\""));
    }
    m_model->setEnableCmdNumberTabSwitch(true);
    if (m_shortcutPreferences)
        m_shortcutPreferences->setValueForKeyPath(QStringLiteral("enableCmdNumberTabSwitch"), true);
}

#include "moc_KeyboardPreferencesViewController.cpp"
