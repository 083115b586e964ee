/*
 * Drives the SQLite export commands from options panel to written file, against a small database
 * built on disk for each test. The fixture creates that database and an output folder, wraps them
 * in a source the exporter reads its tables and paths from, and installs a fake dialog provider
 * that answers panels at once and records what was asked. A test sets the fake's answer and
 * options callback first, then starts an operation and waits for the exporter's end signal before
 * it looks at files, alerts and reveals. Some tests use a real document as the source, and the
 * screenshot test removes the fakes so that the real dialogs open.
 */
#include "Conversion/CompareDatabaseWindowController.h"
#include "Conversion/SQLiteDocumentExporter.h"
#include "Document/SQLiteDocument.h"
#include "Document/SQLiteTempDatabaseHandler.h"
#include "MorrowSQLiteMacOSRegistration.h"
#include "SQLiteUITestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBSharedOSX/Export/ExportImportViewController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Export/ExportPanelCSVViewController.h>
#include <QBSharedOSX/Export/ExportPanelMySQLViewController.h>
#include <QBSharedOSX/Export/ExportPanelObjectiveCViewController.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Table = SQLiteDocumentExporter::Table;

// A document as the exporter sees it, over a plain database file.
class FileSource : public SQLiteDocumentExporter::Source {
public:
    // The window is borrowed, not owned. The fixture declares it before the source, so it outlives
    // this object.
    FileSource(const QString& path, QWidget* window) : m_path(path), m_window(window)
    {
        m_dbc = SQLiteUITest::detailsFor(path);
        // Needs m_dbc, which is why the connection details are set first.
        reloadTables();
    }

    // Takes a snapshot of the schema. Only the constructor calls it, so a table dropped later
    // stays in the list, which the unreadable-table test relies on. A read error marks the test as
    // failed but does not stop it.
    void reloadTables()
    {
        QBError error;
        m_tables = SQLiteTableManager::tablesForDatabase(m_dbc, nullptr, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    }

    SQLiteDocumentExporter::Dbc dbc() const override { return m_dbc; }
    QList<Table> tables() const override { return m_tables; }
    QWidget* windowForSheet() const override { return m_window; }
    void setProgressWindowController(QBProgressWindowController* controller) override { progress = controller; }
    // A plain file has no separate working copy, so both paths name the same file here. The
    // open-document test covers the case where they differ.
    QString tempDatabasePath() const override { return m_path; }
    QString filePath() const override { return m_path; }

    QList<Table> m_tables;
    // Turns null by itself when the controller, which this class does not own, is deleted.
    QPointer<QBProgressWindowController> progress;

private:
    QString m_path;
    QWidget* m_window;
    SQLiteDocumentExporter::Dbc m_dbc;
};

// Answers the panels: lets the test set the options panel as a user
// would, then chooses the configured path; records alerts and reveals.
class Panels : public QBDialogProvider, public QBGridFileServices {
public:
    // Registers this object as the process-wide provider of both services, so only one instance
    // can be in effect at a time.
    Panels()
    {
        QBDialogProvider::setShared(this);
        QBGridFileServices::setShared(this);
    }
    // Takes the pointers back before the object goes; otherwise the shared providers would point
    // at freed memory.
    ~Panels() override
    {
        QBDialogProvider::setShared(nullptr);
        QBGridFileServices::setShared(nullptr);
    }

