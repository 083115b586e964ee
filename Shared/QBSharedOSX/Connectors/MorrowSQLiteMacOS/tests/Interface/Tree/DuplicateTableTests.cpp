// The duplicate-table sheet against SQLite files.
#include "Tree/TreeActionsTestSupport.h"

#include <QBSharedOSX/Tree/MorrowDuplicateTableWindowController.h>

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowTestSupport.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Details whose escaper quotes with brackets, as the SQL Server connector's does.
class BracketDetails : public TestConnectionDetails {
public:
    // The inner class changes only how an object name is quoted and passes an empty keyword list
    // to its base.
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override
    {
        class Brackets : public SQLEscaper {
        public:
            Brackets() : SQLEscaper(QStringList()) {}
            QString escapeObject(const QString& name) const override
            {
                // replace() changes the string it is called on, so it works on a copy of the const
                // name. A closing bracket is doubled inside the quotes: "a]b" becomes "[a]]b]".
                return QStringLiteral("[%1]").arg(QString(name).replace(QStringLiteral("]"), QStringLiteral("]]")));
            }
        };
        return std::make_shared<Brackets>();
    }
};

// A creation script whose second statement fails once the first made the table.
class BrokenScriptDetails : public SQLiteDatabaseConnectionDetails {
public:
    using SQLiteDatabaseConnectionDetails::SQLiteDatabaseConnectionDetails;
    // Ignores the path and returns the same script for any table.
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList&) override
    {
        return std::make_shared<MorrowStaticQueryLoader>(
            QStringLiteral("CREATE TABLE orders(id INTEGER);\nCREATE INDEX orders_broken ON no_such_table(id);"));
    }
    // A copy has to be of this class too, or work done on a copied connection would get the
    // ordinary creation script and the second statement would not fail.
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<BrokenScriptDetails>(databaseURL(), actualURL(), connectionId());
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

class DuplicateTable : public TreeActionsFixture {
protected:
    // Brings a sheet to the state a user would find: connection set, table list loaded, sheet
    // begun. The test must fill dbc first. The spy is created before windowDidLoad() so that it
    // catches the signal this leads to.
    std::unique_ptr<MorrowDuplicateTableWindowController> sheet(const QStringList& tablePath)
    {
        auto made = std::make_unique<MorrowDuplicateTableWindowController>(tablePath);
        made->setDbc(dbc);
        QSignalSpy loaded(made.get(), &MorrowDuplicateTableWindowController::tablesLoaded);
        made->windowDidLoad();
        EXPECT_TRUE(loaded.wait(10000));
        // Each sheet of a test writes to the same code, so a value from an earlier sheet stays
        // until the next completion.
        made->beginSheetModalForWindow(nullptr, [this](int returnCode) { code = returnCode; });
        return made;
    }
    // Accepts the sheet and returns the success flag carried by duplicationFinished. After a
    // timeout the signal list is empty, so the result is false and first() is not called on an
    // empty list.
    bool accept(MorrowDuplicateTableWindowController& window)
    {
        QSignalSpy finished(&window, &MorrowDuplicateTableWindowController::duplicationFinished);
        window.onAccept();
        EXPECT_TRUE(finished.wait(10000));
        return !finished.isEmpty() && finished.first().first().toBool();
    }
    // Read by sheet(), so it must be set before the first call.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    // -1 stands for a sheet whose completion has not run.
    int code = -1;
};

} // namespace

