#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The master-password store the settings window works with, installed by
// the launch. Without one no master password can be set; the settings window
// itself never keeps one.
class SettingsMasterPasswordStore {
public:
    virtual ~SettingsMasterPasswordStore() = default;
    virtual bool hasMasterPassword() = 0;
    // Asks for the new password over the window (and for the current one when
    // set) and keeps it hashed; done(true) when a new one was stored.
    virtual void beginSetMasterPassword(QWidget* window, std::function<void(bool changed)> done) = 0;
    virtual void clearMasterPassword() = 0;
};

// The update check the Auto update pane asks for.
class SettingsUpdateChecker {
public:
    virtual ~SettingsUpdateChecker() = default;
    // Calls the completion once, on a background thread, with the newest
    // version's display text (none when unknown) and whether it is newer.
    virtual void checkForUpdate(std::function<void(std::optional<QString> version, bool updateAvailable)> completion) = 0;
    virtual bool isUpdateAvailable() = 0;
    virtual void launchDownload() = 0;
};
