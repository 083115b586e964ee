#include "AppDelegate.h"

#include "Application/MorrowFreezeRecovery.h"
#include "Documents/MorrowDocumentController.h"
#include "Logging/MorrowFileLogger.h"
#include "Logging/MorrowLogHelperDelegateCrashReporter.h"
#include "MorrowBuildInfo.h"
#include "Settings/MorrowSettingsServices.h"
#include "Settings/SettingsContentViewController.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/Analytics/AnalyticsService.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBSharedOSX/Application/QBMainThreadChecker.h>
#include <QBSharedOSX/Application/QBUpdateHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Export/MorrowExportObjectsWindowController.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Query/QBSetDefaultQueryWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Security/QBMasterPasswordHelper.h>
#include <QBSharedOSX/Security/QBRequestMasterPasswordWindowController.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

// As often as the watchdog's heartbeat: a freeze loses at most this much typing.
constexpr int kRecoveryCaptureIntervalMs = 5000;

// The prompt runs alone: open sheets end with code 0 and their windows close.
void closeWindowsBeforeThePrompt()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto* sheet = qobject_cast<QDialog*>(widget))
            sheet->done(0);
        else
            widget->close();
    }
}

} // namespace

QBMasterPasswordHelper& AppDelegate::masterPasswordHelper() const
{
    return m_options.masterPasswordHelper ? *m_options.masterPasswordHelper : QBMasterPasswordHelper::sharedInstance();
}

QBUpdateHelper& AppDelegate::updateHelper() const
{
    return m_options.updateHelper ? *m_options.updateHelper : QBUpdateHelper::sharedInstance();
}

bool AppDelegate::unlockAtLaunch()
{
    bool unlocked = false;
    QString reason = QStringLiteral("The master password was not entered; the application quits.");
    if (m_options.unlockAtLaunch) {
        unlocked = m_options.unlockAtLaunch();
    } else {
        QBMasterPasswordHelper& helper = masterPasswordHelper();
        if (!helper.hasMasterPassword())
            return true;
        if (m_options.screenshotMode) {
            // A capture runs unattended: nobody could answer the prompt.
            reason = helper.readFailed()
                         ? QStringLiteral("The application is locked by a master password and the keyring cannot be read: "
                                          "no screenshot is taken.")
                         : QStringLiteral("The application is locked by a master password: no screenshot is taken.");
        } else {
            closeWindowsBeforeThePrompt();
            unlocked = QBRequestMasterPasswordWindowController::requestAtLaunch(helper);
        }
    }
    if (!unlocked) {
        QBLog(reason);
        m_launchEndedEarly = reason;
        m_terminator();
    }
    return unlocked;
}

void AppDelegate::startMainThreadWatchdog()
{
    if (!m_options.mainThreadWatchdog)
        return;
    QBMainThreadChecker& checker = QBMainThreadChecker::sharedInstance();
    checker.setFreezeHandler(&AppDelegate::writeFreezeRecovery);
    // The copy is taken here, on the main thread, so the handler never
    // reads a widget from the watchdog's thread.
    auto capture = [this] {
        if (m_documentController)
            MorrowFreezeRecovery::sharedInstance().capture(*m_documentController);
    };
    if (!m_recoveryCaptureTimer) {
        m_recoveryCaptureTimer = new QTimer(this);
        m_recoveryCaptureTimer->setInterval(kRecoveryCaptureIntervalMs);
        connect(m_recoveryCaptureTimer, &QTimer::timeout, this, capture);
    }
    capture();
    m_recoveryCaptureTimer->start();
    checker.start();
}

void AppDelegate::writeFreezeRecovery()
{
    const int written = MorrowFreezeRecovery::sharedInstance().writeCaptured();
    QBLog(QStringLiteral("Wrote %1 recovery file(s) before exiting.").arg(written));
    MorrowLog::flush();
}

void AppDelegate::configureUpdateHelper(QBUpdateHelper& helper)
{
    const QString host = QString::fromLatin1(MorrowBuildInfo::updateHost);
    helper.setUpdateHost(host);
    helper.setUpdateListURL(QUrl(QStringLiteral("https://%1/appVersions.json").arg(host)));
    helper.setReleaseNotesURL(QUrl(QStringLiteral("https://%1/releasenotes/").arg(host)));
    helper.setBundleIdentifier(QString::fromLatin1(MorrowBuildInfo::bundleIdentifier));
    helper.setLocalBuild(QString::fromLatin1(MorrowBuildInfo::build));
}

void AppDelegate::checkForUpdatesAtLaunch()
{
    if (m_options.screenshotMode || !MorrowApplicationPreferences::sharedInstance().automaticallyCheckForUpdates())
        return;
    if (m_options.checkForUpdatesAtLaunch) {
        m_options.checkForUpdatesAtLaunch();
        return;
    }
    updateHelper().checkForUpdate();
}

