/*
 * Builds one set of menu actions shared by the menu bars and keeps their shortcuts, titles and
 * enabled state in step with the settings and the window in front. A routed item carries its
 * handler's name in a property; when triggered, validateMenuItem asks the responder chain and
 * sendAction delivers the name. While a menu is open its items show what the route allows, and
 * once none is open the routed items are enabled again so that their keys arrive. buildMenuItems
 * must run before populateMenuBar and updateMenuItemShortcuts, which use its actions. The
 * tab-switch keys go separately, through the hot key monitor.
 */
#include "AppDelegate.h"

#include "Documents/MorrowDocumentController.h"
#include "Menus/MorrowHotKeyMonitor.h"
#include "MorrowBuildInfo.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBKeyboardShortcut.h>
#include <MorrowHelpers/PreferencePanes/ShortcutRecorder.h>
#include <MorrowSQLiteMacOS/DocumentWindow/SQLiteDocumentWindowController.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tabs/TabDocument.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// Holds the handler's name. Two absences differ: without the property an item is not routed at
// all, while an empty name marks a routed item that has no handler for the window in front.
const char* const kActionProperty = "morrowAction";
// This and the mask are written by setMenuItem beside the action's own shortcut, because a key
// sequence cannot hold modifiers without a key.
const char* const kKeyEquivalentProperty = "keyEquivalent";
const char* const kModifierMaskProperty = "keyEquivalentModifierMask";

// The digit keys 1 to 9; each with Ctrl (the platform's Command) selects a tab.
const Qt::Key kTabSwitchKeys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                                  Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};

QByteArray actionOf(const QAction* item)
{
    // A null item, an item without the property and a cleared name all give an empty result, so
    // callers need one test.
    return item ? item->property(kActionProperty).toByteArray() : QByteArray();
}

// Whether the editing key does anything in the widget. A grid, tree or list
// undoes, cuts and pastes nothing (a grid's way back is Discard) and selects
// all unless it holds one row at a time; a read-only text changes nothing.
bool editKeyActsIn(QKeySequence::StandardKey key, const QWidget* focus)
{
    // The keys that alter content. Copy and Select All are the two of the Edit menu's six that do
    // not.
    const bool changes = key == QKeySequence::Undo || key == QKeySequence::Redo || key == QKeySequence::Cut
                         || key == QKeySequence::Paste;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(focus)) {
        if (key == QKeySequence::SelectAll)
            return view->selectionMode() != QAbstractItemView::SingleSelection;
        // Of the Edit menu's keys this leaves Copy on, and Undo, Redo, Cut and Paste off.
        return !changes;
    }
    // The three text classes share no base that has isReadOnly, so each is tried in turn. Paste in
    // a read-only text gives false; Copy there is true by the first term alone.
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(focus))
        return !changes || !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focus))
        return !changes || !text->isReadOnly();
    if (const auto* field = qobject_cast<const QLineEdit*>(focus))
        return !changes || !field->isReadOnly();
    // Any other widget, and no focus at all, counts as yes, since nothing here can tell. The
    // triggered item still checks that a widget has the focus.
    return true;
}

} // namespace

// The handler of a routed item, as a member pointer and its name, spelt once.
#define MORROW_ROUTED(Responder, handler) &Responder::handler, #handler

// Makes the action and checks its handler against the class's meta-object. Qt normalizes a const
// QVariant& parameter to QVariant, so onAbout is looked up as "onAbout(QVariant)". The check runs
// while the menus are built, not when the item is first used.
QAction* AppDelegate::addRoutedItem(const QString& title, const QMetaObject& responder, const char* handler)
{
    const QByteArray action(handler);
    // The route calls an invokable of this name taking the sender.
    if (responder.indexOfMethod(QByteArray(action + "(QVariant)").constData()) < 0)
        QBStopWithMessage(QStringLiteral("%1::%2 is no invokable the menu's route can call.")
                              .arg(QString::fromLatin1(responder.className()), QString::fromLatin1(action)));
    // The delegate owns the item. Being its direct child is also what lets releaseRoutedItems and
    // the shortcut recorder's list find it.
    auto* item = new QAction(title, this);
    // Kept as a property rather than captured below, because updateDocumentBasedMenuItem clears
    // and restores the names of the results items.
    item->setProperty(kActionProperty, action);
    connect(item, &QAction::triggered, this, [this, item] {
        // A shortcut reaches here whatever the menu showed when it was last
        // open: the route decides now, as it does when the menu opens, for
        // the window and the tab in front now.
        if (QWidget* window = QApplication::activeWindow())
            updateDocumentBasedMenuItem(window->window());
        // The update above may have disabled the sidebar and results items. With no menu open they
        // must be enabled again, or their next key press would not arrive here.
        releaseRoutedItems();
        // Read after the update: with no query tab in front of a main window, "onHideShowResults"
        // has just become empty and the press ends in the beep.
        const QByteArray name = actionOf(item);
        if (!name.isEmpty() && validateMenuItem(item)) {
            // The sender is an empty value, so the handler learns nothing from it about the item
            // that was used.
            QBResponderChain::sendAction(name, QVariant());
            return;
        }
        // The key of an item that is disabled here: a beep says so, where
        // nothing at all would read as a key that does not work.
        ++m_refusedShortcuts;
        QApplication::beep();
    });
    return item;
}

void AppDelegate::releaseRoutedItems()
{
    // An open menu must go on showing its disabled items, so enabling waits until the last one
    // closes.
    if (m_openMenus > 0)
        return;
    // The web pages' items are direct children too, but lack the property and are left alone.
    for (QAction* item : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Validity is tested, not emptiness: a results item with a cleared name is still routed,
        // and its key must arrive in order to beep.
        if (item->property(kActionProperty).isValid())
            item->setEnabled(true);
    }
}

