/*
 * Checks creating and altering a MySQL database at three levels: the helper that turns server rows
 * into lists and input into statements, the sheet over a scripted delegate, and both together
 * against a test server. The sheet tests install a dialog provider that records each alert and
 * answers it at once, so nothing waits for a person. A sheet is first loaded and then accepted
 * through two helpers that wait for its signals, since its answers may come later than the call.
 * Throughout, action 0 creates and action 1 alters.
 */
#include "Operations/CreateMySQLDatabaseWindowController.h"
#include "Operations/MySQLCollation.h"
#include "Operations/MySQLCharacterSet.h"
#include "Operations/MySQLEngineOptions.h"
#include "Operations/CreateMySQLDatabaseDelegate.h"
#include "Operations/MorrowMySQLAlterDatabaseHelper.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Tree/MySQLDatabaseTreeEntryDatabase.h"
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Alerts answered with OK; their title and message kept.
class MySQLDatabaseSheetDialogs : public QBDialogProvider {
public:
    // Installs itself as the shared provider for as long as it lives. Tests declare it before
    // their sheets, so it is destroyed after them and they never outlive it.
    MySQLDatabaseSheetDialogs() { QBDialogProvider::setShared(this); }
    ~MySQLDatabaseSheetDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.messageText + QStringLiteral(" | ") + alert.informativeText);
        // No real alert is built that could take over the accessory view, so it is freed here.
        delete alert.accessoryView;
        // Answers before beginAlert() returns, so an alert is recorded and closed by the time the
        // caller goes on.
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    // Does nothing, so a sheet opened through the provider is not shown; the tests drive it
    // directly.
    void beginSheet(QWidget*, QDialog*) override {}
    QStringList alerts;
};

// Answers with fixed options and records what it was asked to apply.
class MySQLScriptedDatabaseDelegate : public CreateMySQLDatabaseDelegate {
public:
    // Ignores the action. While options is unset it returns nothing, which stands for a server
    // whose lists could not be read.
    std::optional<MySQLEngineOptions> getEngineOptions(int) override { return options; }
    bool applyChangesWithDatabaseAction(int action, const QString& databaseName, const MySQLCharacterSet& characterSet,
                                        const MySQLCollation& collation, QBError* error) override
    {
        // Guards the list that appliedSoFar() reads. The other members are used without the lock,
        // so tests change them only while no request is running.
        std::lock_guard guard(mutex);
        // Gives lines such as "0 shop_2 latin1 latin1_swedish_ci". The three names go into one
        // arg() call, so a percent sign in one of them is not taken for a placeholder.
        applied.append(QStringLiteral("%1 %2 %3 %4").arg(action).arg(databaseName, characterSet.name, collation.name));
        // A null refusal leaves the caller's error untouched, which lets a test fail without
        // giving a reason.
        if (!refusal.isNull())
            QBSetError(error, refusal);
        return answer;
    }
    QStringList appliedSoFar()
    {
        std::lock_guard guard(mutex);
        return applied;
    }

    std::optional<MySQLEngineOptions> options;
    bool answer = true;
    QBError refusal;
    std::mutex mutex;
    QStringList applied;
};

// The default set is second in the list, so moving it to the top of a picker is visible. "ascii"
// has no collations and serves the case where nothing can be selected; the arguments can also name
// a set or collation that the list lacks.
MySQLEngineOptions mySQLSampleDatabaseOptions(const QString& defaultSet = QStringLiteral("utf8mb4"),
                                         const QString& defaultCollation = QStringLiteral("utf8mb4_general_ci"))
{
    MySQLEngineOptions options;
    options.characterSets = {
        {QStringLiteral("latin1"), QStringLiteral("cp1252 West European"),
         {{QStringLiteral("latin1_bin"), false}, {QStringLiteral("latin1_swedish_ci"), true}}, true},
        {QStringLiteral("utf8mb4"), QStringLiteral("UTF-8 Unicode"),
         {{QStringLiteral("utf8mb4_bin"), false}, {QStringLiteral("utf8mb4_general_ci"), true}, {QStringLiteral("utf8mb4_unicode_ci"), false}},
         true},
        {QStringLiteral("ascii"), QStringLiteral("US ASCII"), {}, false}};
    options.defaultCharacterSet = defaultSet;
    options.defaultCollation = defaultCollation;
    return options;
}

