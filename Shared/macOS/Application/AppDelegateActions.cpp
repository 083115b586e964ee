/*
 * Carries out the application-wide commands: the About and settings windows, the program's
 * folders, mail to support, and finding a main window for a tab document. Folders and the mail
 * address go through openInWorkspace, so one replaceable function decides how they open. The
 * folder commands share openFolderOrSayWhere, which turns a refusal into an alert and leaves the
 * log line to its caller. Both windows are made on first use and found again through members, and
 * commands that need the document controller do nothing while it is null.
 */
#include "AppDelegate.h"

#include "Documents/MorrowDocumentController.h"
#include "Logging/MorrowFileLogger.h"
#include "Logging/MorrowLogHelperDelegateCrashReporter.h"
#include "MorrowBuildInfo.h"
#include "Settings/MorrowModernPreferencesWindowController.h"
#include <MorrowCore/Favorites/QBFavoriteQuery.h>
#include <MorrowHelpers/Controls/About/QBNXAboutWindowController.h>
#include <MorrowCore/History/MorrowQueryHistoryHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Tabs/TabDocument.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <QBSharedOSX/Windows/QBWindowPlacement.h>

#include <QApplication>
#include <QScreen>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QWidget>


bool AppDelegate::openInWorkspace(const QUrl& url) const
{
    // An unset std::function tests false, so the desktop opens the address until setWorkspace
    // installs a replacement. From the desktop, true means the request was accepted, not that the
    // other program succeeded.
    return m_workspace ? m_workspace(url) : QDesktopServices::openUrl(url);
}

void AppDelegate::onAbout(const QVariant&)
{
    // The build facts and the website are handed over once, when the controller is made; later
    // calls just show it again.
    if (!m_aboutWindowController) {
        // The window reads these as the bundle's build and rights notice.
        qApp->setProperty("CFBundleVersion", QString::fromLatin1(MorrowBuildInfo::build));
        // Decoded as UTF-8, where the build number and website are Latin-1, so signs outside ASCII
        // in the notice must be stored as UTF-8.
        qApp->setProperty("NSHumanReadableCopyright", QString::fromUtf8(MorrowBuildInfo::copyright));
        const QString website = QString::fromLatin1(MorrowBuildInfo::websiteURL);
        m_aboutWindowController = std::make_unique<QBNXAboutWindowController>(
            website.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(website)));
    }
    // Null while none of the program's windows is active; the About window is then shown without a
    // window to refer to.
    QWidget* main = QApplication::activeWindow();
    m_aboutWindowController->showWindow(main ? main->window() : nullptr);
}

QWidget* AppDelegate::aboutWindow() const
{
    // Does not make the window: null until onAbout has run.
    return m_aboutWindowController ? m_aboutWindowController->window() : nullptr;
}

QString AppDelegate::logsDirectory() const
{
    // Follows the file being logged to, so a custom logs folder is honoured: "/a/logs/x.log" gives
    // "/a/logs". An empty path means no log file is set, and the default folder stands in.
    const QString path = QBLogHelper::sharedInstance().logFilePath();
    return path.isEmpty() ? MorrowFileLogger::defaultLogsDirectory() : QFileInfo(path).absolutePath();
}

void AppDelegate::newDocument(const QVariant&)
{
    if (m_documentController)
        m_documentController->newDocument();
}

void AppDelegate::onLogs(const QVariant&)
{
    // The four-argument arg fills its places in one pass, so a path that itself contains "%1" is
    // not expanded.
    QBLog(QStringLiteral("User wants to open logs (%1 %2 - %3). Path is: %4")
              .arg(QString::fromLatin1(MorrowBuildInfo::build), QString::fromLatin1(MorrowBuildInfo::version),
                   getSource(), logsDirectory()));
    // The user has already had the alert when this is false; only the log line remains to be
    // written.
    if (!openFolderOrSayWhere(logsDirectory(), tr("The logs folder")))
        QBLog(QStringLiteral("Failed to open logs: no application opens folders."));
}

bool AppDelegate::openFolderOrSayWhere(const QString& path, const QString& name)
{
    // fromLocalFile escapes characters such as # and %, which a URL made from the bare path would
    // read as syntax.
    if (openInWorkspace(QUrl::fromLocalFile(path)))
        return true;
    // Without a file manager the user still learns where to look.
    showAlertWithTitle(tr("%1 could not be opened").arg(name),
                       tr("No application on this desktop opens folders. The folder is %1").arg(QDir::toNativeSeparators(path)));
    return false;
}

void AppDelegate::onOpenHistoryFolderMainMenuItem(const QVariant&)
{
    openFolderOrSayWhere(MorrowQueryHistoryHelper::historyRootFolderPath(), tr("The history folder"));
}

