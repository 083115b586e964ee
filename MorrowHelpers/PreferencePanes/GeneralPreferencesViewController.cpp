/*
 * Builds the general settings form and carries its values between the controls and a values
 * record. loadView() gives the controller's record to a new model; each control writes to the
 * model through a setter, and the model's changed signal runs a list of refreshers that write the
 * values back into the controls. applyChanges() copies the model's record to the controller, while
 * applyDefaults() resets the controller's record and rebuilds the form. App type 0 gets one set of
 * rows and defaults, every other number the SQLite set. The help buttons look up their addresses
 * in one table shared by all forms.
 */
#include "GeneralPreferencesViewController.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMutex>
#include <QStyle>
#include <QToolButton>

#include <map>

namespace GeneralPreferencesOptions {

namespace {
// Converts a raw number only if it is listed, because a plain cast to the enum would let unlisted
// numbers through. For tab styles, 4 gives an option and 5 gives none.
template <class E>
std::optional<E> fromRaw(qint64 raw, std::initializer_list<qint64> values)
{
    for (qint64 value : values) {
        if (value == raw)
            return E(raw);
    }
    return std::nullopt;
}
} // namespace

std::optional<GeneralPreferencesAppType> appType(qint64 raw) { return fromRaw<GeneralPreferencesAppType>(raw, {0, 1}); }
// Apart from 0 for tabs, the number is the count of spaces, as the picker's titles show. A new
// width has to be added both here and in the picker.
std::optional<TabStyleOption> tabStyle(qint64 raw) { return fromRaw<TabStyleOption>(raw, {0, 2, 3, 4, 6, 8}); }
// The picker offers 4 for Tab, 8 for Return and 12, their sum, for both keys.
std::optional<AutocompleteInsertionKeyOption> insertionKeys(qint64 raw) { return fromRaw<AutocompleteInsertionKeyOption>(raw, {4, 8, 12}); }
std::optional<QueryExecutionStyleOption> queryExecutionStyle(qint64 raw) { return fromRaw<QueryExecutionStyleOption>(raw, {0, 1, 2}); }
std::optional<AppShutdownStyleOption> appShutdownStyle(qint64 raw) { return fromRaw<AppShutdownStyleOption>(raw, {0, 1}); }
std::optional<TimestampDisplayStyleOption> timestampDisplayStyle(qint64 raw) { return fromRaw<TimestampDisplayStyleOption>(raw, {0, 1, 2, 3}); }

} // namespace GeneralPreferencesOptions

namespace {

struct Choice {
    QString title;
    qint64 value;
    // The default lets most choices be written as title and value alone; only "2 spaces" sets it,
    // to part tabs from spaces.
    bool dividerBefore = false;
};

// Created on the first call, so an address can be registered during static initialisation without
// depending on its order.
std::map<GeneralPreferencesViewController::HelpArticle, QString>& helpAddresses()
{
    static std::map<GeneralPreferencesViewController::HelpArticle, QString> addresses;
    return addresses;
}

} // namespace

GeneralPreferencesModel::GeneralPreferencesModel(qint64 appType, bool allowsLineWrapToggle, const GeneralPreferencesValues& values,
                                                 QObject* parent)
    : QObject(parent)
    , m_appType(appType)
    , m_allowsLineWrapToggle(allowsLineWrapToggle)
    , m_values(values)
{
}

