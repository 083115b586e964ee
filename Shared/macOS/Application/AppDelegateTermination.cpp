#include "AppDelegate.h"

#include "Documents/MorrowDocumentController.h"
#include "Logging/MorrowFileLogger.h"
#include "Menus/MorrowHotKeyMonitor.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <QApplication>
#include <QWidget>

namespace {

// Work still running after this long does not hold up the end of the process.
constexpr double kReleaseWaitSeconds = 5.0;

bool showsSheet(QWidget* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != window && widget->isVisible() && widget->isModal() && widget->parentWidget()
            && widget->parentWidget()->window() == window)
            return true;
    }
    return false;
}

} // namespace

void AppDelegate::requestTermination()
{
    if (m_terminator)
        m_terminator();
}

void AppDelegate::onTerminate(const QVariant&)
{
    const bool autosaveDisabled = MorrowApplicationPreferences::sharedInstance().disableAutosaveFiles();
    qsizetype total = 0;
    QWidget* lastWindowWithUnsavedChanges = nullptr;
    const QList<QObject*> documents = m_documentController ? m_documentController->documents() : QList<QObject*>();
    for (QObject* object : documents) {
        auto* document = qobject_cast<Document*>(object);
        if (!document)
            continue;
        if (!autosaveDisabled)
            document->doAutosaveTabs();
        const qsizetype unsaved = document->mainTabController()->numberOfUnsavedDocuments();
        if (unsaved != 0)
            lastWindowWithUnsavedChanges = document->windowForSheet();
        if (QWidget* window = document->windowForSheet(); window && showsSheet(window)) {
            window->raise();
            window->activateWindow();
            QApplication::beep();
            return;
        }
        total += unsaved;
    }
    if (total == 0) {
        requestTermination();
        return;
    }
    // The main window, else the last window with unsaved changes.
    QWidget* window = QApplication::activeWindow() ? QApplication::activeWindow()->window() : nullptr;
    if (!window || !qobject_cast<Document*>(QBResponderChain::documentForWindow(window)))
        window = lastWindowWithUnsavedChanges;
    if (window) {
        window->raise();
        window->activateWindow();
    }
    QBAlert alert;
    alert.messageText = tr("Unsaved changes");
    alert.informativeText = QStringLiteral("You have %1 unsaved change%2. Would you like to review them or exit?")
                                .arg(total)
                                .arg(total == 1 ? QString() : QStringLiteral("s"));
    alert.buttons = {tr("Exit"), tr("Review")};
    alert.style = QBAlert::Style::Warning;
    QPointer<AppDelegate> self(this);
    QBDialogProvider::shared().beginAlert(window, alert, [self](int response) {
        if (self && response == QBAlertFirstButtonReturn)
            self->requestTermination();
    });
}

bool AppDelegate::applicationWillTerminate()
{
    QBLogHelper::sharedInstance().logMessage(QStringLiteral("applicationWillTerminate"));
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
    const bool released = MorrowDatabaseConnectionPool::releaseAllConnectionsAndTunnels(kReleaseWaitSeconds);
    if (!released)
        QBLogHelper::sharedInstance().logMessage(
            QStringLiteral("Connections and tunnels still closing after %1 seconds; not waiting longer.").arg(kReleaseWaitSeconds));
    m_hotKeyMonitor->unregisterAllHotKeys();
    MorrowLog::flush();
    return released;
}
