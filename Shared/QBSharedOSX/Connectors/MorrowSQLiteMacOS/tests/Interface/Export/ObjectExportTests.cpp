// The object export window and its run, against real SQLite files.
#include "Export/ExportTestSupport.h"
#include "Escaping/MorrowCraftedNames.h"

#include <MorrowCore/Export/MorrowExportFileNames.h>
#include <QBSharedOSX/Export/MorrowExportProgressWindowController.h>

#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <QBCore/Archive/QBCkoZip.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>
#include <MorrowChildProcess.h>
#include <MorrowTestSupport.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <limits>
#include <random>
#include <thread>

using namespace ExportTest;

namespace {

// Three tables and a view make four entries to export; the index and the trigger are no entries of
// their own and reach the script as post-script statements. The values are those that are easily
// lost in SQL text: both kinds of quote, a line break, a non-ASCII letter, NULL, a blob with a
// zero byte, an empty blob and a very large number.
const QString kShop = QStringLiteral(
    "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, note TEXT);"
    "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers(id), total REAL, "
    "  placed TEXT DEFAULT CURRENT_TIMESTAMP);"
    "CREATE INDEX orders_by_customer ON orders(customer_id);"
    "CREATE TABLE \"odd name\" (\"key\" TEXT, data BLOB, amount NUMERIC);"
    "CREATE TRIGGER orders_total AFTER UPDATE ON orders BEGIN SELECT 1; END;"
    "CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 100;"
    "INSERT INTO customers VALUES (1, 'Ann', 'it''s \"quoted\"'), (2, 'Bob', NULL), (3, 'Cé', 'two\nlines');"
    "INSERT INTO orders VALUES (1, 1, 12.5, '2024-01-02'), (2, 1, 250.0, '2024-02-03'), (3, 3, 0.1, NULL);"
    "INSERT INTO \"odd name\" VALUES ('a', X'00FF10', 1.5), ('b', NULL, 2), (NULL, X'', -3e300);");

// The sqlite3 shell on the file: options, then the command (or the input on stdin).
QString shell(const QString& database, const QStringList& arguments, const QString& input = QString())
{
    // The sqlite3 shell wants its options before the file name and its SQL after it, so arguments
    // are sorted by their first character. SQL that starts with "-", such as a comment, would be
    // taken for an option; a caller with such text puts a line break in front of it.
    MorrowTest::ChildProcess process;
    QStringList options;
    QStringList commands;
    for (const QString& argument : arguments)
        (argument.startsWith(u'-') ? options : commands).append(argument);
    EXPECT_TRUE(process.start(QStringLiteral("sqlite3"), options + QStringList{database} + commands));
    // A null input means no standard input at all. The channel is closed in either case, as a
    // shell without a command reads until the end of its input and would otherwise wait for more.
    if (!input.isNull())
        process.write(input.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(std::chrono::seconds(30));
    // A failed statement shows as a failed test through the exit code. With -bail the shell stops
    // at the first error, so nothing later in the script runs.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList sortedLines(const QString& text)
{
    // Sorting lets two schemas be compared whatever order their objects were created in: the shop
    // makes its index between two tables, the exported script after all of them.
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

QString rowsOf(const QString& database)
{
    // The -quote mode prints values as SQL literals, which keeps NULL, an empty blob and text
    // apart. Ordering by rowid makes the text comparable between two files. The odd name brings
    // its own double quotes, as the names go into the SQL unchanged.
    QString all;
    for (const QString& table : {QStringLiteral("customers"), QStringLiteral("orders"), QStringLiteral("\"odd name\"")})
        all += shell(database, {QStringLiteral("-quote"), QStringLiteral("SELECT * FROM %1 ORDER BY rowid;").arg(table)});
    return all;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with expected content fails for
    // a missing file too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Installs the dialog recorder for each test and removes it in TearDown(), which runs before the
// members are destroyed, so the shared pointer does not outlive dialogs. The file recorder needs
// no such step, since it registers and unregisters itself.
class ObjectExport : public ::testing::Test {
protected:
    void SetUp() override { QBDialogProvider::setShared(&dialogs); }
    void TearDown() override { QBDialogProvider::setShared(nullptr); }

    std::shared_ptr<SQLiteDatabaseConnectionDetails> shop()
    {
        // The database gets a folder of its own, so output written straight into the temporary
        // folder never lies beside it. The folder name also ends up in the connection id.
        QDir().mkpath(folder.filePath(QStringLiteral("db")));
        source = GridTest::makeDatabase(folder.filePath(QStringLiteral("db")), kShop);
        return sqliteDetails(source);
    }

    QTemporaryDir folder;
    ExportDialogs dialogs;
    RevealRecorder files;
    QString source;
};

// An exporter that writes its name, appends a post-script statement, and
// when asked keeps reporting progress until the user cancels, or fails
// half-way through the object named failing.
class ScriptedExporter : public MorrowExportObjectLogic {
public:
    ScriptedExporter(QStringList path, ProgressBlock block, bool waitForCancel, bool fails)
        : m_path(std::move(path)), m_block(std::move(block)), m_waitForCancel(waitForCancel), m_fails(fails)
    {
    }
    // Runs to a fixed pattern, so that a test can predict the whole file. A failing object has
    // already written its first line by the time it returns false, which leaves the caller with a
    // partial output to discard.
    bool doExport(QIODevice* file, QStringConverter::Encoding, QStringList& postScript, QBError* error) override
    {
        file->write(QStringLiteral("-- object %1\r\n").arg(m_path.join(u'|')).toUtf8());
        if (m_fails) {
            QBSetError(error, QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("disk I/O error")));
            return false;
        }
        // One statement without a closing line break and one with it: the first shows what
        // separator the window adds, the second that a statement with its own line break is left
        // alone.
        postScript.append(QStringLiteral("-- after %1").arg(m_path.join(u'.')));
        postScript.append(QStringLiteral("-- kept as it is\n"));
        bool stop = false;
        // The limit of 2000 steps of 5 ms ends the wait after some ten seconds if no cancel
        // arrives. After a cancel the exporter still returns true, so the caller has to act on the
        // stop flag and not on the result. Without waitForCancel the block is never called and may
        // be null.
        for (int step = 0; m_waitForCancel && !stop && step < 2000; ++step) {
            m_block(0.5, QStringLiteral("rows"), &stop);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    QStringList m_path;
    ProgressBlock m_block;
    bool m_waitForCancel;
    bool m_fails;
};

QList<MorrowExportObjectMapping> scriptedMappings(bool waitForCancel, const QString& failing = QString())
{
    // Only tables have a mapping here, so the shop's view is an entry without an exporter. The
    // failing object is named by its path joined with dots, which for an SQLite table in these
    // tests is the plain name, such as "odd name".
    return {{QStringLiteral("Table"), [waitForCancel, failing](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&,
                                                               const MorrowExportObjectLogic::ProgressBlock& block,
                                                               const std::shared_ptr<MorrowDBC>&) {
                 return std::make_shared<ScriptedExporter>(path, block, waitForCancel, path.join(u'.') == failing);
             }}};
}

} // namespace

TEST_F(ObjectExport, ThreeTablesAsOneScriptLoadIntoAFreshFileWithTheSameSchemaAndRows)
{
    auto window = loadedWindow(shop(), sqliteMappings());
    ASSERT_EQ(window->possibleSelectionArray().size(), 2);
    EXPECT_EQ(window->possibleSelectionArray().at(0).name, QStringLiteral("Tables"));
    EXPECT_EQ(window->possibleSelectionArray().at(0).entries.size(), 3);
    // The default preselection of loadedWindow() checks everything: three tables and one view.
    EXPECT_EQ(window->selectedEntries().size(), 4u);
    EXPECT_TRUE(window->nextButton()->isEnabled());
    // The file is the database: nothing says none is selected.
    EXPECT_EQ(window->exportedFromTextField()->toolTip(), QStringLiteral("Exporting from: %1").arg(window->dbc()->host()));

    dialogs.saveAnswer = folder.filePath(QStringLiteral("shop.sql"));
    ASSERT_TRUE(runExport(*window));
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels.first().title, QStringLiteral("Pick a file for export"));
    EXPECT_EQ(files.revealed, QStringList{dialogs.saveAnswer});
    const QString script = QString::fromUtf8(readAll(dialogs.saveAnswer));
    EXPECT_TRUE(script.startsWith(QStringLiteral("-- Database export via Morrow (https://morrowbench.app)\r\n-- Exported by ")));
    EXPECT_TRUE(script.contains(QStringLiteral("-- WARNING: This file may contain destructive statements such as DROPs.\r\n"
                                               "-- Please ensure that you are running the script at the proper location.\r\n\r\n\r\n")));
    // Tables first, in query order, then the view; indexes and triggers after every object.
    EXPECT_LT(script.indexOf(QStringLiteral("CREATE TABLE customers")), script.indexOf(QStringLiteral("CREATE TABLE \"odd name\"")));
    // An index can only be created once its table exists, and the post-script statements wait
    // until the view has been written as well.
    EXPECT_LT(script.indexOf(QStringLiteral("CREATE VIEW")), script.indexOf(QStringLiteral("CREATE INDEX")));

    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    shell(copy, {QStringLiteral("-bail")}, script);
    // Both sides go through the same shell, so its way of printing a schema cancels out, and the
    // sorting takes care of the different order of creation.
    EXPECT_EQ(sortedLines(shell(copy, {QStringLiteral(".schema")})), sortedLines(shell(source, {QStringLiteral(".schema")})));
    EXPECT_EQ(rowsOf(copy), rowsOf(source));
    // The script runs again over its own result: DROPs come first.
    shell(copy, {QStringLiteral("-bail")}, script);
    EXPECT_EQ(rowsOf(copy), rowsOf(source));
}

TEST_F(ObjectExport, OneFilePerObjectLandsInFoldersPerGroupWithEncodedNames)
{
    const auto dbc = shop();
    // The same folder means the same database file, so this adds a table to the shop. Its name
    // would climb out of the group folder if it were used as a path unchanged.
    GridTest::makeDatabase(folder.filePath(QStringLiteral("db")), QStringLiteral("CREATE TABLE \"../escape\" (x);"));
    auto window = loadedWindow(dbc, sqliteMappings());
    window->exportFileForEachEntryCheckboxButton()->setChecked(true);
    // The handler is called by hand because setChecked() emits no clicked().
    window->onToggleExportFileForEachEntry();
    const QString root = folder.filePath(QStringLiteral("out"));
    QDir().mkpath(root);
    dialogs.openAnswer = {root};
    ASSERT_TRUE(runExport(*window));
    ASSERT_EQ(dialogs.openOptions.size(), 1);
    EXPECT_EQ(dialogs.openOptions.first().title, QStringLiteral("Pick a root folder for export"));
    EXPECT_EQ(dialogs.openOptions.first().prompt, QStringLiteral("Export"));
    EXPECT_FALSE(dialogs.openOptions.first().canChooseFiles);

    const QStringList tables = QDir(root + QStringLiteral("/Tables")).entryList(QDir::Files | QDir::Hidden);
    // The first dot and the slash of "../escape" are encoded, giving "%2E.%2Fescape"; the space in
    // "odd name" stays. Hidden files are listed too, so a leftover staging file would show.
    EXPECT_EQ(tables, (QStringList{QStringLiteral("%2E.%2Fescape.sql"), QStringLiteral("customers.sql"),
                                   QStringLiteral("odd name.sql"), QStringLiteral("orders.sql")}));
    // Joined unencoded, Tables/../escape.sql would be out/escape.sql. Such a file would turn up in
    // this listing, which may hold nothing but the two group folders.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("Tables"), QStringLiteral("Views")}));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("escape.sql"))));
    for (const QString& file : tables)
        EXPECT_TRUE(readAll(root + QStringLiteral("/Tables/") + file).startsWith("-- Database export via Morrow"));
    // The post-script goes to the last file written (the view), and loads after the tables.
    const QString view = QString::fromUtf8(readAll(root + QStringLiteral("/Views/big_orders.sql")));
    EXPECT_TRUE(view.contains(QStringLiteral("CREATE INDEX orders_by_customer")));
    // orders.sql was finished before the view, so it must not carry the index although the index
    // belongs to its table.
    EXPECT_FALSE(QString::fromUtf8(readAll(root + QStringLiteral("/Tables/orders.sql"))).contains(QStringLiteral("CREATE INDEX")));
    EXPECT_EQ(files.revealed, QStringList{root});
}

TEST_F(ObjectExport, CancellingMidWayWritesNoFileAndShowsTheCurrentObject)
{
    const auto dbc = shop();
    const QString target = folder.filePath(QStringLiteral("kept.sql"));
    {
        // The inner scope closes the file, and so flushes "old" to disk, before an export can
        // touch the same path.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    for (const bool perEntry : {false, true}) {
        SCOPED_TRACE(perEntry ? "per entry" : "one file");
        auto window = loadedWindow(dbc, scriptedMappings(true));
        window->exportFileForEachEntryCheckboxButton()->setChecked(perEntry);
        const QString root = folder.filePath(QStringLiteral("cancelled"));
        QDir().mkpath(root);
        // Both dialogs get an answer; which of them is used depends on the check box. Each pass
        // has a target that must survive: the old file for one script, an empty folder for one
        // file per entry.
        dialogs.saveAnswer = target;
        dialogs.openAnswer = {root};
        dialogs.alerts.clear();
        QSignalSpy ended(window.get(), &MorrowExportObjectsWindowController::exportRunEnded);
        window->onNext();
        MorrowExportProgressWindowController* sheet = window->exportProgressWindowController();
        ASSERT_NE(sheet, nullptr);
        // The run reports while the event loop turns, so the text is polled for. The exporter
        // repeats a fraction of 0.5, shown as 50.00%, until it is stopped, which keeps the run at
        // the first object for as long as the check needs.
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] {
                return sheet->progressTextField()->toolTip() ==
                       QStringLiteral("Exporting object 1 of 4 (customers). rows (50.00%).");
            },
            std::chrono::seconds(10)))
            << sheet->progressTextField()->toolTip().toStdString();
        EXPECT_EQ(sheet->progressIndicator()->maximum(), 100);
        // The bar counts finished objects only: the first of four is half done, yet the value is 0
        // and not 12.
        EXPECT_EQ(sheet->progressIndicator()->value(), 0);
        sheet->onCancel();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_FALSE(ended.first().first().toBool());
        // The old content survives because the output does not go to the chosen path until the run
        // has succeeded.
        EXPECT_EQ(readAll(target), QByteArray("old"));
        EXPECT_TRUE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Export cancelled"));
        // A cancelled run leaves the window open and reveals nothing, so the user can change the
        // options and start again.
        EXPECT_FALSE(window->windowHasClosed());
        EXPECT_TRUE(files.revealed.isEmpty());
    }
    // Nothing was left in the temporary folder either.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("MorrowExport-*.sql*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ObjectExport, ScriptOrderUnknownTypesPostScriptsAndErrorsFile)
{
    auto window = loadedWindow(shop(), scriptedMappings(false));
    // Checked in reverse; written in query order.
    window->selectedEntries().clear();
    // This refers to the window's own list and is used again for the second run, so the window
    // must not reload its entries in between.
    const auto& tables = window->possibleSelectionArray().at(0).entries;
    for (auto entry = tables.crbegin(); entry != tables.crend(); ++entry)
        window->selectedEntries().insert(*entry);
    window->selectedEntries().insert(window->possibleSelectionArray().at(1).entries.first());
    const QString script = folder.filePath(QStringLiteral("ordered.sql"));
    QSignalSpy ended(window.get(), &MorrowExportObjectsWindowController::exportRunEnded);
    // Starting here skips the dialogs: the path is given, false asks for a single file, and no
    // completion callback is passed.
    window->startExport(script, false, nullptr);
    ASSERT_TRUE(ended.wait(20000));
    const QString text = QString::fromUtf8(readAll(script));
    const qsizetype first = text.indexOf(QStringLiteral("-- object customers\r\n"));
    EXPECT_GT(first, 0);
    EXPECT_LT(first, text.indexOf(QStringLiteral("-- object odd name\r\n")));
    EXPECT_LT(text.indexOf(QStringLiteral("-- object odd name\r\n")), text.indexOf(QStringLiteral("-- object orders\r\n")));
    // "Views" matches no mapping of these.
    EXPECT_TRUE(text.contains(QStringLiteral("-- object orders\r\n-- Export skipping unknown type: Views\r\n-- after customers\r\n\r\n"
                                             "-- kept as it is\n-- after odd name")));
    // The last statement already ends in a line break, so nothing is added after it and the file
    // ends exactly there.
    EXPECT_TRUE(text.endsWith(QStringLiteral("-- after orders\r\n\r\n-- kept as it is\n")));

    // Two entries whose group folder cannot be made give two lines of errors.txt.
    const QString root = folder.filePath(QStringLiteral("blocked"));
    QDir().mkpath(root);
    // A plain file that bears the name of the group folder makes creating that folder fail,
    // without any need for changed permissions.
    QFile blocker(root + QStringLiteral("/Tables"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With the first table unchecked, two tables and the view remain, so exactly two entries hit
    // the blocked folder.
    window->selectedEntries().erase(tables.first());
    window->startExport(root, true, nullptr);
    // The spy still holds the first run's signal, but wait() returns only for a new one, so this
    // waits for the second run.
    ASSERT_TRUE(ended.wait(20000));
    const QStringList errors = QString::fromUtf8(readAll(root + QStringLiteral("/errors.txt"))).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(errors.size(), 2) << errors.join(u'|').toStdString();
    // The view comes after both failures and its file is still written: a failed entry does not
    // end a run with one file per entry.
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Views/big_orders.sql")));
}

TEST_F(ObjectExport, AFailedObjectIsReportedAndNeverReplacesAFile)
{
    const auto dbc = shop();
    const QString script = folder.filePath(QStringLiteral("kept.sql"));
    const QString root = folder.filePath(QStringLiteral("out"));
    const QString oldObjectFile = root + QStringLiteral("/Tables/odd name.sql");
    QDir().mkpath(root + QStringLiteral("/Tables"));
    // Both passes find an older file at the path of the failing output: the single script, and the
    // file of the "odd name" table.
    for (const QString& path : {script, oldObjectFile}) {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    for (const bool perEntry : {false, true}) {
        SCOPED_TRACE(perEntry ? "per entry" : "one file");
        auto window = loadedWindow(dbc, scriptedMappings(false, QStringLiteral("odd name")));
        dialogs.alerts.clear();
        QSignalSpy ended(window.get(), &MorrowExportObjectsWindowController::exportRunEnded);
        bool finished = false;
        // The callback belongs to success alone. It must not run here, which the flag shows after
        // the run has ended.
        window->startExport(perEntry ? root : script, perEntry, [&finished] { finished = true; });
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_FALSE(ended.first().first().toBool());
        EXPECT_FALSE(finished);
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("1 object could not be exported"));
        EXPECT_EQ(dialogs.alerts.last().informativeText, QStringLiteral("Failed to export odd name: disk I/O error"));
        // A single script is all or nothing: two of the tables went well, yet the old file stays,
        // because a script that lacks one object would look complete.
        if (!perEntry) {
            EXPECT_EQ(readAll(script), QByteArray("old"));
            continue;
        }
        EXPECT_EQ(readAll(oldObjectFile), QByteArray("old"));
        // With one file per entry the good objects do get their files. Only the failed one keeps
        // its old content and gets a line in errors.txt.
        EXPECT_TRUE(readAll(root + QStringLiteral("/Tables/orders.sql")).contains("-- object orders"));
        EXPECT_EQ(readAll(root + QStringLiteral("/errors.txt")), QByteArray("Failed to export odd name: disk I/O error\n"));
        // No staging file is left beside the kept one.
        EXPECT_EQ(QDir(root + QStringLiteral("/Tables")).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("customers.sql"), QStringLiteral("odd name.sql"), QStringLiteral("orders.sql")}));
    }
}

TEST_F(ObjectExport, ZipHoldsOneMorrowEntryAndGzipKeepsItsOwnExtension)
{
    auto window = loadedWindow(shop(), sqliteMappings());
    window->exportCompressionPopupButton()->setCurrentIndex(MorrowExportObjectsWindowController::GzipCompression);
    // The chosen name already ends in .gzip and is used as it stands; the panel is expected to
    // propose and allow that same extension.
    dialogs.saveAnswer = folder.filePath(QStringLiteral("shop.sql.gzip"));
    ASSERT_TRUE(runExport(*window));
    EXPECT_TRUE(dialogs.savePanels.last().nameFieldValue.endsWith(QStringLiteral(".gzip")));
    EXPECT_EQ(dialogs.savePanels.last().allowedExtensions, QStringList{QStringLiteral("gzip")});
    // Every gzip stream starts with these two bytes, so the content was really compressed and not
    // just given the name.
    EXPECT_TRUE(readAll(dialogs.saveAnswer).startsWith("\x1f\x8b"));

    // The assignment destroys the old window only after the new one has been built, so its
    // connection can still be read in the argument.
    window = loadedWindow(window->dbc(), sqliteMappings());
    window->exportCompressionPopupButton()->setCurrentIndex(MorrowExportObjectsWindowController::ZipCompression);
    dialogs.saveAnswer = folder.filePath(QStringLiteral("shop.zip"));
    ASSERT_TRUE(runExport(*window));
    EXPECT_TRUE(dialogs.savePanels.last().nameFieldValue.endsWith(QStringLiteral(".zip")));
    // The entry inside the archive has a fixed name, whatever the archive itself is called:
    // shop.zip does not hold a shop.sql.
    EXPECT_EQ(QBCkoZip::nameOfFirstEntryInZip(QUrl::fromLocalFile(dialogs.saveAnswer)), QStringLiteral("Morrow.sql"));
    EXPECT_TRUE(QBCkoZip::dataOfFirstFileInZip(QUrl::fromLocalFile(dialogs.saveAnswer))->contains("CREATE TABLE orders"));
    // The uncompressed script is gone once the archive holds it.
    for (const QString& temporary : {QDir::tempPath(), QBTemporaryDirectory::path()})
        EXPECT_TRUE(QDir(temporary).entryList({QStringLiteral("MorrowExport-*")}, QDir::Files | QDir::Hidden).isEmpty()) << temporary.toStdString();

    // Files of their own are never compressed: the greyed box shows none,
    // and the choice comes back with the single file.
    window = loadedWindow(window->dbc(), sqliteMappings());
    QComboBox* compression = window->exportCompressionPopupButton();
    compression->setCurrentIndex(MorrowExportObjectsWindowController::ZipCompression);
    window->exportFileForEachEntryCheckboxButton()->setChecked(true);
    window->onToggleExportFileForEachEntry();
    EXPECT_EQ(compression->currentIndex(), MorrowExportObjectsWindowController::NoCompression);
    EXPECT_FALSE(compression->isEnabled());
    window->exportFileForEachEntryCheckboxButton()->setChecked(false);
    window->onToggleExportFileForEachEntry();
    EXPECT_EQ(compression->currentIndex(), MorrowExportObjectsWindowController::ZipCompression);
    EXPECT_TRUE(compression->isEnabled());
}

TEST_F(ObjectExport, ClipboardAndNewTabDestinations)
{
    auto window = loadedWindow(shop(), sqliteMappings());
    window->onToggleExport(window->exportToClipboardRadioButton());
    // Held alerts are recorded but not answered, so the test can look at the window between the
    // end of the run and the user's click.
    dialogs.holdAlerts = true;
    ASSERT_TRUE(runExport(*window));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("CREATE TABLE customers")));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Script has been copied to your clipboard"));
    EXPECT_FALSE(window->windowHasClosed());
    // Answering the alert runs the completion the window passed along with it, and only that
    // closes the window. Closing any earlier would take the window away under its own alert.
    dialogs.heldAlerts.takeFirst()(QBAlertFirstButtonReturn);
    EXPECT_TRUE(window->windowHasClosed());

