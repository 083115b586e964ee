/*
 * Checks how the preferences model combines registered defaults, stored user defaults and a JSON
 * copy in a cloud key-value store. Each test seeds the fixture's stores, builds a model through
 * loadModel and reads the result from the getters or the captured log. The stores must be filled
 * before the load, because a model picks up their values at that point. In the other direction,
 * updateAndNotify writes both stores and then posts a notification, and tests confirm this by
 * reopening the defaults file or parsing the cloud text.
 */
#include "Preferences/MorrowApplicationPreferences.h"
#include "Preferences/SQLPreferences.h"

#include "LogCapture.h"
#include <QBCore/Platform/QBCloudKeyValueStore.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One cloud entry holds the whole copy as JSON text. It has to match the key the model itself
// uses, or the seeded copies would not be found.
const QString kCloudKey = QStringLiteral("kApplicationPrefrences");

// GoogleTest builds a new instance for each test, so files and captured log start empty.
// SQLPreferences::sharedInstance() and the default notification center belong to the process and
// are not reset here.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs on a folder that could not
        // be created.
        ASSERT_TRUE(folder.isValid());
        MorrowApplicationPreferences::registerBuiltInDefaults(defaults);
    }

    // A model loaded as a fresh process would load it.
    std::unique_ptr<MorrowApplicationPreferences> loadModel(QBUserDefaults& store)
    {
        // The model goes on using both stores after construction, since updateAndNotify writes to
        // them. It must therefore be destroyed before the store passed in and before the fixture.
        auto model = std::make_unique<MorrowApplicationPreferences>(store, &cloud);
        model->load();
        return model;
    }
    std::unique_ptr<MorrowApplicationPreferences> loadModel() { return loadModel(defaults); }
    // The same files, opened again.
    std::unique_ptr<QBUserDefaults> reopenDefaults()
    {
        auto reopened = std::make_unique<QBUserDefaults>(defaultsPath());
        // Registered again on the new object, so that keys without a stored value fall back just
        // as they do for the fixture's own defaults.
        MorrowApplicationPreferences::registerBuiltInDefaults(*reopened);
        return reopened;
    }
    QString defaultsPath() const { return folder.filePath(QStringLiteral("defaults.ini")); }

    // ASSERT_TRUE needs a function returning void and leaves only this helper: a failed write is
    // recorded, but the calling test carries on.
    void putCloudCopy(const QJsonObject& copy) { ASSERT_TRUE(cloud.setString(QString::fromUtf8(QJsonDocument(copy).toJson()), kCloudKey)); }

    // The smallest copy a model will apply: a time and the sync flag set to true. Tests add the
    // entries they want to see taken over.
    QJsonObject flaggedCopy(double lastModified)
    {
        QJsonObject copy;
        copy.insert(QStringLiteral("LastModified"), lastModified);
        copy.insert(QStringLiteral("ApplicationPreference-SyncVia_iCloud"), true);
        return copy;
    }

    // Must stay the first member: the initializers of defaults and cloud ask it for their paths,
    // and reverse destruction removes the folder only after both stores are gone.
    QTemporaryDir folder;
    QBUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    QBCloudKeyValueStore cloud{folder.filePath(QStringLiteral("cloud.json"))};
    LogCapture log;
};