QStringList mySQLDatabaseSheetPickerTexts(QComboBox* picker)
{
    QStringList texts;
    for (int index = 0; index < picker->count(); ++index) {
        // QComboBox marks the rows made by insertSeparator() with this accessible description, so
        // they can be told from real items.
        const bool separator = picker->itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
        // A row without a font of its own yields a default QFont, which is not bold.
        const bool bold = picker->itemData(index, Qt::FontRole).value<QFont>().bold();
        texts.append(separator ? QStringLiteral("-") : picker->itemText(index) + (bold ? QStringLiteral(" (bold)") : QString()));
    }
    return texts;
}

void mySQLDatabaseSheetLoad(CreateMySQLDatabaseWindowController& sheet)
{
    // The spy exists before the load starts, so a signal sent during windowDidLoad() is not
    // missed.
    QSignalSpy loaded(&sheet, &CreateMySQLDatabaseWindowController::engineOptionsLoaded);
    sheet.windowDidLoad();
    // A failed ASSERT leaves only this function, which is also why it returns void; the calling
    // test goes on.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !loaded.isEmpty(); }, std::chrono::seconds(20)));
}

// Presses the accept button and waits for the answer; false when nothing was asked.
bool mySQLDatabaseSheetAccept(CreateMySQLDatabaseWindowController& sheet)
{
    QSignalSpy finished(&sheet, &MorrowCreateDatabaseWindowController::acceptFinished);
    sheet.acceptButton()->click();
    // Either sign is enough: a request still running, or one that finished during the click. With
    // neither, the sheet stopped at its own checks.
    if (!sheet.isApplying() && finished.isEmpty())
        return false;
    // True means that an answer came, not that the change was accepted: a delegate's refusal
    // counts as well.
    return MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20));
}

} // namespace

// Rows hold the set, its text, a collation and a default mark, one row for each collation, and are
// grouped into sets here.
TEST(MySQLDatabaseOptions, TheServersRowsMakeTheListsAndThePairToPreselect)
{
    const auto row = [](const QString& set, const QString& collation, const QString& mark) {
        return QStringList{set, set + QStringLiteral(" text"), collation, mark};
    };
    // "latin1 " with its trailing blank belongs to "latin1". The row without a set and the row
    // without a collation are dropped, so six rows leave two sets with two collations each.
    const QList<QStringList> rows{row(QStringLiteral("latin1"), QStringLiteral("latin1_bin"), QString()),
                                  row(QStringLiteral("latin1 "), QStringLiteral("latin1_swedish_ci"), QStringLiteral("Yes")),
                                  row(QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_bin"), QStringLiteral("no")),
                                  row(QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_general_ci"), QStringLiteral("TRUE")),
                                  row(QString(), QStringLiteral("orphan_ci"), QStringLiteral("Yes")),
                                  row(QStringLiteral("ucs2"), QString(), QStringLiteral("y"))};
    for (const QString& mark : {QStringLiteral("Yes"), QStringLiteral("TRUE"), QStringLiteral("y")})
        EXPECT_TRUE(MorrowMySQLAlterDatabaseHelper::isDefaultMark(mark)) << mark.toStdString();
    // Marks are compared as whole words without regard to case: "yess" is no default, and neither
    // is "1".
    for (const QString& mark : {QString(), QStringLiteral("no"), QStringLiteral("1"), QStringLiteral("yess")})
        EXPECT_FALSE(MorrowMySQLAlterDatabaseHelper::isDefaultMark(mark)) << mark.toStdString();

    struct Case {
        int action;
        QString currentSet, currentCollation, defaultSet, defaultCollation;
    };
    // The two actions fall back differently. Creating looks for a default collation and finds
    // latin1_swedish_ci; altering takes the first one, latin1_bin, although it is not marked.
    const QList<Case> cases{
        // The server's defaults, even when its collation is not the set's default.
        {0, QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_bin"), QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_bin")},
        // Without them, the first set that has a default collation.
        {0, QString(), QString(), QStringLiteral("latin1"), QStringLiteral("latin1_swedish_ci")},
        // The database's own pair.
        {1, QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_general_ci"), QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_general_ci")},
        // A current set the server no longer lists: the first set and its first collation.
        {1, QStringLiteral("gone"), QStringLiteral("gone_ci"), QStringLiteral("latin1"), QStringLiteral("latin1_bin")}};
    for (const Case& one : cases) {
        const MySQLEngineOptions options = MorrowMySQLAlterDatabaseHelper::optionsFromRows(one.action, rows, one.currentSet, one.currentCollation);
        EXPECT_EQ(options.defaultCharacterSet, one.defaultSet) << one.action << " " << one.currentSet.toStdString();
        EXPECT_EQ(options.defaultCollation, one.defaultCollation) << one.action << " " << one.currentSet.toStdString();
        ASSERT_EQ(options.characterSets.size(), 2);
        EXPECT_EQ(options.characterSets.at(0).collations.size(), 2);
        // The text comes from the first row of the set; the second row's text would have two
        // blanks.
        EXPECT_EQ(options.characterSets.at(0).descriptionText, QStringLiteral("latin1 text"));
    }
    const MySQLEngineOptions created = MorrowMySQLAlterDatabaseHelper::optionsFromRows(0, rows, QString(), QString());
    EXPECT_EQ(created.characterSets.at(0).description(),
              QStringLiteral("MySQLCharacterSet(name: latin1, descriptionText: latin1 text, isDefault: true, collations: "
                             "[MySQLCollation(name: latin1_bin, isDefault: false), MySQLCollation(name: latin1_swedish_ci, isDefault: true)])"));
    // Without rows there is nothing to preselect, and the default stays empty.
    EXPECT_TRUE(MorrowMySQLAlterDatabaseHelper::optionsFromRows(0, {}, QString(), QString()).defaultCharacterSet.isEmpty());
}