TEST_F(DuplicateTable, ProposesACopyNameAndPicksTheCallersTable)
{
    dbc = openDatabase(QStringLiteral("CREATE TABLE customers(id INTEGER); CREATE TABLE orders(id INTEGER); CREATE TABLE Zeta(id INTEGER);"));
    // The source is found without regard to case, so "ORDERS" selects orders, yet the proposed
    // name keeps the caller's letters. {"dbo", "orders"} matches no table of the file, and the
    // selection is then customers. An empty path proposes no name.
    const struct {
        QStringList path;
        QString proposed;
        QString selected;
    } cases[] = {{{QStringLiteral("orders")}, QStringLiteral("orders_copy"), QStringLiteral("orders")},
                 {{QStringLiteral("ORDERS")}, QStringLiteral("ORDERS_copy"), QStringLiteral("orders")},
                 {{QStringLiteral("dbo"), QStringLiteral("orders")}, QStringLiteral("dbo.orders_copy"), QStringLiteral("customers")},
                 {{}, QString(), QString()}};
    for (const auto& item : cases) {
        auto window = sheet(item.path);
        EXPECT_EQ(window->newTableNameTextField()->text(), item.proposed);
        EXPECT_EQ(window->sourceTableListPopupButton()->count(), 3);
        // With no caller's table the test leaves the selection open and checks only the count.
        if (!item.path.isEmpty()) {
            EXPECT_EQ(window->sourceTableListPopupButton()->currentText(), item.selected);
        }
        EXPECT_TRUE(window->duplicateContentCheckbox()->isChecked());
    }
    auto window = sheet({QStringLiteral("orders")});
    // Blanks and the line break are trimmed before the text is split at the dot, giving
    // {"archive", "orders"}.
    window->newTableNameTextField()->setText(QStringLiteral("  archive.orders \n"));
    EXPECT_EQ(window->createdTablePath(), (QStringList{QStringLiteral("archive"), QStringLiteral("orders")}));
}

// The proposed name puts the copy beside its source, also where a name of
// the path holds a dot, which the field would read as a database or schema.
TEST_F(DuplicateTable, TheProposedCopyStaysBesideItsSource)
{
    // Only names and paths are examined and nothing is duplicated, so the paths below need not
    // exist in this file.
    dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER);"));
    // The path, the name proposed, the copy's path, and that of a name the
    // user edits to "renamed" without a dot.
    const struct {
        // A dot in the table's own name becomes an underscore: {"shop", "a.b"} proposes
        // "shop.a_b_copy". A dot in the leading name cannot be shown that way without changing the
        // place, so {"my.db", "orders"} proposes only "orders_copy" and my.db is kept outside the
        // field.
        QStringList path;
        QString proposed;
        QStringList copy;
        QStringList edited;
    } cases[] = {
        {{QStringLiteral("sales.orders")}, QStringLiteral("sales_orders_copy"), {QStringLiteral("sales_orders_copy")}, {QStringLiteral("renamed")}},
        {{QStringLiteral("shop"), QStringLiteral("a.b")}, QStringLiteral("shop.a_b_copy"), {QStringLiteral("shop"), QStringLiteral("a_b_copy")},
         {QStringLiteral("renamed")}},
        {{QStringLiteral("my.db"), QStringLiteral("orders")}, QStringLiteral("orders_copy"), {QStringLiteral("my.db"), QStringLiteral("orders_copy")},
         {QStringLiteral("my.db"), QStringLiteral("renamed")}},
        {{QStringLiteral("shop"), QStringLiteral("orders")}, QStringLiteral("shop.orders_copy"), {QStringLiteral("shop"), QStringLiteral("orders_copy")},
         {QStringLiteral("renamed")}},
    };
    for (const auto& item : cases) {
        // Joined with a bar, since a dot would make {"sales.orders"} and {"sales", "orders"} look
        // alike in a failure.
        SCOPED_TRACE(item.path.join(u'|').toStdString());
        auto window = sheet(item.path);
        EXPECT_EQ(window->newTableNameTextField()->text(), item.proposed);
        // Read before the field is touched, so this is the path of the proposal itself.
        EXPECT_EQ(window->createdTablePath(), item.copy);
        // Where the field shows the name alone, an edited name stays in the source's place.
        window->newTableNameTextField()->setText(QStringLiteral("renamed"));
        // For my.db the result is {"my.db", "renamed"}. In the other cases the field showed the
        // whole path, so removing the prefix gives just {"renamed"}.
        EXPECT_EQ(window->createdTablePath(), item.edited);
        // A name the user typed is read as typed.
        window->newTableNameTextField()->setText(QStringLiteral("other.t"));
        // This holds for my.db too: a typed prefix replaces the place that was kept outside the
        // field.
        EXPECT_EQ(window->createdTablePath(), (QStringList{QStringLiteral("other"), QStringLiteral("t")}));
    }
}

