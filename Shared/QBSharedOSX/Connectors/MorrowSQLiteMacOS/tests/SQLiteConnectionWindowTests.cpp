// The SQLite connection window and registry entry over saved connections in
// the real keyring (scripts/test starts one).
#include "ConnectionWindow/SQLiteConnectionWindowController.h"
#include "Registration/SQLiteDatabaseConnectionDetailsMacOS.h"
#include "MorrowSQLiteMacOSRegistration.h"
#include "Registration/SQLiteConnectionRegistrationObject.h"
#include "SQLiteUITestSupport.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Connection/SQLiteRecentConnection.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationSeperator.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBColorPickerBar/QBColorPickerBar.h>
#include <QBCore/Extensions/ColorHex.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionWindowController.h>
#include <QBSharedOSX/Tabs/QBDBCTabColorHelper.h>
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace SQLiteUITest;

namespace {

// These tests write to the keyring, which outlives the process, so each one records the ids it
// stores in m_saved for removal.
class SQLiteConnectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
    }
    // gtest runs this even after a failed ASSERT, so an id already recorded is cleaned up when its
    // test stops early.
    void TearDown() override
    {
        for (const QString& id : m_saved)
            SQLiteRecentConnection::removeConnectionById(id);
    }

    // Loads the list from the keyring on each call, so a test compares what was really written and
    // not the object it still holds. The result is null when no entry has the id, or when the
    // entry is not a SQLite connection.
    std::shared_ptr<SQLiteRecentConnection> storedConnection(const QString& id)
    {
        for (const SQLRecentConnectionPointer& connection : SQLiteRecentConnection::loadRecentConnectionsFromLocalKeychain())
            if (connection->connectionId() == id)
                return std::dynamic_pointer_cast<SQLiteRecentConnection>(connection);
        return nullptr;
    }

    // Answers the file panels and records what was shown: tests set openAnswer or saveAnswer
    // before the action and read alerts, savePanels or sheets after it.
    Dialogs m_dialogs;
    QTemporaryDir m_folder;
    QStringList m_saved;
};

// Opens the window as a sheet, runs act, and returns the code the sheet ended with. The value -1
// means it had not ended within two seconds, so act has to be something that closes the sheet.
int endedWith(SQLiteConnectionWindowController& window, const std::function<void()>& act)
{
    int code = -1;
    window.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    act();
    MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(2));
    return code;
}

} // namespace

TEST_F(SQLiteConnectionWindowTest, TheRegistryEntryOffersOpenNewAndTheSampleInTheConnectionWindowsMenu)
{
    // The registry is shared by the process, so entries left by other tests are dropped before
    // this one is added.
    MorrowRegistrationHelper::sharedInstance().clearRegisteredConnections();
    MorrowRegistrationHelper::sharedInstance().registerConnections({std::make_shared<SQLiteConnectionRegistrationObject>()});
    MorrowConnectionWindowController window;
    // Comes after the registration, because the menu read below is filled from the registered
    // entries.
    window.configureToolbar();
    QMenu* sqlite = nullptr;
    for (QAction* item : window.newServerPopupButton()->menu()->actions())
        if (item->menu() && item->text() == QStringLiteral("SQLite"))
            sqlite = item->menu();
    ASSERT_TRUE(sqlite);
    // The "-" is how menuTitles writes a separator.
    EXPECT_EQ(menuTitles(sqlite), (QStringList{QStringLiteral("Open..."), QStringLiteral("New..."), QStringLiteral("-"),
                                               QStringLiteral("Sample database...")}));
    MorrowRegistrationHelper::sharedInstance().clearRegisteredConnections();
}

TEST_F(SQLiteConnectionWindowTest, SaveRefusesAnEmptyPathAndKeepsTheSheet)
{
    SQLiteConnectionWindowController window;
    int code = -1;
    window.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    // Goes through the keyboard, so this also covers Return being bound to saving, not only the
    // save method.
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, QStringLiteral("A file must be specified."));
    // A sheet that ended by way of the event loop would change the code only now; without this the
    // check for -1 could pass too early.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(window.windowHasClosed());
    // The callback refers to code, which is destroyed before window, so the sheet is ended here
    // and not left open.
    window.onCancel();
}

