// The TLS, advanced and connection-string sheets of the PostgreSQL
// connection window, and screenshots of the window and its sheets in both palettes.
#include "ConnectionWindow/PostgresConnectionAdvancedWindowController.h"
#include "ConnectionWindow/PostgresConnectionWindowController.h"
#include "ConnectionWindow/PostgresSSLConfigurationWindowController.h"
#include "ConnectionWindow/PostgresConnectionStringWindowController.h"
#include "MorrowPostgresMacOSRegistration.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <QBSharedOSX/ConnectionWindow/QBTimeZoneModel.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Installs itself as the shared dialog provider for as long as it lives, so a test creates it
// before the sheets. The destructor sets the provider to null and does not bring back an earlier
// one, so two of these must not overlap.
class PostgresSilentDialogs : public QBDialogProvider {
public:
    PostgresSilentDialogs() { QBDialogProvider::setShared(this); }
    ~PostgresSilentDialogs() override { QBDialogProvider::setShared(nullptr); }
    // The alert is dropped and its completion is not called, so code that waits for an answer
    // would keep waiting. Open panels, in contrast, are answered at once with openAnswer, which is
    // empty unless a test fills it.
    void beginAlert(QWidget*, const QBAlert&, AlertCompletion) override {}
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions&, OpenCompletion completion) override { completion(openAnswer); }
    QStringList openAnswer;
};

// The code the sheet ended with, -1 while it is open.
template <typename Sheet>
std::shared_ptr<int> begun(Sheet& sheet)
{
    // The number lives on the heap because the callback runs after this function has returned; the
    // test and the callback share it.
    auto code = std::make_shared<int>(-1);
    sheet.beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
    return code;
}

} // namespace

// Follows one sheet from stored settings through disable and Clear to OK, checking the fields
// after each change and the resulting details at the end.
TEST(PostgresSSLSheet, DisableEmptiesAndDisablesTheFilesAndClearLeavesThemSo)
{
    PostgresSilentDialogs dialogs;
    PostgresSSLConfigurationWindowController fresh(std::nullopt);
    // libpq knows six sslmode values, from disable to verify-full. Without stored settings the
    // sheet starts at the strictest.
    EXPECT_EQ(fresh.sslModePopupButton()->count(), 6);
    EXPECT_EQ(fresh.sslModePopupButton()->currentText(), QStringLiteral("verify-full"));

    PostgresSSLDetails storedSettings;
    storedSettings.sslMode = QStringLiteral("require");
    // The path does not exist on purpose: loading a sheet shows the stored text as it is.
    storedSettings.setPath(PostgresSSLDetails::File::ClientCertificate, QStringLiteral("/nowhere/client.crt"));
    PostgresSSLConfigurationWindowController sheet(storedSettings);
    EXPECT_EQ(sheet.sslModePopupButton()->currentText(), QStringLiteral("require"));
    EXPECT_EQ(sheet.pathField(PostgresSSLDetails::File::ClientCertificate)->text(), QStringLiteral("/nowhere/client.crt"));
    EXPECT_FALSE(sheet.sslCompressionButton()->isChecked());

    // Changing the selection is enough to trigger the reaction; the sheet does not have to be
    // accepted first.
    sheet.sslModePopupButton()->setCurrentText(QStringLiteral("disable"));
    for (const PostgresSSLDetails::File file : PostgresSSLDetails::allFiles) {
        EXPECT_FALSE(sheet.pathField(file)->isEnabled());
        EXPECT_FALSE(sheet.pickButton(file)->isEnabled());
        EXPECT_TRUE(sheet.pathField(file)->text().isEmpty());
    }
    sheet.onClear();
    EXPECT_FALSE(sheet.pathField(PostgresSSLDetails::File::ClientKey)->isEnabled());
    // Chosen again so that the accepted result does not depend on the mode Clear leaves selected.
    sheet.sslModePopupButton()->setCurrentText(QStringLiteral("disable"));
    // The sheet has to be begun before it is accepted, or there would be no callback to receive
    // the code.
    const auto code = begun(sheet);
    sheet.onAccept();
    EXPECT_EQ(*code, QBModalResponseOK);
    ASSERT_TRUE(sheet.sslDetails());
    EXPECT_EQ(sheet.sslDetails()->sslMode, QStringLiteral("disable"));
    EXPECT_TRUE(sheet.sslDetails()->sslCompression);
    // Mode disable without files counts as no TLS configuration, even though the sheet did return
    // details.
    EXPECT_FALSE(sheet.sslDetails()->isConfigured());
}