TEST_F(PreferencesTest, RegisteredDefaultsLoadAsListed)
{
    const auto model = loadModel();
    EXPECT_DOUBLE_EQ(model->autocompleteDelay(), 1.25);
    EXPECT_EQ(model->startupRestoreStyle(), 1);
    EXPECT_TRUE(model->automaticReconnect());
    EXPECT_TRUE(model->serverBasedResultsSorting());
    EXPECT_TRUE(model->setAsDefaultFileExtensionHandler());
    EXPECT_TRUE(model->enableAutocompleteJoins());
    EXPECT_TRUE(model->automaticallyCheckForUpdates());
    EXPECT_FALSE(model->disableFeedback());
    EXPECT_EQ(model->darkThemeName(), QStringLiteral("Dark"));
    // Null rather than empty: no theme name is set, whereas the dark theme has a fallback name.
    EXPECT_TRUE(model->themeName().isNull());
    EXPECT_EQ(model->queryFormatterKeywordsAction(), 1);
    EXPECT_EQ(model->queryFormatterFunctionsAction(), 1);
    EXPECT_EQ(model->queryFormatterTablesAndColumnsAction(), 3);
    EXPECT_EQ(model->sqliteTimestampDisplayStyle(), 1);
    EXPECT_EQ(model->csvPreferences().fieldSeperator(), QStringLiteral(","));
    EXPECT_EQ(model->csvPreferences().fieldQualifier(), QStringLiteral("\""));
    EXPECT_EQ(model->tabString(), QStringLiteral("\t"));
    EXPECT_FALSE(model->sqliteVacuumOnSave());
    EXPECT_TRUE(model->resultGridPreferences().resultsGridAlwaysShowForeignKeys());
    EXPECT_TRUE(model->shortcutPreferences().enableCmdNumberTabSwitch());
    // 12 is 8 + 4, the enter key bit plus the tab key bit, so both keys insert.
    EXPECT_EQ(model->autocompletePreferences().insertionKeys(), 12);
    EXPECT_FALSE(model->loggingPreferences().logPortChecker());
    EXPECT_EQ(model->lastModified(), 0.0);
    EXPECT_TRUE(SQLPreferences::sharedInstance().automaticReconnect());

    const auto loaded = log.events(QStringLiteral("MorrowApplicationPreferences-Loaded"));
    // Fatal, because first() below needs a non-empty list.
    ASSERT_EQ(loaded.size(), 1);
    // The whole map is compared, so an additional "iCloud" entry would fail: with no cloud copy,
    // the load counts as local only.
    EXPECT_EQ(*loaded.first().details, (QVariantMap{{QStringLiteral("local"), 1}}));
}

TEST_F(PreferencesTest, DarkThemeFallsBackWhenEmptyOrNotText)
{
    // 42 could be converted to the text "42", so the fallback has to depend on the stored type and
    // not on whether a conversion works.
    for (const QVariant& stored : {QVariant(QStringLiteral("")), QVariant(42)}) {
        defaults.setObject(stored, QStringLiteral("ApplicationPreference-DarkThemeName"));
        EXPECT_EQ(loadModel()->darkThemeName(), QStringLiteral("Dark")) << stored.toString().toStdString();
    }
    defaults.setObject(QStringLiteral("Midnight"), QStringLiteral("ApplicationPreference-DarkThemeName"));
    EXPECT_EQ(loadModel()->darkThemeName(), QStringLiteral("Midnight"));
}

TEST_F(PreferencesTest, CSVTextsAndNames)
{
    // Known names match in any case, so "tab" and "TAB" both give a tab character. Other text such
    // as "x" is kept as it is. An empty separator becomes a comma, and an empty or invalid
    // qualifier becomes a double quote.
    const struct {
        QVariant separator;
        QVariant qualifier;
        QString expectedSeparator;
        QString expectedQualifier;
    } cases[] = {
        {QStringLiteral("tab"), QStringLiteral("single quote"), QStringLiteral("\t"), QStringLiteral("'")},
        {QStringLiteral("TAB"), QStringLiteral("Double Quote"), QStringLiteral("\t"), QStringLiteral("\"")},
        {QStringLiteral("Semicolon"), QStringLiteral("x"), QStringLiteral(";"), QStringLiteral("x")},
        {QStringLiteral("pipe"), QStringLiteral(""), QStringLiteral("|"), QStringLiteral("\"")},
        {QStringLiteral("comma"), QVariant(), QStringLiteral(","), QStringLiteral("\"")},
        {QStringLiteral("x"), QVariant(), QStringLiteral("x"), QStringLiteral("\"")},
        {QStringLiteral(""), QVariant(), QStringLiteral(","), QStringLiteral("\"")},
    };
    for (const auto& c : cases) {
        defaults.setObject(c.separator, QStringLiteral("ApplicationPreference-CSVFieldSeperator"));
        defaults.setObject(c.qualifier, QStringLiteral("ApplicationPreference-CSVFieldQualifier"));
        // Static and given only the defaults, so this parsing is tested without a model or a cloud
        // copy.
        const QBCSVPreferences csv = MorrowApplicationPreferences::loadCSVPreferences(defaults);
        EXPECT_EQ(csv.fieldSeperator(), c.expectedSeparator) << c.separator.toString().toStdString();
        EXPECT_EQ(csv.fieldQualifier(), c.expectedQualifier) << c.qualifier.toString().toStdString();
    }
}

