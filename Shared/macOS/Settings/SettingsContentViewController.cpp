/*
 * Hosts the settings panes and moves values between them and the shared application preferences.
 * Panes are created once, filled from the stored preferences, then kept; switching sections only
 * moves a pane into either the scroll view or the direct view. Apply validates every pane before
 * it writes any value, and resetting to defaults goes through the same route. Password and update
 * requests from the panes are passed to services set from outside, which are shared by all
 * instances and may be absent.
 */
#include "SettingsContentViewController.h"

#include "Settings/MorrowPreferenceObjects.h"

#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/PreferencePanes/GeneralPreferencesViewController.h>
#include <MorrowHelpers/PreferencePanes/KeyboardPreferencesViewController.h>
#include <MorrowHelpers/PreferencePanes/QueryFormatterPreferencesViewController.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Preferences/MorrowEditingViewController.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Returns a reference to the static pointer, so the setter can assign through it. The store is not
// owned here: whoever sets it must keep it alive, or set null first.
SettingsMasterPasswordStore*& masterPasswordStore()
{
    static SettingsMasterPasswordStore* store = nullptr;
    return store;
}

// Held in the same way as the password store; null means update checks are not provided.
SettingsUpdateChecker*& updateChecker()
{
    static SettingsUpdateChecker* checker = nullptr;
    return checker;
}

// What runs once connections have been cleared and the notice is answered.
std::function<void()>& terminator()
{
    // Queued, so the alert callback that asks for it returns before the application starts to
    // quit.
    static std::function<void()> terminate = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    return terminate;
}

// Tab widths the General pane offers; any other count shows as tabs.
qint64 tabStyleFromCount(quint64 count)
{
    // 4 stays 4, while 5 or 0 becomes 0. The same number is written back as the space count on
    // apply.
    switch (count) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
        return qint64(count);
    default:
        return 0;
    }
}

// Used both when loading and when applying, so only 4, 8 or 12 goes through; a stored 0, for
// instance, becomes 12.
qint64 insertionKeysFromStored(qint32 keys)
{
    return keys == 4 || keys == 8 ? keys : 12;
}

} // namespace

// Creates the two alternative hosts but no panes. Those wait until the content is shown, resized
// or asked for a section.
SettingsContentViewController::SettingsContentViewController(QWidget* parent)
    : QWidget(parent)
{
    resize(400, 500);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_directContentView = new QWidget(this);
    m_directContentView->hide();
    auto* directLayout = new QVBoxLayout(m_directContentView);
    // The top margin equals the scroll view's offset in resizeEvent, so a pane starts at the same
    // height in either host.
    directLayout->setContentsMargins(0, 40, 0, 0);
}

SettingsContentViewController::~SettingsContentViewController() = default;

void SettingsContentViewController::setMasterPasswordStore(SettingsMasterPasswordStore* store)
{
    masterPasswordStore() = store;
}

void SettingsContentViewController::setUpdateChecker(SettingsUpdateChecker* checker)
{
    updateChecker() = checker;
}

void SettingsContentViewController::setTerminator(std::function<void()> terminate)
{
    // An empty function brings the default quit back, so the terminator can be called without a
    // check.
    terminator() = terminate ? std::move(terminate) : [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
}

// Places both hosts by hand, since this widget has no layout. The scroll view's height is held at
// 0 when the widget is lower than 40: a height of 30 would otherwise give -10.
void SettingsContentViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    createPanes();
    // The scroll view sits 40 below the top; the direct view covers all.
    m_scrollView->setGeometry(0, 40, width(), std::max(0, height() - 40));
    m_directContentView->setGeometry(rect());
}

void SettingsContentViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    createPanes();
    // A pane opens at its top, however it was left when the window closed.
    scrollCurrentPaneToTop();
}

// Resets the outer scroll view and any scroll areas inside the current pane, because a pane shown
// directly may do its own scrolling.
void SettingsContentViewController::scrollCurrentPaneToTop()
{
    QList<QScrollArea*> scrollers{m_scrollView};
    if (m_currentContentView)
        scrollers += m_currentContentView->findChildren<QScrollArea*>();
    for (QScrollArea* scroller : std::as_const(scrollers))
        scroller->verticalScrollBar()->setValue(0);
}

// Can be called freely: each step returns at once if its pane exists. Panes that open sheets are
// given window() at creation, so this widget must already be inside its window when this first
// runs.
void SettingsContentViewController::createPanes()
{
    initializeGeneralPreferences();
    initializeApperancePreferences();
    initializeResultsGridPreferences();
    initializeSecurityPreferences();
    initializeKeyboardPrefrences();
    initializeFormatterPreferences();
    initializeAutoUpdatePreferences();
}