TEST(PostgresSSLSheet, WhatTheSheetShowsIsWhatAConnectionWithoutSettingsRuns)
{
    PostgresSilentDialogs dialogs;
    // Picks the sslmode out of the options the client generates for a connection. An empty string
    // means the option is absent, which would not match the mode shown in the sheet.
    const auto runsWith = [](const PostgresDatabaseConnectionDetails& details) {
        for (const auto& [key, value] : PostgresDatabaseClient::generateConnInfoOptions(nullptr, details, QString()))
            if (key == QStringLiteral("sslmode"))
                return value;
        return QString();
    };
    PostgresDatabaseConnectionDetails untouched;
    untouched.setHost(QStringLiteral("db.example"));
    PostgresSSLConfigurationWindowController sheet(std::nullopt);
    // Ties two defaults together: the mode the sheet shows and the mode the client uses when no
    // settings exist. Changing one alone makes this fail.
    EXPECT_EQ(sheet.sslModePopupButton()->currentText(), runsWith(untouched));

    // OK without a change keeps running the same way.
    const auto code = begun(sheet);
    sheet.onAccept();
    ASSERT_TRUE(sheet.sslDetails());
    // These details carry explicit TLS settings from the sheet, while the untouched ones carry
    // none; both have to lead to the same connection.
    PostgresDatabaseConnectionDetails accepted;
    accepted.setHost(QStringLiteral("db.example"));
    accepted.setSslDetails(*sheet.sslDetails());
    EXPECT_EQ(runsWith(accepted), runsWith(untouched));
    // Comparing the whole string also catches any other option that accepting the sheet might add.
    EXPECT_EQ(PostgresDatabaseClient::generateConnInfoString(nullptr, accepted, QString()),
              PostgresDatabaseClient::generateConnInfoString(nullptr, untouched, QString()));
}

TEST(PostgresAdvancedSheet, ZonesAreLabelledByOffsetAndOnlyTheTimeZoneEntryChanges)
{
    // Offsets are in seconds: 19800 is 5 hours and 30 minutes, shown as +05:30 with a padded hour.
    // Zero has no sign, and -12600 is shown as -3:30 without padding.
    EXPECT_EQ(QBTimeZoneModel::displayFor(QStringLiteral("Asia/Kolkata"), 19800), QStringLiteral("(GMT +05:30) Asia/Kolkata"));
    EXPECT_EQ(QBTimeZoneModel::displayFor(QStringLiteral("UTC"), 0), QStringLiteral("(GMT 00:00) UTC"));
    EXPECT_EQ(QBTimeZoneModel::displayFor(QStringLiteral("America/St_Johns"), -12600),
              QStringLiteral("(GMT -3:30) America/St_Johns"));

    // The sheet edits TIMEZONE; search_path is there to prove that other parameters pass through
    // unchanged.
    const QVariantMap parameters{{QStringLiteral("TIMEZONE"), QStringLiteral("Asia/Kolkata")},
                                 {QStringLiteral("search_path"), QStringLiteral("shop")}};
    PostgresConnectionAdvancedWindowController sheet(1, parameters);
    QComboBox* zones = sheet.timezonePopupButton();
    EXPECT_TRUE(zones->currentText().endsWith(QStringLiteral(") Asia/Kolkata"))) << zones->currentText().toStdString();
    EXPECT_EQ(sheet.schemaGroupingType(), 1);

    // Paris is one hour ahead of GMT in winter and two in summer, so the item is found by its
    // ending and not by the full label.
    const int paris = zones->findText(QStringLiteral("Europe/Paris"), Qt::MatchEndsWith);
    // The zones start after the fixed items. A failed search gives -1 and stops the test here too.
    ASSERT_GE(paris, PostgresConnectionAdvancedWindowController::fixedZoneItems);
    zones->setCurrentIndex(paris);
    EXPECT_EQ(sheet.sessionParameters().value(QStringLiteral("TIMEZONE")), QStringLiteral("Europe/Paris"));
    // Item 2 is not a zone, so selecting it leaves the last chosen zone in place.
    zones->setCurrentIndex(2);
    EXPECT_EQ(sheet.sessionParameters().value(QStringLiteral("TIMEZONE")), QStringLiteral("Europe/Paris"));
    // Item 0 removes the TIMEZONE key altogether instead of storing an empty value, which
    // comparing the whole map shows.
    zones->setCurrentIndex(0);
    EXPECT_EQ(sheet.sessionParameters(), (QVariantMap{{QStringLiteral("search_path"), QStringLiteral("shop")}}));

    // Lower case on purpose: the filter has to find Paris regardless of case. It hides items
    // without removing them, so the indexes found earlier stay valid.
    sheet.timezoneSearchField()->setText(QStringLiteral("paris"));
    int shown = 0;
    for (int index = PostgresConnectionAdvancedWindowController::fixedZoneItems; index < zones->count(); ++index) {
        if (!sheet.isZoneHidden(index)) {
            ++shown;
            EXPECT_TRUE(zones->itemText(index).contains(QStringLiteral("Paris"))) << zones->itemText(index).toStdString();
        }
    }
    // Without this count, a filter that hid every zone would pass the loop unnoticed.
    EXPECT_GE(shown, 1);
    // The fixed items stay reachable while a filter is set.
    EXPECT_FALSE(sheet.isZoneHidden(0));
    sheet.timezoneSearchField()->clear();
    // The neighbour of Paris does not match the search text, so seeing it again shows that
    // clearing the field lifts the filter.
    EXPECT_FALSE(sheet.isZoneHidden(paris + 1));

    // The grouping starts at 1 from the constructor, and choosing Yes turns it into 2.
    sheet.groupSchemasPopupButton()->setCurrentText(QStringLiteral("Yes"));
    EXPECT_EQ(sheet.schemaGroupingType(), 2);
}