TEST_F(PreferencesTest, EditorAnswers)
{
    auto model = loadModel();
    model->setTabsAsSpaceCount(4);
    EXPECT_EQ(model->tabString(), QStringLiteral("    "));
    // Bit 8 stands for enter and bit 4 for tab: 12 turns on both, 4 only tab, 8 only enter and 0
    // neither.
    const std::tuple<int, bool, bool> keys[] = {{12, true, true}, {4, false, true}, {8, true, false}, {0, false, false}};
    for (const auto& [bits, enter, tab] : keys) {
        model->autocompletePreferences().setInsertionKeys(bits);
        EXPECT_EQ(model->insertAutocompleteWithEnterKey(), enter) << bits;
        EXPECT_EQ(model->insertAutocompleteWithTabKey(), tab) << bits;
    }
}

// A stored false must win over the default of true, so the load has to tell false from absent.
TEST_F(PreferencesTest, UpdateCheckDefaultsOnOnlyWhenAbsent)
{
    EXPECT_TRUE(loadModel()->automaticallyCheckForUpdates());
    defaults.setBool(false, QStringLiteral("ApplicationPreference-AutomaticallyCheckForUpdates"));
    EXPECT_FALSE(loadModel()->automaticallyCheckForUpdates());
}

// Many values differ from the defaults checked above, such as 0.5 against 1.25 or 4 against 12, so
// a setting lost on the way to disk shows up as its default.
TEST_F(PreferencesTest, UpdateAndNotifyWritesEverythingThenPostsOnce)
{
    auto model = loadModel();
    model->setShowLineNumbers(true);
    model->setScrollbarVisibility(2);
    model->setAutocompleteDelay(0.5);
    model->setThemeName(QStringLiteral("Solar"));
    model->setDarkThemeName(QStringLiteral("Night"));
    model->setQueryExecutionStyle(2);
    model->setTabsAsSpaceCount(3);
    model->setStartupRestoreStyle(0);
    model->setAutomaticReconnect(false);
    model->setAutomaticallyCheckForUpdates(false);
    model->setQueryFormatterTablesAndColumnsAction(2);
    model->setFormatCaseDuringTyping(true);
    model->setSqliteTimestampDisplayStyle(3);
    model->setEnforceForeignKeys(true);
    QBCSVPreferences csv;
    csv.setFieldSeperator(QStringLiteral("\t"));
    csv.setFieldQualifier(QStringLiteral("'"));
    model->setCsvPreferences(csv);
    // The accessor returns a reference, so this edits the model's own sub-object. The CSV
    // preferences above are instead built separately and handed over whole.
    model->resultGridPreferences().setResultsGridRowPadding(9);
    model->resultGridPreferences().setResultsGridThousandsSeparator(QStringLiteral("Comma"));
    model->shortcutPreferences().setConnectShortcut(QBKeyboardShortcut(QStringLiteral("j"), QBEventModifierFlagOption));
    model->shortcutPreferences().setEnableCmdNumberTabSwitch(false);
    model->autocompletePreferences().setInsertionKeys(4);
    model->loggingPreferences().setLogHostCache(true);

    int posted = 0;
    bool cloudWrittenFirst = false;
    // Declared after the locals that the callback captures by reference, so it is destroyed before
    // them.
    const QBNotificationObservation observation(
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(MorrowApplicationPreferences::notificationName(), [&](const QBNotification&) {
            ++posted;
            // Samples both stores at the moment of posting: it is true only if the cloud text
            // exists and the line number setting has already reached user defaults.
            cloudWrittenFirst = !cloud.stringForKey(kCloudKey).isEmpty() && defaults.boolForKey(QStringLiteral("ApplicationPreference-ShowLingNumber"));
        }));
    model->updateAndNotify();
    // Read straight after the call with no event loop in between, so the notification must be
    // delivered synchronously.
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(cloudWrittenFirst);
    // Saving also passes the reconnect setting on to the process-wide instance.
    EXPECT_FALSE(SQLPreferences::sharedInstance().automaticReconnect());
    EXPECT_EQ(MorrowApplicationPreferences::notificationName(), QStringLiteral("com.morrow.bench.MorrowApplicationPreferences"));

    // A new process: the same file opened again, and no cloud copy to apply.
    ASSERT_TRUE(cloud.removeObjectForKey(kCloudKey));
    // Declared before again, which refers to it and so has to be destroyed first.
    const auto reopened = reopenDefaults();
    const auto again = loadModel(*reopened);
    EXPECT_TRUE(again->showLineNumbers());
    EXPECT_EQ(again->scrollbarVisibility(), 2);
    EXPECT_DOUBLE_EQ(again->autocompleteDelay(), 0.5);
    EXPECT_EQ(again->themeName(), QStringLiteral("Solar"));
    EXPECT_EQ(again->darkThemeName(), QStringLiteral("Night"));
    EXPECT_EQ(again->queryExecutionStyle(), 2);
    EXPECT_EQ(again->tabsAsSpaceCount(), 3u);
    EXPECT_EQ(again->startupRestoreStyle(), 0);
    EXPECT_FALSE(again->automaticReconnect());
    EXPECT_FALSE(again->automaticallyCheckForUpdates());
    EXPECT_EQ(again->queryFormatterTablesAndColumnsAction(), 2);
    EXPECT_TRUE(again->formatCaseDuringTyping());
    EXPECT_EQ(again->sqliteTimestampDisplayStyle(), 3);
    EXPECT_TRUE(again->enforceForeignKeys());
    EXPECT_EQ(again->csvPreferences().fieldSeperator(), QStringLiteral("\t"));
    EXPECT_EQ(again->csvPreferences().fieldQualifier(), QStringLiteral("'"));
    EXPECT_EQ(again->resultGridPreferences().resultsGridRowPadding(), 9u);
    // Set by the name "Comma" but read here as the character it stands for.
    EXPECT_EQ(again->resultGridPreferences().thousandsSeparator(), u',');
    EXPECT_EQ(again->shortcutPreferences().connectShortcut(), QBKeyboardShortcut(QStringLiteral("j"), QBEventModifierFlagOption));
    EXPECT_FALSE(again->shortcutPreferences().enableCmdNumberTabSwitch());
    EXPECT_EQ(again->autocompletePreferences().insertionKeys(), 4);
    EXPECT_TRUE(again->loggingPreferences().logHostCache());
    EXPECT_FALSE(again->loggingPreferences().logPortChecker());
}

