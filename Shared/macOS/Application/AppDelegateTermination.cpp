#include "AppDelegate.h"

#include "Documents/MorrowDocumentController.h"
#include "Logging/MorrowFileLogger.h"
#include "Menus/MorrowHotKeyMonitor.h"
#include <MorrowCore/Autocomplete/QBAutocompleteLoadQueue.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowSQLiteMacOS/Document/SQLiteDocument.h>
#include <MorrowSQLiteMacOS/Document/SQLiteTempDatabaseHandler.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Tabs/TabDocument.h>
#include <QBSharedOSX/Grid/Editing/QBPendingGridEdits.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Query/QBOpenTransactions.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <QApplication>
#include <QAction>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <QWidget>

namespace {

// Work still running after this long does not hold up the end of the process.
constexpr double kReleaseWaitSeconds = 5.0;
// The documents' last write-backs get this long before their work is kept aside.
constexpr int kSettleBoundMilliseconds = 30000;

// The sheet or alert the window shows, if any.
QWidget* sheetOf(QWidget* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != window && widget->isVisible() && widget->isModal() && widget->parentWidget()
            && widget->parentWidget()->window() == window)
            return widget;
    }
    return nullptr;
}

bool isQuitKey(const QEvent* event, const QAction* quit)
{
    if (!quit || quit->shortcut().count() != 1)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return QKeyCombination(modifiers, Qt::Key(key->key())) == quit->shortcut()[0];
}

} // namespace

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint && m_launchUpdateCheckWaiting && !m_launchUpdateCheckTimed
        && qobject_cast<QMainWindow*>(watched)) {
        // A while after this paint, once what the window opens has settled.
        m_launchUpdateCheckTimed = true;
        QTimer::singleShot(launchUpdateCheckAfterPaintMs, this, [this] {
            if (std::exchange(m_launchUpdateCheckWaiting, false))
                checkForUpdatesAtLaunch();
        });
    }
    if (m_offeringQuitKey || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        || !isQuitKey(event, m_items.quitMenuItem))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // A widget that takes every key (the shortcut recorder) keeps it;
        // otherwise the key is Quit's in every window, one a sheet blocks too.
        m_offeringQuitKey = true;
        event->ignore();
        QCoreApplication::sendEvent(watched, event);
        m_offeringQuitKey = false;
        m_quitKeyClaimed = !event->isAccepted();
        event->accept();
        return true;
    }
    if (!std::exchange(m_quitKeyClaimed, false))
        return QObject::eventFilter(watched, event);
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
        onTerminate(QVariant());
    return true;
}

void AppDelegate::requestTermination()
{
    settleDocumentsThenTerminate(true);
}

void AppDelegate::terminateWithoutQuestions()
{
    // Nobody is asked, so the tabs keep their text the way a quit keeps it.
    if (!MorrowApplicationPreferences::sharedInstance().disableAutosaveFiles() && m_documentController) {
        for (QObject* object : m_documentController->documents()) {
            if (auto* document = qobject_cast<Document*>(object))
                document->doAutosaveTabs();
        }
    }
    settleDocumentsThenTerminate(false);
}

void AppDelegate::settleDocumentsThenTerminate(bool interactive)
{
    if (m_settlingForQuit) {
        // A signal while the documents settle (or wait for an answer about a
        // write-back that failed) ends the program now: the end of the
        // application keeps every working copy not written back aside.
        if (!interactive && m_terminator) {
            QBLog(QStringLiteral("Asked to end while the documents settle; their unwritten work is kept aside."));
            m_terminator();
        }
        return;
    }
    m_settlingForQuit = true;
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow()->window() : nullptr;
    QPointer<AppDelegate> self(this);
    // The SQLite documents write their last changes back before any window goes.
    SQLiteDocument::settleAllForQuit(parent, interactive, kSettleBoundMilliseconds, [self](bool mayQuit) {
        if (!self)
            return;
        self->m_settlingForQuit = false;
        if (mayQuit && self->m_terminator)
            self->m_terminator();
    });
}

void AppDelegate::settleTransactionsThenTerminate(QWidget* window)
{
    QList<QBQueryTabViewController*> tabs;
    const QList<QObject*> documents = m_documentController ? m_documentController->documents() : QList<QObject*>();
    for (QObject* object : documents) {
        if (auto* document = qobject_cast<Document*>(object))
            tabs.append(document->mainTabController()->openTransactions());
    }
    for (SQLiteDocument* document : SQLiteDocument::documents()) {
        if (!document->documentWillClose())
            tabs.append(QBOpenTransactions::under(document->window()));
    }
    if (!window && !tabs.isEmpty()) {
        QWidget* active = QApplication::activeWindow() ? QApplication::activeWindow()->window() : nullptr;
        const bool activeHoldsOne = active && std::any_of(tabs.cbegin(), tabs.cend(), [active](const QWidget* tab) {
            return tab->window() == active;
        });
        window = activeHoldsOne ? active : tabs.first()->window();
        window->raise();
        window->activateWindow();
    }
    QPointer<AppDelegate> self(this);
    // A session's transaction has no copy a next launch could bring back:
    // the quit commits it, rolls it back, or does not happen.
    QBOpenTransactions::settle(tabs, window, QStringLiteral("quitting"), [self](bool mayGoOn) {
        if (self && mayGoOn)
            self->requestTermination();
    });
}