// Three separate sheets are used, because the first two end with their key press and the third is
// needed for its size alone.
TEST(PostgresConnectionStringSheet, ReturnAcceptsEscapeCancelsAndTheWindowKeepsItsMinimumSize)
{
    PostgresConnectionStringWindowController accepted(QStringLiteral("host=a"));
    const auto acceptCode = begun(accepted);
    // The trailing blanks have to come back unchanged, so the text is not trimmed on accept.
    accepted.textEditor()->setPlainText(QStringLiteral("host=b  "));
    // The key goes to the editor, where Return would normally start a new line. The sheet has to
    // catch it first, and the result below has no line break.
    QTest::keyClick(accepted.textEditor(), Qt::Key_Return);
    EXPECT_EQ(*acceptCode, QBModalResponseOK);
    EXPECT_EQ(accepted.userSpecifiedConnectionString(), QStringLiteral("host=b  "));

    PostgresConnectionStringWindowController cancelled(QStringLiteral("host=a"));
    const auto cancelCode = begun(cancelled);
    cancelled.textEditor()->setPlainText(QStringLiteral("host=c"));
    QTest::keyClick(cancelled.textEditor(), Qt::Key_Escape);
    EXPECT_EQ(*cancelCode, QBModalResponseCancel);
    // After a cancel the sheet reports the string it was opened with, not the edited text.
    EXPECT_EQ(cancelled.userSpecifiedConnectionString(), QStringLiteral("host=a"));

    // The braces matter: with round brackets this line would declare a function instead of
    // creating a window.
    PostgresConnectionStringWindowController sized{QString()};
    sized.show();
    // Asks for less than the minimum, so the size read afterwards is the limit the window
    // enforces.
    sized.resize(100, 100);
    EXPECT_GE(sized.width(), 402);
    EXPECT_GE(sized.height(), 232);
}

TEST(PostgresConnectionScreenshots, Screenshot_TheWindowAndItsSheetsInBothPalettes)
{
    // Both registrations come before the first window is made, the core one ahead of the
    // interface.
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    PostgresSilentDialogs dialogs;
    const auto shot = [](const QString& name, bool dark) {
        // Name and palette together form the picture's name, for example postgres-tls-sheet-dark.
        return MorrowTest::screenshotPath(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    };
    // The palette belongs to the whole application, so it is remembered here and put back after
    // the loop, or later tests would run in the dark one.
    const QPalette previous = QApplication::palette();
    for (const bool dark : {false, true}) {
        // Set before the window is built, so that its widgets start out with the right colours.
        QApplication::setPalette(dark ? MorrowTest::darkPalette() : MorrowTest::lightPalette());
        PostgresConnectionWindowController window;
        window.show();
        // Runs the event loop briefly so that layout and painting are done before the picture is
        // taken; the later waits serve the same purpose.
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("postgres-connection-new"), dark)));

        window.setValues({{FormKey::alias, QStringLiteral("Orders")},
                          {FormKey::host, QStringLiteral("db.example.com")},
                          {FormKey::port, QStringLiteral("5433")},
                          {FormKey::user, QStringLiteral("ann")},
                          {FormKey::password, QStringLiteral("secret")},
                          {FormKey::database, QStringLiteral("shop")},
                          {FormKey::rememberPassword, true}});
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("postgres-connection-filled"), dark)));

        // A failed trial: a port nothing listens on.
        window.lineEdit(FormKey::host)->setText(QStringLiteral("127.0.0.1"));
        window.lineEdit(FormKey::port)->setText(QStringLiteral("1"));
        window.onConnectAndSave();
        // The attempt runs in the background, and the error picture makes sense once it has ended.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("postgres-connection-error"), dark)));

        window.setUserSpecifiedConnectionString(QStringLiteral("postgresql://sue@warehouse.example/sales?sslmode=verify-full"));
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("postgres-connection-string-in-use"), dark)));

        window.onSSLConfiguration();
        // Stops the test before a missing sheet is dereferenced in the next lines.
        ASSERT_TRUE(window.sslWindowController());
        QTest::qWait(100);
        EXPECT_TRUE(window.sslWindowController()->grab().save(shot(QStringLiteral("postgres-tls-sheet"), dark)));
        // Cancelling closes the sheet without changing the window, so the next picture starts from
        // the same state.
        window.sslWindowController()->onCancel();

        window.onAdvancedPreferences();
        ASSERT_TRUE(window.advancedWindowController());
        QTest::qWait(100);
        EXPECT_TRUE(window.advancedWindowController()->grab().save(shot(QStringLiteral("postgres-advanced-sheet"), dark)));
        window.advancedWindowController()->onCancel();

        window.onUserSpecifiedConnectionString();
        ASSERT_TRUE(window.connectionStringWindowController());
        QTest::qWait(100);
        EXPECT_TRUE(window.connectionStringWindowController()->grab().save(
            shot(QStringLiteral("postgres-connection-string-sheet"), dark)));
        window.connectionStringWindowController()->onCancel();
        window.onCancel();
    }
    QApplication::setPalette(previous);
}
