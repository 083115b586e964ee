// The advanced sheet and the server browser sheet, and the screenshots of the
// connection window and both sheets in the light and dark palettes.
#include "ConnectionWindow/MSSQLBrowseServersModel.h"
#include "ConnectionWindow/MSSQLBrowseServersWindowController.h"
#include "ConnectionWindow/MSSQLConnectionAdvancedWindowController.h"
#include "ConnectionWindow/MSSQLConnectionWindowController.h"
#include "MSSQLUITestSupport.h"

#include "MorrowLogCapture.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/Connection/MSSQLRecentConnection.h>
#include <MorrowMSSQLCore/MorrowMSSQLCoreRegistration.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// The age is subtracted from the current UTC time: 60 gives an entry last seen a minute ago, the
// default 0 one seen just now. The clock is read on each call, so two entries built for one list
// can differ slightly in lastSeen.
MSSQLBrowserServiceClientEntry browsedEntry(const char* host, const char* instance, qint32 port, qint64 secondsAgo = 0)
{
    MSSQLBrowserServiceClientEntry entry;
    entry.host = QString::fromUtf8(host);
    entry.instance = QString::fromUtf8(instance);
    entry.port = port;
    entry.lastSeen = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
    return entry;
}

} // namespace

// The level is read from two sides, the sheet built on the window's options and the details the
// window would connect with. A default changed on one side alone fails here.
TEST(MSSQLAdvancedSheet, TheLevelANewConnectionShowsIsTheOneItConnectsWith)
{
    registerMorrowMSSQLCore();
    MSSQLConnectionWindowController window;
    const MSSQLConnectionAdvancedWindowController sheet(window.advancedOptions());
    const auto details =
        std::dynamic_pointer_cast<MSSQLDatabaseConnectionDetails>(window.connectionDetailsForCurrentState());
    ASSERT_TRUE(details);
    EXPECT_EQ(sheet.encryptionLevel(), details->encryptionLevel());
    EXPECT_EQ(details->encryptionLevel(), quint64(MSSQLEncryptionVerified));
    EXPECT_EQ(sheet.encryptionLevelPopupButton()->currentText(), QStringLiteral("TLS, the server's certificate checked"));
    // FreeTDS checks the tunnel's end: the window says so while the tunnel is on.
    ASSERT_TRUE(window.sshTLSNoteLabel());
    EXPECT_TRUE(window.sshTLSNoteLabel()->text().contains(QStringLiteral("127.0.0.1")));
}

// A round trip in three steps: default options must come back as they went in, set values must
// select their items and read back unchanged, and a version without an item must fall back.
TEST(MSSQLAdvancedSheet, ShowsTheValuesItIsGivenAndReadsThemBack)
{
    const MSSQLConnectionAdvancedWindowController blank(MSSQLAdvancedOptions{});
    for (const QCheckBox* box : {blank.enableSystemDatabasesButton(), blank.showDatabasesWithNoUserPermissionButton(),
                                 blank.readOnlyIntentButton(), blank.enableTLSv1Button()})
        EXPECT_FALSE(box->isChecked());
    for (const QComboBox* popup : {blank.encryptionLevelPopupButton(), blank.useNTLMPopupButton(), blank.tdsVersionPopupButton()})
        EXPECT_EQ(popup->currentIndex(), 0);
    const MSSQLAdvancedOptions back = blank.options();
    EXPECT_FALSE(back.enableSystemDatabases || back.showDatabasesWithNoUserPermissions || back.readOnlyIntent || back.enableTLSv1);
    EXPECT_EQ(back.encryptionLevel, 0u);
    EXPECT_FALSE(back.useNTLMv2 || back.tdsVersion);

    MSSQLAdvancedOptions given;
    given.encryptionLevel = 2;
    given.useNTLMv2 = true;
    given.tdsVersion = 7;
    const MSSQLConnectionAdvancedWindowController set(given);
    // A popup index is not the stored value: level 2 sits at index 3, while a blank sheet shows
    // index 0 and reads back 0. That is why both are compared.
    EXPECT_EQ(set.encryptionLevelPopupButton()->currentIndex(), 3);
    EXPECT_EQ(set.encryptionLevel(), 2u);
    EXPECT_EQ(set.useNTLMPopupButton()->currentIndex(), 2);
    EXPECT_EQ(set.useNTLMv2(), true);
    // The stored number is a code and not the protocol version itself: 7 is shown as TDS 7.3.
    EXPECT_EQ(set.tdsVersionPopupButton()->currentText(), QStringLiteral("TDS 7.3"));
    EXPECT_EQ(set.tdsVersion(), 7);

    // The capture starts before the sheet is built because the warning is written during
    // construction. Version 4 has no item, so the popup stays at 0 and the sheet reports no
    // version instead of handing 4 back.
    const MorrowTest::LogCapture log;
    given.tdsVersion = 4;
    const MSSQLConnectionAdvancedWindowController unknown(given);
    EXPECT_EQ(unknown.tdsVersionPopupButton()->currentIndex(), 0);
    EXPECT_FALSE(unknown.tdsVersion());
    EXPECT_EQ(log.count(QStringLiteral("Warning: Unexpected TDS version value: 4. Defaulting to automatic.")), 1);
}