// Copies the stored preferences into the pane once. Later changes made elsewhere do not reach an
// existing pane through here, so edits not yet applied survive a change of section.
void SettingsContentViewController::initializeGeneralPreferences()
{
    if (m_general)
        return;
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    auto* pane = new GeneralPreferencesViewController(this);
    pane->hide();
    pane->setAppType(0);
    pane->setShowLineNumbers(preferences.showLineNumbers());
    pane->setEnableSyntaxHighlighting(preferences.enableSyntaxHighlighting());
    pane->setEnableAutocomplete(preferences.enableAutocomplete());
    pane->setEnableAutoClosingBracketsAndQuotes(preferences.enableAutoBracketsAndQuotes());
    pane->setEnableLineWrap(preferences.queryEditorLineWrap());
    pane->setAllowsLineWrapToggle(QBTextView::allowsLineWrapDisabled());
    pane->setAutocompleteDelay(preferences.autocompleteDelay());
    pane->setAutocompleteInsertionKeys(insertionKeysFromStored(preferences.autocompletePreferences().insertionKeys()));
    pane->setEnableAutoIndent(preferences.enableAutoIndent());
    // The preference is stored as a negative and shown as a positive; tryApply turns it round
    // again.
    pane->setEnableAutosave(!preferences.disableAutosaveFiles());
    pane->setTabStyle(tabStyleFromCount(preferences.tabsAsSpaceCount()));
    pane->setServerBasedResultSorting(preferences.serverBasedResultsSorting());
    pane->setQueryExecutionStyle(preferences.queryExecutionStyle());
    pane->setAppShutdownStyle(preferences.startupRestoreStyle());
    pane->setSyncVia_iCloud(preferences.syncVia_iCloud());
    pane->setDisableSampleConnections(preferences.disableSampleConnections());
    pane->setDisableFeedback(preferences.disableFeedback());
    pane->view();
    m_general = pane;
}

void SettingsContentViewController::initializeApperancePreferences()
{
    if (m_appearance)
        return;
    auto* pane = new MorrowAppearanceViewController(this);
    pane->hide();
    pane->setWindowForSheet(window());
    // Theme choices come back through themeHasChanged and changes of tab through
    // apperanceTabHasChanged.
    pane->setDelegate(this);
    pane->view();
    m_appearance = pane;
}

void SettingsContentViewController::initializeResultsGridPreferences()
{
    if (m_resultGrid)
        return;
    auto* pane = new MorrowEditingViewController(this);
    pane->hide();
    pane->setResultGridPreferences(MorrowApplicationPreferences::sharedInstance().resultGridPreferences());
    pane->view();
    m_resultGrid = pane;
}

void SettingsContentViewController::initializeSecurityPreferences()
{
    if (m_security)
        return;
    auto* pane = new SecurityPreferencesViewController(this);
    pane->hide();
    // The pane asks this object about the master password and for clearing connections, through
    // the methods near the end.
    pane->setSecurityDelegate(this);
    pane->setWindowForSheet(window());
    pane->view();
    m_security = pane;
}

void SettingsContentViewController::initializeKeyboardPrefrences()
{
    if (m_keyboard)
        return;
    auto* pane = new KeyboardPreferencesViewController(this);
    pane->hide();
    pane->setWindowForSheet(window());
    // The object holds a copy of the shortcuts and is shared with the pane. Keeping it here lets
    // tryApply collect the edits.
    m_shortcutObject = std::make_shared<MorrowShortcutPreferencesObject>(MorrowApplicationPreferences::sharedInstance().shortcutPreferences());
    pane->setShortcutPreferences(m_shortcutObject);
    // Unlike the shortcuts, these settings are written through as they change, so there is nothing
    // to collect later.
    pane->setCsvPreferences(std::make_shared<MorrowCSVPreferencesObject>());
    pane->view();
    m_keyboard = pane;
}

// Loaded field by field, and read back field by field in tryApply; a new option has to be added in
// both places.
void SettingsContentViewController::initializeFormatterPreferences()
{
    if (m_formatter)
        return;
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    auto* pane = new QueryFormatterPreferencesViewController(this);
    pane->hide();
    pane->setKeywordsAction(preferences.queryFormatterKeywordsAction());
    pane->setFunctionsAction(preferences.queryFormatterFunctionsAction());
    pane->setTablesAndColumnsAction(preferences.queryFormatterTablesAndColumnsAction());
    pane->setFormatCaseDuringTyping(preferences.formatCaseDuringTyping());
    pane->setFormatCaseAfterWordCompletion(preferences.formatCaseAfterWordCompletion());
    pane->view();
    m_formatter = pane;
}

