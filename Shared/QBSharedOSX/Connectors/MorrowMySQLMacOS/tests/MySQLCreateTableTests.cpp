// The MySQL create-table sheet: its name checks, the statement it builds
// from an import's columns, and the round on the MariaDB test server.
#include "Designer/MySQLCreateTableWindowController.h"
#include "MorrowMySQLMacOSRegistration.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Windows/ImportColumnDefinition.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Tree/MorrowDuplicateTableWindowController.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Keeps each alert as "message | informative text".
class CreateTableDialogs : public QBDialogProvider {
public:
    // The instance installs itself as the shared provider for its own lifetime. The destructor
    // sets null and does not bring back an earlier provider, so two of these must not overlap.
    // Tests declare it before their windows so that it is destroyed after them.
    CreateTableDialogs() { QBDialogProvider::setShared(this); }
    ~CreateTableDialogs() override { QBDialogProvider::setShared(nullptr); }
    // The completion runs before this call returns, with the first button as the answer, so no
    // test waits for a click. An alert may come without a completion, hence the check.
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.messageText + QStringLiteral(" | ") + alert.informativeText);
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    QStringList alerts;
};

std::shared_ptr<ImportColumnDefinition> importColumn(const QString& name, const QString& type, bool key = false)
{
    auto column = std::make_shared<ImportColumnDefinition>();
    column->setColumnName(name);
    column->setDataType(type);
    column->setIsPrimaryKey(key);
    // Nullability is the opposite of the key flag. In the expected statements a key column
    // therefore ends in NOT NULL and the others in NULL.
    column->setIsNullable(!key);
    // The text the import wrote; the sheet must not use it.
    column->setDefinition(QStringLiteral("%1 %2").arg(name, type));
    return column;
}

// Only a connection id is set. That is enough for tests that build a statement, check a name or
// draw the sheet without a server.
std::shared_ptr<MySQLDatabaseConnectionDetails> offlineCreateTableDetails()
{
    auto details = std::make_shared<MySQLDatabaseConnectionDetails>();
    details->setConnectionId(QStringLiteral("create-table-offline"));
    return details;
}

// Runs one accept and waits for its answer.
bool acceptAndWait(MySQLCreateTableWindowController& window)
{
    bool finished = false;
    bool success = false;
    // Connected before onAccept(), because an answer emitted inside that call would otherwise be
    // missed and the wait would run to its limit.
    const auto connection = QObject::connect(&window, &MySQLCreateTableWindowController::acceptFinished, [&](bool ok) {
        finished = true;
        success = ok;
    });
    window.onAccept();
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. On a timeout the
    // test is marked as failed and the result stays false.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return finished; }, std::chrono::seconds(20)));
    // The lambda holds references to this function's locals while the window lives on. Left
    // connected, a second accept on the same window would write to variables that are gone.
    QObject::disconnect(connection);
    return success;
}

} // namespace