    // Presses the first button at once, so an export that reports an error runs on to its end
    // without a user.
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert);
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    using QBDialogProvider::beginOpenPanel;
    // Plays the whole panel inside the call: options first, then the answer. The completion
    // therefore sees the options as the test left them. An empty answer becomes an empty list,
    // which stands for Cancel.
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion) override
    {
        // Later checks may read the title, prompt and flags of this record, but not its accessory
        // view, which is deleted when the call returns.
        openPanels.append(options);
        // Takes ownership of the accessory and keeps it alive until the completion has returned,
        // since the export options live in that widget.
        std::unique_ptr<QWidget> accessory(options.accessoryView);
        if (configure)
            configure(qobject_cast<ExportImportViewController*>(accessory.get()));
        completion(answer.isEmpty() ? QStringList() : QStringList{answer});
    }
    using QBDialogProvider::beginSavePanel;
    // This overload takes its accessory-free path: it neither runs the callback nor touches the
    // options, and passes the answer on unchanged, even when empty.
    void beginSavePanel(QWidget*, const QBSavePanelOptions& options, QBDialogProvider::SaveCompletion completion) override
    {
        savePanels.append(options.title);
        completion(answer);
    }
    // Here the accessory comes as a separate argument, so it is owned and configured the same way
    // as in the open panel.
    void beginSavePanel(QWidget*, const QString& title, const QString&, const QStringList&, QWidget* accessory,
                        QBGridFileServices::SaveCompletion completion) override
    {
        savePanels.append(title);
        std::unique_ptr<QWidget> owned(accessory);
        if (configure)
            configure(qobject_cast<ExportImportViewController*>(owned.get()));
        completion(answer);
    }
    // Only counts the sheet. Nothing is shown, so no modal dialog can hold up the test.
    void beginSheet(QWidget*, QDialog*) override { ++sheets; }
    void revealInFileViewer(const QString& path) override { revealed.append(path); }

    // Path given to each panel until a test changes it; empty means the user cancels.
    QString answer;
    // Stands in for the user's clicks on the options. It runs before the answer is given and
    // receives null if the accessory is not an export panel. It may be left empty.
    std::function<void(ExportImportViewController*)> configure;
    // The records below grow for the whole test. A test that exports in several rounds either
    // clears them or counts on the running total.
    QList<QBAlert> alerts;
    QList<QBOpenPanelOptions> openPanels;
    QStringList savePanels;
    QStringList revealed;
    int sheets = 0;
};

// A missing file and an empty one both read as an empty string. Where the difference matters the
// tests also ask QFile::exists, as for empty_one.csv.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Members are destroyed in reverse order: the source goes first, then the fakes are unregistered,
// then the window goes, and the temporary folder with its files is removed last.
class SQLiteDocumentExporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath(QStringLiteral("shop.sqlite"));
        SQLiteDatabase db(m_path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
        // Each table serves a case: Grace's NULL country tests how nulls are written, "in/out" has
        // a path separator in its name, empty_one has no rows, and orders is the table that tests
        // untick or drop.
        for (const char* sql :
             {"CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, country TEXT)",
              "INSERT INTO customers (name, country) VALUES ('Ada', 'UK'), ('Grace', NULL)",
              "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, total REAL)",
              "INSERT INTO orders (customer_id, total) VALUES (1, 12.5)",
              "CREATE TABLE \"in/out\" (v TEXT)", "INSERT INTO \"in/out\" VALUES ('x')",
              "CREATE TABLE empty_one (a INTEGER)"})
            ASSERT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql;
        // Closed before FileSource reads the schema through a connection of its own.
        db.close();
        m_exportFolder = m_folder.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(m_exportFolder));
        m_source = std::make_shared<FileSource>(m_path, &m_window);
        // A folder suits the exports that write one file for each table. Tests of single-file
        // exports replace it with a file path.
        m_panels.answer = m_exportFolder;
    }

    // Runs one export to its end.
    void run(SQLiteDocumentExporter& exporter, void (SQLiteDocumentExporter::*operation)())
    {
        // The signal is connected before the operation starts, because the fake panels answer
        // inside the call and the end may be signalled before it returns. If nothing comes within
        // 20 seconds the assertion leaves only this helper, and the calling test goes on to its
        // own checks.
        bool finished = false;
        QObject::connect(&exporter, &SQLiteDocumentExporter::exportFinished, [&finished] { finished = true; });
        (exporter.*operation)();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return finished; }, std::chrono::seconds(20)));
    }

    // Keeps the order of the tables, so a position in the result is also a position in the table
    // list.
    QStringList namesOf(const QList<Table>& tables) const
    {
        QStringList names;
        for (const Table& table : tables)
            names.append(table->name());
        return names;
    }

    QTemporaryDir m_folder;
    QString m_path;
    QString m_exportFolder;
    QMainWindow m_window;
    Panels m_panels;
    std::shared_ptr<FileSource> m_source;
};

