/*
 * Checks how a master password is saved, verified, asked for and wiped, mostly against an
 * in-memory store. A test hands a store to a QBMasterPasswordHelper, which saves a hash, keeps a
 * separate mark that a password was set and answers attempts with a verdict. The sheet and the
 * prompt sit on top of that helper and are driven by filling their fields and calling onAccept,
 * onForgot or onCancel directly. A second helper over the same store stands for the next launch.
 * Completion handlers may run later, so tests wait for their result.
 */
#include <QBSharedOSX/Security/QBMasterPasswordHelper.h>
#include <QBSharedOSX/Security/QBKeychainMasterPasswordStore.h>
#include <QBSharedOSX/Security/QBKeychainSafeReader.h>
#include <QBSharedOSX/Security/QBKeychainStoreException.h>
#include <QBSharedOSX/Security/QBMasterPasswordStore.h>
#include <QBSharedOSX/Security/QBRequestMasterPasswordWindowController.h>
#include <QBSharedOSX/Security/QBForgotMasterPasswordConfirmWindow.h>
#include <QBSharedOSX/Security/SetMasterPasswordWindowController.h>

#include "QBSharedTestSupport.h"

#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest/QTest>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Keeps items in a map that tests read and edit directly, to plant a value or to see what was
// really stored. The mark that a password was saved is not overridden here, so it works as the
// base class has it.
class MemoryStore : public QBMasterPasswordStore {
public:
    std::optional<QString> stringForKey(const QString& key) override
    {
        const auto it = items.find(key);
        // A missing key gives nullopt and a stored empty string gives an empty QString. The helper
        // has to treat both as no password.
        return it == items.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void setString(const QString& value, const QString& key) override
    {
        // Throws before the map is touched, so a refused write leaves an earlier value in place.
        // Removal does not look at this flag: a store that refuses writes can still be cleared.
        if (failWrites)
            throw std::runtime_error("keyring is locked");
        items[key] = value;
    }
    void removeObjectForKey(const QString& key) override { items.erase(key); }

    std::map<QString, QString> items;
    bool failWrites = false;
};

// The ways a read can throw: the keychain's own exception, a std::exception, and a value that is
// neither. The safe reader reports them as codes 1, 2 and 3.
enum class Throw { Platform, Standard, Other };

class ThrowingStore : public MemoryStore {
public:
    explicit ThrowingStore(Throw kind) : m_kind(kind) {}
    // Reads throw while writes, removal and the mark are inherited and still work, so a test can
    // mark a password as saved and then find it unreadable.
    std::optional<QString> stringForKey(const QString&) override
    {
        switch (m_kind) {
        case Throw::Platform:
            throw QBKeychainStoreException(QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("bus gone")));
        case Throw::Standard:
            throw std::runtime_error("bad read");
        case Throw::Other:
            throw 42;
        }
        // Reached just for a value outside the enumerators, since each case above throws.
        return std::nullopt;
    }

private:
    Throw m_kind;
};

} // namespace

TEST(QBMasterPasswordSheet, RefusesInOrderAndAcceptsAMatchingNewPassword)
{
    auto store = std::make_shared<MemoryStore>();
    QBMasterPasswordHelper helper(store);
    ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("Tulip-42")));

    struct Case {
        const char* existing;
        const char* fresh;
        const char* confirm;
        const char* message;
    };
    // The rows pin the order of the checks. In the first the new passwords match, so the message
    // can come only from the wrong case of the existing one. In the second everything is empty and
    // the existing password is still named first. In the third the two empty new passwords are
    // equal, yet emptiness is refused. An empty message means accepted.
    const Case cases[] = {
        {"tulip-42", "new-one", "new-one", "The existing password has been entered incorrectly."},
        {"", "", "", "The existing password has been entered incorrectly."},
        {"Tulip-42", "", "", "A master password has not been entered."},
        {"Tulip-42", "new-one", "new-onE", "Passwords do not match."},
        {"Tulip-42", "new-one", "new-one", ""},
    };
    for (const Case& c : cases) {
        SetMasterPasswordWindowController sheet(helper);
        EXPECT_TRUE(sheet.existingPasswordTextField()->isEnabled());
        sheet.existingPasswordTextField()->setText(QString::fromUtf8(c.existing));
        sheet.newMasterPasswordTextField()->setText(QString::fromUtf8(c.fresh));
        sheet.confirmNewMasterPasswordTextField()->setText(QString::fromUtf8(c.confirm));
        EXPECT_EQ(sheet.validationMessage(), QString::fromUtf8(c.message)) << c.existing << "/" << c.fresh;
    }
}

