/*
 * Shows general application preferences as a form and moves values between its controls and the
 * shared MorrowApplicationPreferences. Unlike a pane with a working copy, it leaves edits in the
 * controls until applyChanges writes them, while applyDefaults changes the preferences directly
 * and then reloads the form. Small static functions translate between combo box rows and stored
 * numbers, so the order of the combo entries and those functions must change together. The
 * information buttons look up a page's address and pass it to a replaceable opener, both shared by
 * every instance of the pane.
 */
#include "MorrowGeneralViewController.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <map>

namespace {

// A static inside a function is created on first use, so addresses can be registered regardless of
// the order in which static objects elsewhere are initialised. The map starts empty.
std::map<MorrowGeneralViewController::Information, QUrl>& informationAddresses()
{
    static std::map<MorrowGeneralViewController::Information, QUrl> addresses;
    return addresses;
}

MorrowGeneralViewController::Workspace& workspace()
{
    static MorrowGeneralViewController::Workspace open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return open;
}

// Indexed by the row of the tab style combo box. Rows 0 and 1 both read "Tabs" and hold 0; row 4,
// for example, holds 4 and row 5 holds 6.
const quint64 kTabCounts[] = {0, 0, 2, 3, 4, 6, 8};

} // namespace

MorrowGeneralViewController::MorrowGeneralViewController(QWidget* parent)
    : MorrowGeneralViewController(Options(), parent)
{
}

MorrowGeneralViewController::MorrowGeneralViewController(Options options, QWidget* parent)
    : QBViewController(parent)
    , m_options(options)
{
}

// 4 is "Tab only", 8 is "Return only", and any other value, including their sum 12, shows as row
// 0.
int MorrowGeneralViewController::insertionKeysIndex(qint32 keys)
{
    return keys == 8 ? 3 : keys == 4 ? 2 : 0;
}

// Rows 0 and 1 both give 12, so a choice of row 1 is shown as row 0 once it has been stored and
// read back. With no row selected the index is -1 and the current value is kept.
qint32 MorrowGeneralViewController::insertionKeysForIndex(int index, qint32 current)
{
    switch (index) {
    case 0:
    case 1:
        return 12;
    case 2:
        return 4;
    case 3:
        return 8;
    default:
        return current;
    }
}

// The search starts at row 2 because the two "Tabs" rows hold no width. A width that is not
// offered, such as 5, is shown as row 0.
int MorrowGeneralViewController::tabStyleIndex(quint64 count)
{
    for (int index = 2; index <= 6; ++index) {
        if (kTabCounts[index] == count)
            return index;
    }
    return 0;
}

quint64 MorrowGeneralViewController::tabStyleForIndex(int index)
{
    return index >= 2 && index <= 6 ? kTabCounts[index] : 0;
}

void MorrowGeneralViewController::loadView()
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(20, 0, 20, 20);
    // The page is captured by value because the button is clicked long after this lambda's call
    // has ended. The button has no parent until row() puts it in a layout.
    auto info = [this](Information page) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setText(QStringLiteral("ⓘ"));
        connect(button, &QToolButton::clicked, this, [this, page] { onInformation(page); });
        return button;
    };
    auto row = [](QWidget* first, QWidget* second) {
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addStretch(1);
        return holder;
    };
    m_showLineNumbers = new QCheckBox(tr("Show line numbers"));
    m_highlighting = new QCheckBox(tr("Syntax highlighting"));
    m_autocomplete = new QCheckBox(tr("Enable autocomplete"));
    m_delay = new QLineEdit;
    m_delay->setFixedWidth(70);
    m_insertionKeys = new QComboBox;
    // The order is fixed by insertionKeysIndex and insertionKeysForIndex, which work by row
    // number.
    m_insertionKeys->addItems({tr("Tab and Return"), tr("Tab or Return"), tr("Tab only"), tr("Return only")});
    m_brackets = new QCheckBox(tr("Auto-close brackets and quotes"));
    m_autoIndent = new QCheckBox(tr("Auto-indent"));
    m_lineWrap = new QCheckBox(tr("Line wrap"));
    m_tabStyle = new QComboBox;
    m_tabStyle->addItems({tr("Tabs"), tr("Tabs"), tr("2 spaces"), tr("3 spaces"), tr("4 spaces"), tr("6 spaces"), tr("8 spaces")});
    m_execution = new QComboBox;
    // The row number itself is stored as the execution style, so reordering these entries would
    // change the meaning of saved values.
    m_execution->addItems({tr("Disabled"), tr("Enabled as default"), tr("Enabled (not default)")});
    m_serverSorting = new QCheckBox(tr("Server-based result sorting"));
    // Without the option the control is never created and its pointer stays null, so the later
    // uses of m_autosave test it first; m_shutdown is handled the same way.
    if (m_options.autosaveButton)
        m_autosave = new QCheckBox(tr("Autosave"));
    if (m_options.shutdownPopup) {
        m_shutdown = new QComboBox;
        m_shutdown->addItems({tr("Clean shutdown"), tr("Save and restore state")});
    }
    m_sync = new QCheckBox(tr("Synchronize preferences via the cloud folder"));
    m_disableSamples = new QCheckBox(tr("Disable sample connections"));
    m_disableFeedback = new QCheckBox(tr("Disable feedback"));

    form->addRow(m_showLineNumbers);
    form->addRow(m_highlighting);
    form->addRow(m_lineWrap);
    form->addRow(m_autocomplete);
    form->addRow(tr("Autocomplete delay:"), row(m_delay, info(Information::autocompleteDelay)));
    form->addRow(tr("Insertion keys:"), m_insertionKeys);
    form->addRow(m_brackets);
    form->addRow(m_autoIndent);
    form->addRow(tr("Tab style:"), m_tabStyle);
    form->addRow(tr("Execute query in cursor range:"), row(m_execution, info(Information::currentQuery)));
    form->addRow(row(m_serverSorting, info(Information::serverBasedResultFormatting)));
    if (m_autosave)
        form->addRow(m_autosave);
    if (m_shutdown)
        form->addRow(tr("On app shutdown:"), m_shutdown);
    form->addRow(m_sync);
    form->addRow(m_disableSamples);
    form->addRow(m_disableFeedback);
    updateUIFromPreferences();
}