TEST(MySQLDatabaseOptions, TheStatementQuotesTheNameAndRefusesWhatItCannotSend)
{
    // A backtick inside the name is doubled, so a`b becomes `a``b`. The set and the collation are
    // written without quotes.
    EXPECT_EQ(MorrowMySQLAlterDatabaseHelper::statementForAction(0, QStringLiteral("a`b"), QStringLiteral("utf8mb4"),
                                                                 QStringLiteral("utf8mb4_bin")),
              QStringLiteral("CREATE DATABASE `a``b` CHARACTER SET = utf8mb4 COLLATE = utf8mb4_bin;"));
    EXPECT_EQ(MorrowMySQLAlterDatabaseHelper::statementForAction(1, QStringLiteral("my-db"), QStringLiteral("latin1"),
                                                                 QStringLiteral("latin1_bin")),
              QStringLiteral("ALTER DATABASE `my-db` CHARACTER SET = latin1 COLLATE = latin1_bin;"));
    struct Case {
        int action;
        QString name, set, collation;
        qint64 code;
        QString message;
    };
    const QString invalid = QStringLiteral("Invalid input for database, character set, or collation.");
    // Each case breaks one input only, so its code shows which check refused it. An unknown action
    // gives -1; an empty name, an empty set or a collation that is no plain word gives -2.
    const QList<Case> cases{{2, QStringLiteral("shop"), QStringLiteral("latin1"), QStringLiteral("latin1_bin"), -1, QStringLiteral("Invalid database action.")},
                            {0, QString(), QStringLiteral("latin1"), QStringLiteral("latin1_bin"), -2, invalid},
                            {0, QStringLiteral("shop"), QString(), QStringLiteral("latin1_bin"), -2, invalid},
                            {1, QStringLiteral("shop"), QStringLiteral("latin1"), QStringLiteral("x; DROP DATABASE y"), -2, invalid}};
    for (const Case& one : cases) {
        QBError error;
        EXPECT_FALSE(MorrowMySQLAlterDatabaseHelper::statementForAction(one.action, one.name, one.set, one.collation, &error));
        EXPECT_EQ(error.code(), one.code) << one.collation.toStdString();
        EXPECT_EQ(error.localizedDescription(), one.message);
        EXPECT_EQ(error.domain(), QStringLiteral("MorrowMySQLAlterDatabaseHelperErrorDomain"));
    }
}