TEST(QBMasterPasswordSheet, WithoutAPasswordTheExistingFieldIsOffAndEmptyIsRefused)
{
    QBMasterPasswordHelper helper(std::make_shared<MemoryStore>());
    EXPECT_FALSE(helper.hasMasterPassword());
    SetMasterPasswordWindowController sheet(helper);
    // With nothing saved there is nothing to type here, so the empty field must not cause the
    // "existing password" message; validation goes straight on to the new password.
    EXPECT_FALSE(sheet.existingPasswordTextField()->isEnabled());
    EXPECT_FALSE(sheet.existingPasswordTextFieldLabel()->isEnabled());
    EXPECT_EQ(sheet.validationMessage(), QStringLiteral("A master password has not been entered."));
}

TEST(QBMasterPasswordHelper, StoresOnlyASaltedHashAndChecksAgainstIt)
{
    auto store = std::make_shared<MemoryStore>();
    QBMasterPasswordHelper helper(store);
    ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("Tulip-42")));
    const QString stored = store->items.at(QBMasterPasswordHelper::keychainKey());
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Tulip-42")));
    // Hashing the same text twice gives two different strings, so stored hashes can't be compared
    // for equality; checking has to go through verify.
    EXPECT_NE(QBMasterPasswordHelper::hashPassword(QStringLiteral("Tulip-42")), stored) << "salt must differ";

    // Built over the same store, this helper knows the password only from the saved hash, as after
    // a restart.
    QBMasterPasswordHelper relaunched(store);
    EXPECT_TRUE(relaunched.hasMasterPassword());
    EXPECT_EQ(relaunched.verify(QStringLiteral("TULIP-42")), QBMasterPasswordHelper::Verdict::Wrong);
    // The wrong attempt just before does not delay this one: a single failure is below the count
    // that starts the waiting.
    EXPECT_EQ(relaunched.verify(QStringLiteral("Tulip-42")), QBMasterPasswordHelper::Verdict::Accepted);

    // A stored empty value, or removing the password, means no lock.
    ASSERT_TRUE(relaunched.setMasterPassword(QString()));
    // Setting an empty password removes the item; no hash of an empty text is saved.
    EXPECT_EQ(store->items.count(QBMasterPasswordHelper::keychainKey()), 0u);
    store->items[QBMasterPasswordHelper::keychainKey()] = QString();
    EXPECT_FALSE(QBMasterPasswordHelper(store).hasMasterPassword());
    // A clear-text value that is not a hash is never accepted, even when typed.
    store->items[QBMasterPasswordHelper::keychainKey()] = QStringLiteral("plain");
    QBMasterPasswordHelper legacy(store);
    // The typed text equals the stored text here, so a plain comparison would accept it. Wrong
    // shows that the value has to parse as a hash first.
    EXPECT_EQ(legacy.verify(QStringLiteral("plain")), QBMasterPasswordHelper::Verdict::Wrong);
}

TEST(QBMasterPasswordHelper, RepeatedFailuresBackOff)
{
    auto clock = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The helper reads its time through this lambda, so moving the local variable forward replaces
    // sleeping. The variable is captured by reference and declared before the helper, so it
    // outlives it.
    QBMasterPasswordHelper helper(std::make_shared<MemoryStore>(), [&clock] { return clock; });
    ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("right"), false));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(helper.verify(QStringLiteral("wrong")), QBMasterPasswordHelper::Verdict::Wrong);
    // The third failure in a row starts the waiting, at one second.
    EXPECT_EQ(helper.waitBeforeNextAttempt(), std::chrono::seconds(1));
    // During the wait even the right password is refused, so the answer gives no hint whether it
    // was right.
    EXPECT_EQ(helper.verify(QStringLiteral("right")), QBMasterPasswordHelper::Verdict::TooSoon);
    clock += std::chrono::seconds(1);
    // Exactly one second later the attempt is judged again, which shows that the refused try did
    // not lengthen the wait. This fourth failure doubles it from 1 to 2 seconds.
    EXPECT_EQ(helper.verify(QStringLiteral("wrong")), QBMasterPasswordHelper::Verdict::Wrong);
    EXPECT_EQ(helper.waitBeforeNextAttempt(), std::chrono::seconds(2));
    clock += std::chrono::seconds(2);
    EXPECT_EQ(helper.verify(QStringLiteral("right")), QBMasterPasswordHelper::Verdict::Accepted);
    // An accepted password clears the wait.
    EXPECT_EQ(helper.waitBeforeNextAttempt(), std::chrono::milliseconds(0));
}