TEST_F(SQLiteDocumentExporterTest, ASelectedTableStartsAloneTickedElseEveryTable)
{
    SQLiteDocumentExporter exporter(m_source);
    ExportPanelObjectiveCViewController panel;
    // With no table selected, each check item is expected to be 1.
    exporter.prepareExportCheckboxs(&panel);
    EXPECT_EQ(panel.tableNames(), namesOf(m_source->tables()));
    EXPECT_EQ(panel.exportCheckItems(), QList<int>(m_source->tables().size(), 1));

    // The outline's selection, named in another case.
    auto selected = m_source->tables().at(namesOf(m_source->tables()).indexOf("orders"))->copy();
    // The panel still lists the table as "orders", so the selection "ORDERS" can only be found by
    // a comparison that ignores case.
    selected->setName(QStringLiteral("ORDERS"));
    exporter.setSelectedTable(selected);
    exporter.prepareExportCheckboxs(&panel);
    // Built from the panel's own names: 1 in the place of orders and 0 elsewhere.
    QList<int> expected;
    for (const QString& name : panel.tableNames())
        expected.append(name == QStringLiteral("orders") ? 1 : 0);
    EXPECT_EQ(panel.exportCheckItems(), expected);

    // A row the user unticks reads back off; the others keep their state.
    panel.loadViewIfNeeded();
    // Once the view is loaded, the check states of the table's rows are what exportCheckItems has
    // to report, so the test changes the rows directly.
    QTableWidget* list = panel.exportTableView();
    ASSERT_EQ(list->rowCount(), panel.tableNames().size());
    const int orders = int(panel.tableNames().indexOf(QStringLiteral("orders")));
    list->item(orders, 0)->setCheckState(Qt::Unchecked);
    // Ticks one other row: row 1 if orders is row 0, otherwise row 0. The two changes thus never
    // hit the same row, and as the rest were off, exactly one tick is expected.
    list->item(0 == orders ? 1 : 0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(panel.exportCheckItems().at(orders), 0);
    EXPECT_EQ(panel.exportCheckItems().count(1), 1);
}

TEST_F(SQLiteDocumentExporterTest, CSVWritesEachTickedTableInsideTheFolderWithItsOptions)
{
    SQLiteDocumentExporter exporter(m_source);
    // Runs while the panel is open. A failed assertion in here leaves only the lambda, and the
    // export still goes on with the options set so far.
    m_panels.configure = [](ExportImportViewController* panel) {
        auto* csv = qobject_cast<ExportPanelCSVViewController*>(panel);
        ASSERT_NE(csv, nullptr);
        // Typing keeps one character only.
        QComboBox* separator = csv->csvSeperatorComboBox();
        QString typed = QStringLiteral(";;");
        // The cursor stands after the second character. Text and position are named variables
        // because validate takes both by reference.
        int position = 2;
        EXPECT_EQ(separator->lineEdit()->validator()->validate(typed, position), QValidator::Invalid);
        separator->setEditText(QStringLiteral(";"));
        csv->exportNullsAsEmpotyStringButtonCell()->setChecked(true);
        // Ticks are matched to tables by position, so the list is made from the panel's own name
        // order and not from fixed places.
        QList<int> ticks;
        for (const QString& name : csv->tableNames())
            ticks.append(name != QStringLiteral("orders") ? 1 : 0);
        csv->setExportCheckItems(ticks);
    };
    // Started before the operation, so the whole wait counts. The limit of 950 ms leaves 50 ms of
    // room below the full second for timer rounding.
    QElapsedTimer timer;
    timer.start();
    run(exporter, &SQLiteDocumentExporter::onExportCSV);
    // The sheet stays up for a second even for a tiny database.
    EXPECT_GE(timer.elapsed(), 950);

    ASSERT_EQ(m_panels.openPanels.size(), 1);
    EXPECT_EQ(m_panels.openPanels.first().title, QStringLiteral("Choose a location to export files."));
    EXPECT_EQ(m_panels.openPanels.first().prompt, QStringLiteral("Export"));
    EXPECT_FALSE(m_panels.openPanels.first().canChooseFiles);
    EXPECT_EQ(m_panels.sheets, 1);
    EXPECT_TRUE(m_panels.alerts.isEmpty());

    // With the null option ticked, Grace's missing country is nothing at all after the last
    // semicolon. With it off, the same row ends in the word NULL, as the next test shows.
    EXPECT_EQ(readText(m_exportFolder + "/customers.csv"),
              QStringLiteral("id;name;country\r\n1;Ada;UK\r\n2;Grace;\r\n"));
    EXPECT_FALSE(QFile::exists(m_exportFolder + "/orders.csv"));
    // A "/" in a name does not make a subfolder or leave the folder, and is
    // encoded so that no other name ("in_out") can share the file.
    EXPECT_EQ(readText(m_exportFolder + "/in%2Fout.csv"), QStringLiteral("v\r\nx\r\n"));
    // An empty table gives a file of nothing.
    EXPECT_TRUE(QFile::exists(m_exportFolder + "/empty_one.csv"));
    // Three files: customers, in%2Fout and empty_one. The total would also show up a stray file
    // under an unexpected name.
    EXPECT_EQ(QDir(m_exportFolder).entryList(QDir::Files).size(), 3);
    // One reveal for the whole export, not one for each file.
    EXPECT_EQ(m_panels.revealed.size(), 1);
}

// The field holds one character: a tab is picked from the list, other
// characters are typed, and an emptied field means a comma.
TEST_F(SQLiteDocumentExporterTest, SeparatorChoicesAndNullsAsText)
{
    // Pairs a way of using the combo box with the text that customers.csv must then hold. The
    // header row is switched off, so only the two data rows appear.
    struct Case {
        const char* name;
        std::function<void(QComboBox*)> choose;
        QString expected;
    };
    // Goes through the list by key presses, as a user would. The loop is bounded by the number of
    // entries, so a box that ignores the keys fails the assertion below instead of looping for
    // ever.
    const auto pickTab = [](QComboBox* box) {
        const int tab = box->findText(QStringLiteral("Tab"));
        ASSERT_GE(tab, 0);
        for (int i = 0; i < box->count() && box->currentIndex() != tab; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), tab);
    };
    const auto type = [](const QString& text) {
        // Captures the text by value, because the argument of the outer lambda is gone by the time
        // a case runs this.
        return [text](QComboBox* box) {
            // Clears the current separator first, so the keys replace it. For the empty case no
            // keys follow and the field stays blank.
            box->lineEdit()->clear();
            QTest::keyClicks(box->lineEdit(), text);
        };
    };
    // Only the first letter typed is kept: "Pipe" leaves "P", so the row 1, Ada, UK becomes
    // 1PAdaPUK. The blank field is written as a comma.
    for (const Case& c : {Case{"tab", pickTab, "1\tAda\tUK\r\n2\tGrace\tNULL\r\n"},
                          Case{"pipe", type(QStringLiteral("|")), "1|Ada|UK\r\n2|Grace|NULL\r\n"},
                          Case{"word", type(QStringLiteral("Pipe")), "1PAdaPUK\r\n2PGracePNULL\r\n"},
                          Case{"empty", type(QString()), "1,Ada,UK\r\n2,Grace,NULL\r\n"}}) {
        SCOPED_TRACE(c.name);
        // Each round writes the same customers.csv, and since the expected texts all differ, a
        // file left from the round before would not match.
        SQLiteDocumentExporter exporter(m_source);
        m_panels.configure = [&c](ExportImportViewController* panel) {
            auto* csv = qobject_cast<ExportPanelCSVViewController*>(panel);
            ASSERT_NE(csv, nullptr);
            c.choose(csv->csvSeperatorComboBox());
            // Also holds after the list entry "Tab" was picked: the field then shows at most one
            // character, not the entry's word.
            EXPECT_LE(csv->csvSeperatorComboBox()->currentText().size(), 1);
            csv->exportCSVHeaders()->setChecked(false);
            QList<int> ticks;
            for (const QString& name : csv->tableNames())
                ticks.append(name == QStringLiteral("customers") ? 1 : 0);
            csv->setExportCheckItems(ticks);
        };
        run(exporter, &SQLiteDocumentExporter::onExportCSV);
        EXPECT_EQ(readText(m_exportFolder + "/customers.csv"), c.expected);
    }
}

