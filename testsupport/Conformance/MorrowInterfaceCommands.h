#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class Document;
class MorrowDBC;
class QBDocumentController;
class MorrowSSHTunnelModel;
class QBPasswordRequiredWindowController;
class QBSSHTunnelRequestPasswordWindowController;
class SQLRecentConnection;
class QBDatabaseTreeEntry;
class QBQueryTabViewController;
class QBResultSetViewController;

// The commands a user reaches on a connection, run on a connector through
// the shared interface's controllers against its test server: a table's rows
// opened from the tree, sorted, filtered, edited, inserted and deleted,
// copied and exported, the table's and database's context menus, a query
// tab's formatting, completion and highlighting, a CSV imported into the
// table, the designer. Each command is checked by
// its effect on the server; a command the connector does not offer must be
// disabled or absent. A connector's interface test program instantiates it:
//
//   INSTANTIATE_TEST_SUITE_P(MySQL, MorrowInterfaceCommands,
//                            ::testing::Values(mysqlCommandsTarget()),
//                            MorrowInterfaceCommands::targetName);
//
// The table is made by the target's statements with the columns id (a key
// the server generates), name (text), amount (a number with two decimals),
// created (a date), note (text, default 'fresh') and stamped (a date and
// time: DATETIME, TIMESTAMP), and these rows:
//   (1, 'apple', 2.50, 2024-01-05, 2024-01-05 08:00),
//   (2, 'banana', 0.25, 2024-03-10, 2024-03-10 14:30),
//   (3, 'cherry', 10.00, 2024-02-20, 2024-02-20 23:15),
//   (4, 'date', 5.75, 2024-04-01, 2024-04-01 00:00).
struct MorrowInterfaceCommandsTarget {
    std::string name;
    // Both registration calls of the connector.
    std::function<void()> registerInterface;
    // The environment variable naming the test server (MORROW_TEST_MYSQL);
    // without it the tests skip, or fail under CI. None for a file database.
    const char* serverVariable = nullptr;
    // Details of the test server's database, a fresh connection id each time.
    std::function<std::shared_ptr<MorrowDBC>()> serverDetails;
    // Statements that make the table anew with its four rows.
    QStringList fixture;
    // Run once a test ended: a stand-in shared by the program's other tests
    // stops answering for the table.
    std::function<void()> cleanUp;
    // The table's path as statements name it, and its entry's names in the
    // tree from the connection's root ("{database}" stands for the details'
    // database).
    QStringList tablePath;
    QStringList treePath;
    // The database's entry in the tree (a prefix of treePath), for its menu.
    QStringList databaseTreePath;
    // The grid edits the table's rows.
    bool editsRows = true;
    // A column the server sets on every UPDATE of a row (a trigger counting
    // revisions from 1), where the connector's server has triggers.
    QString serverSetColumn;
    // Where completion in a query tab does not offer the table yet, why.
    QString completionGap;
    // The table's menu imports a CSV file into it.
    bool importsCSV = true;
    // The connector has a designer for the table; without one, the table's
    // menu must offer none and the ways to one must open nothing.
    bool hasDesigner = true;
    // The grid holds the amounts or the dates as text (ClickHouse's values,
    // SQLite's dates): the filter's rules on them are text rules.
    bool numbersAreText = false;
    bool datesAreText = false;
    // The server refuses a date that is no date ("created" set to text), so
    // an Apply of it fails on the server.
    bool refusesBadDates = false;
    // The statement that empties the table (%1 its escaped path), for a
    // server without DELETE.
    QString emptiesTable = QStringLiteral("DELETE FROM %1");
    // Makes a second table (%1 its escaped path), one the saved tree of a
    // test does not know; empty where the server keeps only the test's table.
    QString makesAnotherTable = QStringLiteral("CREATE TABLE %1 (id integer)");
    // The connection reaches its test server through the SSH test server
    // (MORROW_TEST_SSH) too.
    bool tunnelsThroughSSH = false;
    // A statement that marks the session (%1 a word), and the select list
    // that reads the session's server id and that mark back; empty where the
    // server keeps neither sessions nor transactions for a tab to hold.
    QString marksSession;
    QString readsSession;
    // Ends the session of a server id (%1) from another session, as a
    // server stopped ends it.
    QString endsSession;
    // Counts the sessions waiting for a row lock held by another session,
    // in a statement naming the table (%1 its bare name); empty where the
    // server has no row locks for a session to hold.
    QString countsLockWaits;
    // Statements that make and fill a table of floating-point numbers (%1 its
    // escaped path, the table's path with "_floats" after its name): id (an
    // integer key), r (the engine's single precision, where it has one) and
    // d (double precision), with the engine's awkward values (0.1, -0, the
    // ends of the ranges, NaN and the infinities where it has them) and
    // NULL. Empty where the target makes none.
    QStringList makesFloats;
    // The table's rows as the engine prints them: the select of id, r and d
    // (%1 the table's escaped path), ordered by id.
    QString printsFloats;
    // The engine prints each of them in its shortest exact form, so the
    // export's text is the printed text itself; where its printing has other
    // digits (SQLite's), the two spell the same double.
    bool printsShortestFloats = true;
    // The same select list over the rows the engine reads from a JSON export
    // of the table (%1 the export's text as a string literal), ordered by id.
    QString readsFloatsFromJSON;
};