TEST(QBMasterPasswordHelper, AThrowingStoreKeepsTheLockWithAnErrorOfItsKind)
{
    LogCapture log;
    const std::pair<Throw, qint64> kinds[] = {{Throw::Platform, 1}, {Throw::Standard, 2}, {Throw::Other, 3}};
    for (const auto& [kind, code] : kinds) {
        ThrowingStore store(kind);
        QBError error;
        // Calls the reader directly, without a helper, to see the error it makes of each kind of
        // throw.
        EXPECT_FALSE(QBKeychainSafeReader::executeWithCxxSafety([&] { store.stringForKey(QStringLiteral("k")); }, &error));
        // The platform exception was raised in the domain "test"; the reader reports its own
        // domain, so callers can match on one domain and tell the kinds apart by code.
        EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench.QBKeychainSafeReader"));
        EXPECT_EQ(error.code(), code);
        EXPECT_FALSE(error.localizedDescription().isEmpty());

        // A password was saved: an unreadable keychain keeps the lock.
        auto marked = std::make_shared<ThrowingStore>(kind);
        // The mark is what separates "cannot read the saved password" from "no password": with it
        // set, a failed read must keep the lock closed.
        marked->setPasswordMarkedSet(true);
        QBMasterPasswordHelper helper(marked);
        EXPECT_TRUE(helper.readFailed());
        EXPECT_TRUE(helper.hasMasterPassword());
        // Tests for not being accepted instead of one exact verdict, as the point is that neither
        // an empty nor a guessed password opens the lock.
        EXPECT_NE(helper.verify(QString()), QBMasterPasswordHelper::Verdict::Accepted);
        EXPECT_NE(helper.verify(QStringLiteral("anything")), QBMasterPasswordHelper::Verdict::Accepted);
        // None was ever saved: no keychain locks nothing.
        QBMasterPasswordHelper unmarked(std::make_shared<ThrowingStore>(kind));
        EXPECT_TRUE(unmarked.readFailed());
        EXPECT_FALSE(unmarked.hasMasterPassword());
        EXPECT_EQ(unmarked.verify(QString()), QBMasterPasswordHelper::Verdict::Accepted);
    }
    // A null error pointer is allowed: the throw is still swallowed and reported as false.
    EXPECT_FALSE(QBKeychainSafeReader::executeWithCxxSafety([] { throw 1; }, nullptr));
    // Three kinds times two helpers make six messages. The direct reader calls above add none, so
    // this text is logged on the helper's path.
    EXPECT_TRUE(log.messages().filter(QStringLiteral("failed to read master password from keychain")).size() == 6);
}

TEST(QBMasterPasswordHelper, TheMarkFollowsWhatTheKeychainHolds)
{
    QTemporaryDir folder;
    QBUserDefaults settings(folder.filePath(QStringLiteral("settings.ini")));
    // Just the mark methods are called on this store, so the service name has no effect on the
    // checks.
    QBKeychainMasterPasswordStore keychain(QStringLiteral("unused"), &settings);
    EXPECT_FALSE(keychain.isPasswordMarkedSet());
    keychain.setPasswordMarkedSet(true);
    // The mark lives in the user defaults and not in the keychain, so it can still be read when
    // the keychain cannot.
    EXPECT_TRUE(settings.boolForKey(QBKeychainMasterPasswordStore::markKey()));
    keychain.setPasswordMarkedSet(false);
    // Unmarking removes the key instead of storing false.
    EXPECT_FALSE(settings.hasStoredValue(QBKeychainMasterPasswordStore::markKey()));

    auto store = std::make_shared<MemoryStore>();
    QBMasterPasswordHelper helper(store);
    ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("secret")));
    EXPECT_TRUE(store->isPasswordMarkedSet());
    // A failed save marks nothing; clearing unmarks even when the keychain refuses.
    store->failWrites = true;
    // Clearing goes through removal, which this store still allows while its writes fail, so the
    // call succeeds and the mark goes with the item.
    ASSERT_TRUE(helper.setMasterPassword(QString()));
    EXPECT_FALSE(store->isPasswordMarkedSet());
    store->setPasswordMarkedSet(false);
    // The write throws before the item exists, so marking has to come after a successful save. A
    // mark set earlier would lock the user out with no password to match.
    EXPECT_FALSE(helper.setMasterPassword(QStringLiteral("other")));
    EXPECT_FALSE(store->isPasswordMarkedSet());
    // A password saved before the mark existed is marked once read; a gone one unmarked.
    store->failWrites = false;
    // Planted past the helper, so the item exists while the mark is still unset.
    store->items[QBMasterPasswordHelper::keychainKey()] = QBMasterPasswordHelper::hashPassword(QStringLiteral("old"));
    EXPECT_TRUE(QBMasterPasswordHelper(store).hasMasterPassword());
    EXPECT_TRUE(store->isPasswordMarkedSet());
    store->items.clear();
    // A read that succeeds and finds nothing is taken as proof that the password is gone, which a
    // read that throws is not.
    EXPECT_FALSE(QBMasterPasswordHelper(store).hasMasterPassword());
    EXPECT_FALSE(store->isPasswordMarkedSet());
}