// Each control adds a refresher, a closure that puts the model's value into it, so a new control
// needs no change in refresh(). The delay field is made for app type 0 only, which is why
// applyChanges() tests for it.
GeneralPreferencesView::GeneralPreferencesView(GeneralPreferencesModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = nullptr;
    QWidget* form = MorrowPreferenceForm::makeForm(&column);
    MorrowPreferenceForm::hostScrolling(this, form);
    GeneralPreferencesModel* m = model;

    // Getter and setter are passed as member pointers, so one helper serves the plain boolean
    // rows. It adds the row itself and returns the box for further setup.
    auto toggle = [this, m](QFormLayout* rows, const QString& title, const QString& identifier, bool (GeneralPreferencesModel::*get)() const,
                            void (GeneralPreferencesModel::*set)(bool)) {
        auto* box = new QCheckBox(title);
        box->setObjectName(identifier);
        // With the model as context object, Qt drops the connection when the model is destroyed,
        // so the captured pointer is not used after that.
        connect(box, &QCheckBox::toggled, m, [m, set](bool on) { (m->*set)(on); });
        m_refreshers.append([box, m, get] {
            // Without the blocker, setChecked() would emit toggled and call the setter again in
            // the middle of a refresh.
            const QSignalBlocker blocker(box);
            box->setChecked((m->*get)());
        });
        rows->addRow(box);
        return box;
    };
    // Unlike toggle(), this leaves the box for the caller to place, since some pickers share their
    // row with a help button.
    auto picker = [this, m](const QString& identifier, const QList<Choice>& choices, qint64 (GeneralPreferencesModel::*get)() const,
                            void (GeneralPreferencesModel::*set)(qint64)) {
        auto* box = new QComboBox;
        box->setObjectName(identifier);
        for (const Choice& choice : choices) {
            // The separator takes up an index of its own, so index and value must not be mixed: in
            // the tab style list "6 spaces" is at index 5 and carries 6.
            if (choice.dividerBefore)
                box->insertSeparator(box->count());
            box->addItem(choice.title, choice.value);
        }
        // Qt emits activated for a choice by the user only, not for setCurrentIndex(), so a
        // refresh cannot write to the model this way.
        connect(box, &QComboBox::activated, m, [box, m, set](int index) { (m->*set)(box->itemData(index).toLongLong()); });
        // A value the picker does not offer selects nothing; the value stays.
        m_refreshers.append([box, m, get] {
            const QSignalBlocker blocker(box);
            // For a missing value findData() returns -1, which setCurrentIndex() takes as no
            // selection.
            box->setCurrentIndex(box->findData((m->*get)()));
        });
        return box;
    };
    // The button captures the article, not its address. The address is looked up at the click, so
    // one registered after the form was built still works.
    auto helpButton = [](GeneralPreferencesViewController::HelpArticle article) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        // The style's information icon stands in where the icon theme has no such icon.
        button->setIcon(QIcon::fromTheme(QStringLiteral("help-about"),
                                         button->style()->standardIcon(QStyle::SP_MessageBoxInformation)));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(QObject::tr("Learn more"));
        QObject::connect(button, &QToolButton::clicked, button, [article] { GeneralPreferencesViewController::openHelpArticle(article); });
        return button;
    };
    // Only 0 is tested, as in applyDefaults(); the two have to agree, or a form would show rows
    // whose values are not reset.
    const bool allEngines = model->appType() == 0;

    QFormLayout* editor = MorrowPreferenceForm::addSection(column, tr("Query editor"));
    toggle(editor, tr("Show line numbers"), QStringLiteral("showLineNumbers"), &GeneralPreferencesModel::showLineNumbers,
           &GeneralPreferencesModel::setShowLineNumbers);
    toggle(editor, tr("Syntax highlighting"), QStringLiteral("syntaxHighlighting"), &GeneralPreferencesModel::enableSyntaxHighlighting,
           &GeneralPreferencesModel::setEnableSyntaxHighlighting);
    QCheckBox* lineWrap = toggle(editor, tr("Line wrap"), QStringLiteral("lineWrap"), &GeneralPreferencesModel::enableLineWrap,
                                 &GeneralPreferencesModel::setEnableLineWrap);
    // Read once, while the form is built. A disabled box still shows the model's value.
    lineWrap->setEnabled(model->allowsLineWrapToggle());
    toggle(editor, tr("Enable autocomplete"), QStringLiteral("autocomplete"), &GeneralPreferencesModel::enableAutocomplete,
           &GeneralPreferencesModel::setEnableAutocomplete);
    if (allEngines) {
        auto* delayRow = new QWidget;
        auto* delayLayout = new QHBoxLayout(delayRow);
        delayLayout->setContentsMargins(0, 0, 0, 0);
        delayLayout->setSpacing(6);
        m_delay = new QLineEdit;
        m_delay->setObjectName(QStringLiteral("autocompleteDelay"));
        m_delay->setFixedWidth(60);
        m_delay->setAlignment(Qt::AlignRight);
        // editingFinished comes on Return or when the field loses focus, so a half-typed number is
        // not sent to the model by this connection.
        connect(m_delay, &QLineEdit::editingFinished, this, &GeneralPreferencesView::takeDelay);
        m_refreshers.append([this, m] {
            // Another control's change also runs this refresher, and it must not overwrite text
            // being typed. takeDelay() sets the field itself.
            if (!m_delay->hasFocus())
                m_delay->setText(delayText(m->autocompleteDelay()));
        });
        auto* seconds = new QLabel(tr("seconds"));
        MorrowPreferenceForm::makeSecondary(seconds);
        delayLayout->addWidget(m_delay);
        delayLayout->addWidget(seconds);
        delayLayout->addWidget(helpButton(GeneralPreferencesViewController::HelpArticle::autocompleteDelay));
        delayLayout->addStretch(1);
        editor->addRow(tr("Autocomplete delay"), delayRow);
        editor->addRow(tr("Autocomplete insertion keys"),
                       picker(QStringLiteral("autocompleteInsertionKeys"),
                              {{tr("Tab and Return"), 12}, {tr("Tab only"), 4}, {tr("Return only"), 8}},
                              &GeneralPreferencesModel::autocompleteInsertionKeys, &GeneralPreferencesModel::setAutocompleteInsertionKeys));
    }
    toggle(editor, tr("Auto-close brackets and quotes"), QStringLiteral("autoCloseBrackets"),
           &GeneralPreferencesModel::enableAutoClosingBracketsAndQuotes, &GeneralPreferencesModel::setEnableAutoClosingBracketsAndQuotes);
    toggle(editor, tr("Auto-indent"), QStringLiteral("autoIndent"), &GeneralPreferencesModel::enableAutoIndent,
           &GeneralPreferencesModel::setEnableAutoIndent);
    editor->addRow(tr("Tab style"), picker(QStringLiteral("tabStyle"),
                                           {{tr("Tabs"), 0}, {tr("2 spaces"), 2, true}, {tr("3 spaces"), 3}, {tr("4 spaces"), 4},
                                            {tr("6 spaces"), 6}, {tr("8 spaces"), 8}},
                                           &GeneralPreferencesModel::tabStyle, &GeneralPreferencesModel::setTabStyle));
    auto* executionRow = new QWidget;
    auto* executionLayout = new QHBoxLayout(executionRow);
    executionLayout->setContentsMargins(0, 0, 0, 0);
    executionLayout->addWidget(picker(QStringLiteral("queryExecution"),
                                      {{tr("Disabled"), 0}, {tr("Enabled as default"), 1}, {tr("Enabled (not default)"), 2}},
                                      &GeneralPreferencesModel::queryExecutionStyle, &GeneralPreferencesModel::setQueryExecutionStyle));
    executionLayout->addWidget(helpButton(GeneralPreferencesViewController::HelpArticle::queryExecutionStyle));
    executionLayout->addStretch(1);
    editor->addRow(tr("Execute query in cursor range"), executionRow);
    // The empty label puts the note in the field column, under the picker it explains.
    editor->addRow(QString(), MorrowPreferenceForm::makeCaption(tr("Note that selecting a query range will override this option.")));

    // The six values edited here are the ones applyDefaults() resets for a non-zero app type. A
    // new row needs its default there too.
    if (!allEngines) {
        QFormLayout* sqlite = MorrowPreferenceForm::addSection(column, tr("SQLite"));
        toggle(sqlite, tr("Auto reload on file change"), QString(), &GeneralPreferencesModel::sqliteAutoReloadDatabase,
               &GeneralPreferencesModel::setSqliteAutoReloadDatabase);
        toggle(sqlite, tr("Display System tables"), QString(), &GeneralPreferencesModel::enableSystemTables,
               &GeneralPreferencesModel::setEnableSystemTables);
        toggle(sqlite, tr("Display Columns in tree view"), QString(), &GeneralPreferencesModel::displayColumnsInTreeView,
               &GeneralPreferencesModel::setDisplayColumnsInTreeView);
        toggle(sqlite, tr("Display Table row counts"), QString(), &GeneralPreferencesModel::enableTableRowCounts,
               &GeneralPreferencesModel::setEnableTableRowCounts);
        toggle(sqlite, tr("Enforce foreign keys"), QString(), &GeneralPreferencesModel::enforceForeignKeys,
               &GeneralPreferencesModel::setEnforceForeignKeys);
        sqlite->addRow(tr("Timestamp display"),
                       picker(QString(),
                              {{tr("Integers"), 0}, {tr("Epoc date strings"), 1}, {tr("Core data (localtime) strings"), 2},
                               {tr("Core data (utc) strings"), 3}},
                              &GeneralPreferencesModel::timestampDisplayStyle, &GeneralPreferencesModel::setTimestampDisplayStyle));
    }

    QFormLayout* misc = MorrowPreferenceForm::addSection(column, tr("Misc"));
    if (allEngines) {
        auto* sortingRow = new QWidget;
        auto* sortingLayout = new QHBoxLayout(sortingRow);
        sortingLayout->setContentsMargins(0, 0, 0, 0);
        // toggle() can add to a form layout only, so the box gets a small one of its own and can
        // stand beside the help button.
        auto* sortingForm = new QFormLayout;
        toggle(sortingForm, tr("Server-based result sorting"), QStringLiteral("serverBasedSorting"),
               &GeneralPreferencesModel::serverBasedResultSorting, &GeneralPreferencesModel::setServerBasedResultSorting);
        sortingLayout->addLayout(sortingForm);
        sortingLayout->addWidget(helpButton(GeneralPreferencesViewController::HelpArticle::serverBasedResultSorting));
        sortingLayout->addStretch(1);
        misc->addRow(sortingRow);
        toggle(misc, tr("Autosave"), QStringLiteral("autosave"), &GeneralPreferencesModel::enableAutosave,
               &GeneralPreferencesModel::setEnableAutosave);
        misc->addRow(MorrowPreferenceForm::makeCaption(
            tr("When autosave is enabled, changes will periodically be saved. If autosave is disabled, changes must be manually saved.")));
        misc->addRow(tr("On app shutdown"), picker(QStringLiteral("appShutdown"), {{tr("Clean shutdown"), 0}, {tr("Save and restore state"), 1}},
                                                   &GeneralPreferencesModel::appShutdownStyle, &GeneralPreferencesModel::setAppShutdownStyle));
        misc->addRow(MorrowPreferenceForm::makeCaption(
            tr("Clean shutdown will close all windows and tabs, while Save state will restore windows and tabs on startup.")));
        toggle(misc, tr("Synchronize preferences via the cloud folder"), QStringLiteral("iCloudSync"), &GeneralPreferencesModel::syncVia_iCloud,
               &GeneralPreferencesModel::setSyncVia_iCloud);
        toggle(misc, tr("Disable sample connections"), QString(), &GeneralPreferencesModel::disableSampleConnections,
               &GeneralPreferencesModel::setDisableSampleConnections);
    }
    // Shown on while feedback is not disabled.
    auto* feedback = new QCheckBox(tr("Enable feedback"));
    feedback->setObjectName(QStringLiteral("enableFeedback"));
    // The box shows the opposite of the stored flag, so both directions negate it and toggle()
    // cannot be used. Unticking sends false and stores disableFeedback as true.
    connect(feedback, &QCheckBox::toggled, m, [m](bool on) { m->setDisableFeedback(!on); });
    m_refreshers.append([feedback, m] {
        const QSignalBlocker blocker(feedback);
        feedback->setChecked(!m->disableFeedback());
    });
    misc->addRow(feedback);
    misc->addRow(MorrowPreferenceForm::makeCaption(
        tr("Application feedback includes external communication such as crash reporting and analytics.")));
    column->addStretch(1);

    // Connected once all refreshers are in the list. The direct call after it fills the controls
    // for the first time, as the model has not announced a change yet.
    connect(model, &GeneralPreferencesModel::changed, this, &GeneralPreferencesView::refresh);
    refresh();
}