void SettingsContentViewController::initializeAutoUpdatePreferences()
{
    if (m_autoUpdate)
        return;
    auto* pane = new AutoUpdatePreferencesViewController(this);
    pane->hide();
    pane->setAutomaticallyCheckForUpdates(MorrowApplicationPreferences::sharedInstance().automaticallyCheckForUpdates());
    pane->setUpdateChannel(0);
    // The pane's update questions arrive at the three methods at the end of this class.
    pane->setUpdateDelegate(this);
    pane->view();
    m_autoUpdate = pane;
}

// Gives the panes in the order of their section numbers, which also decides whose validation error
// is reported first.
QList<MorrowPreferencesViewProtocol*> SettingsContentViewController::allPreferenceControllers() const
{
    QList<MorrowPreferencesViewProtocol*> panes;
    const QList<QWidget*> ordered{m_general, m_appearance, m_resultGrid, m_keyboard, m_formatter, m_security, m_autoUpdate};
    for (QWidget* pane : ordered) {
        // The cast gives null both for a pane not yet created and for one without the protocol,
        // and either is left out.
        if (auto* protocol = dynamic_cast<MorrowPreferencesViewProtocol*>(pane))
            panes.append(protocol);
    }
    return panes;
}

// Creates the panes if needed, then maps the number to one. The cases must agree with
// SettingsSidebarItem::defaultSidebarItems. A number outside 1 to 6, such as 0 or 9, gives the
// General pane.
QWidget* SettingsContentViewController::paneForSection(qint64 section)
{
    createPanes();
    switch (section) {
    case 1:
        return m_appearance;
    case 2:
        return m_resultGrid;
    case 3:
        return m_keyboard;
    case 4:
        return m_formatter;
    case 5:
        return m_security;
    case 6:
        return m_autoUpdate;
    default:
        return m_general;
    }
}

bool SettingsContentViewController::isShowingInScrollView() const
{
    // isHidden reports the view's own state, so the answer holds even while the window itself is
    // not on screen; isVisible would then be false.
    return m_currentContentView && !m_scrollView->isHidden();
}

// Detaches the current pane, finds the new one and puts it in the host it asks for. Calling it
// with the section already shown rebuilds the view, which applyDefaults uses.
void SettingsContentViewController::updateContentForSection(qint64 section)
{
    m_currentSection = section;
    if (m_currentContentView) {
        m_currentContentView->hide();
        // The pane must leave the scroll view's document first: the document is deleted below and
        // would take its children with it. Moving the pane also removes it from the old layout.
        m_currentContentView->setParent(this);
        m_currentContentView = nullptr;
        // Gives null when the previous pane was in the direct view, as there is no document then.
        if (QWidget* document = m_scrollView->takeWidget())
            document->deleteLater();
    }
    QWidget* pane = paneForSection(section);
    if (!pane)
        return;
    auto* protocol = dynamic_cast<MorrowPreferencesViewProtocol*>(pane);
    const std::optional<bool> scrollable = protocol ? protocol->isScrollable() : std::nullopt;
    // Scrolling is the default, used also when the pane gives no answer or lacks the protocol.
    // Only an explicit false selects the direct view.
    if (!scrollable || *scrollable)
        setupViewWithScrollView(pane);
    else
        setupViewWithoutScrollView(pane);
    scrollCurrentPaneToTop();
}

void SettingsContentViewController::setupViewWithoutScrollView(QWidget* pane)
{
    m_scrollView->hide();
    m_directContentView->show();
    m_directContentView->setGeometry(rect());
    pane->setParent(m_directContentView);
    m_directContentView->layout()->addWidget(pane);
    // Changing a widget's parent hides it, so it has to be shown again once placed.
    pane->show();
    m_currentContentView = pane;
}

// Wraps the pane in a new document for each showing; updateContentForSection deletes that document
// at the next switch.
void SettingsContentViewController::setupViewWithScrollView(QWidget* pane)
{
    m_directContentView->hide();
    m_scrollView->show();
    // The pane keeps its top at the top of the document and its height;
    // the document is never lower than the visible area.
    auto* document = new QWidget;
    auto* layout = new QVBoxLayout(document);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    // The stretch takes the space left below a short pane, which would otherwise be spread or
    // centered.
    layout->addStretch(1);
    // The scroll view takes ownership of the document, and with it of the pane, until the pane is
    // moved out again.
    m_scrollView->setWidget(document);
    pane->show();
    m_currentContentView = pane;
}