TEST_F(SQLiteConnectionWindowTest, CancellingTheChooserEndsTheSheetWithZeroEvenWithAPathTyped)
{
    SQLiteConnectionWindowController window;
    window.sqliteFileTextField()->setText(QStringLiteral("/tmp/typed.sqlite"));
    // An empty answer stands for a cancelled chooser.
    m_dialogs.openAnswer = {};
    // Cancelling the chooser cancels the sheet as well; the typed path neither keeps it open nor
    // gets saved.
    EXPECT_EQ(endedWith(window, [&] { window.onSelectSQLiteFile(); }), QBModalResponseCancel);

    SQLiteConnectionWindowController chosen;
    m_dialogs.openAnswer = {m_folder.filePath(QStringLiteral("chosen.sqlite"))};
    chosen.beginSheetModalForWindow(nullptr, [](int) {});
    chosen.onSelectSQLiteFile();
    EXPECT_EQ(chosen.sqliteFileTextField()->text(), m_folder.filePath(QStringLiteral("chosen.sqlite")));
    // A chosen file only fills in the field; the user still has to save or connect.
    EXPECT_FALSE(chosen.windowHasClosed());
    chosen.onCancel();
}

TEST_F(SQLiteConnectionWindowTest, AnEditKeepsTheConnectionsIdAndColourAndANewOneGetsItsOwn)
{
    auto saved = std::make_shared<SQLiteRecentConnection>();
    saved->setConnectionId(SQLRecentConnection::createConnectionId());
    saved->setSqliteURL(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("old.sqlite"))));
    saved->setAlias(QStringLiteral("Old"));
    saved->setTabColorHex(QStringLiteral("#43a047"));
    // Set so that the check after the save can show that the window does not carry this value
    // over.
    saved->setReadOnly(true);
    ASSERT_TRUE(SQLiteRecentConnection::updateRecentConnection(saved));
    // Recorded straight after the save, before an assertion can end the test and leave the entry
    // in the keyring.
    m_saved.append(saved->connectionId());

    SQLiteConnectionWindowController window;
    window.setRecentConnection(saved);
    EXPECT_EQ(window.sqliteFileTextField()->text(), m_folder.filePath(QStringLiteral("old.sqlite")));
    EXPECT_EQ(window.aliasTextField()->text(), QStringLiteral("Old"));
    EXPECT_EQ(QBColor::hexadecimalValue(window.colorPickerBar()->selectedColor()), QStringLiteral("#43a047"));
    window.aliasTextField()->setText(QStringLiteral("Renamed"));
    // Saving has its own result code, distinct from connecting, and leaves the window without a
    // connection.
    EXPECT_EQ(endedWith(window, [&] { window.onSave(); }), QBModalResponseSaveWithoutConnecting);
    EXPECT_FALSE(window.dbc());

    const auto stored = storedConnection(saved->connectionId());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->alias(), QStringLiteral("Renamed"));
    EXPECT_EQ(stored->tabColorHex(), QStringLiteral("#43a047"));
    // Only id, alias, file and colour are written.
    EXPECT_FALSE(stored->readOnly());
    // The colour is kept in a second place, the tab colour helper, under the same connection id.
    // Both have to follow an edit.
    EXPECT_EQ(QBColor::hexadecimalValue(QBDBCTabColorHelper::sharedInstance().colorForId(saved->connectionId())),
              QStringLiteral("#43a047"));
    // Clearing the colour removes the entry.
    SQLiteConnectionWindowController again;
    again.setRecentConnection(stored);
    // An invalid QColor means no colour, and the helper likewise answers with an invalid one once
    // its entry is gone.
    again.colorPickerBar()->setSelectedColor(QColor());
    EXPECT_EQ(endedWith(again, [&] { again.onSave(); }), QBModalResponseSaveWithoutConnecting);
    EXPECT_FALSE(QBDBCTabColorHelper::sharedInstance().colorForId(saved->connectionId()).isValid());

    SQLiteConnectionWindowController fresh;
    fresh.sqliteFileTextField()->setText(m_folder.filePath(QStringLiteral("new.sqlite")));
    // Details made from a window with no saved connection carry a temporary id, marked by its
    // prefix. Saving swaps it for a lasting id in the same object, which is why details is checked
    // again after the save.
    const auto details = fresh.connectionDetailsForCurrentState();
    EXPECT_TRUE(details->connectionId().startsWith(QStringLiteral("sqlite.connectionWindow.temp-")));
    ASSERT_TRUE(fresh.saveConnectionDetails(details));
    // Must follow the save: before it the id is still the temporary one, and TearDown would then
    // miss the stored entry.
    m_saved.append(details->connectionId());
    EXPECT_FALSE(details->connectionId().startsWith(QStringLiteral("sqlite.connectionWindow.temp-")));
    EXPECT_NE(details->connectionId(), saved->connectionId());
    EXPECT_TRUE(storedConnection(details->connectionId()));
}