void AppDelegate::onCheckForUpdate(const QVariant&)
{
    QPointer<AppDelegate> self(this);
    QBUpdateHelper* helper = &updateHelper();
    helper->checkForUpdate([self, helper](std::optional<QString> display, double build) {
        fc_executeOnMainThread([self, helper, display, build] {
            if (!self)
                return;
            QBAlert alert;
            QBDialogProvider::AlertCompletion completion;
            const QString product = QStringLiteral("Morrow Bench");
            const QString number = QString::asprintf("%0.1f", build);
            if (display && !display->isEmpty() && build != 0) {
                const double running = std::trunc(QString::fromLatin1(MorrowBuildInfo::build).toDouble());
                if (build > running) {
                    alert.messageText = QStringLiteral("New version available");
                    alert.informativeText = QStringLiteral("%1 %2 (%3) is available for download.").arg(product, *display, number);
                    alert.buttons = {QStringLiteral("Download"), QStringLiteral("Close")};
                    alert.cancelButton = 1;
                    completion = [helper](int response) {
                        if (response != QBAlertFirstButtonReturn)
                            return;
                        QBLog(QStringLiteral("Going to launch download"));
                        helper->launchDownload();
                    };
                } else {
                    alert.messageText = QStringLiteral("Already up-to-date");
                    alert.informativeText = QStringLiteral("%1 is already at the latest version: %2 (%3).").arg(product, *display, number);
                    alert.buttons = {QStringLiteral("OK")};
                }
            } else {
                alert.messageText = QStringLiteral("Failed to check for update");
                alert.informativeText = QStringLiteral("Failed to check for update. Please view your log file for details.");
                alert.buttons = {QStringLiteral("OK")};
            }
            QWidget* window = QApplication::activeWindow();
            if (!window) {
                if (Document* first = self->findFirstDocument())
                    window = first->windowForSheet();
            }
            QBDialogProvider::shared().beginAlert(window, alert, completion);
        });
    });
}

void AppDelegate::installSettingsServices()
{
    // Made once; the store reaches the keychain only when the settings ask.
    static std::unique_ptr<MorrowUpdateSettingsChecker> checker;
    checker = std::make_unique<MorrowUpdateSettingsChecker>(updateHelper());
    static MorrowMasterPasswordSettingsStore store;
    store.setHelper(m_options.masterPasswordHelper);
    SettingsContentViewController::setMasterPasswordStore(&store);
    SettingsContentViewController::setUpdateChecker(checker.get());
}

void AppDelegate::configureAnalytics()
{
    const QString appId = QString::fromLatin1(MorrowBuildInfo::analyticsAppId);
    if (!appId.isEmpty() && !AnalyticsService::shared())
        AnalyticsService::configureWithAppId(appId, !MorrowApplicationPreferences::sharedInstance().disableFeedback(), std::nullopt,
                                             false);
    applyAnalyticsPreference();
    // Handed over only once the client exists (if ever); the delegate's lock
    // orders the two for the threads that log events.
    if (auto* delegate = dynamic_cast<MorrowLogHelperDelegateCrashReporter*>(QBLogHelper::sharedInstance().delegate()))
        delegate->setAnalyticsTracker(&AppDelegate::trackAnalyticsEvent);
}

void AppDelegate::applyAnalyticsPreference()
{
    AnalyticsService* service = AnalyticsService::shared();
    const bool wanted = !MorrowApplicationPreferences::sharedInstance().disableFeedback();
    if (service && service->enabled() != wanted)
        service->setEnabled(wanted);
}

void AppDelegate::trackAnalyticsEvent(const QString& event, const QVariantMap& parameters)
{
    // Any thread: the client's switch is read atomically.
    AnalyticsService* service = AnalyticsService::shared();
    if (!service || !service->enabled())
        return;
    AnalyticsParameters texts;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    service->trackEvent(event, std::optional<AnalyticsParameters>(texts), AnalyticsService::Completion());
}

void AppDelegate::installTreeActionWindows()
{
    using Helper = QBDatabaseTreeContextHelper;
    Helper::setImportDialogRunner([](const std::shared_ptr<MorrowDBC>& dbc, QWidget* window, QBCSVImportHelper::Format format,
                                     const std::optional<QStringList>& tablePath, Helper::ImportFinishedBlock finished) {
        // Lives until its finished block has run; that block may come from a worker.
        auto* importer = new QBCSVImportHelper(dbc, window);
        const QPointer<QBCSVImportHelper> held(importer);
        auto done = [held, finished](bool success, const QString& scriptPath, const QBError& error) {
            fc_executeOnMainThread([held, finished, success, scriptPath, error] {
                const QString imported = held ? held->importedURL() : QString();
                if (held)
                    held->deleteLater();
                if (finished)
                    finished(success, scriptPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(scriptPath),
                             imported.isEmpty() ? QUrl() : QUrl::fromLocalFile(imported), error);
            });
        };
        importer->showImportDialog(format, tablePath, done);
    });
    Helper::setSetDefaultQueryWindowFactory([](const QStringList& objectPath, const std::shared_ptr<MorrowDBC>& dbc) {
        return new QBSetDefaultQueryWindowController(objectPath, dbc);
    });
    Helper::setExportObjectsWindowFactory([](const std::shared_ptr<MorrowDBC>& dbc, const QList<MorrowExportObjectMapping>& mappings,
                                             const MorrowExportWizardDefaultSelectionObject& selection) {
        auto* window = new MorrowExportObjectsWindowController(selection, mappings);
        window->setDbc(dbc);
        return window;
    });
    // A finished script opens as a query tab, as a file opened from the desktop does.
    MorrowExportObjectsWindowController::setDocumentOpener([](const QString& path) {
        if (auto* controller = qobject_cast<MorrowDocumentController*>(QBDocumentController::sharedDocumentController()))
            controller->openFiles({path});
    });
}