// Returns true once everything is stored, and false after the first validation error, which it
// shows in an alert. Panes that were never opened take part too, as all of them are created first.
bool SettingsContentViewController::tryApply()
{
    createPanes();
    const QList<MorrowPreferencesViewProtocol*> panes = allPreferenceControllers();
    for (MorrowPreferencesViewProtocol* pane : panes) {
        if (const std::optional<QBError> error = pane->validationError()) {
            QBAlert alert;
            alert.messageText = error->localizedDescription();
            alert.buttons = {QStringLiteral("OK")};
            QBDialogProvider::shared().beginAlert(window(), alert, [](int) {});
            return false;
        }
    }
    // A second loop, so that an error in the last pane is found before the first one has applied
    // anything.
    for (MorrowPreferencesViewProtocol* pane : panes)
        pane->applyChanges();

    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    if (m_formatter) {
        m_formatter->applyChanges();
        // These values live in the pane until now; this class loaded them and so writes them back.
        preferences.setQueryFormatterKeywordsAction(m_formatter->keywordsAction());
        preferences.setQueryFormatterFunctionsAction(m_formatter->functionsAction());
        preferences.setQueryFormatterTablesAndColumnsAction(m_formatter->tablesAndColumnsAction());
        preferences.setFormatCaseDuringTyping(m_formatter->formatCaseDuringTyping());
        preferences.setFormatCaseAfterWordCompletion(m_formatter->formatCaseAfterWordCompletion());
    }
    if (m_autoUpdate) {
        m_autoUpdate->applyChanges();
        preferences.setAutomaticallyCheckForUpdates(m_autoUpdate->automaticallyCheckForUpdates());
    }
    if (m_general) {
        m_general->applyChanges();
        preferences.setShowLineNumbers(m_general->showLineNumbers());
        preferences.setEnableSyntaxHighlighting(m_general->enableSyntaxHighlighting());
        preferences.setEnableAutocomplete(m_general->enableAutocomplete());
        preferences.setEnableAutoBracketsAndQuotes(m_general->enableAutoClosingBracketsAndQuotes());
        preferences.setQueryEditorLineWrap(m_general->enableLineWrap());
        // A negative delay is replaced by 1.25, while 0 is kept as it is.
        preferences.setAutocompleteDelay(m_general->autocompleteDelay() < 0 ? 1.25 : m_general->autocompleteDelay());
        preferences.autocompletePreferences().setInsertionKeys(qint32(insertionKeysFromStored(qint32(m_general->autocompleteInsertionKeys()))));
        preferences.setEnableAutoIndent(m_general->enableAutoIndent());
        preferences.setDisableAutosaveFiles(!m_general->enableAutosave());
        // The count is unsigned, so a negative style is raised to 0 before the cast; -1 would
        // otherwise become a huge number.
        preferences.setTabsAsSpaceCount(quint64(std::max<qint64>(0, m_general->tabStyle())));
        preferences.setServerBasedResultsSorting(m_general->serverBasedResultSorting());
        preferences.setQueryExecutionStyle(qint32(m_general->queryExecutionStyle()));
        preferences.setStartupRestoreStyle(qint32(m_general->appShutdownStyle()));
        preferences.setSyncVia_iCloud(m_general->syncVia_iCloud());
        preferences.setDisableSampleConnections(m_general->disableSampleConnections());
        preferences.setDisableFeedback(m_general->disableFeedback());
    }
    // Replaces the whole set of shortcuts with the copy the Keyboard pane has been editing.
    if (m_keyboard && m_shortcutObject)
        preferences.setShortcutPreferences(m_shortcutObject->preferences());
    // Comes after all the setters, so the update covers the complete set of values rather than
    // part of it.
    preferences.updateAndNotify();
    return true;
}

// Puts the defaults into every pane and then stores them by the normal apply route. If validation
// stops that, the panes hold the defaults but the values are not written.
void SettingsContentViewController::applyDefaults()
{
    createPanes();
    for (MorrowPreferencesViewProtocol* pane : allPreferenceControllers())
        pane->applyDefaults();
    tryApply();
    // Shows the current section again, from the top, with the pane's new state.
    updateContentForSection(m_currentSection);
}

// Takes effect as soon as a theme is picked, without waiting for Apply, so Cancel does not undo
// it. Both names are set before the notification so that listeners find the light and dark theme
// in agreement.
void SettingsContentViewController::themeHasChanged(const QString& lightThemeName, const QString& darkThemeName)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    preferences.setThemeName(lightThemeName);
    preferences.setDarkThemeName(darkThemeName);
    CoderTheme::notifyThemeChanged();
}