TEST_F(PreferencesTest, AnAbsentThemeNameRemovesItsKey)
{
    // Stored first so that there is a key to remove; without it the final check would pass even if
    // the save did nothing.
    defaults.setObject(QStringLiteral("Old"), QStringLiteral("ApplicationPreference-ThemeName"));
    auto model = loadModel();
    model->setThemeName(QString());
    model->updateAndNotify();
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("ApplicationPreference-ThemeName")));
}

TEST_F(PreferencesTest, CloudCopyIsAppliedOnlyWhenFlagged)
{
    // Carries a time but no sync flag, so its line number setting must not be applied.
    putCloudCopy(QJsonObject{{QStringLiteral("LastModified"), 5.0}, {QStringLiteral("ApplicationPreference-ShowLingNumber"), true}});
    auto unflagged = loadModel();
    EXPECT_FALSE(unflagged->showLineNumbers());
    EXPECT_TRUE(log.hasMessage(QStringLiteral(
        "MorrowApplicationPreferences:loadFromDictionary: - syncVia_iCloud is diabled. Not loading preferences from iCloud.")));

    // The fraction is dropped on load: 100.9 comes back as 100.0 from lastModified() below.
    QJsonObject copy = flaggedCopy(100.9);
    copy.insert(QStringLiteral("ApplicationPreference-ShowLingNumber"), true);
    // A count given as text is still accepted and loads as the number 2.
    copy.insert(QStringLiteral("ApplicationPreference-TabsAsSpacesCount"), QStringLiteral("2"));
    // JSON null ends up as an empty separator, not as the comma that loadCSVPreferences gives for
    // an empty stored one.
    copy.insert(QStringLiteral("ApplicationPreference-CSVFieldSeperator"), QJsonValue::Null);
    // Disagrees on purpose with the false stored below: this setting is not taken from the cloud,
    // so false must survive.
    copy.insert(QStringLiteral("ApplicationPreference-AutomaticReconnect"), true);
    copy.insert(QStringLiteral("SQLitePreferences"), QJsonObject{{QStringLiteral("ApplicationPreference-EnableSystemTables"), true}});
    copy.insert(QStringLiteral("ShortcutPreferences"),
                QJsonObject{{QStringLiteral("ApplicationPreference-ConnectMenuKeyEquivalent"),
                             QJsonObject{{QStringLiteral("keyEquivalent"), QStringLiteral("")},
                                         {QStringLiteral("keyEquivalentMask"), 0},
                                         {QStringLiteral("keyUnspecified"), 1}}}});
    putCloudCopy(copy);
    defaults.setBool(false, QStringLiteral("ApplicationPreference-AutomaticReconnect"));
    defaults.setInteger(4, QStringLiteral("ApplicationPreference-QueryFormatterKeywordsAction"));
    // Drops the events of the unflagged load, so the count of one below covers only the flagged
    // load.
    log.clear();
    auto flagged = loadModel();
    EXPECT_TRUE(flagged->showLineNumbers());
    EXPECT_TRUE(flagged->syncVia_iCloud());
    EXPECT_EQ(flagged->tabsAsSpaceCount(), 2u);
    EXPECT_EQ(flagged->csvPreferences().fieldSeperator(), QStringLiteral(""));
    EXPECT_EQ(flagged->lastModified(), 100.0);
    // Not carried by the copy: stays as stored.
    EXPECT_FALSE(flagged->automaticReconnect());
    // Sections: present ones apply, a missing one resets its sub-object or leaves plain values.
    EXPECT_TRUE(flagged->enableSystemTables());
    // The copy has no query formatter section, and these plain values then keep what user defaults
    // hold, here 4.
    EXPECT_EQ(flagged->queryFormatterKeywordsAction(), 4);
    EXPECT_TRUE(flagged->shortcutPreferences().connectShortcut().keyEquivalent().isEmpty());
    // The shortcut section is present but lacks this entry, so the built-in shortcut applies. The
    // connect shortcut is present with an empty key and stays empty.
    EXPECT_EQ(flagged->shortcutPreferences().queryMenuKeyboardShortcut(),
              QBKeyboardShortcut(QStringLiteral("e"), QBEventModifierFlagCommand | QBEventModifierFlagShift));
    EXPECT_EQ(flagged->resultGridPreferences().resultsGridFontSize(), 14u);
    // A reset sub-object takes its own initial values, which can differ from the registered
    // defaults: this one is true here but false after the plain load in the first test.
    EXPECT_TRUE(flagged->loggingPreferences().logPortChecker());
    // Nothing reaches user defaults before the next save.
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("ApplicationPreference-ShowLingNumber")));

    const auto loaded = log.events(QStringLiteral("MorrowApplicationPreferences-Loaded"));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(*loaded.first().details, (QVariantMap{{QStringLiteral("iCloud"), 1}}));
}