void AppDelegate::onTerminate(const QVariant&)
{
    const bool autosaveDisabled = MorrowApplicationPreferences::sharedInstance().disableAutosaveFiles();
    qsizetype total = 0;
    QList<QBResultSetEditController*> grids;
    QWidget* lastWindowWithUnsavedChanges = nullptr;
    // Where the unsaved work is: each window with its tabs, each SQLite file.
    QStringList places;
    QList<QWidget*> windowsWithUnsavedWork;
    // The windows whose tabs hold unsaved work, in document order.
    QList<Document*> tabDocuments;
    qsizetype unsavedScripts = 0;
    const QList<QObject*> documents = m_documentController ? m_documentController->documents() : QList<QObject*>();
    for (QObject* object : documents) {
        auto* document = qobject_cast<Document*>(object);
        if (!document)
            continue;
        if (!autosaveDisabled)
            document->doAutosaveTabs();
        // The count is of the tabs that show their unsaved work.
        document->mainTabController()->markUnsavedTabs();
        grids.append(document->mainTabController()->pendingGridEdits());
        const qsizetype unsaved = document->mainTabController()->numberOfUnsavedDocuments();
        if (unsaved != 0) {
            tabDocuments.append(document);
            lastWindowWithUnsavedChanges = document->windowForSheet();
            windowsWithUnsavedWork.append(lastWindowWithUnsavedChanges);
            QStringList tabs;
            for (TabDocument* tab : document->mainTabController()->tabDocuments()) {
                if (!tab->hasUnsavedWork())
                    continue;
                tabs.append(QStringLiteral("“%1”").arg(tab->tabTitleWithoutEditedMark()));
                if (qobject_cast<SQLDocument*>(tab))
                    ++unsavedScripts;
            }
            const QString title = lastWindowWithUnsavedChanges ? lastWindowWithUnsavedChanges->windowTitle().trimmed() : QString();
            places.append(title.isEmpty() ? QStringLiteral("%1 %2").arg(tabs.size() == 1 ? QStringLiteral("Tab") : QStringLiteral("Tabs"), tabs.join(QStringLiteral(", ")))
                                          : QStringLiteral("In the window “%1”: %2 %3")
                                                .arg(title, tabs.size() == 1 ? QStringLiteral("tab") : QStringLiteral("tabs"),
                                                     tabs.join(QStringLiteral(", "))));
        }
        if (QWidget* window = document->windowForSheet(); QWidget* sheet = window ? sheetOf(window) : nullptr) {
            // The sheet is what stops the quit: it comes to the front with the focus.
            window->raise();
            sheet->raise();
            sheet->activateWindow();
            QApplication::beep();
            return;
        }
        total += unsaved;
    }
    // SQLite documents whose changes have not reached their files.
    if (const qsizetype unsaved = SQLiteDocument::numberOfUnsavedDocuments(); unsaved != 0) {
        total += unsaved;
        for (SQLiteDocument* document : SQLiteDocument::documents()) {
            if (!document->hasUnsavedWork())
                continue;
            const QString name = document->displayName();
            places.append(name.isEmpty() ? QStringLiteral("An SQLite database") : QStringLiteral("The database “%1”").arg(name));
            if (document->window()) {
                windowsWithUnsavedWork.append(document->window());
                if (!lastWindowWithUnsavedChanges)
                    lastWindowWithUnsavedChanges = document->window();
            }
        }
    }
    for (SQLiteDocument* document : SQLiteDocument::documents()) {
        if (!document->documentWillClose())
            grids.append(document->pendingGridEdits());
    }
    if (total == 0) {
        settleTransactionsThenTerminate(nullptr);
        return;
    }
    // Over the active window when it holds unsaved work, else over one that does.
    QWidget* window = QApplication::activeWindow() ? QApplication::activeWindow()->window() : nullptr;
    if (!window || !windowsWithUnsavedWork.contains(window))
        window = lastWindowWithUnsavedChanges;
    if (window) {
        window->raise();
        window->activateWindow();
    }
    QBAlert alert;
    alert.messageText = tr("Unsaved changes");
    alert.informativeText = QStringLiteral("You have %1 unsaved change%2. Would you like to review them or exit?")
                                .arg(QString::number(total), total == 1 ? QString() : QStringLiteral("s"));
    alert.buttons = {tr("Exit"), tr("Review"), tr("Cancel")};
    alert.cancelButton = 2;
    // Return reviews: Exit leaves the work behind, so it is never the default.
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    alert.style = QBAlert::Style::Warning;
    // Scripts in tabs keep their text for the next start while autosave files
    // are on; saying so tells the user what Exit keeps.
    if (!autosaveDisabled && unsavedScripts != 0)
        alert.informativeText += QStringLiteral(" Unsaved scripts are kept as recovery copies and offered again at the next start.");
    const QString where = places.isEmpty() ? QString() : QStringLiteral("\n\n") + places.join(u'\n') + u'.';
    alert.informativeText += where;
    QPointer<AppDelegate> self(this);
    if (!grids.isEmpty()) {
        // Grid changes have no copy a next launch could bring back: the
        // quit applies them, drops them, or does not happen.
        const quint64 changes = QBPendingGridEdits::countOf(grids);
        alert.informativeText = QStringLiteral("You have %1 unsaved change%2, among them %3 change%4 in a grid not applied "
                                               "to the database. Apply %5 before quitting, or discard %5?")
                                    .arg(QString::number(total), total == 1 ? QString() : QStringLiteral("s"),
                                         QString::number(changes), changes == 1 ? QString() : QStringLiteral("s"),
                                         changes == 1 ? QStringLiteral("it") : QStringLiteral("them"))
                                + where;
        alert.buttons = {tr("Apply"), tr("Discard"), tr("Cancel")};
        alert.cancelButton = 2;
        // Return applies: Discard loses the edits, so it is never the default.
        alert.defaultButton = 0;
        alert.destructiveButton = 1;
        QList<QPointer<QBResultSetEditController>> held(grids.cbegin(), grids.cend());
        QPointer<QWidget> asked(window);
        QBDialogProvider::shared().beginAlert(window, alert, [self, held, asked](int response) {
            QList<QBResultSetEditController*> alive;
            for (const QPointer<QBResultSetEditController>& grid : held) {
                if (grid)
                    alive.append(grid);
            }
            if (!self || response == QBPendingGridEdits::cancelResponse)
                return;
            if (response == QBPendingGridEdits::discardResponse) {
                QBPendingGridEdits::discardAll(alive);
                self->settleTransactionsThenTerminate(asked);
                return;
            }
            // A change the database refused keeps the application open, the
            // grid showing why.
            QBPendingGridEdits::applyAll(alive, [self, asked](bool applied) {
                if (self && applied)
                    self->settleTransactionsThenTerminate(asked);
            });
        });
        return;
    }
    QList<QPointer<Document>> reviewed(tabDocuments.cbegin(), tabDocuments.cend());
    QPointer<QWidget> asked(window);
    QBDialogProvider::shared().beginAlert(window, alert, [self, reviewed, asked](int response) {
        if (!self)
            return;
        if (response == QBAlertFirstButtonReturn) {
            self->settleTransactionsThenTerminate(asked);
            return;
        }
        if (response != QBAlertSecondButtonReturn)
            return;
        // Review brings the first unsaved tab to the front, in its window.
        for (const QPointer<Document>& document : reviewed) {
            if (!document || !document->mainTabController()->selectFirstUnsavedTab())
                continue;
            if (QWidget* shown = document->windowForSheet()) {
                shown->raise();
                shown->activateWindow();
            }
            return;
        }
    });
}

