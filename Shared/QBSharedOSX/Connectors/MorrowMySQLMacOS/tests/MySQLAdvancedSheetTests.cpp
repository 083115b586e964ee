// The advanced sheet: the zone labels, the stored zone's selection, the login
// method's codes and the time-outs, over its own copy of the settings.
#include "ConnectionWindow/MySQLConnectionAdvancedWindowController.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

// The offset is split into hours and minutes: 19800 s is 5 h 30 min, shown as +05:30. Only offsets
// of an hour or more get a plus sign and a padded hour after it; 1800 s gives 00:30 without a
// sign, and -12600 s gives -3:30 with a single-digit hour.
TEST(MySQLAdvancedSheet, ZoneLabelsCarryTheirOffsetSignedFromOneHour)
{
    const struct {
        const char* zone;
        qint64 seconds;
        const char* label;
    } cases[] = {{"Asia/Kolkata", 19800, "(GMT +05:30) Asia/Kolkata"},
                 {"UTC", 0, "(GMT 00:00) UTC"},
                 {"Etc/GMT+5", -18000, "(GMT -5:00) Etc/GMT+5"},
                 {"Somewhere", 1800, "(GMT 00:30) Somewhere"},
                 {"America/St_Johns", -12600, "(GMT -3:30) America/St_Johns"}};
    for (const auto& c : cases)
        EXPECT_EQ(QBTimeZoneModel::displayFor(QString::fromLatin1(c.zone), c.seconds), QString::fromLatin1(c.label)) << c.zone;

    // The platform's list (zone.tab here: no Etc zones) in offset order; a zone
    // that keeps one offset all year appears with it.
    const QList<QBTimeZoneModel> zones = QBTimeZoneModel::allZones();
    QStringList labels;
    for (const QBTimeZoneModel& zone : zones)
        labels.append(zone.display);
    for (const char* label : {"(GMT +05:30) Asia/Kolkata", "(GMT +05:45) Asia/Kathmandu"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(label))) << label;
    // Sorted by offset and not by label, because the labels' text would not sort in the order of
    // their offsets.
    EXPECT_TRUE(std::is_sorted(zones.cbegin(), zones.cend(), [](const QBTimeZoneModel& a, const QBTimeZoneModel& b) {
        return a.secondsFromGMT < b.secondsFromGMT;
    }));
}

TEST(MySQLAdvancedSheet, AStoredZoneSelectsTheFirstTitleEndingInItAndDefaultClearsIt)
{
    MySQLSessionPreferences preferences;
    // Lower case on purpose: the stored zone is matched against the end of each title without
    // regard to case.
    preferences.timezone = QStringLiteral("asia/kolkata");
    MySQLConnectionAdvancedWindowController sheet(preferences, 0);
    EXPECT_EQ(sheet.timezonePopupButton()->currentText(), QStringLiteral("(GMT +05:30) Asia/Kolkata"));
    EXPECT_EQ(sheet.timezonePopupButton()->itemText(0), QStringLiteral("Default"));

    sheet.timezonePopupButton()->setCurrentIndex(sheet.timezonePopupButton()->findText(QStringLiteral("(GMT +05:45) Asia/Kathmandu")));
    // The title's "(GMT ...)" part is dropped again, so the preferences hold the bare zone name.
    EXPECT_EQ(sheet.sessionPreferences().timezone, QStringLiteral("Asia/Kathmandu"));
    sheet.timezonePopupButton()->setCurrentIndex(0);
    EXPECT_TRUE(sheet.sessionPreferences().timezone.isEmpty());

    // No zone: Default.
    MySQLConnectionAdvancedWindowController fresh(std::nullopt, 0);
    EXPECT_EQ(fresh.timezonePopupButton()->currentIndex(), 0);
}

TEST(MySQLAdvancedSheet, LoginCodesTimeOutsAndCompressionReadBackAndCancelKeepsTheCaller)
{
    // Codes 0 and 99 have no title of their own: both show Default and read back as 1, so a sheet
    // does not hand back the code it was given in these two cases.
    const struct {
        qint64 code;
        const char* shown;
        qint64 readBack;
    } cases[] = {{0, "Default", 1},
                 {1, "Default", 1},
                 {2, "caching_sha2_password", 2},
                 {4, "mysql_old_password", 4},
                 {8, "mysql_clear_password", 8},
                 {16, "sha256_password", 16},
                 {99, "Default", 1}};
    for (const auto& c : cases) {
        // A new sheet for each code, so that no selection carries over from the case before.
        MySQLConnectionAdvancedWindowController sheet(std::nullopt, c.code);
        EXPECT_EQ(sheet.authenticationMethodPopupButton()->currentText(), QString::fromLatin1(c.shown)) << c.code;
        EXPECT_EQ(sheet.authenticationMethod(), c.readBack) << c.code;
    }

    MySQLSessionPreferences held;
    held.timezone = QStringLiteral("UTC");
    held.connectionTimeout = 5;
    held.compressEnabled = true;
    {
        MySQLConnectionAdvancedWindowController sheet(held, 2);
        EXPECT_EQ(sheet.connectionTimeoutTextField()->text(), QStringLiteral("5"));
        // Index 0 is compression on and index 1 is off, as the accepted sheet further down
        // confirms.
        EXPECT_EQ(sheet.compressionModePopupButton()->currentIndex(), 0);
        sheet.timezonePopupButton()->setCurrentIndex(0);
        sheet.onCancel();
    }
    // The sheet changed its zone to Default, but on its own copy, so the caller's value survives
    // the cancel.
    EXPECT_EQ(held.timezone, QStringLiteral("UTC"));

    MySQLConnectionAdvancedWindowController sheet(held, 2);
    // Text that is no number and an empty field both read back as 0. The 5 that was there before
    // is replaced and not kept.
    sheet.connectionTimeoutTextField()->setText(QStringLiteral("ten"));
    sheet.readTimeoutTextField()->setText(QStringLiteral("30"));
    sheet.writeTimeoutTextField()->setText(QString());
    sheet.compressionModePopupButton()->setCurrentIndex(1);
    sheet.onAccept();
    EXPECT_EQ(sheet.sessionPreferences().connectionTimeout, 0u);
    EXPECT_EQ(sheet.sessionPreferences().readTimeout, 30u);
    EXPECT_EQ(sheet.sessionPreferences().writeTimeout, 0u);
    EXPECT_FALSE(sheet.sessionPreferences().compressEnabled);
}