TEST_F(SQLiteConnectionWindowTest, EditAndNewInTheConnectionListOpenTheSQLiteWindow)
{
    auto saved = SQLiteUITest::detailsFor(m_folder.filePath(QStringLiteral("listed.sqlite")));
    // The operation is looked up by key on the details' class and called with the details, so the
    // connection list can open an editor without knowing the SQLite type.
    const auto make = saved->classOperation(QBSharedDBCOperations::createConnectionWindowController);
    ASSERT_TRUE(make);
    // The factory returns a bare pointer that the caller has to delete, as does create() below.
    std::unique_ptr<ConnectionWindowController> edit(make(*saved));
    EXPECT_TRUE(dynamic_cast<SQLiteConnectionWindowController*>(edit.get()));
    std::unique_ptr<QObject> made(SQLiteConnectionRegistrationObject::connectionWindowControllerClassReference().create());
    EXPECT_TRUE(qobject_cast<SQLiteConnectionWindowController*>(made.get()));

    // New in the connection list: the first registered type's window, as a sheet.
    MorrowRegistrationHelper::sharedInstance().clearRegisteredConnections();
    // The separator is put first on purpose: New has to skip it and take the first entry that has
    // a window.
    MorrowRegistrationHelper::sharedInstance().registerConnections(
        {std::make_shared<MorrowConnectionRegistrationSeperator>(), std::make_shared<SQLiteConnectionRegistrationObject>()});
    MorrowConnectionWindowController window;
    window.onNewConnection();
    auto* sheet = qobject_cast<SQLiteConnectionWindowController*>(window.connectionWindow());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(m_dialogs.sheets, 1);
    // Ended before window goes out of scope, so no sheet is left open over a destroyed parent.
    sheet->onCancel();
    MorrowRegistrationHelper::sharedInstance().clearRegisteredConnections();
}