// Makes the shared actions with their first titles and fixed chords. Their order and grouping on
// screen come from populateMenuBar, and the chords the user can change come from
// updateMenuItemShortcuts, which replaces whatever is set here for those items.
void AppDelegate::buildMenuItems()
{
    MenuItems& items = m_items;
    items.newWindowMenuItem = addRoutedAction(tr("New Window"), MORROW_ROUTED(AppDelegate, newDocument));
    // A standard key takes the platform's own binding, while the chords spelt out below are the
    // same everywhere, with Ctrl standing for Command on macOS.
    items.newWindowMenuItem->setShortcut(QKeySequence::New);
    items.newQueryMenuItem = addRoutedAction(tr("New Query"), MORROW_ROUTED(Document, onNewQuery));
    items.newQueryMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    items.openMenuItem = addRoutedAction(tr("Open…"), MORROW_ROUTED(MorrowDocumentController, openDocument));
    items.openMenuItem->setShortcut(QKeySequence::Open);
    items.closeTabMenuItem = addRoutedAction(tr("Close Tab"), MORROW_ROUTED(Document, onCloseTab));
    items.closeTabMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    items.closeWindowMenuItem = addRoutedAction(tr("Close Window"), MORROW_ROUTED(Document, onCloseWindow));
    items.closeWindowMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    // The script tab's Save and Save As, which the platform's File menu holds.
    items.saveMenuItem = addRoutedAction(tr("Save"), MORROW_ROUTED(Document, customSaveDocument));
    items.saveMenuItem->setShortcut(QKeySequence::Save);
    items.saveAsMenuItem = addRoutedAction(tr("Save As…"), MORROW_ROUTED(Document, customSaveDocumentAs));
    items.saveAsMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    items.reopenWithEncodingMenuItem = addRoutedAction(tr("Reopen with Encoding…"), MORROW_ROUTED(Document, reopenWithEncoding));
    items.quitMenuItem = addRoutedAction(tr("Quit Morrow Bench"), MORROW_ROUTED(AppDelegate, onTerminate));
    items.quitMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // On macOS the role moves the item into the application menu, as it does for Settings and
    // About; elsewhere it stays where populateMenuBar puts it.
    items.quitMenuItem->setMenuRole(QAction::QuitRole);
    items.preferencesMenuItem = addRoutedAction(tr("Settings…"), MORROW_ROUTED(AppDelegate, onPreferences));
    items.preferencesMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    items.preferencesMenuItem->setMenuRole(QAction::PreferencesRole);

    // This item and the five after it get no chord here: updateMenuItemShortcuts gives them the
    // ones in the settings.
    items.connectMenuItem = addRoutedAction(tr("Connect…"), MORROW_ROUTED(Document, onConnect));
    items.executeQueryMenuItem = addRoutedAction(tr("Run query"), MORROW_ROUTED(Document, onExecuteQueryMenuItem));
    items.commentUncommentQueryMenuItem = addRoutedAction(tr("Comment/Uncomment"), MORROW_ROUTED(Document, onCommentUncommentMenuItem));
    items.formatQueryMenuItem = addRoutedAction(tr("Format Query"), MORROW_ROUTED(Document, onFormatQueryMainMenuItem));
    items.makeUppercaseMenuItem = addRoutedAction(tr("Uppercase selected text"), MORROW_ROUTED(Document, onUppercaseText));
    items.makeLowercaseMenuItem = addRoutedAction(tr("Lowercase selected text"), MORROW_ROUTED(Document, onLowercaseText));

    // A starting title. updateDocumentBasedMenuItem swaps Hide and Show for this item and the next
    // as the window in front changes.
    items.hideShowSidebarMenuItem = addRoutedAction(tr("Hide Database Tree"), MORROW_ROUTED(Document, onHideShowSidebar));
    items.hideShowResultsMenuItem = addRoutedAction(tr("Hide Results"), MORROW_ROUTED(Document, onHideShowResults));
    // F6 moves between the panes of a window, as in this desktop's other programs.
    items.switchQueryAndResultsMenuItem =
        addRoutedAction(tr("Switch Between Query and Results"), MORROW_ROUTED(Document, onSwitchQueryAndResults));
    items.switchQueryAndResultsMenuItem->setShortcut(QKeySequence(Qt::Key_F6));
    items.toggleResultsMessagesMenuItem = addRoutedAction(tr("Toggle Results/Messages"), MORROW_ROUTED(Document, onToggleResultsMessagesMainMenuItem));
    items.previousTabMenuItem = addRoutedAction(tr("Select previous tab"), MORROW_ROUTED(Document, onSelectPreviousTab));
    items.nextTabMenuItem = addRoutedAction(tr("Select next tab"), MORROW_ROUTED(Document, onSelectNextTab));
    items.focusDatabaseTreeMenuItem = addRoutedAction(tr("Focus Database Tree"), MORROW_ROUTED(Document, onFocusDatabaseTreeMenu));
    items.focusDatabaseTreeSearchMenuItem = addRoutedAction(tr("Focus Database Tree Search"), MORROW_ROUTED(Document, onFocusDatabaseTreeSearchMenu));

    items.findColumnMenuItem = addRoutedAction(tr("Find Column"), MORROW_ROUTED(QBResultSetViewController, onFindColumnContextMenu));
    items.doCopyResultsAsCSVWithHeadersMenuItem = addRoutedAction(tr("Copy as CSV with Headers"), MORROW_ROUTED(Document, onCopySelectedResultsWithHeadersAsCSVMainMenuItem));
    items.exportResultsAsCSVMenuItem = addRoutedAction(tr("Export as CSV…"), MORROW_ROUTED(Document, onExportResultSetAsCSVMainMenuItem));
    items.exportResultsAsJSONMenuItem = addRoutedAction(tr("Export as JSON…"), MORROW_ROUTED(Document, onExportResultSetAsJSONMainMenuItem));
    items.exportResultsAsXMLMenuItem = addRoutedAction(tr("Export as XML…"), MORROW_ROUTED(Document, onExportResultSetAsXMLMainMenuItem));

    // QBTextView serves the compile-time and start checks. At run time the route gets the bare
    // name, so the class spelt here does not limit who may answer.
    items.findMenuItem = addRoutedAction(tr("Find…"), MORROW_ROUTED(QBTextView, performFindPanelAction));
    items.findMenuItem->setShortcut(QKeySequence::Find);
    items.findNextMenuItem = addRoutedAction(tr("Find Next"), MORROW_ROUTED(QBTextView, performFindNextAction));
    // The first of the list is the one the menu displays; the second works just the same.
    items.findNextMenuItem->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_G)});
    items.findPreviousMenuItem = addRoutedAction(tr("Find Previous"), MORROW_ROUTED(QBTextView, performFindPreviousAction));
    items.findPreviousMenuItem->setShortcuts(
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)});
    items.replaceMenuItem = addRoutedAction(tr("Replace…"), MORROW_ROUTED(QBTextView, performReplacePanelAction));
    items.replaceMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    items.goToLineMenuItem = addRoutedAction(tr("Go to Line…"), MORROW_ROUTED(QBTextView, onGoToLine));
    items.goToLineMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    items.shiftLeftMenuItem = addRoutedAction(tr("Shift Left"), MORROW_ROUTED(QBTextView, onShiftLeft));
    items.shiftLeftMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    items.shiftRightMenuItem = addRoutedAction(tr("Shift Right"), MORROW_ROUTED(QBTextView, onShiftRight));
    items.shiftRightMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    // The editor's own chords, shown here so they can be found.
    items.addCaretAboveMenuItem = addRoutedAction(tr("Add Caret Above"), MORROW_ROUTED(QBTextView, onAddCaretAbove));
    // The chords of the two caret and two bracket items last until updateMenuItemShortcuts runs,
    // which puts the settings' chords in their place, or none when the settings hold no key.
    items.addCaretAboveMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    items.addCaretBelowMenuItem = addRoutedAction(tr("Add Caret Below"), MORROW_ROUTED(QBTextView, onAddCaretBelow));
    items.addCaretBelowMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    items.jumpToMatchingBracketMenuItem = addRoutedAction(tr("Jump to Matching Bracket"), MORROW_ROUTED(QBTextView, onJumpToMatchingBracket));
    items.jumpToMatchingBracketMenuItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_BracketRight));
    items.selectToMatchingBracketMenuItem = addRoutedAction(tr("Select to Matching Bracket"), MORROW_ROUTED(QBTextView, onSelectToMatchingBracket));
    items.selectToMatchingBracketMenuItem->setShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_BracketRight));
    items.printMenuItem = addRoutedAction(tr("Print…"), MORROW_ROUTED(QBTextView, onPrint));
    items.printMenuItem->setShortcut(QKeySequence::Print);

    items.checkForUpdateMenuItem = addRoutedAction(tr("Check for Update…"), MORROW_ROUTED(AppDelegate, onCheckForUpdate));
    items.aboutMenuItem = addRoutedAction(tr("About Morrow Bench"), MORROW_ROUTED(AppDelegate, onAbout));
    items.aboutMenuItem->setMenuRole(QAction::AboutRole);

    // Of the two secondary run items, this one is hidden unless the execution style is 1; the
    // other stays visible. updateMenuItemShortcuts sets both.
    items.executeAllQueriesMenuItem = addRoutedAction(tr("Run all queries"), MORROW_ROUTED(QBQueryTabViewController, onExecuteAllQueries));
    items.executeCurrentQueryMenuItem = addRoutedAction(tr("Run current query"), MORROW_ROUTED(QBQueryTabViewController, onExecuteCurrentQuery));
    items.showHistoryMenuItem = addRoutedAction(tr("Show History"), MORROW_ROUTED(Document, onShowHistoryMenuItem));
    items.filterResultsMenuItem = addRoutedAction(tr("Filter Results"), MORROW_ROUTED(Document, onFilterResultsMainMenuItem));
    // Shown as the grid's menu shows it; the grid's own key answers it, so the
    // editor keeps the chord where it has a use of its own.
    items.filterResultsMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // Such a shortcut fires only while a widget holding the action has the focus. This action sits
    // in menus alone, so the chord is displayed without being taken.
    items.filterResultsMenuItem->setShortcutContext(Qt::WidgetShortcut);
    // The titles are the ones the SQLite document window checks.
    items.schemaTabMenuItem = addRoutedAction(QStringLiteral("Schema"), MORROW_ROUTED(SQLiteDocumentWindowController, onSchema));
    items.dataTabMenuItem = addRoutedAction(QStringLiteral("Data"), MORROW_ROUTED(SQLiteDocumentWindowController, onData));
    items.queryTabMenuItem = addRoutedAction(QStringLiteral("Query"), MORROW_ROUTED(SQLiteDocumentWindowController, onQuery));
    items.structureTabMenuItem = addRoutedAction(QStringLiteral("Structure"), MORROW_ROUTED(SQLiteDocumentWindowController, onStructure));
    // Triggering a checkable action flips its mark by itself; the next opening of the menu sets
    // the mark from the window's real state.
    for (QAction* tab : {items.schemaTabMenuItem, items.dataTabMenuItem, items.queryTabMenuItem, items.structureTabMenuItem})
        tab->setCheckable(true);
    items.reloadDatabaseMenuItem = addRoutedAction(tr("Reload Database"), MORROW_ROUTED(Document, onReloadDatabase));
    items.compareDatabaseMenuItem = addRoutedAction(tr("Compare with Database…"), MORROW_ROUTED(SQLiteDocumentWindowController, onCompareDatabase));
    items.loadExtensionMenuItem = addRoutedAction(tr("Load Extension…"), MORROW_ROUTED(SQLiteDocumentWindowController, onLoadExtension));
    for (const QBCSVImportHelper::Format format : QBCSVImportHelper::formats(QBCSVImportHelper::Menu::SQLiteDatabaseMenu)) {
        // Brings the member pointer and its name together, as the macro does, so these items pass
        // the same checks as the rest.
        const SQLiteDocumentWindowController::ImportCommand command = SQLiteDocumentWindowController::importCommand(format);
        items.importMenuItems.append(
            addRoutedAction(tr("Import %1…").arg(QBCSVImportHelper::formatName(format)), command.handler, command.name));
    }
    items.exportDatabaseMenuItems = {
        addRoutedAction(tr("Export as MySQL…"), MORROW_ROUTED(SQLiteDocumentWindowController, onExportMySQL)),
        addRoutedAction(tr("Export Tables as CSV…"), MORROW_ROUTED(SQLiteDocumentWindowController, onExportTablesAsCSV)),
        addRoutedAction(tr("Export Tables as XML…"), MORROW_ROUTED(SQLiteDocumentWindowController, onExportTablesAsXML)),
        addRoutedAction(tr("Export Tables as JSON…"), MORROW_ROUTED(SQLiteDocumentWindowController, onExportTablesAsJSON)),
    };

    items.logsMenuItem = addRoutedAction(tr("Open Logs Folder"), MORROW_ROUTED(AppDelegate, onLogs));
    items.historyFolderMenuItem = addRoutedAction(tr("Open History Folder"), MORROW_ROUTED(AppDelegate, onOpenHistoryFolderMainMenuItem));
    items.favoritesFolderMenuItem = addRoutedAction(tr("Open Favorites Folder"), MORROW_ROUTED(AppDelegate, onOpenFavoritesFolderMenuItem));
    // The titles are translated here, while the addresses are build facts that may be empty.
    const struct {
        QString title;
        const char* address;
    } pages[] = {
        {tr("Support"), MorrowBuildInfo::supportURL},
        {tr("Forum"), MorrowBuildInfo::forumURL},
        {tr("Documentation"), MorrowBuildInfo::wikiURL},
        {tr("Release Notes"), MorrowBuildInfo::releaseNotesURL},
        {tr("Social Media Page"), MorrowBuildInfo::socialURL},
        {tr("Developer Profile"), MorrowBuildInfo::profileURL},
        {tr("Questions and Answers"), MorrowBuildInfo::questionsURL},
    };
    for (const auto& page : pages) {
        // A page this build has no address for gets no item, rather than one that opens nothing.
        if (QLatin1String(page.address).isEmpty())
            continue;
        // Not routed: it carries no handler name, so the route is never asked and the item stays
        // enabled whatever window is in front.
        auto* item = new QAction(page.title, this);
        // Captured by value below, since the loop's variables are gone by the time the item is
        // used.
        const QUrl url(QString::fromLatin1(page.address));
        connect(item, &QAction::triggered, this, [this, url] { openInWorkspace(url); });
        items.webMenuItems.append(item);
    }
    // Routed, unlike the pages, because onEmail puts the address and subject together itself.
    if (!QLatin1String(MorrowBuildInfo::supportEmail).isEmpty())
        items.webMenuItems.append(addRoutedAction(tr("Email Support…"), MORROW_ROUTED(AppDelegate, onEmail)));

    // A shortcut recorded in the settings may not be one a menu item bears.
    QPointer<AppDelegate> self(this);
    // The provider is set on the class and can outlive this delegate; the guarded pointer then
    // yields an empty list. The list is gathered at each call, so it reflects the shortcuts of
    // that moment.
    ShortcutRecorderView::setMenuProvider([self] { return self ? self->findChildren<QAction*>() : QList<QAction*>(); });
}