void GeneralPreferencesView::refresh()
{
    // The refreshers hold the plain model pointer, so none of them may run without a model.
    if (!m_model)
        return;
    for (const auto& refresher : m_refreshers)
        refresher();
}

QString GeneralPreferencesView::delayText(double seconds)
{
    QString text = QLocale().toString(seconds, 'f', 3);
    const QString point = QLocale().decimalPoint();
    // Zeros may go only behind a decimal sign; in a whole number such as "10" they count.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// Reads with the same default locale that delayText() writes with, so a shown delay can be read
// back. Spaces around the number are ignored and 0 is accepted; "-1" and text that is no number
// give nothing.
std::optional<double> GeneralPreferencesView::delayFromText(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// A refused text leaves the model as it was. The field is rewritten directly because its refresher
// skips it while it has the focus, as it does after Return.
void GeneralPreferencesView::takeDelay()
{
    if (!m_model)
        return;
    if (const std::optional<double> value = delayFromText(m_delay->text()))
        m_model->setAutocompleteDelay(*value);
    // What the field could not take is replaced by the value in force.
    m_delay->setText(delayText(m_model->autocompleteDelay()));
}

GeneralPreferencesViewController::GeneralPreferencesViewController(QWidget* parent)
    : MorrowPreferencePane(parent)
{
}

GeneralPreferencesViewController::~GeneralPreferencesViewController() = default;

void GeneralPreferencesViewController::loadView()
{
    // The hosted form still uses the old model at this point, so its deletion waits for the event
    // loop.
    if (m_model)
        m_model->deleteLater();
    // The model starts from the controller's record, so m_values must be complete before this
    // line.
    m_model = new GeneralPreferencesModel(m_appType, m_allowsLineWrapToggle, m_values, this);
    setHostedView(new GeneralPreferencesView(m_model));
}

void GeneralPreferencesViewController::applyChanges()
{
    if (!m_model)
        return;
    // A delay typed but not yet confirmed still counts.
    if (GeneralPreferencesView* view = form(); view && view->delayField()) {
        // An unreadable or negative entry is passed over, and the delay the model already has is
        // kept.
        if (const std::optional<double> value = GeneralPreferencesView::delayFromText(view->delayField()->text()))
            m_model->setAutocompleteDelay(*value);
    }
    // Comes last, so that the delay just read is part of the copied record.
    m_values = m_model->values();
}

// Works in two passes: fixed values first, then registered defaults over five of the flags. Fields
// named only in the other app type's branch keep their values, so the autocomplete delay is
// untouched when the type is not 0. The record changes at once, without applyChanges().
void GeneralPreferencesViewController::applyDefaults()
{
    m_values.showLineNumbers = true;
    m_values.enableSyntaxHighlighting = true;
    m_values.enableAutocomplete = true;
    m_values.enableAutoClosingBracketsAndQuotes = false;
    m_values.enableLineWrap = true;
    m_values.queryExecutionStyle = 0;
    m_values.disableFeedback = false;
    if (m_appType != 0) {
        m_values.enforceForeignKeys = true;
        m_values.enableSystemTables = false;
        m_values.sqliteAutoReloadDatabase = false;
        m_values.enableTableRowCounts = true;
        m_values.displayColumnsInTreeView = true;
        m_values.timestampDisplayStyle = 0;
    } else {
        m_values.autocompleteDelay = 1.25;
        // The picker's "Tab and Return".
        m_values.autocompleteInsertionKeys = 12;
        m_values.enableAutoIndent = false;
        m_values.enableAutosave = true;
        m_values.tabStyle = 0;
        m_values.serverBasedResultSorting = false;
        m_values.appShutdownStyle = 0;
        m_values.syncVia_iCloud = false;
        m_values.disableSampleConnections = false;
    }
    // One source for what a new user starts with: the registered defaults.
    const struct {
        // The key has to match the registered one letter for letter, or the lookup finds nothing
        // and the fixed value stands.
        const char* key;
        // A pointer to the member the key fills, which lets the loop below set different fields
        // with one statement.
        bool GeneralPreferencesValues::*value;
    } firstStart[] = {
        {"ApplicationPreference-ShowLingNumber", &GeneralPreferencesValues::showLineNumbers},
        {"ApplicationPreference-EnableSyntaxHighlighting", &GeneralPreferencesValues::enableSyntaxHighlighting},
        {"ApplicationPreference-AutocompleteEnabled", &GeneralPreferencesValues::enableAutocomplete},
        {"ApplicationPreference-AutoIndentEnabled", &GeneralPreferencesValues::enableAutoIndent},
        {"ApplicationPreference-DisableFeedback", &GeneralPreferencesValues::disableFeedback},
    };
    // The pane's own store is used if it has one, otherwise the standard one.
    const QVariantMap registered =
        (m_userDefaults ? *m_userDefaults : QBUserDefaults::standardUserDefaults()).registeredDefaults();
    for (const auto& entry : firstStart) {
        const QVariant value = registered.value(QString::fromLatin1(entry.key));
        // An unregistered key gives an invalid QVariant, which toBool() would read as false.
        // Without this test, line numbers would then be switched off despite the true set above.
        if (value.isValid())
            m_values.*entry.value = value.toBool();
    }
    // Has to follow the last assignment, because the new model and its controls are filled from
    // the record as it stands now.
    loadView();
}

QString GeneralPreferencesViewController::helpArticleAddress(HelpArticle article)
{
    const auto& addresses = helpAddresses();
    const auto found = addresses.find(article);
    // An article without an entry gives an empty string. find() is used because operator[] would
    // add an entry for it.
    return found == addresses.end() ? QString() : found->second;
}

void GeneralPreferencesViewController::setHelpArticleAddress(HelpArticle article, const QString& address)
{
    // Adds the entry or replaces the earlier address, for every form in the process.
    helpAddresses()[article] = address;
}

bool GeneralPreferencesViewController::openHelpArticle(HelpArticle article)
{
    // Strict mode makes a malformed address invalid, where Qt's default mode would try to repair
    // it.
    const QUrl url(helpArticleAddress(article), QUrl::StrictMode);
    // Beyond being valid, the address needs both scheme and host: a relative path lacks the
    // scheme, and a "mailto:" address lacks the host. Neither is opened, nor is an article with no
    // registered address.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return false;
    // The result tells whether the desktop accepted the request, not whether the page loaded.
    return QDesktopServices::openUrl(url);
}

#include "moc_GeneralPreferencesViewController.cpp"