class MorrowInterfaceCommands : public ::testing::TestWithParam<MorrowInterfaceCommandsTarget> {
public:
    static std::string targetName(const ::testing::TestParamInfo<MorrowInterfaceCommandsTarget>& info)
    {
        return info.param.name;
    }

protected:
    void SetUp() override;
    void TearDown() override;

    const MorrowInterfaceCommandsTarget& target() const { return GetParam(); }
    // The rows of a statement on the server, each a list of texts (NULL as "NULL").
    QList<QStringList> serverRows(const QString& sql);
    // The table's names on the server, by id.
    QStringList serverNames();
    // The entry at the names from the connection's root, loading each level.
    std::shared_ptr<QBDatabaseTreeEntry> treeEntry(const QStringList& names);
    // The grid of the newest query tab once its run ended with rows.
    QBResultSetViewController* newestGrid(int tabsBefore, quint64 rows);
    QBQueryTabViewController* newestQueryTab() const;
    int queryTabCount() const;
    // Opens the table by a double-click on its entry, once its rows are shown.
    QBResultSetViewController* openTable(quint64 rows = 4);
    // Runs a script statement by statement as the connection's splitter
    // cuts it; what went wrong, empty when every statement ran.
    QString runScript(const QString& script);
    // The test's connection saved without its password and with "remember
    // password" off (under the stores the test set up); null with the
    // reason in *needsNone where it needs no password.
    std::shared_ptr<SQLRecentConnection> savedWithoutPassword(QString* needsNone);
    // The password prompts shown and not closed yet.
    QList<QBPasswordRequiredWindowController*> openPasswordPrompts() const;
    // The test SSH server's tunnel, by a password that was typed and not kept.
    static std::shared_ptr<MorrowSSHTunnelModel> tunnelWithoutPassword();
    // The tunnel's password sheet showing, if one is.
    QBSSHTunnelRequestPasswordWindowController* openSSHPasswordSheet() const;
    // The texts of a column of the grid, in the order shown.
    static QStringList shownColumn(QBResultSetViewController* grid, const QString& column);
    static int columnIndex(QBResultSetViewController* grid, const QString& column);

    std::shared_ptr<MorrowDBC> m_dbc;
    std::unique_ptr<QBDocumentController> m_controller;
    Document* m_document = nullptr;
    struct Dialogs;
    std::unique_ptr<Dialogs> m_dialogs;
};

inline void PrintTo(const MorrowInterfaceCommandsTarget& target, std::ostream* out)
{
    *out << target.name;
}