// Puts the items at the top of the menu, above whatever it already holds. Each menu bar gets its
// own set, owned by its menu, unlike the routed items that the bars share.
void AppDelegate::addStandardEditItems(QMenu* menu)
{
    // The platform's editing items. Each is its key pressed in the focused
    // widget, which does what that key does there (an editor, a field, the
    // grid's own copy and paste); the keys stay the widgets' own, so the menu
    // only shows them rather than taking them.
    const struct {
        // Null marks a separator. The text is only marked for translation here and translated when
        // the item is made.
        const char* title;
        QKeySequence::StandardKey key;
    } standard[] = {
        {QT_TR_NOOP("Undo"), QKeySequence::Undo},
        {QT_TR_NOOP("Redo"), QKeySequence::Redo},
        {nullptr, QKeySequence::UnknownKey},
        {QT_TR_NOOP("Cut"), QKeySequence::Cut},
        {QT_TR_NOOP("Copy"), QKeySequence::Copy},
        {QT_TR_NOOP("Paste"), QKeySequence::Paste},
        {QT_TR_NOOP("Select All"), QKeySequence::SelectAll},
        {nullptr, QKeySequence::UnknownKey},
    };
    // Inserting each entry before this same item keeps the table's order: Undo ends up first and
    // the closing separator sits right above Find. In an empty menu it is null, and Qt then
    // appends.
    QAction* before = menu->actions().value(0);
    for (const auto& item : standard) {
        if (!item.title) {
            menu->insertSeparator(before);
            continue;
        }
        // Carries no handler name, so the menu's own aboutToShow handler passes over it and leaves
        // its enabled state to the connection made below.
        auto* action = new QAction(tr(item.title), menu);
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WidgetShortcut);
        // The first chord of the platform's binding, for example Ctrl+C for Copy. It is captured
        // by value, as the table is gone when the item is used.
        const QKeyCombination keys = QKeySequence(item.key)[0];
        connect(action, &QAction::triggered, menu, [keys] {
            // After the menu has closed and given the focus back.
            QTimer::singleShot(0, qApp, [keys] {
                // Asked when the timer fires, not when the item is clicked, so it finds the widget
                // that had the focus before the menu took it.
                QWidget* focused = QApplication::focusWidget();
                if (!focused)
                    return;
                // Sent straight to the widget, past the shortcut lookup a real key goes through,
                // so no menu item is set off by it. Delivery is finished on return, which is why
                // an event on the stack will do.
                QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
                QCoreApplication::sendEvent(focused, &press);
                // Completes the stroke for widgets that act on the release or track held keys.
                QKeyEvent release(QEvent::KeyRelease, keys.key(), keys.keyboardModifiers());
                QCoreApplication::sendEvent(focused, &release);
            });
        });
        menu->insertAction(before, action);
        // Where the key does nothing the item is off, not a key that does nothing.
        connect(menu, &QMenu::aboutToShow, action,
                [action, key = item.key] { action->setEnabled(editKeyActsIn(key, QApplication::focusWidget())); });
        // The item is off only while the menu is open; the next opening judges it afresh for the
        // widget focused then.
        connect(menu, &QMenu::aboutToHide, action, [action] { action->setEnabled(true); });
    }
}