// Walks a single sheet from its empty start through refused names and refused requests to a
// successful one, so the later steps depend on the values the earlier ones left.
TEST(MySQLDatabaseSheet, CreateStartsEmptyListsTheDefaultOnceAndKeepsToPlainNames)
{
    MySQLDatabaseSheetDialogs dialogs;
    const auto delegate = std::make_shared<MySQLScriptedDatabaseDelegate>();
    // The server's collation differs from its set's default one.
    delegate->options = mySQLSampleDatabaseOptions(QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_unicode_ci"));
    // The name passed in is not shown when creating: the field starts empty, which also keeps the
    // button off.
    CreateMySQLDatabaseWindowController sheet(QStringLiteral("shop"), delegate, 0);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Create MySQL Database"));
    EXPECT_EQ(sheet.acceptButton()->text(), QStringLiteral("Create Database"));
    EXPECT_TRUE(sheet.databaseNameTextField()->text().isEmpty());
    EXPECT_FALSE(sheet.acceptButton()->isEnabled());
    mySQLDatabaseSheetLoad(sheet);

    // The default set is moved to the top in bold, with a separator below it, and is not repeated
    // among the others.
    EXPECT_EQ(mySQLDatabaseSheetPickerTexts(sheet.characterSetPicker()),
              (QStringList{QStringLiteral("UTF-8 Unicode (utf8mb4) (bold)"), QStringLiteral("-"), QStringLiteral("cp1252 West European (latin1)"),
                           QStringLiteral("US ASCII (ascii)")}));
    // The bold row is the set's own default collation, while the selected row is the server's.
    // Here they differ: utf8mb4_general_ci is bold and utf8mb4_unicode_ci is selected.
    EXPECT_EQ(mySQLDatabaseSheetPickerTexts(sheet.collationPicker()),
              (QStringList{QStringLiteral("utf8mb4_general_ci (bold)"), QStringLiteral("-"), QStringLiteral("utf8mb4_bin"),
                           QStringLiteral("utf8mb4_unicode_ci")}));
    ASSERT_TRUE(sheet.selectedCollation());
    EXPECT_EQ(sheet.selectedCollation()->name, QStringLiteral("utf8mb4_unicode_ci"));
    EXPECT_EQ(sheet.collationPicker()->currentText(), QStringLiteral("utf8mb4_unicode_ci"));
    // Another set takes its default collation; the first again takes its default, not the loaded one.
    sheet.selectCharacterSet(QStringLiteral("latin1"));
    EXPECT_EQ(sheet.selectedCollation()->name, QStringLiteral("latin1_swedish_ci"));
    sheet.selectCharacterSet(QStringLiteral("utf8mb4"));
    EXPECT_EQ(sheet.selectedCollation()->name, QStringLiteral("utf8mb4_general_ci"));
    // A set without collations leaves the button off.
    sheet.databaseNameTextField()->setText(QStringLiteral("shop"));
    sheet.selectCharacterSet(QStringLiteral("ascii"));
    // With the name already filled in, the missing collation is the only reason left for the
    // button to be off.
    EXPECT_FALSE(sheet.selectedCollation());
    EXPECT_FALSE(sheet.acceptButton()->isEnabled());
    // Returns to a set that has collations, so the names below are refused for themselves.
    sheet.selectCharacterSet(QStringLiteral("latin1"));

    // Names beyond letters, digits and "_" are not sent, blanks included; the user is told why.
    for (const QString& refused : {QStringLiteral("my-db"), QStringLiteral(" shop"), QStringLiteral("a`b")}) {
        sheet.databaseNameTextField()->setText(refused);
        // The button stays on for a bad name, because the name is checked on the press, where the
        // reason can be shown.
        EXPECT_TRUE(sheet.acceptButton()->isEnabled());
        EXPECT_FALSE(mySQLDatabaseSheetAccept(sheet)) << refused.toStdString();
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        EXPECT_TRUE(dialogs.alerts.last().startsWith(QStringLiteral("Error creating database | A new database's name may hold only")));
        EXPECT_TRUE(dialogs.alerts.last().contains(QLatin1Char('"') + refused + QLatin1Char('"')));
        EXPECT_FALSE(sheet.windowHasClosed());
    }
    // One alert for each of the three names, and no request reached the delegate.
    EXPECT_EQ(dialogs.alerts.size(), 3);
    EXPECT_TRUE(delegate->appliedSoFar().isEmpty());
    dialogs.alerts.clear();

    // A refusal shows its reason under the action's title and keeps every value.
    delegate->answer = false;
    delegate->refusal = QBError::withDescription(QStringLiteral("MySQL"), 1007, QStringLiteral("Can't create database 'shop'; database exists"));
    sheet.databaseNameTextField()->setText(QStringLiteral("shop"));
    ASSERT_TRUE(mySQLDatabaseSheetAccept(sheet));
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Error creating database | Can't create database 'shop'; database exists")});
    EXPECT_FALSE(sheet.windowHasClosed());
    // The reason is given by the alert alone; the sheet holds no message of its own afterwards.
    EXPECT_FALSE(sheet.errorMessage());
    EXPECT_EQ(sheet.databaseNameTextField()->text(), QStringLiteral("shop"));
    EXPECT_EQ(sheet.selectedCollation()->name, QStringLiteral("latin1_swedish_ci"));
    EXPECT_TRUE(sheet.acceptButton()->isEnabled());
    // So is a refusal that gives none.
    delegate->refusal = QBError();
    ASSERT_TRUE(mySQLDatabaseSheetAccept(sheet));
    // With a null error the sheet supplies its own sentence, so the alert is not left without a
    // text.
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Error creating database | The database could not be created."));
    EXPECT_FALSE(sheet.windowHasClosed());

    delegate->answer = true;
    sheet.databaseNameTextField()->setText(QStringLiteral("shop_2"));
    ASSERT_TRUE(mySQLDatabaseSheetAccept(sheet));
    EXPECT_TRUE(sheet.windowHasClosed());
    // The leading 0 is the create action, followed by the name and the pair that was kept through
    // the refusals.
    EXPECT_EQ(delegate->appliedSoFar().last(), QStringLiteral("0 shop_2 latin1 latin1_swedish_ci"));
}

TEST(MySQLDatabaseSheet, AlterShowsTheServersNameAndAppliesItAsItStands)
{
    MySQLDatabaseSheetDialogs dialogs;
    const auto delegate = std::make_shared<MySQLScriptedDatabaseDelegate>();
    // Neither "koi8r" nor "none" is in the sample lists, which forces the sheet to choose by
    // itself.
    delegate->options = mySQLSampleDatabaseOptions(QStringLiteral("koi8r"), QStringLiteral("none"));
    CreateMySQLDatabaseWindowController sheet(QStringLiteral("my-db"), delegate, 1);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Alter MySQL Database"));
    EXPECT_EQ(sheet.acceptButton()->text(), QStringLiteral("Alter Database"));
    EXPECT_TRUE(sheet.databaseNameTextField()->isReadOnly());
    EXPECT_EQ(sheet.databaseNameTextField()->text(), QStringLiteral("my-db"));
    mySQLDatabaseSheetLoad(sheet);
    // A default set the list lacks: the first set with its default collation.
    EXPECT_EQ(sheet.selectedCharacterSet()->name, QStringLiteral("latin1"));
    // The sheet's fallback takes the set's default collation, unlike optionsFromRows(), which
    // names the first one when altering.
    EXPECT_EQ(sheet.selectedCollation()->name, QStringLiteral("latin1_swedish_ci"));
    // The wanted default is not in the list, so no row is moved up and the first one stays plain.
    EXPECT_EQ(sheet.characterSetPicker()->itemData(0, Qt::FontRole).value<QFont>().bold(), false);

    delegate->answer = false;
    delegate->refusal = QBError::withDescription(QStringLiteral("MySQL"), 1044, QStringLiteral("Access denied"));
    ASSERT_TRUE(mySQLDatabaseSheetAccept(sheet));
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Error altering database | Access denied")});
    delegate->answer = true;
    delegate->refusal = QBError();
    // The same sheet is pressed again after the refusal, which shows that it can be retried
    // without being reopened.
    ASSERT_TRUE(mySQLDatabaseSheetAccept(sheet));
    // The hyphen is accepted here: the rule about plain names holds for new databases, while an
    // existing one is sent under the name it has.
    EXPECT_EQ(delegate->appliedSoFar().last(), QStringLiteral("1 my-db latin1 latin1_swedish_ci"));
    EXPECT_TRUE(sheet.windowHasClosed());
}

TEST(MySQLDatabaseSheet, NoListsOrNoDelegateLeaveOnlyCancel)
{
    MySQLDatabaseSheetDialogs dialogs;
    const auto delegate = std::make_shared<MySQLScriptedDatabaseDelegate>();
    // The delegate's options are left unset, so loading ends without any lists; the signal the
    // load helper waits for is still sent.
    CreateMySQLDatabaseWindowController sheet(QString(), delegate, 0);
    mySQLDatabaseSheetLoad(sheet);
    // A valid name is filled in, so that only the missing set can keep the button off.
    sheet.databaseNameTextField()->setText(QStringLiteral("shop"));
    EXPECT_FALSE(sheet.selectedCharacterSet());
    EXPECT_EQ(sheet.characterSetPicker()->count(), 0);
    EXPECT_EQ(mySQLDatabaseSheetPickerTexts(sheet.collationPicker()), QStringList{QStringLiteral("Select Character Set")});
    EXPECT_FALSE(sheet.acceptButton()->isEnabled());

    // An empty weak pointer acts as a delegate that is already gone. The sheet does not own its
    // delegate, so whoever opens it has to keep the delegate alive.
    CreateMySQLDatabaseWindowController orphan(QString(), std::weak_ptr<CreateMySQLDatabaseDelegate>(), 0);
    orphan.windowDidLoad();
    // Checked right after the call: with nobody to ask, no load is under way.
    EXPECT_FALSE(orphan.isLoading());
    EXPECT_FALSE(orphan.acceptButton()->isEnabled());
    // Escape cancels with 0.
    int code = -1;
    // The code starts at -1, which differs from the 0 of a cancel, so the wait below can tell
    // whether the completion has run.
    orphan.beginSheetModalForWindow(nullptr, [&](int returnCode) { code = returnCode; });
    orphan.reject();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }));
    EXPECT_EQ(code, 0);
}