TEST_F(SQLiteDocumentExporterTest, AnUnreadableTableFailsWithItsErrorAndWritesNoFile)
{
    // The outline still lists a table another program dropped.
    {
        // Drops the table behind the source's back. The source read its list in SetUp and is not
        // reloaded, so it still offers orders for export.
        SQLiteDatabase db(m_path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("DROP TABLE orders")));
        db.close();
    }
    for (auto operation : {&SQLiteDocumentExporter::onExportJson, &SQLiteDocumentExporter::onExportXML}) {
        // The alerts and the folder are reset for each format, because the checks below expect
        // exactly one alert and must see only files of this round. No options callback is set, so
        // every table, orders included, stays ticked.
        m_panels.alerts.clear();
        QDir(m_exportFolder).removeRecursively();
        QDir().mkpath(m_exportFolder);
        SQLiteDocumentExporter exporter(m_source);
        run(exporter, operation);
        ASSERT_EQ(m_panels.alerts.size(), 1);
        // Looks for SQLite's own wording, so the cause has to reach the user and not be replaced
        // by a general message.
        EXPECT_TRUE(m_panels.alerts.first().messageText.contains(QStringLiteral("no such table"))) <<
            m_panels.alerts.first().messageText.toStdString();
        const QString extension = operation == &SQLiteDocumentExporter::onExportJson ? "json" : "xml";
        EXPECT_FALSE(QFile::exists(m_exportFolder + "/orders." + extension));
        // The other tables are still written.
        EXPECT_TRUE(QFile::exists(m_exportFolder + "/customers." + extension));
        // Looking for a row value shows that the file has its data and was not merely created.
        EXPECT_TRUE(readText(m_exportFolder + "/customers." + extension).contains(QStringLiteral("Grace")));
    }
}