TEST(MySQLCreateTable, TheStatementEscapesImportedNamesAndTakesOnlyListedTypes)
{
    registerMorrowMySQLCore();
    MySQLCreateTableWindowController window;
    window.setDbc(offlineCreateTableDetails());

    // The backtick in the name is doubled inside the quotes, so a`b becomes `a``b`. With no
    // columns set, the statement gets a single id column as its key, so that it is still valid
    // SQL.
    EXPECT_EQ(window.createStatement(QStringLiteral("a`b"), QStringLiteral("InnoDB"), QStringLiteral("utf8mb4"),
                                     QStringLiteral("utf8mb4_general_ci")).toStdString(),
              QStringLiteral("CREATE TABLE `a``b` (id INTEGER NOT NULL, PRIMARY KEY(id)\r\n)\r\n"
                             "ENGINE = InnoDB, CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;").toStdString());
    // The defaults write no clause: the database's own hold.
    EXPECT_EQ(window.createStatement(QStringLiteral("d"), QStringLiteral("InnoDB"), QString(), QString()).toStdString(),
              QStringLiteral("CREATE TABLE `d` (id INTEGER NOT NULL, PRIMARY KEY(id)\r\n)\r\nENGINE = InnoDB;").toStdString());

    // Plain names such as id and price are expected without quotes, while the second name needs
    // them. Written unescaped, its comma would start another column. The key is expected as a
    // closing PRIMARY KEY clause, not beside its column.
    window.setDefaultColumns({importColumn(QStringLiteral("id"), QStringLiteral("integer"), true),
                              importColumn(QStringLiteral("x` int, y"), QStringLiteral("varchar(20)")),
                              importColumn(QStringLiteral("price"), QStringLiteral("decimal(65,30)"))});
    EXPECT_EQ(window.createStatement(QStringLiteral("t"), QStringLiteral("InnoDB"), QStringLiteral("latin1"),
                                     QStringLiteral("latin1_swedish_ci")).toStdString(),
              QStringLiteral("CREATE TABLE `t` (id integer NOT NULL,\r\n`x`` int, y` varchar(20) NULL,\r\n"
                             "price decimal(65,30) NULL,\r\nPRIMARY KEY(id)\r\n)\r\n"
                             "ENGINE = InnoDB, CHARACTER SET latin1 COLLATE latin1_swedish_ci;").toStdString());

    // A type from a file header, not from the list, is refused.
    for (const QString& type : {QStringLiteral("int) ENGINE=MEMORY; DROP TABLE t; --"), QStringLiteral("varchar(20"),
                                QStringLiteral("nosuchtype"), QStringLiteral("")}) {
        // The type under test is on the only column passed, so a refusal can come from nothing
        // else. The four cases are a type that closes the column list early, an unclosed length,
        // an unknown word and no type.
        window.setDefaultColumns({importColumn(QStringLiteral("a"), type)});
        // Declared inside the loop, so that the error from one refused type cannot satisfy the
        // check for the next.
        QBError error;
        EXPECT_TRUE(window.createStatement(QStringLiteral("t"), QStringLiteral("InnoDB"), QStringLiteral("latin1"),
                                           QStringLiteral("latin1_bin"), &error)
                        .isEmpty())
            << type.toStdString();
        // A refusal shows in two ways, an empty statement and a filled error, and both have to
        // hold.
        EXPECT_FALSE(error.isNull());
    }
}

TEST(MySQLCreateTable, SpacesOnlyAreNoNameAndTheDetailsMakeTheSheet)
{
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    CreateTableDialogs dialogs;
    auto details = offlineCreateTableDetails();
    // The sheet is reached through the operation key on the details, not by naming its class. This
    // covers the registration as well as the window.
    const auto make = details->classOperation(QBSharedDBCOperations::createTableWindowController);
    ASSERT_TRUE(make);
    // The factory returns a raw pointer which the test takes over. The cast below gives null if
    // the window is of another class.
    std::unique_ptr<MorrowCreateTableWindowController> made(make(*details, {}));
    auto* window = qobject_cast<MySQLCreateTableWindowController*>(made.get());
    ASSERT_TRUE(window);
    // The window must work on a details object other than the one it was made from.
    EXPECT_NE(window->dbc().get(), details.get());
    // Spaces and a tab, so a test for an empty string alone would let this name through.
    window->tableNameTextField()->setText(QStringLiteral("  \t "));
    EXPECT_FALSE(acceptAndWait(*window));
    EXPECT_EQ(dialogs.alerts,
              QStringList{QStringLiteral("Invalid table name | The table name you have entered is invalid.")});
    // A refused name leaves the sheet open, so the user can correct it.
    EXPECT_FALSE(window->windowHasClosed());
}