// Gives the menu bar menus of its own filled with the shared actions, so a new title or shortcut
// shows in all windows at once. Needs the actions from buildMenuItems: a null one would come out
// as a separator.
void AppDelegate::populateMenuBar(QMenuBar* menuBar)
{
    // Entries read null once their window's menu bar is destroyed; they are dropped before the
    // list is searched and extended.
    m_menuBars.removeAll(nullptr);
    // A second call for the same bar would add all the menus twice.
    if (!menuBar || m_menuBars.contains(menuBar))
        return;
    m_menuBars.append(menuBar);
    const MenuItems& items = m_items;
    // In the lists handed to this helper a null pointer stands for a separator.
    auto addMenu = [this, menuBar](const QString& title, const QList<QAction*>& actions) -> QMenu* {
        QMenu* menu = menuBar->addMenu(title);
        for (QAction* action : actions) {
            if (action)
                menu->addAction(action);
            else
                menu->addSeparator();
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // A count rather than a flag: when the user moves along the bar, one menu may show
            // before the other has hidden, and a flag would be cleared too early.
            ++m_openMenus;
            // Must come before the loop, which reads the handler names this call may swap.
            if (QWidget* window = QApplication::activeWindow())
                updateDocumentBasedMenuItem(window->window());
            for (QAction* action : menu->actions()) {
                const QByteArray name = actionOf(action);
                // Passes over the editing items and web pages, which have no handler name. A
                // results item whose name was just cleared is skipped too and keeps the disabled
                // state the update gave it.
                if (action->isSeparator() || name.isEmpty())
                    continue;
                action->setEnabled(validateMenuItem(action));
                // The tab items show which tab the window's target has in front.
                if (action->isCheckable())
                    action->setChecked(
                        QBResponderChain::stateForAction(name, action->text().remove(QLatin1Char('&'))).value_or(false));
            }
        });
        // Shortcuts work while the menu is closed: the route decides when one is pressed.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            // Held at zero so that a hide without its show does no lasting harm: from -1, the next
            // menu to open would count as 0 and its disabled items could be enabled while it
            // shows.
            m_openMenus = std::max(0, m_openMenus - 1);
            releaseRoutedItems();
        });
        return menu;
    };
    addMenu(tr("&File"), {items.newWindowMenuItem, items.newQueryMenuItem, items.openMenuItem, items.connectMenuItem, nullptr,
                          items.closeTabMenuItem, items.closeWindowMenuItem, nullptr, items.saveMenuItem,
                          items.saveAsMenuItem, items.reopenWithEncodingMenuItem, nullptr, items.printMenuItem, nullptr,
                          items.preferencesMenuItem, nullptr, items.quitMenuItem});
    // The table's own closing separator divides the editing items from Find, so the list here
    // needs none at its head.
    addStandardEditItems(
        addMenu(tr("&Edit"), {items.findMenuItem, items.findNextMenuItem, items.findPreviousMenuItem, items.replaceMenuItem, items.goToLineMenuItem, nullptr, items.shiftLeftMenuItem, items.shiftRightMenuItem,
                              nullptr, items.addCaretAboveMenuItem, items.addCaretBelowMenuItem,
                              items.jumpToMatchingBracketMenuItem, items.selectToMatchingBracketMenuItem}));
    addMenu(tr("&Query"), {items.executeQueryMenuItem, items.executeAllQueriesMenuItem, items.executeCurrentQueryMenuItem,
                           items.formatQueryMenuItem, items.commentUncommentQueryMenuItem, nullptr, items.makeUppercaseMenuItem,
                           items.makeLowercaseMenuItem, nullptr, items.showHistoryMenuItem});
    addMenu(tr("&Results"), {items.findColumnMenuItem, items.filterResultsMenuItem, items.doCopyResultsAsCSVWithHeadersMenuItem,
                             nullptr, items.exportResultsAsCSVMenuItem, items.exportResultsAsJSONMenuItem,
                             items.exportResultsAsXMLMenuItem});
    // Put together step by step because the number of import items depends on the formats the
    // helper offers.
    QList<QAction*> database{items.reloadDatabaseMenuItem, items.compareDatabaseMenuItem, items.loadExtensionMenuItem, nullptr};
    database.append(items.importMenuItems);
    database.append(nullptr);
    database.append(items.exportDatabaseMenuItems);
    addMenu(tr("&Database"), database);
    addMenu(tr("&View"), {items.hideShowSidebarMenuItem, items.hideShowResultsMenuItem, items.toggleResultsMessagesMenuItem,
                          items.switchQueryAndResultsMenuItem,
                          nullptr, items.schemaTabMenuItem, items.dataTabMenuItem, items.queryTabMenuItem,
                          items.structureTabMenuItem, nullptr, items.previousTabMenuItem, items.nextTabMenuItem, nullptr,
                          items.focusDatabaseTreeMenuItem, items.focusDatabaseTreeSearchMenuItem});
    QList<QAction*> help{items.logsMenuItem, items.historyFolderMenuItem, items.favoritesFolderMenuItem, nullptr,
                         items.checkForUpdateMenuItem};
    // Without pages or a support address the separator is left out as well, or two would stand
    // together above About.
    if (!items.webMenuItems.isEmpty()) {
        help.append(nullptr);
        help.append(items.webMenuItems);
    }
    help.append(nullptr);
    help.append(items.aboutMenuItem);
    addMenu(tr("&Help"), help);
}