namespace {

// The sheet over fixed lists, for the pictures.
class MySQLDatabaseSheetScreenshot : public MorrowTest::ScreenshotTest {};

} // namespace

TEST_P(MySQLDatabaseSheetScreenshot, CreateAndAlter)
{
    MySQLDatabaseSheetDialogs dialogs;
    const auto delegate = std::make_shared<MySQLScriptedDatabaseDelegate>();
    delegate->options = mySQLSampleDatabaseOptions();
    for (const int action : {0, 1}) {
        CreateMySQLDatabaseWindowController sheet(QStringLiteral("shop"), delegate, action);
        mySQLDatabaseSheetLoad(sheet);
        // Only the create sheet is typed into; the alter sheet shows the name it was given and is
        // read-only.
        if (action == 0)
            sheet.databaseNameTextField()->setText(QStringLiteral("shop_archive"));
        sheet.show();
        // Lets pending layout and paint events run before the picture is taken.
        MorrowTest::pumpEvents(std::chrono::milliseconds(80));
        EXPECT_TRUE(sheet.grab().save(MorrowTest::screenshotPath(
            QStringLiteral("mysql-%1-database%2").arg(action == 0 ? QStringLiteral("create") : QStringLiteral("alter"), suffix()))));
    }
}

// Runs the test twice, with false and with true, once for each palette.
INSTANTIATE_TEST_SUITE_P(Palettes, MySQLDatabaseSheetScreenshot, ::testing::Bool());