// Does nothing until loadView has made the controls; m_showLineNumbers stands for the whole form
// in this test. That lets applyDefaults call it at any time.
void MorrowGeneralViewController::updateUIFromPreferences()
{
    if (!m_showLineNumbers)
        return;
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    m_showLineNumbers->setChecked(preferences.showLineNumbers());
    m_highlighting->setChecked(preferences.enableSyntaxHighlighting());
    m_autocomplete->setChecked(preferences.enableAutocomplete());
    m_delay->setText(QString::asprintf("%f", preferences.autocompleteDelay()));
    m_insertionKeys->setCurrentIndex(insertionKeysIndex(preferences.autocompletePreferences().insertionKeys()));
    m_brackets->setChecked(preferences.enableAutoBracketsAndQuotes());
    m_autoIndent->setChecked(preferences.enableAutoIndent());
    if (m_autosave)
        m_autosave->setChecked(!preferences.disableAutosaveFiles());
    m_serverSorting->setChecked(preferences.serverBasedResultsSorting());
    m_disableFeedback->setChecked(preferences.disableFeedback());
    m_lineWrap->setChecked(preferences.queryEditorLineWrap());
    m_disableSamples->setChecked(preferences.disableSampleConnections());
    m_sync->setChecked(preferences.syncVia_iCloud());
    m_execution->setCurrentIndex(preferences.queryExecutionStyle());
    m_tabStyle->setCurrentIndex(tabStyleIndex(preferences.tabsAsSpaceCount()));
    const qint32 shutdown = preferences.startupRestoreStyle();
    // The popup has just rows 0 and 1; another stored value leaves its selection alone.
    if (m_shutdown && (shutdown == 0 || shutdown == 1))
        m_shutdown->setCurrentIndex(shutdown);
}

void MorrowGeneralViewController::applyChanges()
{
    if (!m_showLineNumbers)
        return;
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    MorrowAutocompletePreferences& autocomplete = preferences.autocompletePreferences();
    autocomplete.setInsertionKeys(insertionKeysForIndex(m_insertionKeys->currentIndex(), autocomplete.insertionKeys()));
    // Shows the row that matches what was stored, so picking row 1 moves the box to row 0.
    m_insertionKeys->setCurrentIndex(insertionKeysIndex(autocomplete.insertionKeys()));
    preferences.setShowLineNumbers(m_showLineNumbers->isChecked());
    preferences.setEnableSyntaxHighlighting(m_highlighting->isChecked());
    preferences.setEnableAutocomplete(m_autocomplete->isChecked());
    preferences.setEnableAutoBracketsAndQuotes(m_brackets->isChecked());
    preferences.setQueryExecutionStyle(m_execution->currentIndex());
    preferences.setEnableAutoIndent(m_autoIndent->isChecked());
    preferences.setTabsAsSpaceCount(tabStyleForIndex(m_tabStyle->currentIndex()));
    preferences.setDisableFeedback(m_disableFeedback->isChecked());
    preferences.setDisableSampleConnections(m_disableSamples->isChecked());
    preferences.setQueryEditorLineWrap(m_lineWrap->isChecked());
    if (m_autosave)
        preferences.setDisableAutosaveFiles(!m_autosave->isChecked());
    if (m_shutdown)
        preferences.setStartupRestoreStyle(m_shutdown->currentIndex());
    bool ok = false;
    const double delay = m_delay->text().trimmed().toDouble(&ok);
    preferences.setAutocompleteDelay(!ok || delay < 0 ? 1.25 : delay);
    preferences.setServerBasedResultsSorting(m_serverSorting->isChecked());
    preferences.setSyncVia_iCloud(m_sync->isChecked());
    // Writes the stored delay back so that the field shows what took effect: after input of "abc"
    // it reads "1.250000".
    m_delay->setText(QString::asprintf("%f", preferences.autocompleteDelay()));
}

// Sets the preferences named here and leaves others, such as the tab style, at their stored
// values. The reload at the end also discards unapplied edits in the form.
void MorrowGeneralViewController::applyDefaults()
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    preferences.autocompletePreferences().setInsertionKeys(12);
    preferences.setShowLineNumbers(true);
    preferences.setEnableSyntaxHighlighting(true);
    preferences.setEnableAutocomplete(true);
    preferences.setAutocompleteDelay(1.25);
    preferences.setDisableAutosaveFiles(false);
    preferences.setStartupRestoreStyle(0);
    preferences.setSyncVia_iCloud(false);
    updateUIFromPreferences();
}

void MorrowGeneralViewController::setInformationAddress(Information page, const QUrl& address)
{
    informationAddresses()[page] = address;
}

void MorrowGeneralViewController::setWorkspace(Workspace open)
{
    // An empty opener restores the default one, so onInformation can call the stored opener
    // without testing it.
    workspace() = open ? std::move(open) : Workspace([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

// A page with no registered address, or with an invalid one, makes the click do nothing. find is
// used because operator[] would add an empty entry to the shared map.
void MorrowGeneralViewController::onInformation(Information page)
{
    const auto found = informationAddresses().find(page);
    if (found != informationAddresses().end() && found->second.isValid())
        workspace()(found->second);
}

#include "moc_MorrowGeneralViewController.cpp"