TEST(QBMasterPasswordHelper, AFailedSaveIsReported)
{
    auto store = std::make_shared<MemoryStore>();
    store->failWrites = true;
    QBMasterPasswordHelper helper(store);
    QBError error;
    EXPECT_FALSE(helper.setMasterPassword(QStringLiteral("secret"), true, &error));
    // A throwing write is reported like a throwing read: code 2 for a std::exception, with its
    // what() text as the description.
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("keyring is locked"));
    EXPECT_TRUE(store->items.empty());
}

TEST(QBMasterPasswordHelper, TheKeyringItemIsTheHashNotThePassword)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
    // A fresh UUID in the service name keeps this run's item apart from those of the application
    // and of other runs.
    const QString service = QStringLiteral("com.morrow.bench.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto store = std::make_shared<QBKeychainMasterPasswordStore>(service);
    QBMasterPasswordHelper helper(store);
    // A service with no item yet is a successful read of nothing, not a failure.
    EXPECT_FALSE(helper.readFailed());
    EXPECT_FALSE(helper.hasMasterPassword());
    ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("Keyring-Pass-9")));

    // Looks the item up past the store, by the service and account it was saved under, to see the
    // bytes that really lie in the keychain.
    QBKeychainQuery query;
    query.service = service;
    query.account = QBMasterPasswordHelper::keychainKey();
    const std::optional<QByteArray> item = QBKeychain::copyData(query);
    ASSERT_TRUE(item.has_value());
    EXPECT_FALSE(item->contains("Keyring-Pass-9"));
    EXPECT_TRUE(item->startsWith("$argon2id$"));

    QBMasterPasswordHelper relaunched(store);
    EXPECT_EQ(relaunched.verify(QStringLiteral("Keyring-Pass-9")), QBMasterPasswordHelper::Verdict::Accepted);
    // Tests removal from the real keychain and also leaves no item behind.
    ASSERT_TRUE(relaunched.setMasterPassword(QString()));
    EXPECT_FALSE(QBKeychain::contains(query));
}

TEST(QBMasterPasswordSheet, Screenshot)
{
    auto store = std::make_shared<MemoryStore>();
    QBMasterPasswordHelper helper(store);
    ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("Tulip-42"), false));
    for (const bool dark : {false, true}) {
        // Declared before the sheet, so the theme is in place when the sheet is built and outlives
        // it.
        const MorrowTest::ScreenshotTheme theme(dark);
        SetMasterPasswordWindowController sheet(helper);
        sheet.existingPasswordTextField()->setText(QStringLiteral("Tulip-42"));
        sheet.newMasterPasswordTextField()->setText(QStringLiteral("new-one"));
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        const QString file = MorrowTest::screenshotPath(QStringLiteral("QBShared-master-password") + theme.suffix());
        EXPECT_TRUE(sheet.grab().toImage().save(file)) << file.toStdString();
    }
}

TEST(QBRequestMasterPassword, WrongShakesRightUnlocksForgotWipesOnlyWhenConfirmed)
{
    auto store = std::make_shared<MemoryStore>();
    QBMasterPasswordHelper helper(store);
    ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("Tulip-42")));
    int removals = 0;

    // The callback just counts, so when the store is found empty below, the prompt and the helper
    // did the wiping themselves.
    QBRequestMasterPasswordWindowController prompt(helper, [&] { ++removals; });
    std::optional<int> code;
    prompt.beginCenterWindow(nullptr, [&](int c) { code = c; });
    EXPECT_FALSE(prompt.displayTextField()->text().contains(QStringLiteral("{PRODUCT_NAME}")));
    prompt.userEnteredMasterPasswordTextField()->setText(QStringLiteral("tulip-42"));
    prompt.onAccept();
    EXPECT_EQ(prompt.shakeCount(), 1);
    // A wrong password shakes the prompt and leaves it open: the completion handler has not run.
    EXPECT_FALSE(code);

    // Opens the confirmation and wipes nothing yet.
    prompt.onForgot();
    ASSERT_TRUE(prompt.forgotMasterPasswordConfirmWindow());
    prompt.forgotMasterPasswordConfirmWindow()->onCancel();
    // Gives a queued completion or removal time to arrive before the checks that nothing happened.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(removals, 0);
    EXPECT_FALSE(code);
    EXPECT_TRUE(helper.hasMasterPassword());

    prompt.userEnteredMasterPasswordTextField()->setText(QStringLiteral("Tulip-42"));
    prompt.onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, 1);

    QBRequestMasterPasswordWindowController forgotten(helper, [&] { ++removals; });
    // The code still holds 1 from the first prompt; without the reset the wait below would end at
    // once.
    code.reset();
    forgotten.beginCenterWindow(nullptr, [&](int c) { code = c; });
    forgotten.onForgot();
    ASSERT_TRUE(forgotten.forgotMasterPasswordConfirmWindow());
    forgotten.forgotMasterPasswordConfirmWindow()->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code.has_value(); }));
    // A confirmed wipe ends with the same code as the right password, as nothing is locked any
    // more. Both prompts share the removal counter, so 1 also shows that the cancelled attempt
    // never counted.
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(removals, 1);
    EXPECT_FALSE(helper.hasMasterPassword());
    EXPECT_TRUE(store->items.empty());
}