TEST_F(DuplicateTable, ANameOfBlanksIsRefusedBeforeAnythingRuns)
{
    dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER);"));
    auto window = sheet({QStringLiteral("orders")});
    window->newTableNameTextField()->setText(QStringLiteral("   "));
    // Calls onAccept() itself, because accept() would wait for a finish signal that a refused name
    // does not bring.
    window->onAccept();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Invalid table name"));
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("You must specify a valid table name."));
    // No progress window exists, so no duplication was started, and the code of -1 shows that the
    // sheet did not end.
    EXPECT_EQ(window->progressWindowController(), nullptr);
    EXPECT_EQ(code, -1);
}

TEST_F(DuplicateTable, CopiesTheTableWithOrWithoutItsRowsAndAnnouncesIt)
{
    dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER PRIMARY KEY, note TEXT);"
                                      "INSERT INTO orders VALUES (1, 'a'), (2, 'b');"));
    QStringList announced;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    // Declared after the list its block appends to, so it is destroyed first.
    const QBNotificationObservation observation(
        center, center.addObserver(MorrowDatabaseNotificationHelper::objectAddedNotificationName(), [&](const QBNotification& note) {
            // An object that does not convert gives null and is skipped.
            if (const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(note.object))
                announced.append(object->objectPath().join(u'.'));
        }));
    for (const bool copyRows : {true, false}) {
        auto window = sheet({QStringLiteral("orders")});
        const QString name = copyRows ? QStringLiteral("orders_full") : QStringLiteral("orders_empty");
        window->newTableNameTextField()->setText(name);
        window->duplicateContentCheckbox()->setChecked(copyRows);
        EXPECT_TRUE(accept(*window));
        // Lets events still queued after the finish signal run before the code and the
        // announcements are read.
        QApplication::processEvents();
        EXPECT_EQ(code, QBModalResponseOK);
        EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT count(*) FROM %1").arg(name)).value(0),
                  copyRows ? QStringLiteral("2") : QStringLiteral("0"));
    }
    // The exact list shows one announcement for each copy, in the order they were made, and none
    // for the source.
    EXPECT_EQ(announced, (QStringList{QStringLiteral("orders_full"), QStringLiteral("orders_empty")}));
    EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT count(*) FROM orders")).value(0), QStringLiteral("2"));
}

TEST_F(DuplicateTable, ATableWhoseNameHoldsADotIsCopiedFromItself)
{
    // Table b is a decoy without rows. If "a.b" were split at its dot, the copy could not contain
    // the 7 that is expected below.
    dbc = openDatabase(QStringLiteral("CREATE TABLE \"a.b\"(id INTEGER); INSERT INTO \"a.b\" VALUES (7);"
                                      "CREATE TABLE b(id INTEGER);"));
    // The path has a single element, so the dot belongs to the name.
    auto window = sheet({QStringLiteral("a.b")});
    ASSERT_EQ(window->sourceTableListPopupButton()->currentText(), QStringLiteral("a.b"));
    window->newTableNameTextField()->setText(QStringLiteral("dotted_copy"));
    EXPECT_TRUE(accept(*window)) << (dialogs.alerts.isEmpty() ? std::string() : dialogs.alerts.first().informativeText.toStdString());
    EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT id FROM dotted_copy")), QStringList{QStringLiteral("7")});
}

TEST_F(DuplicateTable, ASecondStatementFailureLeavesNoHalfMadeCopy)
{
    // Called only for the file it creates. The connection it returns is dropped, and the one with
    // the broken script is opened on the same path.
    openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER); INSERT INTO orders(id) VALUES (1);"));
    dbc = std::make_shared<BrokenScriptDetails>(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path), QStringLiteral("broken-script"));
    auto window = sheet({QStringLiteral("orders")});
    // The capture starts after the sheet has loaded, so the lines checked below come from the
    // duplication.
    LogCapture log;
    EXPECT_FALSE(accept(*window));
    // Neither the statements nor the server's error text reach the log.
    const QString lines = log.messages().join(u'\n');
    EXPECT_FALSE(lines.contains(QStringLiteral("no_such_table"))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("CREATE"))) << lines.toStdString();
    // Statements are numbered from 0 in this line, so 1 is the CREATE INDEX on no_such_table.
    EXPECT_TRUE(lines.contains(QStringLiteral("[DuplicateTable] Creation query 1 failed: "))) << lines.toStdString();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Failed to duplicate table"));
    // The details that are kept out of the log are still shown to the user in the alert.
    EXPECT_FALSE(dialogs.alerts.first().informativeText.isEmpty());
    EXPECT_EQ(code, -1);
    // The table made by the first statement is gone again, leaving only the source.
    EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
              QStringList{QStringLiteral("orders")});
    // The script itself names orders, so this also shows that the clean-up did not touch the
    // source's row.
    EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT count(*) FROM orders")).value(0), QStringLiteral("1"));
}