TEST(MySQLCreateTableServer, ChecksTheExactNameAndCreatesWithTheServersDefaults)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    CreateTableDialogs dialogs;
    const auto dbc = MySQLTest::serverDetails();
    // The version is known once a client has connected, as in the application.
    QBError connectError;
    ASSERT_TRUE(MySQLTest::connectedClient(dbc, &connectError)) << connectError.localizedDescription().toStdString();
    const QString prefix = MySQLTest::uniqueName(QStringLiteral("ct"));
    const QString existing = prefix + QStringLiteral("_abc");
    // In a LIKE pattern "_" stands for any one character, so "_a_c" would match the existing
    // "_abc". A lookup by unescaped pattern would wrongly report this free name as taken.
    const QString lookalike = prefix + QStringLiteral("_a_c");
    // The space forces quoting and the backtick forces escaping, so the server itself tests both.
    const QString created = prefix + QStringLiteral(" new`t");
    const QString imported = prefix + QStringLiteral("_imported");
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE `%1` (id INT PRIMARY KEY)").arg(existing)}).isNull());

    // The windows are not shown here, so windowDidLoad() is called by hand, after setDbc() has
    // given it a connection. Mode and columns are set before this helper runs. Accept stays
    // disabled while the lists load.
    const auto load = [&](MySQLCreateTableWindowController& window) {
        window.setDbc(dbc);
        window.windowDidLoad();
        EXPECT_TRUE(window.isBusy());
        EXPECT_FALSE(window.acceptButton()->isEnabled());
        // ASSERT inside a lambda leaves only the lambda. After a timeout the calling test records
        // the failure but carries on.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isBusy(); }, std::chrono::seconds(20)));
    };
    {
        // Only naming: an existing name is refused, "_" matches nothing else.
        MySQLCreateTableWindowController window;
        load(window);
        EXPECT_TRUE(window.enginePopupButton()->itemText(0).startsWith(QStringLiteral("[Default] ")));
        // Separators count as items in a QComboBox. With a default entry and a separator at the
        // top, a count above 2 means at least one real name was loaded.
        EXPECT_GT(window.characterSetPopupButton()->count(), 2);
        EXPECT_GT(window.collationPopupButton()->count(), 2);
        // The spaces around the name must be trimmed before the lookup. The expected alert shows
        // the name without them.
        window.tableNameTextField()->setText(QStringLiteral(" %1 ").arg(existing));
        EXPECT_FALSE(acceptAndWait(window));
        EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Unable to create table | Table `%1` already exist.").arg(existing)});
        window.tableNameTextField()->setText(lookalike);
        EXPECT_TRUE(acceptAndWait(window));
        EXPECT_TRUE(window.windowHasClosed());
        EXPECT_EQ(window.createdTablePath(), QStringList{lookalike});
        // The choices are handed back to the caller as a map. The "[Default]" label is display
        // text, so no value in the map may contain it.
        const QVariantMap parameters = window.createdTableParameters().toMap();
        EXPECT_FALSE(parameters.value(QStringLiteral("engine")).toString().isEmpty());
        for (const QVariant& value : parameters)
            EXPECT_FALSE(value.toString().contains(QStringLiteral("[Default]")));
    }
    QBError error;
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    // Returns the first row as text, with NULL as an empty string. No row and a failed query both
    // give an empty list, because the query error stays inside the lambda.
    const auto firstRow = [&](const QString& sql) {
        QBError queryError;
        const auto rows = client->executeQuery(sql, &queryError);
        QStringList values;
        if (rows && rows->next(&queryError))
            for (quint64 i = 0; i < quint64(rows->columnNames().size()); ++i)
                values.append(rows->stringForColumnIndex(i).value_or(QString()));
        return values;
    };
    // Only named: nothing was created.
    EXPECT_TRUE(firstRow(QStringLiteral("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                        "AND TABLE_NAME = '%1'")
                             .arg(lookalike))
                    .isEmpty());
    {
        // Creating with the default items and no columns.
        MySQLCreateTableWindowController window;
        // Without this flag an accept only hands back the name, as in the block above. It is set
        // before the window loads.
        window.setActuallyCreatesTable(true);
        load(window);
        window.tableNameTextField()->setText(created);
        ASSERT_TRUE(acceptAndWait(window)) << dialogs.alerts.join(u'\n').toStdString();
        // Doubling is needed only where the name stands between backticks, as in the DROP below.
        // The queries compare it as a string in single quotes, where the backtick is an ordinary
        // character. The copy is needed because replace() changes its object.
        const QString escaped = QString(created).replace(QLatin1Char('`'), QLatin1String("``"));
        const QStringList columns = firstRow(QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY FROM "
                                                            "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                            "AND TABLE_NAME = '%1'")
                                                 .arg(created));
        // MariaDB reports INTEGER with a display width, as int(11). A server that leaves the width
        // out would fail this line.
        EXPECT_EQ(columns, (QStringList{QStringLiteral("id"), QStringLiteral("int(11)"), QStringLiteral("NO"), QStringLiteral("PRI")}));
        // The table's engine and the server's default come back in one row, so the test names no
        // engine and holds whatever the server is set to.
        const QStringList engine = firstRow(QStringLiteral("SELECT t.ENGINE, @@default_storage_engine FROM "
                                                           "information_schema.TABLES t WHERE TABLE_SCHEMA = DATABASE() "
                                                           "AND TABLE_NAME = '%1'")
                                                .arg(created));
        // Checked with ASSERT because at() on a shorter list would stop the whole test program.
        ASSERT_EQ(engine.size(), 2);
        EXPECT_EQ(engine.at(0), engine.at(1));
        MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE `%1`").arg(escaped)});
    }
    {
        // An import's columns, a name that needs quoting among them.
        MySQLCreateTableWindowController window;
        window.setActuallyCreatesTable(true);
        window.setDefaultColumns({importColumn(QStringLiteral("id"), QStringLiteral("integer"), true),
                                  importColumn(QStringLiteral("x` int, y"), QStringLiteral("varchar(20)"))});
        load(window);
        window.tableNameTextField()->setText(imported);
        ASSERT_TRUE(acceptAndWait(window)) << dialogs.alerts.join(u'\n').toStdString();
        // The names are joined in column order. If the second name had been split at its comma,
        // the list would hold more than these two entries.
        EXPECT_EQ(firstRow(QStringLiteral("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION SEPARATOR '|') FROM "
                                          "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'")
                               .arg(imported)),
                  QStringList{QStringLiteral("id|x` int, y")});
    }
    {
        // The server's refusal is shown and the sheet stays.
        MySQLCreateTableWindowController window;
        window.setActuallyCreatesTable(true);
        // The type has a listed name and a well-formed length, so it gets past the sheet's own
        // check. The length is far above the 65535 that VARCHAR allows, so in strict SQL mode the
        // server rejects it.
        window.setDefaultColumns({importColumn(QStringLiteral("a"), QStringLiteral("varchar(999999)"))});
        load(window);
        // The recorder is shared by all the blocks and still holds the alert about the existing
        // name, which would upset the count below.
        dialogs.alerts.clear();
        window.tableNameTextField()->setText(prefix + QStringLiteral("_refused"));
        EXPECT_FALSE(acceptAndWait(window));
        ASSERT_EQ(dialogs.alerts.size(), 1);
        // Only the start is compared, as the rest of the text comes from the server.
        EXPECT_TRUE(dialogs.alerts.at(0).startsWith(QStringLiteral("Unable to create table | ")));
        EXPECT_FALSE(window.windowHasClosed());
        // The button must be enabled again after the refusal, or the open sheet could not be used
        // for another try.
        EXPECT_TRUE(window.acceptButton()->isEnabled());
    }
    // The table from the second block was dropped there and the refused one never existed, so two
    // are left.
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE `%1`").arg(existing), QStringLiteral("DROP TABLE `%1`").arg(imported)});
}