    QString opened;
    // The opener is shared by all export windows and refers to a local variable of this test, so
    // it has to be taken out again before the test ends.
    MorrowExportObjectsWindowController::setDocumentOpener([&opened](const QString& path) { opened = path; });
    window = loadedWindow(window->dbc(), sqliteMappings());
    window->onToggleExport(window->exportToNewTabRadioButton());
    ASSERT_TRUE(runExport(*window));
    MorrowExportObjectsWindowController::setDocumentOpener(nullptr);
    EXPECT_TRUE(QFileInfo(opened).fileName().startsWith(QStringLiteral("MorrowExport-")));
    // Only its owner reads the script on its way to the tab.
    EXPECT_EQ(QFileInfo(opened).absolutePath(), QBTemporaryDirectory::path());
    EXPECT_EQ(QFileInfo(QFileInfo(opened).absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(readAll(opened).contains("CREATE VIEW big_orders"));
    EXPECT_TRUE(window->windowHasClosed());
    // The script has to outlive the export, as the new tab reads it, so the window does not delete
    // it. Left here, it would match the search for leftover MorrowExport files in the archive
    // test.
    QFile::remove(opened);
}

TEST_F(ObjectExport, NothingCheckedAsksForEntriesAndAFailedQueryListsNothing)
{
    // The folder "missing" is never created, so SQLite can neither open nor create the file and
    // the query for the objects fails.
    auto window = loadedWindow(sqliteDetails(folder.filePath(QStringLiteral("missing/none.sqlite"))), sqliteMappings());
    EXPECT_TRUE(window->possibleSelectionArray().isEmpty());
    // The Next button stays enabled with nothing to pick, so the check sits in onNext(), which has
    // to refuse before it shows a save panel.
    EXPECT_TRUE(window->nextButton()->isEnabled());
    window->onNext();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Nothing to export"));
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("In order to continue, you must pick the entries to export."));
    EXPECT_TRUE(dialogs.savePanels.isEmpty());
}

TEST(ObjectExportWindow, PreselectionKinds)
{
    const auto entry = [](const QString& type, const QString& name) { return std::make_shared<MorrowExportableEntry>(type, name); };
    // Two groups share the name Tables, which shows that the search goes on past the first match.
    // A table and a view share the name dbo.Customers, which shows that the group counts as well
    // as the name.
    const QList<MorrowExportGroup> groups{
        {QStringLiteral("Tables"), {entry(QStringLiteral("Tables"), QStringLiteral("dbo.Customers")), entry(QStringLiteral("Tables"), QStringLiteral("x"))}},
        {QStringLiteral("Views"), {entry(QStringLiteral("Views"), QStringLiteral("dbo.Customers"))}},
        {QStringLiteral("Tables"), {entry(QStringLiteral("Tables"), QStringLiteral("late"))}}};
    // Kind 1 picks everything, 0 nothing, 2 a group and 3 one entry; an unknown kind such as 7
    // picks nothing. For kind 3 the text is the group, a dot and the name, and the name may hold
    // dots itself: "TABLES.dbo.Customers" finds dbo.Customers in Tables, whatever the case of the
    // group.
    const struct {
        qint32 kind;
        QString display;
        QStringList expected;
    } cases[] = {
        {1, QString(), {QStringLiteral("Tables:dbo.Customers"), QStringLiteral("Tables:x"), QStringLiteral("Views:dbo.Customers"), QStringLiteral("Tables:late")}},
        {0, QString(), {}},
        {2, QStringLiteral("tables"), {QStringLiteral("Tables:dbo.Customers"), QStringLiteral("Tables:x"), QStringLiteral("Tables:late")}},
        {3, QStringLiteral("TABLES.dbo.Customers"), {QStringLiteral("Tables:dbo.Customers")}},
        {3, QStringLiteral("Tables.late"), {QStringLiteral("Tables:late")}},
        {3, QStringLiteral("Tables.nowhere"), {}},
        {7, QStringLiteral("Tables"), {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.display.toStdString() + " kind " + std::to_string(item.kind));
        MorrowExportObjectsWindowController window(MorrowExportWizardDefaultSelectionObject{item.kind, item.display}, {});
        // The groups have to be in the model before the preselection runs, since it can only pick
        // from entries that are there.
        window.model()->setGroups(groups);
        window.initializeDefaultSelection();
        QStringList picked;
        // The selection is a set ordered by pointer, so its own order changes from run to run.
        // Walking the groups instead gives a stable list to compare.
        for (const MorrowExportGroup& group : groups)
            for (const MorrowExportableEntryPtr& candidate : group.entries)
                if (window.selectedEntries().count(candidate))
                    picked.append(candidate->type() + u':' + candidate->name());
        EXPECT_EQ(picked, item.expected);
    }
}

TEST(ObjectExportWindow, GroupBoxesShowMixedAndClickToAllThenNone)
{
    MorrowExportObjectsWindowController window(std::nullopt, {});
    const auto a = std::make_shared<MorrowExportableEntry>(QStringLiteral("Tables"), QStringLiteral("a"));
    const auto b = std::make_shared<MorrowExportableEntry>(QStringLiteral("Tables"), QStringLiteral("b"));
    // The second group is empty. Its box has to show unchecked, although "all of its entries are
    // checked" would hold for a group without entries.
    window.model()->setGroups({{QStringLiteral("Tables"), {a, b}}, {QStringLiteral("Views"), {}}});
    MorrowExportObjectsModel* model = window.model();
    const QModelIndex group = model->index(0, MorrowExportObjectsModel::CheckColumn);
    const QModelIndex first = model->index(0, MorrowExportObjectsModel::CheckColumn, group);
    EXPECT_EQ(model->data(model->index(1, MorrowExportObjectsModel::CheckColumn), Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(model->data(model->index(1, MorrowExportObjectsModel::DisplayColumn, group), Qt::DisplayRole), QStringLiteral("b"));
    EXPECT_FALSE(model->hasChildren(first));
    model->setData(first, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(model->data(group, Qt::CheckStateRole), Qt::PartiallyChecked);
    // Setting a mixed group takes in its missing entries, and clearing a full one takes out all of
    // them. The selection set is the only state behind the group box, which is worked out from its
    // entries.
    model->setData(group, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(window.selectedEntries(), (std::set<MorrowExportableEntryPtr>{a, b}));
    EXPECT_EQ(model->data(group, Qt::CheckStateRole), Qt::Checked);
    model->setData(group, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(window.selectedEntries().empty());
}

// The list is worked from the keyboard: its focused row shows, and Space
// ticks or clears the row, a group's as a click on its box does.
TEST(ObjectExportWindow, SpaceTicksTheFocusedRowOfTheList)
{
    MorrowExportObjectsWindowController window(std::nullopt, {});
    const auto a = std::make_shared<MorrowExportableEntry>(QStringLiteral("Tables"), QStringLiteral("a"));
    const auto b = std::make_shared<MorrowExportableEntry>(QStringLiteral("Tables"), QStringLiteral("b"));
    window.model()->setGroups({{QStringLiteral("Tables"), {a, b}}});
    QTreeView* list = window.objectPickerOutlineView();
    // The Down key below only reaches the first table if the group is open; in a collapsed list
    // there would be no row to move to.
    list->expandAll();
    EXPECT_NE(list->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_NE(list->focusPolicy() & Qt::TabFocus, 0);
    // The current cell is in the display column, not the one with the box: Space has to work for
    // the row as a whole.
    list->setCurrentIndex(window.model()->index(0, MorrowExportObjectsModel::DisplayColumn));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(window.selectedEntries(), (std::set<MorrowExportableEntryPtr>{a, b}));
    // Space on the group ticked a and b. Down moves to a and the next Space clears it, so only b
    // is left.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(window.selectedEntries(), (std::set<MorrowExportableEntryPtr>{b}));
}

TEST(ObjectExportWindow, DestinationAndOptionControlsEnableEachOther)
{
    MorrowExportObjectsWindowController window(std::nullopt, {});
    window.onToggleExport(window.exportToFileRadioButton());
    window.exportFileForEachEntryCheckboxButton()->setChecked(true);
    window.onToggleExportFileForEachEntry();
    EXPECT_FALSE(window.exportCompressionPopupButton()->isEnabled());
    // Clipboard and new tab both take a single plain script, so one file per entry and compression
    // make no sense for them. The check box is cleared as well as disabled.
    for (QRadioButton* radio : {window.exportToClipboardRadioButton(), window.exportToNewTabRadioButton()}) {
        window.onToggleExport(radio);
        EXPECT_TRUE(radio->isChecked());
        EXPECT_FALSE(window.exportToFileRadioButton()->isChecked());
        EXPECT_FALSE(window.exportFileForEachEntryCheckboxButton()->isEnabled());
        EXPECT_FALSE(window.exportFileForEachEntryCheckboxButton()->isChecked());
        EXPECT_FALSE(window.exportCompressionPopupButton()->isEnabled());
    }
    window.onToggleExport(window.exportToFileRadioButton());
    EXPECT_TRUE(window.exportFileForEachEntryCheckboxButton()->isEnabled());
    // Compression is available again because the check box was cleared on the way: back at the
    // file destination, the export is a single file once more.
    EXPECT_TRUE(window.exportCompressionPopupButton()->isEnabled());
    window.includeInsertsButton()->setChecked(false);
    window.onToggleIncludeInserts();
    // Without INSERT statements there is nothing to batch, so that option goes grey with them.
    EXPECT_FALSE(window.insertsAsBatchButton()->isEnabled());
}

TEST(ObjectExportWindow, ExportersAreFoundByTheSharedPrefixOfTheirType)
{
    QStringList seenPath;
    const auto recording = [&seenPath](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&,
                                       const MorrowExportObjectLogic::ProgressBlock&, const std::shared_ptr<MorrowDBC>&) {
        seenPath = path;
        // The null progress block is fine here, because an exporter that does not wait for a
        // cancel never calls it.
        return std::make_shared<ScriptedExporter>(path, nullptr, false, false);
    };
    // "Type" stands first and shares a T with "Tables", but the two part at the second letter, so
    // the search has to pass over it and stop at "Table".
    MorrowExportObjectsWindowController window(std::nullopt, {{QStringLiteral("Type"), nullptr}, {QStringLiteral("Table"), recording}});
    const auto settings = std::make_shared<MorrowExportObjectSettings>(true, true, true, true);
    EXPECT_NE(window.exporterForObjectType(QStringLiteral("Tables"), {QStringLiteral("dbo"), QStringLiteral("Customers")}, settings, nullptr), nullptr);
    // The path reaches the factory as separate parts, schema and name, and is not joined on the
    // way.
    EXPECT_EQ(seenPath, (QStringList{QStringLiteral("dbo"), QStringLiteral("Customers")}));
    EXPECT_EQ(window.exporterForObjectType(QStringLiteral("Views"), {QStringLiteral("v")}, settings, nullptr), nullptr);
    // An empty type finds the first mapping ("Type", which has no exporter here).
    seenPath.clear();
    EXPECT_EQ(window.exporterForObjectType(QString(), {QStringLiteral("v")}, settings, nullptr), nullptr);
    EXPECT_TRUE(seenPath.isEmpty());
}

TEST(ObjectExportFileNames, NamesStayOneComponentInsideTheFolder)
{
    // Only a dot at the start is encoded: "dbo.Customers" stays, while ".." becomes "%2E.", which
    // no longer means the parent folder. The percent sign is encoded too, as otherwise a table
    // really called "%2F" would get the same file name as one called "/".
    const struct {
        QString name;
        QString encoded;
    } cases[] = {{QStringLiteral("dbo.Customers"), QStringLiteral("dbo.Customers")},
                 {QStringLiteral(".."), QStringLiteral("%2E.")},
                 {QStringLiteral("../x"), QStringLiteral("%2E.%2Fx")},
                 {QStringLiteral("a\\b%c"), QStringLiteral("a%5Cb%25c")},
                 {QStringLiteral("line\nbreak"), QStringLiteral("line%0Abreak")},
                 {QString(), QStringLiteral("%00")},
                 {QStringLiteral("Cé ü"), QStringLiteral("Cé ü")}};
    for (const auto& item : cases)
        EXPECT_EQ(MorrowExportFileNames::encodedComponent(item.name), item.encoded) << item.name.toStdString();
    // The limit counts UTF-8 bytes, not letters: 400 times é is 800 bytes and has to be cut to at
    // most 180.
    const QString longName(400, u'é');
    const QString encoded = MorrowExportFileNames::encodedComponent(longName);
    EXPECT_LE(encoded.toUtf8().size(), 180);
    // Both names agree in their first 400 letters, so a plain cut would give them one file and the
    // second export would replace the first. The shortened name has to depend on the whole name.
    EXPECT_NE(encoded, MorrowExportFileNames::encodedComponent(longName + u'x'));
    // The group name is encoded like the entry name, as either could lead out of the root folder.
    const QString path = MorrowExportFileNames::entryFilePath(QStringLiteral("/root/out"), QStringLiteral(".."), QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(path, QStringLiteral("/root/out/%2E./%2E.%2F..%2Fetc%2Fpasswd.sql"));
    EXPECT_TRUE(MorrowExportFileNames::isInside(QStringLiteral("/root/out"), path));
}

TEST_F(ObjectExport, SQLiteTablesBatchTheirRowsSkipGeneratedColumnsAndStopWhenAsked)
{
    QDir().mkpath(folder.filePath(QStringLiteral("gen")));
    // Column b is computed as a * 2 and SQLite refuses a value for it, so the INSERT statements
    // must name column a alone. The 2500 rows are enough for several progress reports and do not
    // end on one.
    source = GridTest::makeDatabase(folder.filePath(QStringLiteral("gen")),
                                    QStringLiteral("CREATE TABLE g (a INTEGER PRIMARY KEY, b INTEGER GENERATED ALWAYS AS (a * 2)) WITHOUT ROWID;"
                                                   "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2500) "
                                                   "INSERT INTO g(a) SELECT x FROM n;"));
    const auto dbc = sqliteDetails(source);
    QList<double> fractions;
    bool stopAt2000 = false;
    const auto exportWith = [&](bool bulk) {
        const auto settings = std::make_shared<MorrowExportObjectSettings>(true, true, true, bulk);
        auto exporter = SQLiteExportObjectLogic::tableFactory()(
            {QStringLiteral("g")}, settings,
            [&](double fraction, const QString&, bool* stop) {
                // The stop is asked for at the second report, which is why the list has to be
                // emptied before the second export: with older fractions in it the size would
                // never be 2.
                fractions.append(fraction);
                *stop = stopAt2000 && fractions.size() == 2;
            },
            dbc);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        exporter->doExport(&buffer, QStringConverter::Utf8, postScript);
        return QString::fromUtf8(bytes);
    };
    const QString batched = exportWith(true);
    // 2500 rows in 25 statements make 100 rows a statement.
    EXPECT_EQ(batched.count(QStringLiteral("INSERT INTO g (a) VALUES\r\n")), 25);
    // Progress comes once every 1000 rows: 1000 / 2500 = 0.4 and 2000 / 2500 = 0.8. The remaining
    // 500 rows bring no further report.
    EXPECT_EQ(fractions, (QList<double>{0.4, 0.8}));
    const QString copy = folder.filePath(QStringLiteral("gen/copy.sqlite"));
    shell(copy, {QStringLiteral("-bail")}, batched);
    // The copy computes b again from a, so the sum is 2 * (1 + ... + 2500) = 2500 * 2501 =
    // 6252500. Missing or doubled rows would change the count or the sum.
    EXPECT_EQ(shell(copy, {QStringLiteral("SELECT count(*), sum(b) FROM g;")}), QStringLiteral("2500|6252500\n"));

    fractions.clear();
    stopAt2000 = true;
    const QString stopped = exportWith(false);
    // Unbatched, each row has its own statement, so the count is the number of rows written: the
    // stop at the second report takes effect right there and no further row follows.
    EXPECT_EQ(stopped.count(QStringLiteral("INSERT INTO g (a) VALUES (")), 2000);
}

TEST_F(ObjectExport, LineBreaksInNamesStayInsideTheirCommentLines)
{
    QDir().mkpath(folder.filePath(QStringLiteral("lines")));
    // Written unchanged into a comment line, the first line break would end the comment, and the
    // rest of the name would run as a DROP statement.
    const QString name = QStringLiteral("t\nDROP TABLE keep; --\r\u2028x");
    source = GridTest::makeDatabase(folder.filePath(QStringLiteral("lines")),
                                    QStringLiteral("CREATE TABLE \"t\nDROP TABLE keep; --\r\u2028x\" (a);"
                                                   "INSERT INTO \"t\nDROP TABLE keep; --\r\u2028x\" VALUES (1);"));
    const auto settings = std::make_shared<MorrowExportObjectSettings>(true, true, true, false);
    auto exporter = SQLiteExportObjectLogic::tableFactory()({name}, settings, nullptr, sqliteDetails(source));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QStringList postScript;
    ASSERT_TRUE(exporter->doExport(&buffer, QStringConverter::Utf8, postScript));
    // Each break turns into one space. The carriage return and U+2028 stand side by side, so two
    // spaces follow the dashes.
    EXPECT_TRUE(QString::fromUtf8(bytes).startsWith(QStringLiteral("-- Table \"t DROP TABLE keep; --  x\"\r\n")))
        << bytes.toStdString();

    const QString copy = folder.filePath(QStringLiteral("lines/copy.sqlite"));
    // The copy gets a real table called keep, so a DROP that slipped out of the comment would have
    // something to remove.
    shell(copy, {QStringLiteral("CREATE TABLE keep (x);")});
    shell(copy, {QStringLiteral("-bail")}, QString::fromUtf8(bytes));
    // The count is 0 because keep was created empty. If the table had been dropped, the query
    // itself would fail and shell() would report it.
    EXPECT_EQ(shell(copy, {QStringLiteral("SELECT count(*) FROM keep;")}), QStringLiteral("0\n"));
    // Two objects are left: keep and the exported table under its full name.
    EXPECT_EQ(shell(copy, {QStringLiteral("SELECT count(*) FROM sqlite_master;")}), QStringLiteral("2\n"));
}

// Every crafted name SQLite can hold (its C interface ends a name at a NUL)
// as a table with a row: the table's export reads, by SQLite's rules, as the
// plain table's with only the name changed, comments included, and the
// whole script loads back with sqlite3 into those tables alone.
TEST_F(ObjectExport, CraftedTableNamesStayNamesInTheScript)
{
    QDir().mkpath(folder.filePath(QStringLiteral("crafted")));
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::sqlite();
    QList<QPair<QString, QString>> held;
    for (const auto& entry : MorrowCraftedNames::names()) {
        if (!entry.second.contains(QChar(u'\0')))
            held.append(entry);
    }
    // Doubling a quote inside a quoted name is how SQL writes it: a"b becomes "a""b". The name is
    // taken by value because replace() changes it in place.
    const auto quoted = [](QString name) -> QString { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    QString statements = QStringLiteral("CREATE TABLE keep (x); INSERT INTO keep VALUES ('kept');");
    QStringList tables{dialect.plainName};
    for (const auto& entry : std::as_const(held))
        tables.append(entry.second);
    // One arg() call fills both places in a single pass, so a name that itself contains %1 is not
    // filled in again.
    for (const QString& name : std::as_const(tables))
        statements += QStringLiteral("CREATE TABLE %1 (v); INSERT INTO %1 VALUES ('x');").arg(quoted(name));
    source = GridTest::makeDatabase(folder.filePath(QStringLiteral("crafted")), statements);
    const auto dbc = sqliteDetails(source);
    QString whole;
    const auto exported = [&](const QString& name) {
        const auto settings = std::make_shared<MorrowExportObjectSettings>(true, true, true, false);
        auto exporter = SQLiteExportObjectLogic::tableFactory()({name}, settings, nullptr, dbc);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        EXPECT_TRUE(exporter->doExport(&buffer, QStringConverter::Utf8, postScript)) << name.toStdString();
        const QString text = QString::fromUtf8(bytes) + postScript.join(QStringLiteral("\r\n"));
        whole += text + QStringLiteral("\r\n");
        return text;
    };
    // The load below depends on this call: it runs the lambda above, which not only returns a
    // table's script but also appends it to whole.
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("the SQLite table export"), exported, held);

    // Loaded into a file that has only "keep": every table comes back whole
    // with its row, and "keep" keeps its own. The script goes as one
    // command, not on standard input, whose line reader drops the CR of a
    // CR LF (in a name too).
    const QString copy = folder.filePath(QStringLiteral("crafted/copy.sqlite"));
    shell(copy, {QStringLiteral("CREATE TABLE keep (x); INSERT INTO keep VALUES ('kept');")});
    // The line break in front keeps the script, which begins with a comment's dashes, from being
    // sorted among the options by shell().
    shell(copy, {QStringLiteral("-bail"), u'\n' + whole});
    EXPECT_EQ(shell(copy, {QStringLiteral("SELECT x FROM keep;")}), QStringLiteral("kept\n"));
    // One more than the exported tables, for keep. A name that broke out of its quotes could leave
    // a table too many or too few.
    EXPECT_EQ(shell(copy, {QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table';")}),
              QStringLiteral("%1\n").arg(tables.size() + 1));
    for (const QString& name : std::as_const(tables))
        EXPECT_EQ(shell(copy, {QStringLiteral("SELECT v FROM %1;").arg(quoted(name))}), QStringLiteral("x\n")) << name.toStdString();
}

// Every double, the ends of the range and subnormals included, comes back
// from the script through sqlite3 as the same bits, in a column without a
// type and in a REAL one.
TEST_F(ObjectExport, SQLiteDoublesReadBackBitForBitThroughTheShell)
{
    QDir().mkpath(folder.filePath(QStringLiteral("reals")));
    source = GridTest::makeDatabase(folder.filePath(QStringLiteral("reals")),
                                    QStringLiteral("CREATE TABLE r (id INTEGER PRIMARY KEY, v, w REAL);"));
    // Each value tests a different trap: 0.1 + 0.2 needs 17 digits, -3.0 must not come back as an
    // integer, and 9007199254740993 lies between two doubles and is already rounded to ...992
    // here. The rest are the limits of the range, where a reader may overflow or lose bits.
    std::vector<double> values = {0.1 + 0.2,
                                  1e20,
                                  -3.0,
                                  9007199254740993.0,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::epsilon(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // Half of any bits (mostly far ends of the range), half the magnitudes
    // of measured data, where SQLite's reader missed the shortest text.
    std::mt19937_64 random(134);
    std::uniform_real_distribution<double> everyday(-1e6, 1e6);
    while (values.size() < 300000) {
        // The parity of the size alternates the two sources. A rejected NaN leaves the size odd,
        // so another bit pattern is drawn and the halves stay even.
        const double value = values.size() % 2 ? std::bit_cast<double>(random()) : everyday(random);
        // SQLite stores a NaN as NULL, so it could not come back as a real value.
        if (!std::isnan(value))
            values.push_back(value);
    }
    // The values are bound through the C interface, which stores the eight bytes as they are.
    // Writing them as SQL text would send the source through the very conversion under test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // One parameter serves both columns, so v and w hold the same double. The id is left out and
    // SQLite numbers the rows itself; the export carries these numbers over, and the join below
    // pairs rows by them.
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO r (v, w) VALUES (?1, ?1)", -1, &insert, nullptr), SQLITE_OK);
    for (const double value : values) {
        sqlite3_bind_double(insert, 1, value);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    // The statement has to be finalized first, as sqlite3_close() refuses to close a connection
    // that still has one. The exporter then reads the file through a connection of its own.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    const auto settings = std::make_shared<MorrowExportObjectSettings>(false, true, true, true);
    auto exporter = SQLiteExportObjectLogic::tableFactory()({QStringLiteral("r")}, settings, nullptr, sqliteDetails(source));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QStringList postScript;
    ASSERT_TRUE(exporter->doExport(&buffer, QStringConverter::Utf8, postScript));

    const QString copy = folder.filePath(QStringLiteral("reals/copy.sqlite"));
    // One transaction: the script's 300,000 INSERTs are not 300,000 commits.
    shell(copy, {QStringLiteral("-bail")}, QStringLiteral("BEGIN;\n") + QString::fromUtf8(bytes) + QStringLiteral("\nCOMMIT;\n"));
    // IS NOT also counts a NULL as a difference, where <> would give NULL and be skipped by sum().
    // The typeof() test is needed because SQLite treats -3 and -3.0 as equal, so a value that came
    // back as an integer would otherwise pass.
    const QString differing = QStringLiteral(
        "ATTACH '%1' AS source;"
        "SELECT count(*), sum(a.v IS NOT b.v OR typeof(a.v) <> 'real' OR a.w IS NOT b.w OR typeof(a.w) <> 'real') "
        "FROM main.r a JOIN source.r b ON a.id = b.id;")
                                  .arg(source);
    // The first number shows that no row was lost in the join, the second that no row differs:
    // 300000|0.
    EXPECT_EQ(shell(copy, {differing}), QStringLiteral("%1|0\n").arg(values.size()));
}