TEST(QBRequestMasterPassword, AnUnreadableKeychainStillAsksAndAcceptsNoEntry)
{
    // A password was saved; the keychain that holds it cannot be read.
    auto store = std::make_shared<ThrowingStore>(Throw::Standard);
    store->setPasswordMarkedSet(true);
    QBMasterPasswordHelper helper(store);
    QBRequestMasterPasswordWindowController prompt(helper, [] {});
    std::optional<int> code;
    prompt.beginCenterWindow(nullptr, [&](int c) { code = c; });
    // The prompt tells the user of the failed read as soon as it opens, before anything is typed.
    EXPECT_FALSE(prompt.statusTextField()->text().isEmpty());
    prompt.onAccept();
    prompt.userEnteredMasterPasswordTextField()->setText(QStringLiteral("guess"));
    prompt.onAccept();
    // One shake for the empty field and one for the guess; neither ends the prompt, and cancelling
    // gives code 0.
    EXPECT_EQ(prompt.shakeCount(), 2);
    prompt.onCancel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, 0);

    QBMasterPasswordHelper open(std::make_shared<MemoryStore>());
    // Returns true with nobody there to answer a prompt: without a password the launch goes on.
    EXPECT_TRUE(QBRequestMasterPasswordWindowController::requestAtLaunch(open));
}

TEST(QBRequestMasterPassword, Screenshot)
{
    QBMasterPasswordHelper helper(std::make_shared<MemoryStore>());
    ASSERT_TRUE(helper.setMasterPassword(QStringLiteral("Tulip-42"), false));
    QBRequestMasterPasswordWindowController prompt(helper, [] {});
    prompt.userEnteredMasterPasswordTextField()->setText(QStringLiteral("secret"));
    prompt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompt));
    QBForgotMasterPasswordConfirmWindow confirm;
    confirm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&confirm));
    EXPECT_TRUE(prompt.grab().toImage().save(MorrowTest::screenshotPath(QStringLiteral("QBShared-master-password-prompt"))));
    EXPECT_TRUE(confirm.grab().toImage().save(MorrowTest::screenshotPath(QStringLiteral("QBShared-master-password-forgot"))));
}

TEST(QBMasterPasswordSheet, AFailedSaveIsShownToTheUser)
{
    auto store = std::make_shared<MemoryStore>();
    store->failWrites = true;
    QBMasterPasswordHelper helper(store);
    RecordingDialogProvider dialogs;
    QBDialogProvider::setShared(&dialogs);
    QWidget host;
    host.resize(600, 400);
    host.show();
    // Left unset until the handler runs, so a reported false can be told from no report yet.
    std::optional<bool> saved;
    SetMasterPasswordWindowController* sheet = SetMasterPasswordWindowController::beginForWindow(&host, helper, [&](bool ok) { saved = ok; });
    sheet->newMasterPasswordTextField()->setText(QStringLiteral("new-one"));
    sheet->confirmNewMasterPasswordTextField()->setText(QStringLiteral("new-one"));
    sheet->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return saved.has_value(); }));
    EXPECT_FALSE(*saved);
    QBDialogProvider::setShared(nullptr);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().style, QBAlert::Style::Critical);
    // The store's own exception text reaches the alert, so the user sees why the save failed.
    EXPECT_TRUE(dialogs.alerts.first().informativeText.contains(QStringLiteral("keyring is locked")));
    EXPECT_TRUE(store->items.empty());
}