TEST_F(PreferencesTest, ACopyOlderThanTheLocalSaveIsNotApplied)
{
    auto model = loadModel();
    model->setShowLineNumbers(true);
    model->updateAndNotify();

    // The times are relative to the save just made: 60 below loses and 60 above wins. Both copies
    // say false while user defaults say true, so the value read shows which source was used.
    QJsonObject older = flaggedCopy(model->localLastModified() - 60);
    older.insert(QStringLiteral("ApplicationPreference-ShowLingNumber"), false);
    putCloudCopy(older);
    log.clear();
    EXPECT_TRUE(loadModel()->showLineNumbers());
    // Shows that the copy was turned down for its age, since its sync flag is set.
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("<NOT GOING TO LOAD FROM CLOUD>")));

    QJsonObject newer = flaggedCopy(model->localLastModified() + 60);
    newer.insert(QStringLiteral("ApplicationPreference-ShowLingNumber"), false);
    putCloudCopy(newer);
    EXPECT_FALSE(loadModel()->showLineNumbers());
}

TEST_F(PreferencesTest, ASaveWithSyncOffPublishesAnUnflaggedCopy)
{
    auto model = loadModel();
    model->setSyncVia_iCloud(false);
    model->updateAndNotify();
    const QJsonObject copy = QJsonDocument::fromJson(cloud.stringForKey(kCloudKey).toUtf8()).object();
    // The fallback of true makes a missing flag fail too: it must be present and false, so that a
    // later load refuses this copy.
    EXPECT_FALSE(copy.value(QStringLiteral("ApplicationPreference-SyncVia_iCloud")).toBool(true));
    // Counts top-level entries, with a nested section counting as one. Adding or removing an entry
    // in the published copy means changing this number.
    EXPECT_EQ(copy.size(), 28);
    EXPECT_FALSE(copy.contains(QStringLiteral("ApplicationPreference-AutomaticReconnect")));
    EXPECT_GT(copy.value(QStringLiteral("LastModified")).toDouble(), 0.0);
    EXPECT_TRUE(copy.value(QStringLiteral("ShortcutPreferences")).toObject().contains(QStringLiteral("ApplicationPreference-EnableCmdNumberTabSwitch")));
}

