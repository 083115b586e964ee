/*
 * Connects the settings panes' password and update interfaces to the shared helpers that do the
 * work. Password calls go through one accessor that picks the helper, and update answers are read
 * on the helper's thread before a worker gets them. Neither class owns its helper.
 */
#include "Settings/MorrowSettingsServices.h"

#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Application/QBUpdateHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Security/QBMasterPasswordHelper.h>
#include <QBSharedOSX/Security/SetMasterPasswordWindowController.h>

#include <QApplication>

// Chosen anew at each call, so setHelper takes effect from the next one and a null pointer goes
// back to the shared instance.
QBMasterPasswordHelper& MorrowMasterPasswordSettingsStore::helper() const
{
    return m_helper ? *m_helper : QBMasterPasswordHelper::sharedInstance();
}

bool MorrowMasterPasswordSettingsStore::hasMasterPassword()
{
    return helper().hasMasterPassword();
}

void MorrowMasterPasswordSettingsStore::beginSetMasterPassword(QWidget* window, std::function<void(bool changed)> done)
{
    SetMasterPasswordWindowController::beginForWindow(window, helper(), [done = std::move(done)](bool saved) {
        if (done)
            done(saved);
    });
}

void MorrowMasterPasswordSettingsStore::clearMasterPassword()
{
    QBError error;
    // Removal is a call to the same setter with a null string. Success is silent; a failure goes
    // on to an alert carrying the error's text.
    if (helper().setMasterPassword(QString(), true, &error))
        return;
    QBAlert alert;
    alert.style = QBAlert::Style::Critical;
    alert.messageText = QObject::tr("The master password could not be removed");
    alert.informativeText = QObject::tr("The keychain refused the change: once it answers again, a launch may still ask for the old master password.\n\n%1")
                                .arg(error.localizedDescription());
    QBDialogProvider::shared().beginAlert(QApplication::activeWindow(), alert, {});
}

void MorrowUpdateSettingsChecker::checkForUpdate(std::function<void(std::optional<QString>, bool)> completion)
{
    // The callback holds the helper and not this object, so only the helper has to outlive the
    // check.
    QBUpdateHelper* helper = &m_helper;
    m_helper.checkForUpdate([helper, completion = std::move(completion)](std::optional<QString> display, double) {
        // Read here, on the helper's thread, where its fields are written.
        const bool available = helper->isUpdateAvailable();
        if (!completion)
            return;
        // The captured copies mean the worker reads none of the helper's fields.
        QBDispatch::globalQueue()->async([completion, display, available] { completion(display, available); });
    });
}

bool MorrowUpdateSettingsChecker::isUpdateAvailable()
{
    return m_helper.isUpdateAvailable();
}

void MorrowUpdateSettingsChecker::launchDownload()
{
    m_helper.launchDownload();
}