TEST_F(SQLiteDocumentExporterTest, NothingTickedWritesNothingAndCancelDoesNothing)
{
    {
        SQLiteDocumentExporter exporter(m_source);
        // Unticks all tables but still confirms the panel, which differs from a cancel: the sheet
        // is shown once, yet nothing is written or revealed.
        m_panels.configure = [](ExportImportViewController* panel) { panel->setAllChecked(false); };
        run(exporter, &SQLiteDocumentExporter::onExportXML);
        EXPECT_TRUE(QDir(m_exportFolder).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(m_panels.sheets, 1);
        EXPECT_TRUE(m_panels.revealed.isEmpty());
    }
    {
        // Cancels the panel. The sheet count carries over from the block above, so a total that is
        // still 1 means the cancel opened no sheet. The exporter must signal its end here too, or
        // run() would time out.
        m_panels.answer.clear();
        SQLiteDocumentExporter exporter(m_source);
        run(exporter, &SQLiteDocumentExporter::onExportCSV);
        EXPECT_EQ(m_panels.sheets, 1);
        EXPECT_TRUE(QDir(m_exportFolder).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(SQLiteDocumentExporterTest, MySQLScriptOfTheTickedTablesAndAFailureIsShown)
{
    // This export writes one script for all tables, so the answer is a file path and not a folder.
    m_panels.answer = m_folder.filePath(QStringLiteral("shop.sql"));
    m_panels.configure = [](ExportImportViewController* panel) {
        auto* mysql = qobject_cast<ExportPanelMySQLViewController*>(panel);
        ASSERT_NE(mysql, nullptr);
        // Switched off so that the absence of DROP TABLE in the script can be checked below.
        mysql->includeDropStatement()->setChecked(false);
        QList<int> ticks;
        for (const QString& name : mysql->tableNames())
            ticks.append(name == QStringLiteral("customers") ? 1 : 0);
        mysql->setExportCheckItems(ticks);
    };
    {
        SQLiteDocumentExporter exporter(m_source);
        run(exporter, &SQLiteDocumentExporter::onExportMySQL);
        EXPECT_EQ(m_panels.savePanels, QStringList{QStringLiteral("Export tables to MySQL")});
        const QString script = readText(m_panels.answer);
        EXPECT_TRUE(script.contains(QStringLiteral("CREATE TABLE `customers`"))) << script.toStdString();
        EXPECT_TRUE(script.contains(QStringLiteral("'Grace'")));
        EXPECT_FALSE(script.contains(QStringLiteral("DROP TABLE")));
        // An unticked table must not be mentioned anywhere in the script.
        EXPECT_FALSE(script.contains(QStringLiteral("orders")));
        EXPECT_TRUE(m_panels.alerts.isEmpty());
        // The script file itself is revealed, not the folder that holds it.
        EXPECT_EQ(m_panels.revealed, QStringList{m_panels.answer});
    }
    // A target that cannot be written is said, not only logged.
    m_panels.answer = m_folder.filePath(QStringLiteral("missing/folder/shop.sql"));
    // The callback from above is still set, so customers is ticked again and only the target
    // differs. The first export left no alerts, so the one counted here belongs to this failure.
    SQLiteDocumentExporter exporter(m_source);
    run(exporter, &SQLiteDocumentExporter::onExportMySQL);
    ASSERT_EQ(m_panels.alerts.size(), 1);
    EXPECT_FALSE(m_panels.alerts.first().messageText.isEmpty());
    EXPECT_FALSE(QFile::exists(m_panels.answer));
}

TEST_F(SQLiteDocumentExporterTest, SQLite3CopyReplacesAnExistingFileWhole)
{
    const QString target = m_folder.filePath(QStringLiteral("copy.sqlite3"));
    {
        // The old content is not a database, so the query at the end can only succeed if the file
        // was replaced as a whole and not written over in part.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    m_panels.answer = target;
    SQLiteDocumentExporter exporter(m_source);
    run(exporter, &SQLiteDocumentExporter::onExportSQLite3);
    EXPECT_TRUE(m_panels.alerts.isEmpty());
    // Only the finished file is left: no partial copy beside it.
    EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral(".*partial*")}, QDir::Files | QDir::Hidden), QStringList());
    // Opened read-only, so a missing target makes the open fail instead of creating an empty
    // database. The count of 2 stands for Ada and Grace.
    SQLiteDatabase copy(target);
    ASSERT_TRUE(copy.open(SQLiteDatabase::OpenReadOnly));
    const auto rows = copy.executeQuery(QStringLiteral("SELECT count(*) FROM customers"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->longLongForColumnIndex(0), 2);
}

TEST_F(SQLiteDocumentExporterTest, TheWindowsSQLite2CommandSaysNoLibraryIsAvailable)
{
    // The document has a window but no opened file, which is enough because this command ends in
    // an alert.
    SQLiteDocument document;
    document.setWindow(&m_window);
    // Commands are chosen by method name here. The exporter made for the command is a child of the
    // document, which is how the checks below find it.
    SQLiteDocumentExporter::exportForDocument(&document, "onExportSQLite2");
    ASSERT_EQ(m_panels.alerts.size(), 1);
    EXPECT_EQ(m_panels.alerts.first().messageText, QStringLiteral("Failed to export as SQLite2"));
    EXPECT_TRUE(m_panels.alerts.first().informativeText.startsWith(QStringLiteral("Failed with error:\r\n")));
    // The command's exporter goes once its export has ended.
    EXPECT_TRUE(MorrowTest::waitUntil([&] {
        // Outside a running event loop, deferred deletions wait to be sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return document.findChildren<SQLiteDocumentExporter*>().isEmpty();
    }));
    // An unknown command name must leave no exporter behind, and this is checked at once, without
    // waiting for deferred deletions.
    SQLiteDocumentExporter::exportForDocument(&document, "onExportNothing");
    EXPECT_TRUE(document.findChildren<SQLiteDocumentExporter*>().isEmpty());
}

// The exports and the comparison read what an open document hands them: its
// working copy, its tables and its window.
TEST_F(SQLiteDocumentExporterTest, AnOpenDocumentExportsAndComparesItsWorkingCopy)
{
    registerMorrowSQLiteCore();
    registerMorrowSQLiteUI();
    // Puts the working copies under the test's temporary folder instead of the usual cache place.
    SQLiteTempDatabaseHandler::setRootFolderForTesting(m_folder.filePath(QStringLiteral("cache/databases")));
    // The preferences are shared by the whole process, so the two values are read here and put
    // back at the end.
    auto& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool rowCounts = preferences.enableTableRowCounts();
    const bool autoReload = preferences.sqliteAutoReloadDatabase();
    preferences.setEnableTableRowCounts(false);
    preferences.setSqliteAutoReloadDatabase(false);
    // Deleted by hand further down, because it has to be closed and the pending events handled
    // first.
    auto* document = new SQLiteDocument;
    bool opened = false;
    // Connected before the file is read; opening ends later, while the test is waiting.
    QObject::connect(document, &SQLiteDocument::databaseOpened, [&opened] { opened = true; });
    document->setWindow(&m_window);
    document->readFromURL(QUrl::fromLocalFile(m_path));
    document->windowControllerDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return opened; }, std::chrono::seconds(20)));
    // The rest of the test means something only if the working copy is a different file from the
    // one opened.
    ASSERT_NE(document->tempDatabasePath(), m_path);
    ASSERT_FALSE(document->tables().isEmpty());
    {
        SQLiteDocumentExporter exporter(document);
        EXPECT_EQ(exporter.dbc(), document->dbcSQLite());
        EXPECT_EQ(exporter.windowForSheet(), &m_window);
        m_panels.configure = [](ExportImportViewController* panel) {
            // Only the tick list is needed, so the base panel class is enough and no format's own
            // class is asked for.
            ASSERT_NE(panel, nullptr);
            QList<int> ticks;
            for (const QString& name : panel->tableNames())
                ticks.append(name == QStringLiteral("customers") ? 1 : 0);
            panel->setExportCheckItems(ticks);
        };
        run(exporter, &SQLiteDocumentExporter::onExportJson);
        EXPECT_TRUE(readText(m_exportFolder + "/customers.json").contains(QStringLiteral("Grace")));
        EXPECT_TRUE(m_panels.alerts.isEmpty());

        m_panels.answer = m_folder.filePath(QStringLiteral("copy.sqlite3"));
        run(exporter, &SQLiteDocumentExporter::onExportSQLite3);
        SQLiteDatabase copy(m_panels.answer);
        ASSERT_TRUE(copy.open(SQLiteDatabase::OpenReadOnly));
        // The database copy is expected to hold as many tables as the document has, not just
        // customers, which was ticked for the JSON export.
        const auto rows = copy.executeQuery(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->longLongForColumnIndex(0), document->tables().size());
    }
    {
        // This file has only customers, defined as in the document's database. The comparison must
        // therefore report the other three tables and not customers.
        const QString other = m_folder.filePath(QStringLiteral("other.sqlite"));
        SQLiteDatabase db(other);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, country TEXT)")));
        db.close();
        m_panels.answer = other;
        // The callback above insists on an export panel, so it is taken away before the comparison
        // asks for its file.
        m_panels.configure = nullptr;
        // Filled by the callback within the call, since the fake panel answers at once; the
        // assertion after it does not wait.
        CompareDatabaseWindowController* shown = nullptr;
        CompareDatabaseWindowController::beginCompareForDocument(document, [&](CompareDatabaseWindowController* c) { shown = c; });
        ASSERT_NE(shown, nullptr);
        // Turns null if the controller is deleted during the wait, so the wait never calls
        // isFinished on a freed object.
        const QPointer<CompareDatabaseWindowController> guard(shown);
        // The document's side is its working copy; its names colour the SQL.
        EXPECT_EQ(shown->sourceDBC(), document->dbcSQLite());
        EXPECT_TRUE(shown->tableNames()->contains(QStringLiteral("orders")));
        EXPECT_TRUE(shown->columnNames()->contains(QStringLiteral("country")));
        shown->windowDidLoad();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return guard && guard->isFinished(); }, std::chrono::seconds(20)));
        // Removed means present in the document but not in the other file. The names are sorted
        // because the order of the differences is not part of the check.
        QStringList removed;
        for (const auto& difference : shown->differences())
            if (difference.kind == SQLiteSchemaComparison::ObjectDifference::Removed)
                removed.append(difference.name);
        removed.sort();
        EXPECT_EQ(removed, (QStringList{"empty_one", "in/out", "orders"}));
        delete guard.data();
    }
    // The order matters: close, let pending events run, delete, let them run again, and only then
    // end the working-copy handler and reset its folder.
    document->close();
    MorrowTest::pumpEvents(std::chrono::milliseconds(600));
    delete document;
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    SQLiteTempDatabaseHandler::applicationWillTerminate();
    SQLiteTempDatabaseHandler::setRootFolderForTesting(QString());
    preferences.setEnableTableRowCounts(rowCounts);
    preferences.setSqliteAutoReloadDatabase(autoReload);
}