void SettingsContentViewController::apperanceTabHasChanged()
{
    // Section 1 is Appearance. When another pane is on show its layout is unaffected, and there is
    // nothing to do.
    if (m_currentSection == 1 && m_currentContentView) {
        // Tabs can differ in size: the parent layout is told to ask for the size again, and the
        // pane's own layout is run at once instead of at the next event.
        m_currentContentView->updateGeometry();
        if (QLayout* layout = m_currentContentView->layout())
            layout->activate();
    }
}

// Without a store there is no master password to report.
bool SettingsContentViewController::hasMasterPassword()
{
    SettingsMasterPasswordStore* store = masterPasswordStore();
    return store && store->hasMasterPassword();
}

// Depends only on a store having been set, not on whether a password exists.
bool SettingsContentViewController::canSetMasterPassword()
{
    return masterPasswordStore() != nullptr;
}

void SettingsContentViewController::setMasterPassword()
{
    SettingsMasterPasswordStore* store = masterPasswordStore();
    if (!store)
        return;
    // The sheet can outlast this widget, so its callback checks that the widget and the pane still
    // exist. A cancelled sheet reports no change and leaves the pane alone.
    QPointer<SettingsContentViewController> self(this);
    store->beginSetMasterPassword(window(), [self](bool changed) {
        if (changed && self && self->m_security)
            self->m_security->refreshMasterPasswordState();
    });
}

void SettingsContentViewController::clearMasterPassword()
{
    if (SettingsMasterPasswordStore* store = masterPasswordStore())
        store->clearMasterPassword();
    // Refreshed whether or not the removal worked, since the pane asks the store again and does
    // not assume success.
    if (m_security)
        m_security->refreshMasterPasswordState();
}

// Works in two steps: a warning that can be cancelled, then a notice whose single button ends the
// application. Connections are removed between the two, so by the time of the notice there is no
// way back.
void SettingsContentViewController::clearAllConnections()
{
    QBAlert alert;
    alert.style = QBAlert::Style::Warning;
    alert.messageText = QStringLiteral("Clear connections?");
    alert.informativeText = QStringLiteral(
        "This will clear all of your connections. They cannot be recovered, and the app will need to be restarted afterwards. Do you "
        "wish to continue?");
    alert.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    alert.cancelButton = 1;
    QPointer<SettingsContentViewController> self(this);
    QBDialogProvider::shared().beginAlert(window(), alert, [self](int response) {
        // Any answer but the first button, "OK", leaves the connections untouched.
        if (response != QBAlertFirstButtonReturn)
            return;
        // From here on the work needs no widget. It goes ahead even if the settings content is
        // gone, and self is used only to find a parent for the notice.
        MorrowConnectionPersistance::sharedInstance().removeAllConnections();
        MorrowConnectionPersistance::sharedInstance().removeAllConnectionGroups();
        QBLog(QStringLiteral("All connections and connection groups were cleared"));
        QBAlert restart;
        restart.messageText = QStringLiteral("Connections have been cleared");
        restart.informativeText = QStringLiteral("The application must will now restart to take effect.");
        restart.buttons = {QStringLiteral("Restart")};
        // Looks the terminator up when the notice is answered, so the one set at that moment is
        // run, whatever the response.
        QBDialogProvider::shared().beginAlert(self ? self->window() : nullptr, restart, [](int) { terminator()(); });
    });
}

// Hands the completion to the checker if there is one. Without one it gets no version and false on
// the global queue, so a caller must not touch widgets directly from it.
void SettingsContentViewController::checkForUpdateWithCompletion(std::function<void(std::optional<QString>, bool)> completion)
{
    if (SettingsUpdateChecker* checker = updateChecker()) {
        checker->checkForUpdate(std::move(completion));
        return;
    }
    // No checker in this build: the answer still comes once, from the background.
    QBDispatch::globalQueue()->async([completion = std::move(completion)] { completion(std::nullopt, false); });
}

bool SettingsContentViewController::isUpdateAvailable()
{
    SettingsUpdateChecker* checker = updateChecker();
    // No checker counts as no update.
    return checker && checker->isUpdateAvailable();
}

void SettingsContentViewController::launchDownload()
{
    // Without a checker the request is dropped silently.
    if (SettingsUpdateChecker* checker = updateChecker())
        checker->launchDownload();
}

#include "moc_SettingsContentViewController.cpp"