TEST_F(PreferencesTest, CloudTextThatIsNoObjectIsIgnored)
{
    // Valid JSON of the wrong kind, text that does not parse, and an empty string must all be
    // refused.
    for (const QString& text : {QStringLiteral("[1, 2]"), QStringLiteral("not json"), QStringLiteral("")}) {
        ASSERT_TRUE(cloud.setString(text, kCloudKey));
        // Built without loadModel, which would already run load(), so that the result of
        // loadFrom_iCloud can be checked by itself.
        auto model = std::make_unique<MorrowApplicationPreferences>(defaults, &cloud);
        EXPECT_FALSE(model->loadFrom_iCloud()) << text.toStdString();
    }
    auto model = loadModel();
    EXPECT_FALSE(model->loadFromDictionary(std::nullopt));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("MorrowApplicationPreferences:loadFromDictionary: - No dictionary. Cannot load.")));
}

TEST_F(PreferencesTest, ACopyOfTheModelStartsWithoutAnAppliedCloudTime)
{
    putCloudCopy(flaggedCopy(500));
    const auto model = loadModel();
    // The source must hold a time other than 0, or the check on the copy would prove nothing.
    ASSERT_EQ(model->lastModified(), 500.0);
    // Copying takes over the preference values, such as the sync flag, but not the applied cloud
    // time: 500 in the source becomes 0 in the copy.
    MorrowApplicationPreferences copy(*model);
    EXPECT_EQ(copy.lastModified(), 0.0);
    EXPECT_TRUE(copy.syncVia_iCloud());
}

} // namespace