// "[Default]" is the database's own default, which may not be its character
// set's: the popup names it and the table gets it (no clause written).
TEST(MySQLCreateTableServer, DefaultMeansTheDatabasesOwnCollation)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    CreateTableDialogs dialogs;
    const QString database = MySQLTest::uniqueName(QStringLiteral("ctdb"));
    // The collation is named explicitly. A table created with only CHARACTER SET utf8mb4 would
    // take that set's default collation instead of the database's, and the last check would show
    // the difference.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                                           .arg(database)})
                    .isNull());
    auto dbc = MySQLTest::serverDetails();
    QBError error;
    ASSERT_TRUE(MySQLTest::connectedClient(dbc, &error)) << error.localizedDescription().toStdString();
    // Done before the window receives the details, so that the defaults it lists and the table it
    // creates belong to the new database.
    dbc->setDatabase(database);
    MySQLCreateTableWindowController window;
    window.setActuallyCreatesTable(true);
    window.setDbc(dbc);
    window.windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isBusy(); }, std::chrono::seconds(20)));
    EXPECT_EQ(window.characterSetPopupButton()->itemText(0), QStringLiteral("[Default] utf8mb4"));
    EXPECT_EQ(window.collationPopupButton()->itemText(0), QStringLiteral("[Default] utf8mb4_unicode_ci"));
    // A fixed short name is enough, since the database around it has a unique name.
    window.tableNameTextField()->setText(QStringLiteral("t"));
    ASSERT_TRUE(acceptAndWait(window)) << dialogs.alerts.join(u'\n').toStdString();
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    const auto rows = client->executeQuery(
        QStringLiteral("SELECT TABLE_COLLATION FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = 't'")
            .arg(database),
        &error);
    ASSERT_TRUE(rows && rows->next(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(rows->stringForColumnIndex(0).value_or(QString()), QStringLiteral("utf8mb4_unicode_ci"));
    // Dropping the database removes the table with it.
    MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE `%1`").arg(database)});
}

class MySQLCreateTableScreenshot : public MorrowTest::ScreenshotTest {};

TEST_P(MySQLCreateTableScreenshot, TheSheet)
{
    registerMorrowMySQLCore();
    CreateTableDialogs dialogs;
    MySQLCreateTableWindowController window;
    window.setDbc(offlineCreateTableDetails());
    window.show();
    // Without a server the lists end at once; fixtures take their place.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isBusy(); }, std::chrono::seconds(30)));
    // The separator goes in at index 1, so the default entry has to be added first and the names
    // after it. This runs once the window is idle, or a late load could overwrite the fixtures.
    const auto fill = [](QComboBox* popup, const QString& first, const QStringList& names) {
        popup->clear();
        popup->addItem(first);
        popup->insertSeparator(1);
        popup->addItems(names);
    };
    fill(window.enginePopupButton(), QStringLiteral("[Default] InnoDB"), {QStringLiteral("Aria"), QStringLiteral("InnoDB"), QStringLiteral("MyISAM")});
    fill(window.characterSetPopupButton(), QStringLiteral("[Default] utf8mb4"), {QStringLiteral("latin1"), QStringLiteral("utf8mb4")});
    fill(window.collationPopupButton(), QStringLiteral("[Default] utf8mb4_general_ci"), {QStringLiteral("utf8mb4_bin")});
    window.tableNameTextField()->setText(QStringLiteral("orders"));
    // Pending layout and paint events are handled before the grab, so the picture shows the new
    // texts.
    MorrowTest::pumpEvents(std::chrono::milliseconds(80));
    EXPECT_TRUE(window.grab().save(MorrowTest::screenshotPath(QStringLiteral("mysql-create-table%1").arg(suffix()))));
}

// Bool() runs the test twice, with false and with true, and the suffix in the file name is there
// to tell the pictures apart.
INSTANTIATE_TEST_SUITE_P(Palettes, MySQLCreateTableScreenshot, ::testing::Bool());

// Duplicate Table copies a table with generated columns: their values are
// the copy's own to compute, so the rows go in without them.
TEST(MySQLCreateTableServer, ADuplicatedTableWithGeneratedColumnsHasTheSourcesRows)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    const auto dbc = MySQLTest::serverDetails();
    QBError connectError;
    ASSERT_TRUE(MySQLTest::connectedClient(dbc, &connectError)) << connectError.localizedDescription().toStdString();
    const QString source = MySQLTest::uniqueName(QStringLiteral("priced"));
    const QString copy = source + QStringLiteral("_copy");
    // One generated column is VIRTUAL and one STORED, so both kinds are covered. The second row
    // has no qty, which makes both of its computed values NULL.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, price DECIMAL(6,2), "
                                                      "qty INT, total DECIMAL(8,2) AS (price * qty) VIRTUAL, "
                                                      "slug VARCHAR(20) AS (CONCAT('q', qty)) STORED)")
                                           .arg(source),
                                       QStringLiteral("INSERT INTO %1 (price, qty) VALUES (1.50, 2), (3.00, NULL)").arg(source)})
                    .isNull());
    QBError error;
    // Both total and slug must be missing from the list. The server does not accept explicit
    // values for generated columns, so copying them would make the insert fail.
    const QStringList columns = MorrowDuplicateTableWindowController::copiedColumnNames(dbc, {source}, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    EXPECT_EQ(columns, QStringList({QStringLiteral("id"), QStringLiteral("price"), QStringLiteral("qty")}));
    MorrowDuplicateTableWindowController::duplicateTablePath(dbc, {source}, {copy}, columns, true, [](double) {}, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The fixed order makes the two outputs comparable as plain text.
    const QString rows = QStringLiteral("SELECT id, price, qty, total, slug FROM %1 ORDER BY id");
    EXPECT_EQ(MySQLTest::mariadb({dbc->database(), QStringLiteral("-e"), rows.arg(copy)}),
              MySQLTest::mariadb({dbc->database(), QStringLiteral("-e"), rows.arg(source)}));
    // Comparing copy and source alone would also pass if both outputs were empty, so the rows are
    // spelled out. In the first, 1.50 * 2 gives 3.00 and 'q' with 2 gives q2. In the second, NULL
    // in qty carries through to total and slug.
    EXPECT_EQ(MySQLTest::mariadb({dbc->database(), QStringLiteral("-e"), rows.arg(copy)}),
              QStringLiteral("1\t1.50\t2\t3.00\tq2\n2\t3.00\tNULL\tNULL\tNULL\n"));
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1, %2").arg(source, copy)});
}
