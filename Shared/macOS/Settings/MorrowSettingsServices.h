#pragma once

#include "Settings/SettingsServices.h"

class QBMasterPasswordHelper;
class QBUpdateHelper;

// The Security pane's master password: the process-wide holder, which keeps
// only a salted hash, in memory and in the keychain.
class MorrowMasterPasswordSettingsStore : public SettingsMasterPasswordStore {
public:
    // Null: the process-wide holder, reached only when first needed.
    explicit MorrowMasterPasswordSettingsStore(QBMasterPasswordHelper* helper = nullptr) : m_helper(helper) {}
    void setHelper(QBMasterPasswordHelper* helper) { m_helper = helper; }

    bool hasMasterPassword() override;
    // The set sheet over the window; done(true) once the keychain holds the new hash.
    void beginSetMasterPassword(QWidget* window, std::function<void(bool changed)> done) override;
    // A keychain that refuses the removal is said so in an alert: the next
    // launch would still ask for the old password.
    void clearMasterPassword() override;

private:
    QBMasterPasswordHelper& helper() const;

    QBMasterPasswordHelper* m_helper = nullptr;
};

// The Auto update pane's checks, through the shared update helper.
class MorrowUpdateSettingsChecker : public SettingsUpdateChecker {
public:
    explicit MorrowUpdateSettingsChecker(QBUpdateHelper& helper) : m_helper(helper) {}

    // The helper answers on the main thread; the completion is handed to a
    // worker, as the pane expects, with the answer read beforehand.
    void checkForUpdate(std::function<void(std::optional<QString> version, bool updateAvailable)> completion) override;
    bool isUpdateAvailable() override;
    void launchDownload() override;

private:
    QBUpdateHelper& m_helper;
};