void AppDelegate::onOpenFavoritesFolderMenuItem(const QVariant&)
{
    const QString path = QBFavoriteQuery::rootDirectoryForFavorites();
    if (path.isEmpty()) {
        QBLog(QStringLiteral("Failed to get favorites directory URL"));
        showAlertWithTitle(tr("Error"), tr("Could not determine the favorites directory location."));
        return;
    }
    QBLog(QStringLiteral("Attempting to open favorites folder at: %1").arg(path));
    // Also true when a plain file bears the name; mkpath then fails, and the reason below tells
    // the two cases apart.
    if (!QFileInfo(path).isDir()) {
        QBLog(QStringLiteral("Favorites directory doesn't exist - attempting to create it"));
        // Creates missing parent folders as well.
        if (!QDir().mkpath(path)) {
            const QString reason = QFileInfo::exists(path) ? tr("A file is in the way at %1.").arg(path)
                                                           : tr("The folder %1 cannot be created.").arg(path);
            const QString message = QStringLiteral("Failed to create favorites directory: %1").arg(reason);
            QBLog(message);
            showAlertWithTitle(tr("Error"), message);
            return;
        }
        QBLog(QStringLiteral("Successfully created favorites directory at %1").arg(path));
    }
    if (!openFolderOrSayWhere(path, tr("The favorites folder"))) {
        QBLog(QStringLiteral("Could not open favorites folder: no application opens folders."));
        // Keeps the success line below out of the log; the alert has been shown by
        // openFolderOrSayWhere.
        return;
    }
    QBLog(QStringLiteral("Successfully opened favorites folder at %1").arg(path));
}

void AppDelegate::onEmail(const QVariant&)
{
    QString product = QStringLiteral("Morrow");
    // The name goes into a URL, where a space must be written %20.
    product.replace(QLatin1Char(' '), QStringLiteral("%20"));
    // Only %1 and %2 receive arguments; %20 counts as a place marker without one and stays as it
    // is, giving "?SUBJECT=Morrow%20Support".
    openInWorkspace(QUrl(QStringLiteral("mailto:%1?SUBJECT=%2%20Support")
                             .arg(QString::fromLatin1(MorrowBuildInfo::supportEmail), product)));
}

void AppDelegate::showAlertWithTitle(const QString& title, const QString& message)
{
    QBAlert alert;
    alert.messageText = title;
    alert.informativeText = message;
    alert.buttons = {tr("OK")};
    alert.style = QBAlert::Style::Informational;
    QBDialogProvider::shared().beginAlert(nullptr, alert, {});
}

Document* AppDelegate::findFirstDocument() const
{
    if (!m_documentController)
        return nullptr;
    // The controller lists other kinds of documents too, so the cast picks the first that is a
    // main window's.
    for (QObject* object : m_documentController->documents()) {
        if (auto* document = qobject_cast<Document*>(object))
            return document;
    }
    return nullptr;
}

// Picks the target in three steps: the current document, else the first main-window document, else
// a new one. A tab document as target is then exchanged for its parent.
void AppDelegate::SQLDocumentNeedsWindow(QObject* tabDocument)
{
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "SQLDocumentNeedsWindow", "SQLDocumentNeedsWindow must be on the main thread.");
    auto* document = qobject_cast<TabDocument*>(tabDocument);
    if (!document || !m_documentController)
        return;
    QObject* target = m_documentController->currentDocument();
    if (!target)
        target = findFirstDocument();
    if (!target) {
        QBLog(QStringLiteral("No window to add it to"));
        target = m_documentController->newDocument();
    }
    // A tab document's own window is its parent's.
    if (auto* tab = qobject_cast<TabDocument*>(target))
        target = tab->parentDocument();
    auto* main = qobject_cast<Document*>(target);
    // Returning here leaves the tab document registered with the controller, as removal comes only
    // once a main window is certain.
    if (!main)
        return;
    // Taken off the controller's list before the window receives it, so it does not count as a
    // document of its own beside its parent.
    m_documentController->removeDocument(document);
    main->showWindows();
    main->addSQLDocumentToWindow(document);
    // An opened script takes the keyboard, as a new tab does: typing goes to
    // its text, never to the tree that had the focus before.
    if (TabViewController* tab = document->tabViewController())
        tab->focusQuery();
}

MorrowModernPreferencesWindowController* AppDelegate::preferencesWindowController() const
{
    // onPreferences stores exactly this type, which is what makes the unchecked cast valid; any
    // other widget put in the member would break it.
    return static_cast<MorrowModernPreferencesWindowController*>(m_preferencesWindowController.data());
}

void AppDelegate::onPreferences(const QVariant&)
{
    QBLog(QStringLiteral("onPreferences"));
    // The QPointer reads null once the window is destroyed, so the next call makes a new one. For
    // a window already on screen show changes nothing, hence raise and activateWindow.
    if (m_preferencesWindowController) {
        QBLog(QStringLiteral("onPreferences - showing existing window"));
        m_preferencesWindowController->show();
        m_preferencesWindowController->raise();
        m_preferencesWindowController->activateWindow();
        return;
    }
    QBLog(QStringLiteral("onPreferences - creating new window"));
    // The Auto update pane shows this build's number beside its version.
    qApp->setProperty("CFBundleVersion", QString::fromLatin1(MorrowBuildInfo::build));
    // Made without a parent, and the QPointer only watches it: the member does not own the window.
    m_preferencesWindowController = new MorrowModernPreferencesWindowController;
    m_preferencesWindowController->show();
    // With its title bar on the screen, at any scale.
    QBWindowPlacement::centerOnScreen(m_preferencesWindowController);
}