TEST_F(SQLiteDocumentExporterTest, Screenshot_CSVAndMySQLExportPanels)
{
    // The palette belongs to the whole application, so the old one is kept and set again after the
    // last picture.
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(MorrowTest::darkPalette());
    // Removes the fakes that the fixture installed, so the exporter opens real file dialogs that
    // can be photographed.
    QBDialogProvider::setShared(nullptr);
    QBGridFileServices::setShared(nullptr);
    m_window.resize(1280, 800);
    m_window.show();
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    struct Shot {
        void (SQLiteDocumentExporter::*operation)();
        const char* file;
    };
    for (const Shot& shot : {Shot{&SQLiteDocumentExporter::onExportCSV, SCREENSHOT_DIR "/sqlite-export-csv-panel.png"},
                             Shot{&SQLiteDocumentExporter::onExportMySQL, SCREENSHOT_DIR "/sqlite-export-mysql-panel.png"}}) {
        SQLiteDocumentExporter exporter(m_source);
        bool finished = false;
        // The run() helper is no use here, as it waits for the end of the export, while this test
        // has to find, photograph and dismiss the dialog before the end can come.
        QObject::connect(&exporter, &SQLiteDocumentExporter::exportFinished, [&finished] { finished = true; });
        (exporter.*shot.operation)();
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            // Looks among the top-level windows first, then among the children of the main window,
            // since the dialog may be shown either way. When the wait succeeds, the variable
            // points at the visible dialog.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                dialog = qobject_cast<QFileDialog*>(widget);
                if (dialog && dialog->isVisible())
                    return true;
            }
            dialog = m_window.findChild<QFileDialog*>();
            return dialog && dialog->isVisible();
        }));
        // Shows the test's own folder, so the picture does not depend on where the dialog would
        // open on this machine.
        dialog->setDirectory(m_folder.path());
        dialog->resize(1280, 800);
        // Gives the new size and folder time to be laid out and drawn before the picture is taken.
        MorrowTest::pumpEvents(std::chrono::milliseconds(300));
        EXPECT_TRUE(dialog->grab().save(QString::fromUtf8(shot.file)));
        // Dismisses the dialog as a cancel, which must still bring the end signal.
        dialog->reject();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return finished; }));
    }
    QApplication::setPalette(previous);
}

} // namespace