// Against the MariaDB test server: the lists, a new database with a
// backtick, an existing name, and altering one whose name needs quoting.
TEST(MySQLDatabaseSheetServer, CreatesAndAltersThroughTheTreesHelper)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    MySQLDatabaseSheetDialogs dialogs;
    const auto details = MySQLTest::serverDetails(false);
    // Kept in a shared pointer for the whole test, because the sheets below hold it only weakly.
    const auto helper = std::make_shared<MorrowMySQLAlterDatabaseHelper>(details);
    const std::optional<MySQLEngineOptions> options = helper->getEngineOptions(0);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->defaultCharacterSet.isEmpty());
    EXPECT_FALSE(options->defaultCollation.isEmpty());
    QStringList names;
    for (const MySQLCharacterSet& characterSet : options->characterSets)
        names.append(characterSet.name);
    EXPECT_TRUE(names.contains(QStringLiteral("utf8mb4")));
    // The lists are built from a row for each collation, so a set that was not grouped would
    // appear several times.
    EXPECT_EQ(names.count(QStringLiteral("utf8mb4")), 1);

    // A unique prefix keeps the test away from databases left on the server by other runs.
    const QString prefix = MySQLTest::uniqueName(QStringLiteral("sheet"));
    // Holds a hyphen and a backtick. The create sheet would refuse such a name, so the database is
    // made through the helper directly.
    const QString quoted = prefix + QStringLiteral("-a`b");
    // Just the name is filled in, as the statement is built from the names of the set and the
    // collation.
    const MySQLCharacterSet latin1{QStringLiteral("latin1"), QString(), {}, false};
    QBError error;
    ASSERT_TRUE(helper->applyChangesWithDatabaseAction(0, quoted, latin1, {QStringLiteral("latin1_bin"), false}, &error))
        << MySQLTest::text(error.localizedDescription());

    // Creating it again through the sheet: the server's refusal, the sheet still open.
    {
        CreateMySQLDatabaseWindowController sheet(QString(), helper, 0);
        mySQLDatabaseSheetLoad(sheet);
        sheet.databaseNameTextField()->setText(prefix);
        ASSERT_TRUE(mySQLDatabaseSheetAccept(sheet));
        EXPECT_TRUE(sheet.windowHasClosed());
        CreateMySQLDatabaseWindowController again(QString(), helper, 0);
        mySQLDatabaseSheetLoad(again);
        again.databaseNameTextField()->setText(prefix);
        ASSERT_TRUE(mySQLDatabaseSheetAccept(again));
        // Exactly one alert: the first creation raised none and the second was refused by the
        // server.
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.alerts.first().startsWith(QStringLiteral("Error creating database | "))) << MySQLTest::text(dialogs.alerts.first());
        EXPECT_FALSE(again.windowHasClosed());
    }

    // Altering the quoted one from its tree entry: it shows latin1 and takes utf8mb4.
    QBDatabaseTreeViewController panel;
    // Declared after the panel it points to, so it is destroyed first.
    MySQLDatabaseTreeContextHelper treeHelper(&panel);
    const auto database = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabase>();
    database->setDatabaseName(quoted);
    // These details name the database itself. They serve the tree entry here and the check at the
    // end, which reads the pair that belongs to this database.
    const auto bound = MySQLTest::serverDetails(false);
    bound->setDatabase(quoted);
    database->setDbc(bound);
    QBDatabaseTreeModel* model = panel.treeWrapperViewController()->treeModel();
    model->setRootEntries({database});
    // The dialog is opened below with an empty QVariant, so the selected row is what tells the
    // helper which database is meant.
    panel.outlineView()->selectionModel()->select(model->indexForEntry(database.get()),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    treeHelper.openAlterDatabaseDialog(QVariant());
    auto* alter = qobject_cast<CreateMySQLDatabaseWindowController*>(treeHelper.createDatabaseWindowController());
    ASSERT_TRUE(alter);
    // The tree helper has to hold on to the alter helper, since the sheet's weak pointer would not
    // keep it alive.
    ASSERT_TRUE(treeHelper.alterDatabaseHelper());
    mySQLDatabaseSheetLoad(*alter);
    EXPECT_EQ(alter->databaseNameTextField()->text(), quoted);
    EXPECT_EQ(alter->selectedCharacterSet()->name, QStringLiteral("latin1"));
    // This is the collation given at creation and not latin1's default, so the sheet shows the
    // database's own pair.
    EXPECT_EQ(alter->selectedCollation()->name, QStringLiteral("latin1_bin"));
    alter->selectCharacterSet(QStringLiteral("utf8mb4"));
    ASSERT_TRUE(mySQLDatabaseSheetAccept(*alter));
    EXPECT_TRUE(alter->windowHasClosed());
    // A new helper asks the server again, so the result does not come from the sheet's state. Only
    // the set is compared, because the collation picked along with it depends on the server's
    // default.
    const std::optional<MySQLEngineOptions> altered = MorrowMySQLAlterDatabaseHelper(bound).getEngineOptions(1);
    ASSERT_TRUE(altered);
    EXPECT_EQ(altered->defaultCharacterSet, QStringLiteral("utf8mb4"));

    // replace() changes the string in place, so it works on a copy of the constant name. The
    // backtick is doubled here by hand, as in the helper's own statements.
    MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE `%1`").arg(QString(quoted).replace(u'`', QStringLiteral("``"))),
                           QStringLiteral("DROP DATABASE `%1`").arg(prefix)});
    // Releases the pooled connections at the end, so none that was opened on a dropped database is
    // left for a later test.
    MorrowDatabaseConnectionPool::releaseAllConnections();
}