// Writes three things that must agree: the key, the modifier mask and the action's shortcut.
// setShortcut replaces the action's whole list, so extra chords added earlier by
// updateMenuItemShortcuts go too.
void AppDelegate::setMenuItem(QAction* item, const std::optional<QBKeyboardShortcut>& shortcut)
{
    if (!item)
        return;
    // No shortcut differs from a shortcut without a key: here the mask becomes 0, below it is
    // kept.
    if (!shortcut) {
        item->setProperty(kKeyEquivalentProperty, QString());
        item->setProperty(kModifierMaskProperty, quint64(0));
        item->setShortcut(QKeySequence());
        return;
    }
    const QString keyEquivalent = shortcut->menuItemKeyEquivalent();
    item->setProperty(kKeyEquivalentProperty, keyEquivalent);
    // The mask is kept even without a key, as the stored shortcut says.
    item->setProperty(kModifierMaskProperty, shortcut->keyEquivalentMask());
    // An empty key equivalent leaves the action without a chord, even though its mask may be set.
    item->setShortcut(keyEquivalent.isEmpty() ? QKeySequence() : shortcut->keySequence());
}

// Applies the settings' shortcuts, then offers extra chords. The order matters: whether an extra
// chord is free can be judged only when the settings' keys are all in place. Repeated runs add
// nothing up, since setMenuItem first resets the list of each item that is offered chords.
void AppDelegate::updateMenuItemShortcuts()
{
    const MorrowShortcutPreferences& shortcuts = MorrowApplicationPreferences::sharedInstance().shortcutPreferences();
    const struct {
        QAction* item;
        // Rows hold references, so the table must not outlive this call.
        const QBKeyboardShortcut& shortcut;
    } table[] = {
        {m_items.connectMenuItem, shortcuts.connectShortcut()},
        {m_items.executeQueryMenuItem, shortcuts.queryMenuKeyboardShortcut()},
        {m_items.commentUncommentQueryMenuItem, shortcuts.commentUncommentKeyboardShortcut()},
        {m_items.formatQueryMenuItem, shortcuts.formatQueryKeyboardShortcut()},
        {m_items.hideShowResultsMenuItem, shortcuts.hideShowQueryResultsShortcut()},
        {m_items.toggleResultsMessagesMenuItem, shortcuts.toggleResultsMessagesShortcut()},
        {m_items.previousTabMenuItem, shortcuts.previousTabShortcut()},
        {m_items.nextTabMenuItem, shortcuts.nextTabShortcut()},
        {m_items.findColumnMenuItem, shortcuts.findColumnShortcut()},
        {m_items.makeUppercaseMenuItem, shortcuts.makeUppercaseShortcut()},
        {m_items.makeLowercaseMenuItem, shortcuts.makeLowercaseShortcut()},
        {m_items.focusDatabaseTreeMenuItem, shortcuts.focusDatabaseTreeShortcut()},
        {m_items.focusDatabaseTreeSearchMenuItem, shortcuts.focusDatabaseTreeSearchShortcut()},
        {m_items.doCopyResultsAsCSVWithHeadersMenuItem, shortcuts.resultsCopySelectedWithHeadersAsCSVShortcut()},
        {m_items.exportResultsAsCSVMenuItem, shortcuts.exportResultSetAsCSVShortcut()},
        {m_items.exportResultsAsJSONMenuItem, shortcuts.exportResultSetAsJSONShortcut()},
        {m_items.exportResultsAsXMLMenuItem, shortcuts.exportResultSetAsXMLShortcut()},
        {m_items.addCaretAboveMenuItem, shortcuts.editorShortcut(MorrowEditorShortcutCommand::AddCaretAbove)},
        {m_items.addCaretBelowMenuItem, shortcuts.editorShortcut(MorrowEditorShortcutCommand::AddCaretBelow)},
        {m_items.jumpToMatchingBracketMenuItem, shortcuts.editorShortcut(MorrowEditorShortcutCommand::JumpToMatchingBracket)},
        {m_items.selectToMatchingBracketMenuItem,
         shortcuts.editorShortcut(MorrowEditorShortcutCommand::SelectToMatchingBracket)},
    };
    // Each row passes a shortcut, so an item whose key the user removed is emptied through its
    // empty key equivalent and keeps its mask.
    for (const auto& row : table)
        setMenuItem(row.item, row.shortcut);
    // As the query tab's run menu: the execution style shows one secondary
    // run item, with the secondary shortcut; style 0 shows neither.
    const qint64 style = MorrowApplicationPreferences::sharedInstance().queryExecutionStyle();
    // Hiding also silences the key, since Qt does not fire the shortcuts of invisible actions.
    m_items.executeAllQueriesMenuItem->setVisible(style == 1);
    const QBKeyboardShortcut& secondary = shortcuts.queryExecuteSecondaryMenuKeyboardShortcut();
    // The secondary shortcut goes to one item at most: style 1 gives it to "Run all queries" and
    // clears the other, style 2 the reverse, and any other style clears both.
    setMenuItem(m_items.executeAllQueriesMenuItem, style == 1 ? std::optional(secondary) : std::nullopt);
    setMenuItem(m_items.executeCurrentQueryMenuItem, style == 2 ? std::optional(secondary) : std::nullopt);
    // The keys of this desktop's editors (Kate, VS Code), offered beside the
    // keys of the settings, each unless the user gave it to another command:
    // Ctrl+/ and Ctrl+D comment lines, Ctrl+Page Up/Down and Ctrl+(Shift+)Tab
    // go through the tabs, Ctrl+Return runs the statement at the caret (so
    // its item shows whatever the execution style).
    const QList<QAction*> bound = {m_items.connectMenuItem,       m_items.executeQueryMenuItem,
                                   m_items.commentUncommentQueryMenuItem, m_items.formatQueryMenuItem,
                                   m_items.hideShowResultsMenuItem, m_items.toggleResultsMessagesMenuItem,
                                   m_items.previousTabMenuItem,   m_items.nextTabMenuItem,
                                   m_items.findColumnMenuItem,    m_items.makeUppercaseMenuItem,
                                   m_items.makeLowercaseMenuItem, m_items.focusDatabaseTreeMenuItem,
                                   m_items.focusDatabaseTreeSearchMenuItem, m_items.executeAllQueriesMenuItem,
                                   m_items.executeCurrentQueryMenuItem, m_items.addCaretAboveMenuItem,
                                   m_items.addCaretBelowMenuItem, m_items.jumpToMatchingBracketMenuItem,
                                   m_items.selectToMatchingBracketMenuItem};
    // Adds to the item those chords that no other item in the list above bears. If Format Query
    // has Ctrl+Tab, the next-tab item gains Ctrl+Page Down alone. Chords offered in an earlier
    // call count as taken for the later ones.
    const auto offer = [&bound](QAction* item, const QList<QKeySequence>& keys, bool needsOwnKey) {
        // With needsOwnKey set, an item the user left without a key gets no extra chords either.
        if (!item || (needsOwnKey && item->shortcut().isEmpty()))
            return;
        // Starting from the item's present keys keeps the one from the settings first, which is
        // the one the menu displays.
        QList<QKeySequence> all = item->shortcuts();
        for (const QKeySequence& key : keys) {
            const bool taken = std::any_of(bound.begin(), bound.end(), [&](const QAction* other) {
                return other && other != item && other->shortcuts().contains(key);
            });
            // Avoids a double entry: a user's own Ctrl+D on the comment item stays single, and
            // Ctrl+/ is added after it.
            if (!taken && !all.contains(key))
                all.append(key);
        }
        item->setShortcuts(all);
    };
    // Ctrl+- zooms out in many programs: the comment keys are offered only
    // while the command keeps a key of its own.
    offer(m_items.commentUncommentQueryMenuItem, {QKeySequence(Qt::CTRL | Qt::Key_Slash), QKeySequence(Qt::CTRL | Qt::Key_D)},
          true);
    // Offered even when the user removed the item's own key, as for the next tab and the current
    // query below.
    offer(m_items.previousTabMenuItem,
          {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}, false);
    offer(m_items.nextTabMenuItem, {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)},
          false);
    // Needed for any style, as a hidden action would not answer Ctrl+Return.
    m_items.executeCurrentQueryMenuItem->setVisible(true);
    // Return and the keypad's Enter are different keys to Qt, and the latter comes with the keypad
    // modifier, so both are listed.
    offer(m_items.executeCurrentQueryMenuItem,
          {QKeySequence(Qt::CTRL | Qt::Key_Return),
           QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))},
          false);
}

