#include "Application/AppDelegate.h"
#include "MorrowBenchTestSupport.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationSeperator.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Launch, TheRegistryHoldsTheConnectorsInMenuOrderWithTheSeparatorBeforeSQLite)
{
    AppDelegate::initialize();
    QStringList names;
    for (const MorrowConnectionRegistrationObjectPtr& entry : MorrowRegistrationHelper::sharedInstance().getRegisteredConnections()) {
        const bool separator = std::dynamic_pointer_cast<MorrowConnectionRegistrationSeperator>(entry) != nullptr;
        names.append(separator ? QStringLiteral("separator") : entry->displayString());
    }
    // Registered once, however often the class is initialised.
    AppDelegate::initialize();
    EXPECT_EQ(names, (QStringList{QStringLiteral("separator"), QStringLiteral("SQLite")}));
    EXPECT_EQ(MorrowRegistrationHelper::sharedInstance().getRegisteredConnections().size(), 2);
}

TEST(Launch, TheDefaultsResourceWinsOverTheBuiltInTable)
{
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    AppDelegate::registerDefaults(defaults);
    // Only in the table.
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("ApplicationPreference-AutocompleteDelayV2")), 1.25);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("ApplicationPreference-StartupRestoreStyleV2")), 1);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ApplicationPreference-EnableCmdNumberTabSwitch")));
    // In both: the table says NO, the resource keeps feedback (and so analytics) off until the user turns it on.
    EXPECT_FALSE(AppDelegate::builtInDefaults().value(QStringLiteral("ApplicationPreference-DisableFeedback")).toBool());
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ApplicationPreference-DisableFeedback")));

    QBUserDefaults withoutResource(folder.filePath(QStringLiteral("other.ini")));
    AppDelegate::registerDefaults(withoutResource, QStringLiteral(":/no/such/resource.json"));
    EXPECT_FALSE(withoutResource.boolForKey(QStringLiteral("ApplicationPreference-DisableFeedback")));
    EXPECT_EQ(withoutResource.registeredDefaults().size(), AppDelegate::builtInDefaults().size());
}

TEST(Launch, ThePreferencesReadTheRegisteredCompletionDelay)
{
    AppDelegate::initialize();
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    AppDelegate::registerDefaults(defaults);
    MorrowApplicationPreferences preferences(defaults, nullptr);
    preferences.load();
    EXPECT_DOUBLE_EQ(preferences.autocompleteDelay(), 1.25);
    EXPECT_TRUE(preferences.disableFeedback());
}

// A user who never opened the settings gets a coloured editor with its gutter:
// the model's own defaults for both are off.
TEST(Launch, AFreshUserSeesColouredSQLAndLineNumbers)
{
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    MorrowApplicationPreferences bare(defaults, nullptr);
    bare.load();
    EXPECT_FALSE(bare.enableSyntaxHighlighting());
    EXPECT_FALSE(bare.showLineNumbers());

    AppDelegate::registerDefaults(defaults);
    MorrowApplicationPreferences preferences(defaults, nullptr);
    preferences.load();
    EXPECT_TRUE(preferences.enableSyntaxHighlighting());
    EXPECT_TRUE(preferences.showLineNumbers());
    // A choice the user made still wins.
    defaults.setBool(false, QStringLiteral("ApplicationPreference-EnableSyntaxHighlighting"));
    preferences.load();
    EXPECT_FALSE(preferences.enableSyntaxHighlighting());
}

TEST(Launch, TheLogFileHoldsTheLaunchLineAndTheStartupPath)
{
    LaunchedShell shell;
    const QString log = shell.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Application com.morrow.bench v"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(") has launched (from Website).")));
    EXPECT_TRUE(log.contains(QStringLiteral("App startup path is: ") + QCoreApplication::applicationDirPath()));
    EXPECT_TRUE(log.contains(QStringLiteral("Open files: ")));
}