TEST(MSSQLAdvancedSheet, CancelKeepsTheWindowsValuesAndOKTakesThem)
{
    registerMorrowMSSQLCore();
    MSSQLConnectionWindowController window;
    window.onAdvancedPreferences();
    MSSQLConnectionAdvancedWindowController* sheet = window.connectionAdvancedWindowController();
    ASSERT_TRUE(sheet);
    sheet->enableSystemDatabasesButton()->setChecked(true);
    sheet->readOnlyIntentButton()->setChecked(true);
    sheet->onCancel();
    // Gives a late copy of the sheet's values time to arrive; without this the unchanged values
    // below would prove little.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_FALSE(window.advancedOptions().enableSystemDatabases);
    EXPECT_FALSE(window.checkBox(FormKey::readOnly)->isChecked());

    window.onAdvancedPreferences();
    // The pointer is fetched again after the second opening, so nothing relies on the cancelled
    // sheet still being the current one.
    sheet = window.connectionAdvancedWindowController();
    sheet->enableSystemDatabasesButton()->setChecked(true);
    sheet->readOnlyIntentButton()->setChecked(true);
    sheet->onAccept();
    // The window may take the values only after onAccept() has returned, so the test waits for
    // them to change.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.advancedOptions().enableSystemDatabases; }));
    // The intent and the window's read-only box are one setting.
    EXPECT_TRUE(window.checkBox(FormKey::readOnly)->isChecked());
}

TEST(MSSQLBrowseSheet, RowsMergeByHostInstanceAndPortAndSortIgnoringCase)
{
    MSSQLBrowseServersModel model;
    // Three different keys give three rows. DB1 and db1 compare equal without case, so the
    // instance decides between them: hr, then Sales, then db2 last.
    model.merge({browsedEntry("db2", "b", 1), browsedEntry("DB1", "Sales", 1433, 60), browsedEntry("db1", "hr", 50100)});
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(5);
    // Same host, instance and port as an existing row: the merge moves that row's lastSeen forward
    // and the size stays 3.
    MSSQLBrowserServiceClientEntry again = browsedEntry("DB1", "Sales", 1433);
    again.lastSeen = later;
    model.merge({again});
    ASSERT_EQ(model.databases().size(), 3);
    EXPECT_EQ(model.databases().at(0).instance, QStringLiteral("hr"));
    EXPECT_EQ(model.databases().at(1).instance, QStringLiteral("Sales"));
    EXPECT_EQ(model.databases().at(1).lastSeen, later);
    EXPECT_EQ(model.databases().at(2).host, QStringLiteral("db2"));
    EXPECT_EQ(MSSQLBrowseServersModel::cellText(again, QStringLiteral("port")), QStringLiteral("1433"));
    EXPECT_EQ(MSSQLBrowseServersModel::cellText(again, QStringLiteral("Other")), QString());
}