// Can be called at any time to bring the tab-switch keys into line with the preference.
void AppDelegate::configureGlobalShortcuts()
{
    // Starting from none keeps a repeated call from registering a key twice, and makes turning the
    // preference off take effect.
    m_hotKeyMonitor->unregisterAllHotKeys();
    if (!MorrowApplicationPreferences::sharedInstance().shortcutPreferences().enableCmdNumberTabSwitch())
        return;
    for (int index = 0; index < 9; ++index) {
        // The index counts from 0: Ctrl+1 sends 0 and Ctrl+9 sends 8. It is captured by value, as
        // the loop has ended when a key is pressed.
        m_hotKeyMonitor->registerHotKey(QKeyCombination(Qt::ControlModifier, kTabSwitchKeys[index]), [index] {
            QBLog(QStringLiteral("NSApp sendAction: globalSwitchToSpecificTabEvent"));
            // Goes to the route without validateMenuItem, so a press that nobody answers neither
            // beeps nor adds to the refused count.
            QBResponderChain::sendAction("globalSwitchToSpecificTabEvent", QVariant::fromValue(index));
        });
    }
}

void AppDelegate::applicationDidBecomeActive()
{
    m_active = true;
    QBLog(QStringLiteral("Application is becoming active."));
    // Reads the preference anew, so a change made while the program was in the background counts
    // from here on.
    configureGlobalShortcuts();
}