bool AppDelegate::applicationWillTerminate()
{
    QBLog(QStringLiteral("applicationWillTerminate"));
    MorrowAppStateHelper::sharedInstance().applicationWillTerminate();
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
    // No new database work from here; the statements going are cancelled
    // on their servers (as closing their tab does), the documents' work
    // stops at its next check, and what still runs is waited for (bounded)
    // before any working copy goes.
    MorrowDatabaseConnectionPool::beginDraining();
    MorrowDatabaseConnectionPool::cancelRunsInFlight();
    SQLiteDocument::cancelAllWork();
    QBAutocompleteLoadQueue::stopStartingLoads();
    const QDeadlineTimer deadline(qint64(kReleaseWaitSeconds * 1000));
    const bool drained = MorrowDatabaseConnectionPool::waitForRunsToEnd(int(deadline.remainingTime()))
                         && SQLiteDocument::waitForBackgroundWork(int(deadline.remainingTime()))
                         && QBAutocompleteLoadQueue::waitForRunningLoads(int(deadline.remainingTime()));
    if (!drained)
        QBLog(
            QStringLiteral("Database work still running after %1 seconds; not waiting longer.").arg(kReleaseWaitSeconds));
    const bool released = MorrowDatabaseConnectionPool::releaseAllConnectionsAndTunnels(
                              std::max(0.1, deadline.remainingTime() / 1000.0))
                          && drained;
    if (!released)
        QBLog(
            QStringLiteral("Connections and tunnels still closing after %1 seconds; not waiting longer.").arg(kReleaseWaitSeconds));
    // Working copies go only now; those holding work that could not be
    // written back are moved aside (the log and the alert said where).
    SQLiteDocument::keepUnsavedWork();
    SQLiteDocument::closeUserFiles();
    SQLiteTempDatabaseHandler::applicationWillTerminate();
    m_hotKeyMonitor->unregisterAllHotKeys();
    MorrowLog::flush();
    return released;
}