TEST(DuplicateTablePrimaryKey, TheConstraintIsRenamedWithTheConnectorsQuoting)
{
    BracketDetails brackets;
    TestConnectionDetails plain;
    // Joined with a dot, this path gives the constraint name MORROWPK_dbo.orders_copy, which is
    // then quoted as one name and not part by part.
    const QStringList copy{QStringLiteral("dbo"), QStringLiteral("orders_copy")};
    // The quoting follows the connection: brackets for the first, backticks for the others. Only
    // the first named constraint changes, so pk_u stays, and a quoted name with a blank, "a b", is
    // replaced whole. A PRIMARY KEY without a CONSTRAINT name leaves the script as it was.
    const struct {
        // Plain pointers are enough, as both connections are locals declared before the array.
        const MorrowDBC* dbc;
        QString script;
        QString expected;
    } cases[] = {
        {&brackets, QStringLiteral("CREATE TABLE [dbo].[orders_copy](id int);\nALTER TABLE [dbo].[orders_copy] ADD CONSTRAINT [PK_orders] PRIMARY KEY (id);"),
         QStringLiteral("CREATE TABLE [dbo].[orders_copy](id int);\nALTER TABLE [dbo].[orders_copy] ADD CONSTRAINT [MORROWPK_dbo.orders_copy] PRIMARY KEY (id);")},
        {&plain, QStringLiteral("ALTER TABLE t ADD CONSTRAINT pk_t PRIMARY KEY (id); ALTER TABLE u ADD CONSTRAINT pk_u PRIMARY KEY (id);"),
         QStringLiteral("ALTER TABLE t ADD CONSTRAINT `MORROWPK_dbo.orders_copy` PRIMARY KEY (id); ALTER TABLE u ADD CONSTRAINT pk_u PRIMARY KEY (id);")},
        // One statement's words never reach into the next one's.
        {&plain, QStringLiteral("ALTER TABLE t ADD COLUMN c int; ALTER TABLE u ADD CONSTRAINT \"a b\" PRIMARY KEY (id);"),
         QStringLiteral("ALTER TABLE t ADD COLUMN c int; ALTER TABLE u ADD CONSTRAINT `MORROWPK_dbo.orders_copy` PRIMARY KEY (id);")},
        {&plain, QStringLiteral("CREATE TABLE t(id int PRIMARY KEY);"), QStringLiteral("CREATE TABLE t(id int PRIMARY KEY);")},
    };
    for (const auto& item : cases)
        EXPECT_EQ(MorrowDuplicateTableWindowController::renamePrimaryKeyConstraint(item.script, copy, *item.dbc), item.expected)
            << item.script.toStdString();
}

TEST_F(DuplicateTable, TheTreeActionRefreshesAndOpensTheDesignerOnTheCopy)
{
    dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER);"));
    auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
    root->setDbc(dbc);
    auto table = tableEntry({QStringLiteral("orders")}, dbc);
    showAndSelect(root, {table}, table);
    QBDatabaseTreeContextHelper helper(&panel);
    // The argument carries no path, so the table comes from the tree's selection, which has to be
    // made first.
    helper.onDuplicateTable(QVariant());
    // The helper is a local of this test and the window is reached through a plain pointer, so the
    // helper has to stay alive while the window is used.
    MorrowDuplicateTableWindowController* window = helper.duplicateWindowController();
    ASSERT_NE(window, nullptr);
    // The helper creates this window, so sheet() cannot wait for its tables. The source list
    // becoming enabled serves as the sign that they have loaded.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window->sourceTableListPopupButton()->isEnabled(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(accept(*window));
    // The designer opens some time after the duplication has finished, so the document is polled.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !document.alteredTables.isEmpty(); }));
    EXPECT_EQ(document.alteredTables.first(), QStringList{QStringLiteral("orders_copy")});
    // The copy already exists, so the designer is opened to alter a table and not to create one.
    EXPECT_FALSE(document.newTableFlags.first());
}