void AppDelegate::applicationDidResignActive()
{
    m_active = false;
    QBLog(QStringLiteral("Application is resigning activity."));
    // Gives the digit chords up while another program is in front; becoming active registers them
    // again.
    m_hotKeyMonitor->unregisterAllHotKeys();
}

// Brings all that depends on the preferences up to date in one go: hot keys, menu shortcuts, the
// log helper and analytics.
void AppDelegate::applicationPreferencesChanged()
{
    QBLog(QStringLiteral("applicationPreferencesChanged"));
    // Hot keys only while the application is active.
    if (m_active || QGuiApplication::applicationState() == Qt::ApplicationActive)
        configureGlobalShortcuts();
    else
        m_hotKeyMonitor->unregisterAllHotKeys();
    updateMenuItemShortcuts();
    // The preference is stored as a refusal, hence the negation: disableFeedback true switches the
    // log helper off.
    QBLogHelper::sharedInstance().setEnabled(!MorrowApplicationPreferences::sharedInstance().disableFeedback());
    applyAnalyticsPreference();
}

// Tells three cases apart: a main window, another document's window, and neither. The last
// includes a null window, which disables all three items. The enabled state set here matters while
// a menu is open; otherwise releaseRoutedItems undoes it.
void AppDelegate::updateDocumentBasedMenuItem(QWidget* window)
{
    Document* found = nullptr;
    if (window && m_documentController) {
        // Finds the main-window document by its window, so a document whose window is not the one
        // given is passed over.
        for (QObject* object : m_documentController->documents()) {
            auto* document = qobject_cast<Document*>(object);
            if (document && document->windowForSheet() == window) {
                found = document;
                break;
            }
        }
    }
    // Another document's window (an SQLite document's) answers the results
    // items itself through the route.
    QObject* other = window && !found ? QBResponderChain::documentForWindow(window) : nullptr;
    // Only a document of another kind takes this branch. None at all falls through to the part
    // below, where the items are disabled.
    if (other && !qobject_cast<Document*>(other)) {
        m_items.hideShowSidebarMenuItem->setEnabled(validateMenuItem(m_items.hideShowSidebarMenuItem));
        // Both names are put back before validation, since a main window without a query tab may
        // have cleared them. With an empty name validateMenuItem would just repeat the item's
        // present state.
        m_items.hideShowResultsMenuItem->setProperty(kActionProperty, QByteArray("onHideShowResults"));
        m_items.toggleResultsMessagesMenuItem->setProperty(kActionProperty, QByteArray("onToggleResultsMessagesMainMenuItem"));
        // Asked for the given window rather than the active one. A window that gives no answer
        // counts as showing its results, so the title reads "Hide Results".
        const bool resultsShown =
            QBResponderChain::stateForAction("onHideShowResults", QStringLiteral("Hide Results"), window).value_or(true);
        // Set before the validation below, because the title is part of what the route is asked.
        m_items.hideShowResultsMenuItem->setText(resultsShown ? QStringLiteral("Hide Results") : QStringLiteral("Show Results"));
        m_items.hideShowResultsMenuItem->setEnabled(validateMenuItem(m_items.hideShowResultsMenuItem));
        m_items.toggleResultsMessagesMenuItem->setEnabled(validateMenuItem(m_items.toggleResultsMessagesMenuItem));
        return;
    }
    m_items.hideShowSidebarMenuItem->setEnabled(found != nullptr);
    // Reads "Show" only for a main window whose sidebar is hidden; without a main window it falls
    // back to "Hide Database Tree".
    m_items.hideShowSidebarMenuItem->setText(
        QStringLiteral("%1 Database Tree").arg(found && !found->isSideBarVisible() ? QStringLiteral("Show") : QStringLiteral("Hide")));
    // Results belong to query tabs, which answer for themselves once they exist.
    const bool queryTab = found && found->mainTabController()->currentlySelectedDocument()
        && found->mainTabController()->currentlySelectedDocument()->inherits("SQLDocument");
    // Read by property name, so the tab is not tied to a type here. A tab without that property
    // gives false, and the title becomes "Show Results".
    const bool resultsVisible = queryTab && found->mainTabController()->currentlySelectedDocument()->property("areResultsVisible").toBool();
    // Clearing the name makes a key press end in the beep without asking the route. The property
    // itself stays valid, so the item still counts as routed.
    m_items.hideShowResultsMenuItem->setProperty(kActionProperty, queryTab ? QByteArray("onHideShowResults") : QByteArray());
    m_items.toggleResultsMessagesMenuItem->setProperty(kActionProperty,
                                                       queryTab ? QByteArray("onToggleResultsMessagesMainMenuItem") : QByteArray());
    m_items.hideShowResultsMenuItem->setEnabled(queryTab);
    m_items.toggleResultsMessagesMenuItem->setEnabled(queryTab);
    // Without a query tab this reads "Hide Results", the title the item was built with; a query
    // tab with hidden results gives "Show Results".
    m_items.hideShowResultsMenuItem->setText(
        QStringLiteral("%1 Results").arg(queryTab && !resultsVisible ? QStringLiteral("Show") : QStringLiteral("Hide")));
}

void AppDelegate::updateExecuteQueryMenuItem(const QString& title)
{
    // The title is looked up at run time, so one without a translation is shown unchanged.
    m_items.executeQueryMenuItem->setText(tr(title.toUtf8().constData()));
}

// The one test behind both an open menu and a key press, so an item shown disabled and a key that
// beeps follow the same answer.
bool AppDelegate::validateMenuItem(QAction* item) const
{
    const QByteArray action = actionOf(item);
    // Without a handler name there is nobody to ask, and the item's own enabled state answers; a
    // null item gives false.
    if (action.isEmpty())
        return item && item->isEnabled();
    // An extra veto for Connect: the main window in front can refuse while it cannot open the
    // dialog. When it does not refuse, or no main window is active, the route still has the last
    // word.
    if (action == "onConnect") {
        QWidget* window = QApplication::activeWindow();
        auto* document = window ? qobject_cast<Document*>(QBResponderChain::documentForWindow(window->window())) : nullptr;
        if (document && !document->canOpenConnectDialog())
            return false;
    }
    // The target that answers the command decides, as it routes it.
    return QBResponderChain::validateAction(action, item->text().remove(QLatin1Char('&')));
}