// Each case starts from a file that is not a database, so being able to open and query it
// afterwards proves the content was replaced. The second half checks that a failed run changes
// nothing.
TEST_F(SQLiteConnectionWindowTest, NewDatabasesReplaceAFileOnlyOnceTheyAreWhole)
{
    struct Case {
        const char* name;
        QString resource;
        QStringList tables;
    };
    // The sample lists only some tables that must be present, while the empty list for blank means
    // that no table at all may exist.
    const QList<Case> cases = {
        {"blank", SQLiteConnectionRegistrationObject::blankDatabaseResource(), {}},
        {"sample", SQLiteConnectionRegistrationObject::sampleDatabaseResource(),
         {QStringLiteral("actor"), QStringLiteral("film"), QStringLiteral("payment"), QStringLiteral("rental")}},
    };
    for (const Case& c : cases) {
        const QString path = m_folder.filePath(QStringLiteral("%1.db").arg(QString::fromLatin1(c.name)));
        {
            // The inner scope closes the file, so its text is on disk before the database is
            // written over it.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old file");
        }
        // Opening for writing creates an empty file, closed again at the end of the statement.
        // SQLite looks for a write-ahead log under this name, so one belonging to the old database
        // must not remain beside the new one.
        QFile(path + QStringLiteral("-wal")).open(QIODevice::WriteOnly);
        QBError error;
        ASSERT_TRUE(SQLiteConnectionRegistrationObject::writeDatabaseFromScript(c.resource, path, &error))
            << c.name << error.localizedDescription().toStdString();
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal"))) << c.name;
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadOnly)) << c.name;
        QStringList tables;
        auto cursor = db.executeQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        // The cursor is null if the query failed; the list then stays empty and the sample case
        // fails on its missing tables.
        while (cursor && cursor->next())
            tables.append(cursor->stringForColumnIndex(0));
        db.close();
        for (const QString& table : c.tables)
            EXPECT_TRUE(tables.contains(table)) << c.name << " lacks " << table.toStdString();
        if (c.tables.isEmpty()) {
            EXPECT_TRUE(tables.isEmpty()) << c.name;
        }
    }
    // A template that cannot be made leaves the file there whole, and nothing beside it.
    const QString kept = m_folder.filePath(QStringLiteral("kept.sqlite"));
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    QBError error;
    // No such resource exists, so the script cannot be read and the call has to report an error.
    EXPECT_FALSE(SQLiteConnectionRegistrationObject::writeDatabaseFromScript(QStringLiteral(":/none.sql"), kept, &error));
    EXPECT_FALSE(error.isNull());
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old file"));
    // New databases must not leave a working file with this ending behind. Hidden files are
    // included so that a name with a leading dot is found too, and the listing also covers the two
    // successful runs above.
    EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral("*.making")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(SQLiteConnectionWindowTest, NewFromTheMenuAsksWhereAndOpensTheNewFile)
{
    SQLiteConnectionRegistrationObject entry;
    MorrowConnectionWindowController window;
    int code = -1;
    // The sheet has to be open first, because creating the database is expected to end it.
    window.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    m_dialogs.saveAnswer = m_folder.filePath(QStringLiteral("Sakila.sqlite3"));
    entry.onSampleSQLiteDatabase(&window);
    ASSERT_EQ(m_dialogs.savePanels.size(), 1);
    EXPECT_EQ(m_dialogs.savePanels.first().title, QStringLiteral("Pick a location for the sample database"));
    EXPECT_EQ(m_dialogs.savePanels.first().nameFieldValue, QStringLiteral("Sakila.sqlite3"));
    // Allows more time than a plain sheet, since the whole sample script runs before the sheet
    // ends.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(10)));
    EXPECT_EQ(code, QBModalResponseOK);
    // The connection is read from a static accessor, not from the window, so it is the most recent
    // one in the process; the URL check ties it to the file just made.
    const auto opened = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(MorrowConnectionWindowController::connectedToDBC());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->databaseURL(), QUrl::fromLocalFile(m_dialogs.saveAnswer));
    EXPECT_EQ(opened->actualURL(), opened->databaseURL());

    // A cancelled panel does nothing.
    MorrowConnectionWindowController other;
    int otherCode = -1;
    other.beginSheetModalForWindow(nullptr, [&otherCode](int returned) { otherCode = returned; });
    // A cleared answer stands for a cancelled save panel.
    m_dialogs.saveAnswer.clear();
    entry.onNewSQLite(&other);
    EXPECT_EQ(m_dialogs.savePanels.last().title, QStringLiteral("Pick a location for your database."));
    EXPECT_EQ(m_dialogs.savePanels.last().allowedExtensions,
              (QStringList{QStringLiteral("sqlite"), QStringLiteral("sqlite3"), QStringLiteral("db")}));
    // Leaves time for a late end of the sheet, so the -1 below means that it really stayed open.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(otherCode, -1);
    other.onCancel();
}

TEST_F(SQLiteConnectionWindowTest, TheTableToAlterIsFoundByItsExactName)
{
    const QString path = makeStore(m_folder);
    const auto dbc = detailsFor(path);
    struct Case {
        QString name;
        bool found;
    };
    // SQLite itself would accept "Customers" for customers, so a lookup that left the comparison
    // to the database would find it. The view recent counts as found, while sqlite_master can be
    // queried but must not be offered for altering.
    for (const Case& c : QList<Case>{{QStringLiteral("customers"), true},
                                     {QStringLiteral("Customers"), false},
                                     {QStringLiteral("recent"), true},
                                     {QStringLiteral("sqlite_master"), false}}) {
        const auto table = SQLiteDatabaseConnectionDetailsMacOS::tableToAlter(dbc, {c.name});
        EXPECT_EQ(bool(table), c.found) << c.name.toStdString();
        if (table) {
            EXPECT_EQ(table->name(), c.name);
        }
    }
}

TEST_F(SQLiteConnectionWindowTest, Screenshot_SQLiteConnectionWindow)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(MorrowTest::darkPalette());
    SQLiteConnectionWindowController window;
    auto saved = std::make_shared<SQLiteRecentConnection>();
    // The file need not exist, as the window only displays the path. Nothing is saved here either,
    // so there is no id to record for TearDown.
    saved->setSqliteURL(QUrl::fromLocalFile(QStringLiteral("/home/ada/Databases/Sample Store.sqlite")));
    saved->setAlias(QStringLiteral("Sample store"));
    saved->setTabColorHex(QStringLiteral("#1e88e5"));
    window.setRecentConnection(saved);
    window.resize(560, 200);
    window.show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-connection-window.png")));
    window.hide();
    // The palette belongs to the application and would otherwise stay dark for later tests.
    QApplication::setPalette(previous);
}