TEST(MSSQLBrowseSheet, ASecondOpeningListsEarlierInstancesAtOnceAndAcceptNeedsASelection)
{
    // Built before the sheet and kept until the test ends: the two rows are expected straight
    // after the sheet's construction, with no events processed in between.
    const MSSQLUITest::FoundInstances found;
    MSSQLBrowseServersWindowController sheet;
    ASSERT_EQ(sheet.databases().size(), 2);
    EXPECT_FALSE(sheet.acceptButton()->isEnabled());
    EXPECT_FALSE(sheet.currentConnectionString());
    sheet.databaseTableView()->selectRow(1);
    EXPECT_TRUE(sheet.acceptButton()->isEnabled());
    // The text has the form host, comma, port, backslash, instance.
    EXPECT_EQ(sheet.currentConnectionString(), QStringLiteral("DB1,1433\\SALES"));
    // A later round keeps the pick.
    sheet.updatedEntries();
    EXPECT_EQ(sheet.currentConnectionString(), QStringLiteral("DB1,1433\\SALES"));
}

TEST(MSSQLScreenshots, TheConnectionWindowAndItsSheetsInBothPalettes)
{
    registerMorrowMSSQLCore();
    const MSSQLUITest::FoundInstances found;
    MorrowTest::FormAlertRecorder dialogs;
    for (const bool dark : {false, true}) {
        // Declared first in the round, so it is destroyed last, after the windows drawn with it.
        // Its suffix goes into the file names and keeps the second palette from overwriting the
        // first.
        const MorrowTest::ScreenshotTheme theme(dark);
        const auto shot = [&](const QString& name) { return MorrowTest::screenshotPath(name + theme.suffix()); };
        MSSQLConnectionWindowController window;
        window.resize(720, 520);
        window.show();
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mssql-connection-new"))));

        window.setValues({{FormKey::alias, QStringLiteral("Sales reporting")},
                          {FormKey::host, QStringLiteral("DB1,50100\\HR")},
                          {FormKey::user, QStringLiteral("CORP\\ann")},
                          {FormKey::password, QStringLiteral("secret")},
                          {FormKey::database, QStringLiteral("Sales")},
                          {FormKey::rememberPassword, true}});
        window.comboBox(MSSQLRecentConnection::authenticationTypeKey)->setCurrentIndex(1);
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mssql-connection-filled"))));

        // A failed trial: a port nothing listens on.
        window.lineEdit(FormKey::host)->setText(QStringLiteral("127.0.0.1"));
        window.lineEdit(FormKey::port)->setText(QStringLiteral("1"));
        window.onConnectAndSave();
        // The trial runs while events are processed, and the picture is worth taking only once it
        // has ended. A trial still running after 30 seconds ends the whole test, including the
        // palette not yet drawn.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(30)));
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mssql-connection-failed"))));

        MSSQLAdvancedOptions options;
        options.enableSystemDatabases = true;
        options.encryptionLevel = 1;
        options.tdsVersion = 8;
        MSSQLConnectionAdvancedWindowController advanced(options);
        advanced.show();
        QTest::qWait(100);
        EXPECT_TRUE(advanced.grab().save(shot(QStringLiteral("mssql-advanced-sheet"))));

        MSSQLBrowseServersWindowController browser;
        browser.resize(640, 360);
        browser.show();
        browser.databaseTableView()->selectRow(0);
        // Discovery goes on while the sheet is shown.
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return browser.searchingTextField()->isVisible(); }));
        QTest::qWait(100);
        EXPECT_TRUE(browser.grab().save(shot(QStringLiteral("mssql-browse-servers"))));
        // Ends the sheet before the browser goes out of scope at the end of the round.
        browser.onCancel();
    }
}
