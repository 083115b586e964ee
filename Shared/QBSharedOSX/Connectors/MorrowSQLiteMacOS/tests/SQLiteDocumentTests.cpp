#include "AccessTestFile.h"
#include "Document/SQLiteBackup.h"
#include "Document/SQLiteChangeMerge.h"
#include "Document/SQLiteDocument.h"
#include "Document/SQLiteDocumentWindowHooks.h"
#include "Document/SQLiteTempDatabaseHandler.h"
#include "Document/SQLiteUserFileGuard.h"
#include "MorrowSQLiteMacOSRegistration.h"
#include "MorrowChildProcess.h"
#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"
#include "SQLiteUITestSupport.h"
#include "SQLiteKeptIndexFiles.h"
#include "Tree/SQLiteDatabaseTreeEntryFile.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Conversion/AccessHelper.h>
#include <MorrowSQLite/Files/SQLiteDeferredCopy.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Opening/MorrowSQLiteHelper.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Wrapper/SQLiteChosenKeys.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <MorrowHelpers/Utilities/MorrowFileNameIconProvider.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIcon>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The real command-line shell, as another program holding the file open.
class SQLiteShell {
public:
    explicit SQLiteShell(const QString& path)
    {
        m_started = m_process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    }
    ~SQLiteShell()
    {
        if (!m_started)
            return;
        m_process.closeWriteChannel();
        m_process.waitForFinished(5s);
    }
    bool started() const { return m_started; }

    // Runs the statements and answers what they printed.
    QString run(const QString& sql)
    {
        static const QByteArray mark = "--end-of-answer--";
        m_process.write(sql.toUtf8() + "\nSELECT '" + mark + "';\n");
        QByteArray answer;
        QElapsedTimer timer;
        timer.start();
        while (!answer.contains(mark) && timer.elapsed() < 10000) {
            m_process.waitForReadyRead(100ms);
            answer += m_process.readAllStandardOutput();
        }
        answer.truncate(answer.indexOf(mark));
        return QString::fromUtf8(answer).trimmed();
    }

private:
    MorrowTest::ChildProcess m_process;
    bool m_started = false;
};

// One sqlite3 run of its own, with the statements as its argument.
QString sqliteOnce(const QString& path, const QString& sql)
{
    MorrowTest::ChildProcess process;
    // Waits out a lock another connection still holds a moment, as a reader would.
    if (!process.start(QStringLiteral("sqlite3"),
                       {QStringLiteral("-batch"), QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), path, sql}))
        return QString();
    process.closeWriteChannel();
    process.waitForFinished(10s);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Statements run on a connection of this process of its own, as another
// part of the program (or an extension) would write the working copy: no
// record of its keys. Every writer of a working copy is in this process,
// whose VFS keeps the copy's base.
bool copyOnce(const QString& path, const QString& sql)
{
    sqlite3* db = SQLiteBackup::openConnection(path, true);
    if (!db)
        return false;
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << sql.toStdString() << ": " << (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

// The statements run one by one on this program's own connection to the
// file, as the document's Query tab and grid run theirs: it records which
// new keys SQLite chose.
bool programOnce(const QString& path, const QString& sql)
{
    SQLiteDatabase db(path);
    if (!db.open(SQLiteDatabase::OpenReadWrite))
        return false;
    for (const QString& statement : sql.split(QLatin1Char(';'))) {
        if (!statement.trimmed().isEmpty() && !db.executeUpdate(statement))
            return false;
    }
    return true;
}

// This process's POSIX locks on the files, as /proc/locks lists them (by
// inode): "name READ|WRITE start end" for each, sorted.
QStringList locksHeldOn(const QStringList& paths)
{
    QHash<quint64, QString> names;
    for (const QString& path : paths) {
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            names.insert(quint64(info.st_ino), QFileInfo(path).fileName());
    }
    QFile file(QStringLiteral("/proc/locks"));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/locks unreadable")};
    QStringList locks;
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // "1: POSIX ADVISORY READ 1234 fd:01:5678 128 128"; waiters ("->") hold nothing.
        if (fields.size() < 8 || fields.at(1) != "POSIX" || fields.at(4) != pid)
            continue;
        const quint64 inode = fields.at(5).split(':').value(2).toULongLong();
        if (names.contains(inode))
            locks.append(QStringLiteral("%1 %2 %3 %4").arg(names.value(inode), QString::fromLatin1(fields.at(3)),
                                                          QString::fromLatin1(fields.at(6)), QString::fromLatin1(fields.at(7))));
    }
    locks.sort();
    return locks;
}

// The locks held on the files once the database file's and its index's are
// among them and two looks a moment apart agree: an opened document's first
// read of the file (on a worker) takes the one SQLite then keeps on it in WAL
// mode, and a read under way holds a read mark only while it lasts.
QStringList locksOnceHeld(const QStringList& paths, const QString& fileName)
{
    QStringList held;
    QElapsedTimer unchanged;
    unchanged.start();
    MorrowTest::waitUntil(
        [&] {
            QStringList now = locksHeldOn(paths);
            if (now != held) {
                held = std::move(now);
                unchanged.restart();
            }
            return unchanged.elapsed() >= 150 && !held.filter(fileName + QLatin1Char(' ')).isEmpty()
                   && !held.filter(fileName + QStringLiteral("-shm ")).isEmpty();
        },
        std::chrono::seconds(30));
    return held;
}

// Whether the locks come back to those held before: a read of the document's
// own (a count, a look for another writer) holds a read mark for a moment,
// while a lock the process lost stays lost.
testing::AssertionResult locksReturnTo(const QStringList& paths, const QStringList& held)
{
    QStringList now;
    if (MorrowTest::waitUntil([&] { return (now = locksHeldOn(paths)) == held; }, std::chrono::seconds(10)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "held now:\n" << now.join(QLatin1Char('\n')).toStdString() << "\nheld before:\n"
                                       << held.join(QLatin1Char('\n')).toStdString();
}

class RecordingHooks : public SQLiteDocumentWindowHooks {
public:
    void setTables(const QList<std::shared_ptr<SQLiteTable>>& tables, const QList<std::shared_ptr<SQLiteTable>>& views,
                   const QList<std::shared_ptr<SQLiteTable>>&) override
    {
        tableCount = tables.size();
        viewCount = views.size();
    }
    void storeDatabaseTreeState() override { ++stored; }
    void reloadDatabaseTree() override { ++reloadedTree; }
    void restoreDatabaseTreeState() override { ++restored; }
    bool isQueryFirstResponder() const override { return queryFirstResponder; }

    qsizetype tableCount = -1;
    qsizetype viewCount = -1;
    int stored = 0;
    int restored = 0;
    int reloadedTree = 0;
    bool queryFirstResponder = false;
};

qint64 countRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql)
{
    qint64 count = -1;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&count, sql](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor = client->executeQuery(sql, blockError);
            if (cursor && cursor->next(blockError))
                count = cursor->numberForColumnIndex(0).toLongLong();
        },
        QStringLiteral("SQLiteDocumentTests:countRows"), dbc, &error);
    EXPECT_FALSE(error) << error.localizedDescription().toStdString();
    return count;
}

bool execute(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql)
{
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [sql](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(sql, blockError);
        },
        QStringLiteral("SQLiteDocumentTests:execute"), dbc, &error);
    EXPECT_FALSE(error) << error.localizedDescription().toStdString();
    return !error;
}

class SQLiteDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
        ASSERT_TRUE(m_folder.isValid());
        SQLiteTempDatabaseHandler::setRootFolderForTesting(m_folder.filePath(QStringLiteral("cache/databases")));
        auto& preferences = MorrowApplicationPreferences::sharedInstance();
        m_rowCounts = preferences.enableTableRowCounts();
        m_autoReload = preferences.sqliteAutoReloadDatabase();
        m_foreignKeys = preferences.enforceForeignKeys();
        preferences.setEnableTableRowCounts(false);
        preferences.setSqliteAutoReloadDatabase(false);
        preferences.setEnforceForeignKeys(false);
    }

    void TearDown() override
    {
        for (SQLiteDocument* document : std::as_const(m_documents)) {
            if (!document->isClosed())
                document->close();
        }
        // The last write-backs and pool releases run on workers.
        MorrowTest::pumpEvents(600ms);
        qDeleteAll(m_documents);
        m_documents.clear();
        MorrowTest::pumpEvents(100ms);
        SQLiteTempDatabaseHandler::applicationWillTerminate();
        SQLiteTempDatabaseHandler::setRootFolderForTesting(QString());
        auto& preferences = MorrowApplicationPreferences::sharedInstance();
        preferences.setEnableTableRowCounts(m_rowCounts);
        preferences.setSqliteAutoReloadDatabase(m_autoReload);
        preferences.setEnforceForeignKeys(m_foreignKeys);
    }

    QString makeUsers(const QString& name = QStringLiteral("users.sqlite"))
    {
        const QString path = m_folder.filePath(name);
        sqliteOnce(path, QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                                        "INSERT INTO users (name) VALUES ('ann'), ('bob');"
                                        "CREATE VIEW named AS SELECT name FROM users;"));
        return path;
    }

    // Opens the file headless (or on the window) and waits for the first load.
    SQLiteDocument* open(const QString& path, QWidget* window = nullptr, bool expectOpened = true)
    {
        auto* document = new SQLiteDocument;
        m_documents.append(document);
        document->setWindowHooks(&m_hooks);
        document->setWindow(window);
        QObject::connect(document, &SQLiteDocument::savedToFile, [this](bool saved) { ++(saved ? m_saves : m_failedSaves); });
        QObject::connect(document, &SQLiteDocument::databaseOpened, [this] { ++m_opened; });
        QObject::connect(document, &SQLiteDocument::reloadStarted, [this] { ++m_reloadsStarted; });
        QObject::connect(document, &SQLiteDocument::reloadFinished, [this] { ++m_reloadsFinished; });
        QObject::connect(document, &SQLiteDocument::rowCountsLoaded, [this] { ++m_rowCountPasses; });
        const int before = m_opened;
        document->readFromURL(QUrl::fromLocalFile(path));
        document->windowControllerDidLoad();
        if (expectOpened) {
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return m_opened > before; }, 60s)) << path.toStdString();
        }
        return document;
    }

    // What a statement run from the Query tab leads to.
    void changeFromQueryTab(SQLiteDocument* document, const QString& sql)
    {
        ASSERT_TRUE(execute(document->dbc(), sql));
        SQLiteChangeNotification::postChangeNotificationForDBC(document->dbcSQLite(), false,
                                                               QStringLiteral("SQLiteDocumentTests:changeFromQueryTab"));
    }

    QTemporaryDir m_folder;
    SQLiteUITest::Dialogs m_dialogs;
    RecordingHooks m_hooks;
    QList<SQLiteDocument*> m_documents;
    int m_opened = 0;
    int m_saves = 0;
    int m_failedSaves = 0;
    int m_reloadsStarted = 0;
    int m_reloadsFinished = 0;
    int m_rowCountPasses = 0;
    bool m_rowCounts = false;
    bool m_autoReload = false;
    bool m_foreignKeys = false;
};

TEST_F(SQLiteDocumentTest, RowsOnlyInTheLogAreSeenAndChangesReachTheFileAnotherProcessHolds)
{
    const QString path = m_folder.filePath(QStringLiteral("wal.sqlite"));
    SQLiteShell shell(path);
    ASSERT_TRUE(shell.started()) << "the sqlite3 shell is needed";
    EXPECT_EQ(shell.run(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                       "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                                       "INSERT INTO users (name) VALUES ('ann'), ('bob');")),
              QStringLiteral("wal\n0"));
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

    SQLiteDocument* document = open(path);
    ASSERT_TRUE(document->dbc());
    EXPECT_NE(document->tempDatabasePath(), path);
    EXPECT_TRUE(document->tempDatabasePath().startsWith(SQLiteTempDatabaseHandler::instanceFolder()));
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 2);

    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > 0 && document->isSettled(); }, 60s));
    EXPECT_FALSE(document->isDocumentEdited());
    // Written back: no mark of a write-back under way is left beside the copy.
    EXPECT_FALSE(QFileInfo::exists(document->tempDatabasePath() + SQLiteTempDatabaseHandler::writeBackMarkSuffix));

    // The shell that held the file all along reads the change, and so does a new one.
    EXPECT_EQ(shell.run(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM users ORDER BY id);")),
              QStringLiteral("ann,bob,cat"));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) FROM users;")),
              QStringLiteral("ok\n3"));
    // The user's file stays in WAL mode.
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA journal_mode;")), QStringLiteral("wal"));
}

// Closing any descriptor of a file ends every POSIX lock this process holds
// on it; an sqlite3 that then takes itself for the last connection
// checkpoints and deletes the log under the document, whose later commits
// go nowhere. A file panel on the folder, the check of a file handed over
// again and the Access check must leave SQLite's locks alone.
TEST_F(SQLiteDocumentTest, NothingButSQLiteOpensTheFileSoItsLocksAndTheLogStay)
{
    const QString path = m_folder.filePath(QStringLiteral("a.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                    "INSERT INTO t (name) VALUES ('ann');"));
    SQLiteDocument* document = open(path);
    ASSERT_TRUE(document->dbc());
    const QStringList files{path, path + QStringLiteral("-shm")};
    const QStringList held = locksOnceHeld(files, QStringLiteral("a.sqlite"));
    ASSERT_FALSE(held.filter(QStringLiteral("a.sqlite ")).isEmpty()) << held.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(held.filter(QStringLiteral("a.sqlite-shm ")).isEmpty()) << held.join(QLatin1Char('\n')).toStdString();

    // The program's own open panel on the folder, shown until it lists each file's type.
    QBDialogProvider panels;
    QBOpenPanelOptions options;
    options.directory = m_folder.path();
    bool answered = false;
    panels.beginOpenPanel(nullptr, options, [&](const QStringList&) { answered = true; });
    QFileDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
            dialog = found;
    }
    ASSERT_TRUE(dialog);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    const QStringList listed{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            return std::all_of(listed.cbegin(), listed.cend(), [&](const QString& file) {
                const QModelIndex index = model->index(file);
                return index.isValid() && !model->type(index).isEmpty()
                       && !model->data(index, Qt::DecorationRole).value<QIcon>().isNull();
            });
        },
        30s));
    dialog->reject();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return answered; }, 10s));
    EXPECT_TRUE(locksReturnTo(files, held));

    // The same file handed over again, and asked whether it is an Access file.
    EXPECT_TRUE(MorrowSQLiteHelper::isURLSQLite(QUrl::fromLocalFile(path)));
    EXPECT_FALSE(AccessHelper::isFileMDB(QUrl::fromLocalFile(path)));
    EXPECT_TRUE(locksReturnTo(files, held));

    // Another program's reader comes and goes; the log stays, and the edit reaches the file.
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    changeFromQueryTab(document, QStringLiteral("INSERT INTO t (name) VALUES ('bob')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves + m_failedSaves > 0 && document->isSettled(); }, 60s));
    EXPECT_EQ(m_failedSaves, 0);
    document->close();
    MorrowTest::pumpEvents(600ms);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check; SELECT group_concat(name) FROM t;")),
              QStringLiteral("ok\nann,bob"));
}

// The print dialog's own "…" beside the file name opens a panel of its
// own: it lists the folder by names alone too, so SQLite's locks stay.
TEST_F(SQLiteDocumentTest, ThePrintDialogsFilePanelKeepsTheLocksOfADatabaseInItsFolder)
{
    const QString path = m_folder.filePath(QStringLiteral("printed.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                    "INSERT INTO t (name) VALUES ('ann');"));
    SQLiteDocument* document = open(path);
    ASSERT_TRUE(document->dbc());
    const QStringList files{path, path + QStringLiteral("-shm")};
    const QStringList held = locksOnceHeld(files, QStringLiteral("printed.sqlite"));
    ASSERT_FALSE(held.filter(QStringLiteral("printed.sqlite ")).isEmpty()) << held.join(QLatin1Char('\n')).toStdString();

    QPrinter printer;
    printer.setOutputFileName(m_folder.filePath(QStringLiteral("out.pdf")));
    QBDialogProvider panels;
    bool answered = false;
    panels.beginPrintDialog(nullptr, &printer, [&](bool) { answered = true; });
    QPrintDialog* print = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QPrintDialog*>(widget); found && found->isVisible())
            print = found;
    }
    ASSERT_TRUE(print);
    auto* browse = print->findChild<QToolButton*>(QStringLiteral("fileBrowser"));
    ASSERT_TRUE(browse);
    browse->click();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                    panel = found;
            }
            return panel != nullptr;
        },
        10s));
    EXPECT_EQ(panel->iconProvider(), &MorrowFileNameIconProvider::shared());
    panel->setDirectory(m_folder.path());
    auto* model = panel->findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    const QStringList listed{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            return std::all_of(listed.cbegin(), listed.cend(), [&](const QString& file) {
                const QModelIndex index = model->index(file);
                return index.isValid() && !model->type(index).isEmpty()
                       && !model->data(index, Qt::DecorationRole).value<QIcon>().isNull();
            });
        },
        30s));
    EXPECT_TRUE(locksReturnTo(files, held));

    // The file chosen there becomes the one printed into; the database itself is refused.
    panel->selectFile(m_folder.filePath(QStringLiteral("chosen.pdf")));
    static_cast<QDialog*>(panel)->accept();
    auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_TRUE(name);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return name->text() == m_folder.filePath(QStringLiteral("chosen.pdf")); }, 10s));
    // Typed by hand, the database itself cannot be accepted: Qt's check would open it.
    auto* buttons = print->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Ok));
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    name->setText(path);
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    name->setText(m_folder.filePath(QStringLiteral("chosen.pdf")));
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    print->reject();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return answered; }, 10s));
    EXPECT_TRUE(locksReturnTo(files, held));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

// Save Mine Elsewhere onto the open file itself would rename a new file over
// the database another program holds: refused, and the work stays. Onto
// another database that a program holds, the content goes in through
// SQLite (the file stays the same file, and that program's view whole);
// a database this process holds is refused.
TEST_F(SQLiteDocumentTest, SavingMineElsewhereNeverReplacesADatabaseAConnectionHolds)
{
    const QString path = m_folder.filePath(QStringLiteral("held.sqlite"));
    SQLiteShell shell(path);
    ASSERT_TRUE(shell.started()) << "the sqlite3 shell is needed";
    shell.run(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                             "INSERT INTO users (name) VALUES ('ann'), ('bob');"));
    const auto inodeOf = [](const QString& file) {
        struct stat info = {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? quint64(info.st_ino) : quint64(0);
    };
    const quint64 inode = inodeOf(path);
    SQLiteDocument* document = open(path);
    int outside = 0;
    QObject counting;
    QObject::connect(document, &SQLiteDocument::outsideChangeDetected, &counting, [&outside](bool) { ++outside; });
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'mine 2' WHERE id = 2"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > 0 && document->isSettled(); }, 60s));
    shell.run(QStringLiteral("UPDATE users SET name = 'theirs' WHERE id = 1;"));
    const int alertsBefore = m_dialogs.alerts.size();
    m_dialogs.answer = SQLiteDocument::outsideChangeSaveElsewhere;
    m_dialogs.saveAnswer = path;
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'mine' WHERE id = 1"));
    // The question, then the refusal; the work stays unsaved.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outside == 1 && m_dialogs.alerts.size() >= alertsBefore + 2; }, 60s));
    MorrowTest::pumpEvents(500ms);
    ASSERT_EQ(m_dialogs.alerts.size(), alertsBefore + 2);
    EXPECT_TRUE(QString(m_dialogs.alerts.last().messageText + m_dialogs.alerts.last().informativeText)
                    .contains(QStringLiteral("is the file this window shows")))
        << m_dialogs.alerts.last().messageText.toStdString() << m_dialogs.alerts.last().informativeText.toStdString();
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_EQ(SQLiteUITest::rows(SQLiteDeferredCopy::pathToRead(document->tempDatabasePath()),
                                 QStringLiteral("SELECT name FROM users WHERE id = 1")),
              QStringList{QStringLiteral("mine")});
    // The other program's later commits still reach the file it holds.
    EXPECT_EQ(shell.run(QStringLiteral("INSERT INTO users (name) VALUES ('later'); PRAGMA integrity_check;")),
              QStringLiteral("ok"));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check; SELECT group_concat(name) FROM users;")),
              QStringLiteral("ok\ntheirs,mine 2,later"));

    // Another database a program holds open: written through SQLite.
    const QString other = m_folder.filePath(QStringLiteral("other.sqlite"));
    SQLiteShell otherShell(other);
    otherShell.run(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE old (x); INSERT INTO old VALUES (1);"));
    const quint64 otherInode = inodeOf(other);
    std::optional<bool> saved;
    QBError error;
    document->saveCopyAs(other, [&](bool ok, const QBError& saveError) {
        saved = ok;
        error = saveError;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return saved.has_value(); }, 60s));
    EXPECT_TRUE(*saved) << error.localizedDescription().toStdString();
    EXPECT_EQ(inodeOf(other), otherInode);
    EXPECT_EQ(otherShell.run(QStringLiteral("PRAGMA integrity_check; SELECT group_concat(name) FROM users;")),
              QStringLiteral("ok\nmine,mine 2"));

    // A database this process holds open.
    const QString ours = m_folder.filePath(QStringLiteral("ours.sqlite"));
    SQLiteDatabase holder(ours);
    ASSERT_TRUE(holder.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    ASSERT_TRUE(holder.executeUpdate(QStringLiteral("CREATE TABLE kept (x)")));
    const quint64 oursInode = inodeOf(ours);
    saved.reset();
    document->saveCopyAs(ours, [&](bool ok, const QBError& saveError) {
        saved = ok;
        error = saveError;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return saved.has_value(); }, 60s));
    EXPECT_FALSE(*saved);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("is open in this program")));
    EXPECT_EQ(inodeOf(ours), oursInode);
    EXPECT_EQ(SQLiteUITest::rows(ours, QStringLiteral("SELECT name FROM sqlite_schema")), QStringList{QStringLiteral("kept")});
    // The work still waits; closing asks again, and this time it is dropped.
    m_dialogs.answer = SQLiteDocument::outsideChangeReload;
}

// An extension or an import given the open database (or its log) would open
// and close the file: refused, the locks stay; an extension that fails to
// load says so.
TEST_F(SQLiteDocumentTest, AnExtensionOrImportGivenTheOpenFileIsRefusedAndAFailedLoadIsSaid)
{
    const QString path = m_folder.filePath(QStringLiteral("loaded.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                    "INSERT INTO t (name) VALUES ('ann');"));
    SQLiteDocument* document = open(path);
    ASSERT_TRUE(document->dbc());
    const QStringList files{path, path + QStringLiteral("-shm")};
    const QStringList held = locksOnceHeld(files, QStringLiteral("loaded.sqlite"));
    ASSERT_FALSE(held.filter(QStringLiteral("loaded.sqlite ")).isEmpty()) << held.join(QLatin1Char('\n')).toStdString();
    for (const QString& given : QStringList{path, path + QStringLiteral("-shm"), path + QStringLiteral("-wal")}) {
        SCOPED_TRACE(given.toStdString());
        QBError error;
        EXPECT_FALSE(document->loadExtension(given, &error));
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("is open in this program")))
            << error.localizedDescription().toStdString();
        EXPECT_TRUE(locksReturnTo(files, held));
    }
    const QString notAnExtension = m_folder.filePath(QStringLiteral("not an extension.so"));
    {
        QFile file(notAnExtension);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
    }
    QBError error;
    EXPECT_FALSE(document->loadExtension(notAnExtension, &error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The extension “not an extension.so” could not be loaded: ")))
        << error.localizedDescription().toStdString();
    EXPECT_FALSE(document->dbcSQLite()->extensionsToUse().has_value());

    // Every import reads its file through the same panel.
    QBCSVImportHelper importer(document->dbc(), nullptr);
    m_dialogs.openAnswer = {path};
    const int alertsBefore = m_dialogs.alerts.size();
    std::optional<bool> imported;
    QBError importError;
    importer.showJSONImportDialogDefaultTablePath(std::nullopt, [&](bool success, const QString&, const QBError& failed) {
        imported = success;
        importError = failed;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return imported.has_value(); }, 10s));
    EXPECT_FALSE(*imported);
    EXPECT_TRUE(importError.localizedDescription().contains(QStringLiteral("is open in this program")));
    ASSERT_EQ(m_dialogs.alerts.size(), alertsBefore + 1);
    EXPECT_EQ(m_dialogs.alerts.last().messageText, QStringLiteral("The file cannot be imported."));
    EXPECT_TRUE(locksReturnTo(files, held));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM t;")), QStringLiteral("ok\n1"));
}

TEST_F(SQLiteDocumentTest, TheWorkingCopyIsMadeByTheFirstChangeAndReadingNeverWaitsForIt)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    ASSERT_TRUE(document->dbc());
    const QString copy = document->tempDatabasePath();
    // Opened, its schema read and its rows counted, with no copy of the file yet.
    EXPECT_TRUE(SQLiteDeferredCopy::isDeferred(copy));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(document->tables().size(), 2);
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 2);
    // A change notification with no change behind it writes nothing.
    SQLiteChangeNotification::postChangeNotificationForDBC(document->dbcSQLite(), false,
                                                           QStringLiteral("SQLiteDocumentTests:nothing"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves == 1 && document->isSettled(); }, 60s));
    EXPECT_TRUE(SQLiteDeferredCopy::isDeferred(copy));

    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    EXPECT_FALSE(SQLiteDeferredCopy::isDeferred(copy));
    EXPECT_TRUE(QFileInfo::exists(copy));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves >= 2 && document->isSettled(); }, 60s))
        << m_saves << " saves, " << m_failedSaves << " failed, " << m_dialogs.alerts.size() << " alerts";
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(name) FROM users;")), QStringLiteral("ann,bob,cat"));
    // Another program's row added after the copy took the key SQLite gave
    // ours here: both rows are kept, ours under the file's next key.
    sqliteOnce(path, QStringLiteral("INSERT INTO users (name) VALUES ('dan');"));
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('eve')"));
    const QString rows = QStringLiteral("SELECT group_concat(id || ' ' || name) FROM (SELECT * FROM users ORDER BY id);");
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return sqliteOnce(path, rows) == QStringLiteral("1 ann,2 bob,3 cat,4 dan,5 eve"); }, 60s))
        << sqliteOnce(path, rows).toStdString();
    // The window says which row moved, and its copy holds the row where the file does.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !m_dialogs.alerts.isEmpty(); }, 30s));
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().style, QBAlert::Style::Informational);
    EXPECT_TRUE(m_dialogs.alerts.first().informativeText.contains(QStringLiteral("users (id 4 → 5)")))
        << m_dialogs.alerts.first().informativeText.toStdString();
    // The window reads the file again to show the row under its new key.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished > 0 && document->dbc(); }, 60s));
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT id FROM users WHERE name = 'eve'")), 5);
}

// The user types the key SQLite would have chosen next, and another
// program's new row takes it meanwhile: the window asks, as for any row
// both wrote, and moves nothing on its own.
TEST_F(SQLiteDocumentTest, AKeyTheUserTypedIsAskedAboutWhenAnotherProgramTookIt)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    int outside = 0;
    QObject::connect(document, &SQLiteDocument::outsideChangeDetected, [&outside](bool) { ++outside; });
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves >= 2 && document->isSettled(); }, 60s));
    const int alertsBefore = m_dialogs.alerts.size();
    m_dialogs.answer = SQLiteDocument::outsideChangeSaveElsewhere;
    m_dialogs.saveAnswer = m_folder.filePath(QStringLiteral("mine.sqlite"));
    sqliteOnce(path, QStringLiteral("INSERT INTO users (name) VALUES ('dan');"));
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (id, name) VALUES (4, 'eve')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outside == 1 && document->isSettled(); }, 60s))
        << m_dialogs.alerts.size() - alertsBefore << " alerts";
    ASSERT_EQ(m_dialogs.alerts.size(), alertsBefore + 1);
    const QBAlert asked = m_dialogs.alerts.last();
    EXPECT_EQ(asked.style, QBAlert::Style::Warning);
    EXPECT_TRUE(asked.informativeText.contains(QStringLiteral("users (id = 4)"))) << asked.informativeText.toStdString();
    const QString rows = QStringLiteral("SELECT group_concat(id || ' ' || name) FROM (SELECT * FROM users ORDER BY id);");
    EXPECT_EQ(sqliteOnce(path, rows), QStringLiteral("1 ann,2 bob,3 cat,4 dan"));
    EXPECT_EQ(sqliteOnce(m_folder.filePath(QStringLiteral("mine.sqlite")), rows), QStringLiteral("1 ann,2 bob,3 cat,4 eve"));
}

// A merge keeps another writer's rows and values in the file; the window
// then shows the file as the merge left it, auto-reload off or not.
TEST_F(SQLiteDocumentTest, AMergeThatTookInAnotherWritersChangesShowsThemWithAutoReloadOff)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > 0 && document->isSettled(); }, 60s));
    sqliteOnce(path, QStringLiteral("UPDATE users SET name = 'ann2' WHERE id = 1; INSERT INTO users (name) VALUES ('dan');"));
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'bob2' WHERE id = 2"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished > 0 && document->dbc() && document->isSettled(); }, 60s));
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT count(*) FROM users WHERE name IN ('ann2', 'bob2', 'cat', 'dan')")), 4);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM users ORDER BY id);")),
              QStringLiteral("ann2,bob2,cat,dan"));
}

TEST_F(SQLiteDocumentTest, ARowCountNeverHoldsAFileAgainstAChange)
{
    // Until the first change, rows are counted in the user's file; a count
    // still running then must not hold the file against the write-back, nor
    // the working copy against the next change when it goes on there.
    MorrowApplicationPreferences::sharedInstance().setEnableTableRowCounts(true);
    const QString path = makeUsers();
    // Counting it reads the file for a long while.
    sqliteOnce(path, QStringLiteral("CREATE VIEW slow AS SELECT users.id FROM users, (WITH RECURSIVE n(i) AS (SELECT 1 "
                                    "UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000) SELECT i FROM n);"));
    SQLiteDocument* document = open(path);
    // Past the quick counts: the view's count reads the user's file now.
    MorrowTest::pumpEvents(300ms);
    EXPECT_EQ(m_rowCountPasses, 0);
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves + m_failedSaves > 0 && document->isSettled(); }, 60s));
    EXPECT_EQ(m_failedSaves, 0);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(name) FROM users;")), QStringLiteral("ann,bob,cat"));
    // The view's count goes on in the copy.
    MorrowTest::pumpEvents(300ms);
    const int saves = m_saves;
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('dan')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves + m_failedSaves > saves && document->isSettled(); }, 60s));
    EXPECT_EQ(m_failedSaves, 0);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(name) FROM users;")), QStringLiteral("ann,bob,cat,dan"));
    EXPECT_EQ(m_rowCountPasses, 0);
}

TEST_F(SQLiteDocumentTest, OnlyItsOwnConnectionsNotificationsMarkTheDocument)
{
    SQLiteDocument* document = open(makeUsers());
    const QString otherPath = makeUsers(QStringLiteral("other.sqlite"));
    const auto other = SQLiteUITest::detailsFor(otherPath);
    SQLiteChangeNotification::postChangeNotificationForDBC(other, false, QStringLiteral("SQLiteDocumentTests:other"));
    MorrowTest::pumpEvents(700ms);
    EXPECT_EQ(m_saves, 0);
    EXPECT_FALSE(document->isDocumentEdited());

    SQLiteChangeNotification::postChangeNotificationForDBC(document->dbcSQLite(), false,
                                                           QStringLiteral("SQLiteDocumentTests:own"));
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return m_saves == 1; }, 60s));
}

TEST_F(SQLiteDocumentTest, TypingNeverMarksTheDocumentEdited)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);

    // The Query tab's editor has the focus: the change is not even recorded.
    m_hooks.queryFirstResponder = true;
    document->updateChangeCount(TabDocument::ChangeType::Done);
    MorrowTest::pumpEvents(300ms);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(m_saves, 0);
    m_hooks.queryFirstResponder = false;

    // An SQL editor has the focus: not marked, but the change still goes back to the file.
    QWidget window;
    auto* editor = new QBTextView(&window);
    window.setLayout(new QVBoxLayout);
    window.layout()->addWidget(editor);
    window.show();
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::focusWidget() == editor; }, 60s));
    ASSERT_TRUE(execute(document->dbc(), QStringLiteral("INSERT INTO users (name) VALUES ('eve')")));
    document->updateChangeCountForced(TabDocument::ChangeType::Done);
    EXPECT_FALSE(document->isDocumentEdited());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves == 1; }, 60s));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT COUNT(*) FROM users;")), QStringLiteral("3"));
}

TEST_F(SQLiteDocumentTest, AReadOnlyFileReportsItsFailedSaveOnceAndStaysEdited)
{
    const QString path = makeUsers();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    SQLiteDocument* document = open(path);
    EXPECT_TRUE(document->isReadOnly());
    // Said at open, before any edit.
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, QStringLiteral("“users.sqlite” cannot be written."));
    EXPECT_TRUE(m_dialogs.alerts.first().informativeText.contains(QStringLiteral("permission")));

    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_failedSaves == 1; }, 60s));
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(m_dialogs.alerts.size(), 2);
    EXPECT_TRUE(m_dialogs.alerts.last().messageText.contains(QStringLiteral("permission")));

    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('dan')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_failedSaves == 2; }, 60s));
    EXPECT_EQ(m_dialogs.alerts.size(), 2);
    // The user's file is whole and unchanged; the work stays in the copy.
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) FROM users;")),
              QStringLiteral("ok\n2"));
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 4);
    ::chmod(QFile::encodeName(path).constData(), 0644);
}

TEST_F(SQLiteDocumentTest, AMissingFileShowsAnAlertAndTheDocumentCloses)
{
    const QString path = m_folder.filePath(QStringLiteral("gone.sqlite"));
    SQLiteDocument* document = open(path, nullptr, false);
    QString missing;
    QObject::connect(document, &SQLiteDocument::fileMissing, [&](const QString& file) { missing = file; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->isClosed(); }, 60s));
    EXPECT_EQ(missing, path);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(m_dialogs.alerts.first().messageText.contains(QStringLiteral("gone.sqlite")));
    EXPECT_FALSE(document->dbc());
    // Nothing was made, and nothing is written back.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(SQLiteTempDatabaseHandler::activeTempPaths().isEmpty());
}

TEST_F(SQLiteDocumentTest, AFileThatIsNoDatabaseIsReportedAndLeavesNoCopy)
{
    const QString path = m_folder.filePath(QStringLiteral("notes.sqlite"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    SQLiteDocument* document = open(path, nullptr, false);
    bool missing = false;
    QObject::connect(document, &SQLiteDocument::fileMissing, [&] { missing = true; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->isClosed(); }, 60s));
    EXPECT_FALSE(missing);
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_TRUE(SQLiteTempDatabaseHandler::activeTempPaths().isEmpty());
    EXPECT_EQ(QDir(SQLiteTempDatabaseHandler::instanceFolder()).entryList(QDir::Files),
              QStringList{SQLiteTempDatabaseHandler::lockFileName});
    // Untouched.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(8192, 'x'));
}

TEST_F(SQLiteDocumentTest, AnAccessFileIsConvertedAndNeverWrittenBack)
{
    const QString path = m_folder.filePath(QStringLiteral("Shop.mdb"));
    ASSERT_TRUE(AccessTestFile::write(
        path, {{QStringLiteral("Items"),
                {{QStringLiteral("id"), AccessTestFile::LongInteger}, {QStringLiteral("name"), AccessTestFile::Text}},
                {{1, QStringLiteral("pen")}, {2, QStringLiteral("ink")}}}}));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();

    SQLiteDocument* document = open(path);
    EXPECT_TRUE(document->isMDB());
    ASSERT_TRUE(document->tableFromTableName(QStringLiteral("items")));
    EXPECT_TRUE(SQLiteTempDatabaseHandler::activeTempPaths().contains(document->tempDatabasePath()));
    EXPECT_TRUE(document->tempDatabasePath().startsWith(SQLiteTempDatabaseHandler::instanceFolder()));
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM Items")), 2);

    changeFromQueryTab(document, QStringLiteral("INSERT INTO Items VALUES (3, 'nib')"));
    MorrowTest::pumpEvents(700ms);
    EXPECT_FALSE(document->isDocumentEdited());
    document->close();
    MorrowTest::pumpEvents(300ms);
    EXPECT_EQ(m_saves + m_failedSaves, 0);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), bytes);
}

TEST_F(SQLiteDocumentTest, LoadsTablesAndViewsFindsNamesIgnoringCaseAndCountsOnlyWhenAsked)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    EXPECT_EQ(m_hooks.tableCount, 1);
    EXPECT_EQ(m_hooks.viewCount, 1);
    const auto users = document->tableFromTableName(QStringLiteral("USERS"));
    ASSERT_TRUE(users);
    EXPECT_EQ(users->name(), QStringLiteral("users"));
    EXPECT_FALSE(document->tableFromTableName(QStringLiteral("user")));
    // Counts off: no COUNT ran, so the two rows were never counted.
    MorrowTest::pumpEvents(500ms);
    EXPECT_EQ(users->rowCount().toLongLong(), 0);

    MorrowApplicationPreferences::sharedInstance().setEnableTableRowCounts(true);
    EXPECT_EQ(m_rowCountPasses, 0);
    SQLiteDocument* counted = open(path);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_rowCountPasses == 1; }, 60s));
    EXPECT_EQ(counted->tableFromTableName(QStringLiteral("users"))->rowCount().toLongLong(), 2);
    EXPECT_EQ(counted->tableFromTableName(QStringLiteral("named"))->rowCount().toLongLong(), 2);
    EXPECT_FALSE(counted->tableFromTableName(QStringLiteral("users"))->rowCountUnreadable());

    // A count whose read fails shows none, not 0, and the others still count.
    const QString broken = makeUsers(QStringLiteral("broken.sqlite"));
    sqliteOnce(broken, QStringLiteral("CREATE VIEW overflowing AS SELECT * FROM users WHERE abs(-9223372036854775807 - 1) > 0;"));
    SQLiteDocument* failing = open(broken);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_rowCountPasses == 2; }, 60s));
    const auto overflowing = failing->tableFromTableName(QStringLiteral("overflowing"));
    ASSERT_TRUE(overflowing);
    EXPECT_TRUE(overflowing->rowCountUnreadable());
    EXPECT_FALSE(overflowing->rowCount().isValid());
    EXPECT_EQ(failing->tableFromTableName(QStringLiteral("users"))->rowCount().toLongLong(), 2);
}

TEST_F(SQLiteDocumentTest, AnOutsideWriteReloadsKeepingTheTreeAndItsOwnSaveDoesNot)
{
    MorrowApplicationPreferences::sharedInstance().setSqliteAutoReloadDatabase(true);
    const QString path = makeUsers();
    QWidget window;
    window.resize(800, 600);
    window.show();
    SQLiteDocument* document = open(path, &window);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->sqliteFileWatcher() != nullptr; }, 60s));

    // Its own save leaves the watcher nothing to report.
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves == 1; }, 60s));
    document->sqliteFileWatcher()->checkForModifyOrDelete();
    MorrowTest::pumpEvents(200ms);
    EXPECT_EQ(m_reloadsStarted, 0);

    bool sheetShown = false;
    QObject::connect(document, &SQLiteDocument::reloadStarted, [&] {
        QBProgressWindowController* sheet = document->progressWindowController();
        if (sheet)
            sheet->onTimerTick(); // the label shows at the sheet's next tick
        sheetShown = sheet && sheet->parentWidget() == &window &&
                     sheet->label()->text() == QStringLiteral("Reloading Database") && m_dialogs.sheets > 0;
    });
    const int storedBefore = m_hooks.stored;
    const int restoredBefore = m_hooks.restored;
    QElapsedTimer sinceWrite;
    sqliteOnce(path, QStringLiteral("INSERT INTO users (name) VALUES ('dan');"));
    sinceWrite.start();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsStarted == 1; }, 12s));
    EXPECT_LE(sinceWrite.elapsed(), 10500);
    EXPECT_TRUE(sheetShown);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished == 1; }, 60s));
    EXPECT_GT(m_hooks.stored, storedBefore);
    EXPECT_GT(m_hooks.restored, restoredBefore);
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 4);
    EXPECT_FALSE(document->progressWindowController());
}

// With the auto-reload preference off nothing reloads by itself: no watcher
// is made, and another program's change shows through the reload action.
TEST_F(SQLiteDocumentTest, WithAutoReloadOffOutsideChangesWaitForTheReloadAction)
{
    ASSERT_FALSE(MorrowApplicationPreferences::sharedInstance().sqliteAutoReloadDatabase());
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    // What the timer after the first load does.
    document->resetSQLiteFileWatcher();
    EXPECT_EQ(document->sqliteFileWatcher(), nullptr);
    // A change of its own first, so that it reads a working copy.
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > 0 && document->isSettled(); }, 60s))
        << m_saves << " saves, " << m_failedSaves << " failed, edited " << document->isDocumentEdited() << ", reloads "
        << m_reloadsStarted;
    document->resetSQLiteFileWatcher();
    EXPECT_EQ(document->sqliteFileWatcher(), nullptr);

    sqliteOnce(path, QStringLiteral("DROP VIEW named; CREATE VIEW named AS SELECT upper(name) AS name FROM users;"
                                    "INSERT INTO users (name) VALUES ('dan');"));
    EXPECT_EQ(m_reloadsStarted, 0);
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 3);
    document->onReloadDatabase();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished == 1; }, 60s));
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM named WHERE name IN ('ANN', 'DAN')")), 2);
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 4);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(SQLiteDocumentTest, ASecondReloadWhileOneRunsIsRefused)
{
    MorrowTest::LogCapture log;
    SQLiteDocument* document = open(makeUsers());
    const QString oldCopy = document->tempDatabasePath();
    document->reloadDatabase();
    document->reloadDatabase();
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Already reloading database. Cannot start process again.")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished == 1; }, 60s));
    EXPECT_EQ(m_reloadsStarted, 1);
    // The old copy is gone; the new one is in use.
    EXPECT_FALSE(QFileInfo::exists(oldCopy));
    EXPECT_NE(document->tempDatabasePath(), oldCopy);
    EXPECT_TRUE(SQLiteTempDatabaseHandler::activeTempPaths().contains(document->tempDatabasePath()));
}

TEST_F(SQLiteDocumentTest, AReloadWaitsForARunningStatementWhileTheWindowStaysResponsive)
{
    MorrowTest::LogCapture log;
    SQLiteDocument::setReloadBusyCheckIntervalForTesting(100);
    SQLiteDocument* document = open(makeUsers());
    const auto dbc = document->dbc();
    std::atomic<bool> running{false};
    std::atomic<bool> finished{false};
    std::thread statement([&] {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
                running = true;
                const auto cursor = client->executeQuery(
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000) "
                                   "SELECT COUNT(*) FROM n"),
                    error);
                while (cursor && cursor->next(error)) {
                }
            },
            QStringLiteral("SQLiteDocumentTests:longStatement"), dbc, nullptr);
        finished = true;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return running.load(); }, 60s));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    document->reloadDatabase();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished == 1; }, 30s));
    statement.join();
    SQLiteDocument::setReloadBusyCheckIntervalForTesting(1000);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Waiting for database to finish loading.")));
    EXPECT_GT(ticks, 0) << "the main thread kept its events flowing";
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 2);
}

TEST_F(SQLiteDocumentTest, ARebuiltParentKeepsItsCascadingChildren)
{
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(true);
    const QString path = m_folder.filePath(QStringLiteral("family.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA foreign_keys=ON;"
                                    "CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT);"
                                    "CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER "
                                    "REFERENCES parent (id) ON DELETE CASCADE, label TEXT);"
                                    "INSERT INTO parent VALUES (1, 'a'), (2, 'b');"
                                    "INSERT INTO child VALUES (1, 1, 'x'), (2, 1, 'y'), (3, 2, 'z');"));
    SQLiteDocument* document = open(path);
    const auto parent = document->tableFromTableName(QStringLiteral("parent"));
    ASSERT_TRUE(parent);

    bool succeeded = false;
    std::optional<QBError> failed;
    document->updateTable(
        parent, QStringLiteral("Saving table"),
        [parent](QVariantMap*) {
            // A new type cannot be altered in place: the table is rebuilt.
            auto changed = parent->copyTable();
            changed->setName(QUuid::createUuid().toString(QUuid::WithoutBraces));
            for (const auto& column : changed->columns()) {
                if (column->name() == QStringLiteral("name"))
                    column->setDataType(QStringLiteral("varchar"));
            }
            return changed;
        },
        [&] { succeeded = true; }, [&](const QBError& error) { failed = error; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return succeeded || failed; }, 60s));
    ASSERT_FALSE(failed) << failed->localizedDescription().toStdString();
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM child")), 3);
    // The rebuild's notification writes the copy back.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves >= 1; }, 60s));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT COUNT(*) FROM child; PRAGMA foreign_key_check;")),
              QStringLiteral("3"));
    EXPECT_TRUE(sqliteOnce(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'parent';"))
                    .contains(QStringLiteral("varchar"), Qt::CaseInsensitive));
}

TEST_F(SQLiteDocumentTest, ARebuildThatBreaksAUniqueKeyIsReportedAndChangesNothing)
{
    MorrowTest::LogCapture log;
    const QString path = m_folder.filePath(QStringLiteral("dupes.sqlite"));
    sqliteOnce(path, QStringLiteral("CREATE TABLE tags (id INTEGER PRIMARY KEY, label TEXT);"
                                    "INSERT INTO tags VALUES (1, 'red'), (2, 'red');"));
    SQLiteDocument* document = open(path);
    const auto tags = document->tableFromTableName(QStringLiteral("tags"));
    ASSERT_TRUE(tags);
    const QString before = sqliteOnce(path, QStringLiteral("SELECT sql FROM sqlite_master;"));

    std::optional<QBError> failed;
    bool succeeded = false;
    document->updateTable(
        tags, QStringLiteral("Saving table"),
        [tags](QVariantMap*) {
            auto changed = tags->copyTable();
            changed->setName(QUuid::createUuid().toString(QUuid::WithoutBraces));
            changed->columns()[1]->setIsIndividuallyUnique(true);
            return changed;
        },
        [&] { succeeded = true; }, [&](const QBError& error) { failed = error; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return succeeded || failed; }, 60s));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->localizedDescription().contains(QStringLiteral("UNIQUE constraint failed")));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Possible pk violation")));
    // The failure is presented too, and the sheet is gone.
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, failed->localizedDescription());
    EXPECT_FALSE(document->progressWindowController());
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM tags")), 2);
    MorrowTest::pumpEvents(500ms);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT sql FROM sqlite_master;")), before);
}

TEST_F(SQLiteDocumentTest, OtherConnectionsNotificationsStillRefreshTheTreeAndSchema)
{
    SQLiteDocument* document = open(makeUsers());
    const int loaded = m_opened;
    int schemaLoads = 0;
    QObject::connect(document, &SQLiteDocument::schemaLoaded, [&] { ++schemaLoads; });
    const auto other = SQLiteUITest::detailsFor(makeUsers(QStringLiteral("other.sqlite")));
    const int redraws = m_hooks.reloadedTree;
    SQLiteChangeNotification::postChangeNotificationForDBC(other, SQLiteChangeNotificationAction::RedrawTree, false,
                                                           QStringLiteral("SQLiteDocumentTests:redraw"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_hooks.reloadedTree > redraws; }, 60s));
    EXPECT_EQ(schemaLoads, 0);
    SQLiteChangeNotification::postChangeNotificationForDBC(other, true, QStringLiteral("SQLiteDocumentTests:schema"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return schemaLoads == 1; }, 60s));
    // Another file replaced is not this document's business.
    SQLiteChangeNotification::postChangeNotificationForDBC(other, SQLiteChangeNotificationAction::ReloadDatabase, true,
                                                           QStringLiteral("SQLiteDocumentTests:replaced"));
    MorrowTest::pumpEvents(600ms);
    EXPECT_EQ(m_reloadsStarted, 0);
    EXPECT_EQ(m_saves, 0);
    EXPECT_EQ(m_opened, loaded);
}

TEST_F(SQLiteDocumentTest, AReloadIsRefusedWhileASheetIsShownOrWorkIsUnsaved)
{
    MorrowTest::LogCapture log;
    const QString path = makeUsers();
    QWidget window;
    window.show();
    SQLiteDocument* document = open(path, &window);

    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    document->reloadDatabase();
    EXPECT_TRUE(log.messages().contains(QStringLiteral("I have a sheet attached. Not loading the database.")));
    sheet.hide();

    ::chmod(QFile::encodeName(path).constData(), 0444);
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('cat')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_failedSaves == 1; }, 60s));
    document->reloadDatabase();
    // A save still running is waited for first.
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return log.messages().contains(QStringLiteral("I have unsaved chagned. Not loading the database.")); }, 60s));
    EXPECT_EQ(m_reloadsStarted, 0);
    // The copy keeps the work the file could not take.
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 3);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    document->onReloadDatabase(); // saved first, then reloaded
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished == 1; }, 60s));
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users")), 3);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(SQLiteDocumentTest, AnEditFollowedAtOnceByCloseIsInTheFileAndALoadInFlightIsDropped)
{
    SQLiteChangeNotification::setDebounceInterval(5.0);
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    // Its notification is still waiting out the debounce when the window closes.
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('zed')"));
    std::optional<bool> mayClose;
    document->requestClose(false, [&](bool answer) { mayClose = answer; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return mayClose.has_value(); }, 60s));
    SQLiteChangeNotification::setDebounceInterval(0.25);
    EXPECT_TRUE(*mayClose);
    EXPECT_TRUE(document->isSettled());
    EXPECT_GE(m_saves, 1);
    bool called = false;
    document->loadSchemaWithFinishedLoadingBlock([&](const std::optional<QBError>&) { called = true; });
    document->close();
    EXPECT_TRUE(document->isClosed());
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT name FROM users ORDER BY id DESC LIMIT 1;")), QStringLiteral("zed"));
    MorrowTest::pumpEvents(300ms);
    EXPECT_FALSE(called);
    // The working copy stays until the application ends.
    EXPECT_TRUE(QFileInfo::exists(document->tempDatabasePath()));
}

TEST_F(SQLiteDocumentTest, AnotherWritersRowsSurviveADocumentClosedWithoutEdits)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    sqliteOnce(path, QStringLiteral("INSERT INTO users (name) VALUES ('x'), ('y'), ('z');"));
    std::optional<bool> mayClose;
    document->requestClose(false, [&](bool answer) { mayClose = answer; });
    ASSERT_TRUE(mayClose.has_value());
    EXPECT_TRUE(*mayClose);
    document->close();
    MorrowTest::pumpEvents(500ms);
    EXPECT_EQ(m_saves + m_failedSaves, 0);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT COUNT(*) FROM users;")), QStringLiteral("5"));
}

// Another program commits while this document has an edit of its own: rows
// only one side changed are kept without a question; the row both changed
// is asked about by name, and each answer does what it says.
TEST_F(SQLiteDocumentTest, AnEditOverAnotherWritersCommitAsksOnlyAboutTheRowBothChanged)
{
    // The window follows the file, so it reads the rows kept there again.
    MorrowApplicationPreferences::sharedInstance().setSqliteAutoReloadDatabase(true);
    struct Case {
        int answer;
        QString userFile;  // the user's file's names afterwards
        QString document;  // what the document shows afterwards
        QString elsewhere; // the file saved elsewhere, if any
    };
    const QList<Case> cases{
        {SQLiteDocument::outsideChangeOverwrite, QStringLiteral("mine,mine too,their row"),
         QStringLiteral("mine,mine too"), QString()},
        {SQLiteDocument::outsideChangeReload, QStringLiteral("theirs,mine too,their row"),
         QStringLiteral("theirs,mine too,their row"), QString()},
        {SQLiteDocument::outsideChangeSaveElsewhere, QStringLiteral("theirs,mine too,their row"),
         QStringLiteral("theirs,mine too,their row"), QStringLiteral("mine,mine too")},
    };
    const QString names = QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM users ORDER BY id);");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        const QString path = makeUsers(QStringLiteral("asked%1.sqlite").arg(test.answer));
        const QString elsewhere = m_folder.filePath(QStringLiteral("mine%1.sqlite").arg(test.answer));
        SQLiteDocument* document = open(path);
        int outside = 0;
        QObject::connect(document, &SQLiteDocument::outsideChangeDetected, [&outside](bool) { ++outside; });
        const int alertsBefore = m_dialogs.alerts.size();
        m_dialogs.answer = test.answer;
        m_dialogs.saveAnswer = elsewhere;
        const int savesBefore = m_saves;
        changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'mine too' WHERE id = 2"));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > savesBefore && document->isSettled(); }, 60s));
        // A second writer of its own: a plain SQLite connection.
        {
            SQLiteDatabase other(path);
            ASSERT_TRUE(other.open(SQLiteDatabase::OpenReadWrite));
            ASSERT_TRUE(other.executeUpdate(QStringLiteral("UPDATE users SET name = 'theirs' WHERE id = 1")));
            ASSERT_TRUE(other.executeUpdate(QStringLiteral("INSERT INTO users (name) VALUES ('their row')")));
        }
        const int reloadsBefore = m_reloadsFinished;
        changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'mine' WHERE id = 1"));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return outside == 1 && document->isSettled(); }, 60s));
        // Overwriting keeps their row in the file; the window reads it when the file is read again.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished > reloadsBefore; }, 60s));
        ASSERT_EQ(m_dialogs.alerts.size(), alertsBefore + 1);
        const QBAlert asked = m_dialogs.alerts.last();
        EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Save Mine Elsewhere…"), QStringLiteral("Overwrite Theirs"),
                                              QStringLiteral("Reload and Lose Mine")}));
        EXPECT_EQ(asked.messageText, QStringLiteral("“%1” was changed by another program.").arg(QFileInfo(path).fileName()));
        // It names what conflicts, and tells what the window shows from what it does not.
        EXPECT_TRUE(asked.informativeText.startsWith(
            QStringLiteral("This window and the other program both changed the row users (id = 1). This window shows "
                           "its own version of it; the file holds that of the other program.")))
            << asked.informativeText.toStdString();
        EXPECT_TRUE(asked.informativeText.contains(QStringLiteral("overwrite only it with this window's version")));
        EXPECT_EQ(sqliteOnce(path, names), test.userFile);
        if (test.answer == SQLiteDocument::outsideChangeOverwrite) {
            EXPECT_EQ(SQLiteUITest::rows(SQLiteDeferredCopy::pathToRead(document->tempDatabasePath()), names),
                      QStringList{test.userFile});
        } else {
            EXPECT_EQ(SQLiteUITest::rows(SQLiteDeferredCopy::pathToRead(document->tempDatabasePath()), names),
                      QStringList{test.document});
        }
        EXPECT_EQ(QFileInfo::exists(elsewhere) ? sqliteOnce(elsewhere, names) : QString(), test.elsewhere);
        EXPECT_FALSE(document->isDocumentEdited());
        // The panel opens beside the file in question.
        if (test.answer == SQLiteDocument::outsideChangeSaveElsewhere) {
            ASSERT_FALSE(m_dialogs.savePanels.isEmpty());
            EXPECT_EQ(m_dialogs.savePanels.last().directory, QFileInfo(path).absolutePath());
        }
    }
}

// A key the user gave to a new row, which another program's new row took
// meanwhile: the question says both added a row, and Overwrite Theirs
// replaces theirs with this window's.
TEST_F(SQLiteDocumentTest, ARowBothAddedUnderAKeyTheUserGaveIsAskedAboutAsAnAddedRow)
{
    const QString path = makeUsers(QStringLiteral("added.sqlite"));
    SQLiteDocument* document = open(path);
    int outside = 0;
    QObject::connect(document, &SQLiteDocument::outsideChangeDetected, [&outside](bool) { ++outside; });
    const int saves = m_saves;
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'ann 2' WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > saves && document->isSettled(); }, 60s));
    const int alertsBefore = m_dialogs.alerts.size();
    m_dialogs.answer = SQLiteDocument::outsideChangeOverwrite;
    sqliteOnce(path, QStringLiteral("INSERT INTO users VALUES (70, 'theirs');"));
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users VALUES (70, 'mine')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outside == 1 && document->isSettled(); }, 60s));
    ASSERT_EQ(m_dialogs.alerts.size(), alertsBefore + 1);
    EXPECT_TRUE(m_dialogs.alerts.last().informativeText.startsWith(
        QStringLiteral("This window and the other program both added a row with the same key: users (id = 70). This "
                       "window shows its own row; the file holds that of the other program.")))
        << m_dialogs.alerts.last().informativeText.toStdString();
    EXPECT_TRUE(m_dialogs.alerts.last().informativeText.contains(QStringLiteral("replace the row of the other program with this window's")));
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return sqliteOnce(path, QStringLiteral("SELECT name FROM users WHERE id = 70;")) == QStringLiteral("mine"); }, 30s));
}

// A real sqlite3 process keeps inserting rows into a file in WAL mode while
// the user's edits are applied: every row of theirs and every edit is in
// the file afterwards, and nobody is asked anything.
TEST_F(SQLiteDocumentTest, AnotherProcessInsertingWhileEditsAreAppliedKeepsEveryRowAndEveryEdit)
{
    const QString path = m_folder.filePath(QStringLiteral("busy.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                                    "INSERT INTO users (name) VALUES ('ann'), ('bob');"));
    SQLiteDocument* document = open(path);
    int outside = 0;
    QObject::connect(document, &SQLiteDocument::outsideChangeDetected, [&outside](bool) { ++outside; });
    const int alertsBefore = m_dialogs.alerts.size();
    // An edit as the grid applies it: on the open working copy (none while
    // a reload replaces it), its notice delivered.
    const auto edit = [&](const QString& sql) {
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->dbc() != nullptr; }, 60s));
        changeFromQueryTab(document, sql);
        SQLiteChangeNotification::flushPendingNotifications(document->dbcSQLite()->connectionId());
    };
    // The first edit makes the working copy; the other program's rows all come after it.
    const int savesBefore = m_saves;
    edit(QStringLiteral("UPDATE users SET name = 'ann 0' WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > savesBefore && document->isSettled(); }, 60s));

    MorrowTest::ChildProcess writer;
    const QString script = QStringLiteral("for i in $(seq 60); do sqlite3 -cmd '.timeout 5000' \"$1\" "
                                          "\"INSERT INTO users (name) VALUES ('outside $i')\" || exit 1; sleep 0.03; done");
    ASSERT_TRUE(writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), path}));
    for (int count = 1; count <= 10; ++count) {
        edit(QStringLiteral("UPDATE users SET name = 'ann %1' WHERE id = 1").arg(count));
        MorrowTest::pumpEvents(200ms);
    }
    ASSERT_TRUE(writer.waitForFinished(60s));
    EXPECT_EQ(writer.exitCode(), 0);
    edit(QStringLiteral("UPDATE users SET name = 'bob edited' WHERE id = 2"));
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            return document->isSettled() && !document->isDocumentEdited()
                && sqliteOnce(path, QStringLiteral("SELECT name FROM users WHERE id = 2;")) == QStringLiteral("bob edited");
        },
        30s));
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(m_dialogs.alerts.size(), alertsBefore);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT count(*) FROM users WHERE name LIKE 'outside %';")), QStringLiteral("60"));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(name) FROM users WHERE id <= 2;")),
              QStringLiteral("ann 10,bob edited"));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

// The main window's tree writing the file a document shows is this
// program's own write: the document's next edit takes it in without asking
// about "another program", and both edits reach the file.
TEST_F(SQLiteDocumentTest, AnEditInAnotherWindowOfThisProgramIsNeverAnotherProgramsAndKeepsBothEdits)
{
    const QString path = makeUsers(QStringLiteral("own.sqlite"));
    SQLiteDocument* document = open(path);
    int outside = 0;
    QObject::connect(document, &SQLiteDocument::outsideChangeDetected, [&outside](bool) { ++outside; });
    const int alertsBefore = m_dialogs.alerts.size();
    const QUrl url = QUrl::fromLocalFile(path);
    const auto mainWindow = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("own-main-window"));
    ASSERT_TRUE(execute(mainWindow, QStringLiteral("INSERT INTO users (name) VALUES ('main window')")));
    // The edit's end is its write-back: settled and unedited hold too before
    // the notice of the edit has arrived.
    const int saves = m_saves;
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('document')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > saves && document->isSettled() && !document->isDocumentEdited(); }, 60s));
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(m_dialogs.alerts.size(), alertsBefore);
    const QString names = QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM users ORDER BY id);");
    EXPECT_EQ(sqliteOnce(path, names), QStringLiteral("ann,bob,main window,document"));

    // Both add a row and SQLite gives each side the same next key: two
    // rows, both kept; the document's takes the file's next key and the
    // window reads the file again to show it under that key.
    const int reloads = m_reloadsFinished;
    ASSERT_TRUE(execute(mainWindow, QStringLiteral("INSERT INTO users (name) VALUES ('main window again')")));
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('document again')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished > reloads && document->isSettled(); }, 60s));
    EXPECT_EQ(outside, 0);
    // The window says which row moved, and asks nothing.
    ASSERT_EQ(m_dialogs.alerts.size(), alertsBefore + 1);
    EXPECT_EQ(m_dialogs.alerts.last().style, QBAlert::Style::Informational);
    EXPECT_TRUE(m_dialogs.alerts.last().informativeText.contains(QStringLiteral("users (id 5 → 6)")))
        << m_dialogs.alerts.last().informativeText.toStdString();
    const int alertsAfterMove = m_dialogs.alerts.size();
    const QString keyed = QStringLiteral("SELECT group_concat(id || ':' || name, ',') FROM (SELECT * FROM users WHERE id > 4 ORDER BY id);");
    EXPECT_EQ(sqliteOnce(path, keyed), QStringLiteral("5:main window again,6:document again"));
    EXPECT_EQ(SQLiteUITest::rows(SQLiteDeferredCopy::pathToRead(document->tempDatabasePath()), keyed),
              QStringList{QStringLiteral("5:main window again,6:document again")});

    // Both change one row while the document works on its copy: a real
    // conflict, and the question says who changed the file and what each holds.
    const int savesAgain = m_saves;
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'bob 2' WHERE id = 2"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > savesAgain && document->isSettled(); }, 60s));
    m_dialogs.answer = SQLiteDocument::outsideChangeReload;
    ASSERT_TRUE(execute(mainWindow, QStringLiteral("UPDATE users SET name = 'main window edit' WHERE id = 1")));
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'document edit' WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outside == 1 && document->isSettled(); }, 60s));
    ASSERT_EQ(m_dialogs.alerts.size(), alertsAfterMove + 1);
    EXPECT_EQ(m_dialogs.alerts.last().messageText, QStringLiteral("“own.sqlite” was changed in another window of Morrow Bench."));
    EXPECT_TRUE(m_dialogs.alerts.last().informativeText.startsWith(
        QStringLiteral("This window and the other window both changed the row users (id = 1).")))
        << m_dialogs.alerts.last().informativeText.toStdString();
    EXPECT_EQ(sqliteOnce(path, names), QStringLiteral("main window edit,bob 2,main window,document,main window again,document again"));
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(mainWindow);
}

// A main window's tree holding the file (File > Open) writes it in place:
// the document window reads the file again and shows the row, asking nothing.
TEST_F(SQLiteDocumentTest, AWriteThroughAMainWindowsConnectionToTheFileReloadsTheDocument)
{
    const QString path = makeUsers(QStringLiteral("shared.sqlite"));
    SQLiteDocument* document = open(path);
    int outside = 0;
    QObject::connect(document, &SQLiteDocument::outsideChangeDetected, [&outside](bool) { ++outside; });
    // An edit first, so the window works on a copy made before the other window's write.
    const int saves = m_saves;
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'ann 2' WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > saves && document->isSettled(); }, 60s));
    MorrowTest::pumpEvents(300ms);
    const int alertsBefore = m_dialogs.alerts.size();
    const int reloads = m_reloadsFinished;

    const QUrl url = QUrl::fromLocalFile(path);
    const auto mainWindow = SQLiteDatabaseConnectionDetails::make(url, url, path);
    ASSERT_TRUE(execute(mainWindow, QStringLiteral("INSERT INTO users (name) VALUES ('main window')")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_reloadsFinished > reloads && document->dbc() != nullptr; }, 60s));
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users WHERE name = 'main window'")), 1);
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users WHERE name = 'ann 2'")), 1);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(m_dialogs.alerts.size(), alertsBefore);
    EXPECT_FALSE(document->isDocumentEdited());
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(mainWindow);
}

// The document's write-back reaches the file a main window's tree lists:
// that tree lists its tables again; the document does not reload for its own write.
TEST_F(SQLiteDocumentTest, ADocumentsWriteBackMakesAMainWindowsTreeOfTheFileListItAgain)
{
    const QString path = makeUsers(QStringLiteral("listed.sqlite"));
    SQLiteDocument* document = open(path);
    const QUrl url = QUrl::fromLocalFile(path);
    const auto mainWindow = SQLiteDatabaseConnectionDetails::make(url, url, path);
    const auto delegate = std::make_shared<SQLiteUITest::EntryDelegate>();
    const auto root = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryFile>();
    root->setDbc(mainWindow);
    root->setDelegate(delegate);
    root->loadEntriesAsync(false);
    ASSERT_TRUE(root->childTreeEntries() && !root->childTreeEntries()->isEmpty());
    const QBDatabaseTreeEntryPointer tables = root->childTreeEntries()->at(0);
    tables->loadEntriesAsync(false);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tables->isLoadingAsync() && tables->childTreeEntries(); }, 60s));
    ASSERT_EQ(SQLiteUITest::namesOf(tables->childTreeEntries()), QStringList{QStringLiteral("users")});

    const int reloads = m_reloadsStarted;
    const int saves = m_saves;
    changeFromQueryTab(document, QStringLiteral("CREATE TABLE written (id INTEGER PRIMARY KEY)"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > saves && document->isSettled(); }, 60s));
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            return !tables->isLoadingAsync()
                && SQLiteUITest::namesOf(tables->childTreeEntries()).contains(QStringLiteral("written"));
        },
        60s))
        << SQLiteUITest::namesOf(tables->childTreeEntries()).join(u',').toStdString();
    MorrowTest::pumpEvents(500ms);
    EXPECT_EQ(m_reloadsStarted, reloads);
    EXPECT_FALSE(document->isDocumentEdited());
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(mainWindow);
}

TEST_F(SQLiteDocumentTest, ANoticeStillOnItsWayWhenTheUserAnswersIsCoveredByTheAnswer)
{
    // One statement sends two notices (the client's and the tab's). When the
    // second is still pending as the user answers "Reload and Lose Mine", and
    // the reload waits for a running statement, that notice must not count as
    // a new change: it would mark the document again, ask a second time and
    // stop the reload.
    SQLiteDocument::setReloadBusyCheckIntervalForTesting(50);
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    int outside = 0;
    QObject::connect(document, &SQLiteDocument::outsideChangeDetected, [&outside](bool) { ++outside; });
    // A row both change: the first edit makes the copy, their change comes after it.
    const int savesBefore = m_saves;
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'bob 2' WHERE id = 2"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > savesBefore && document->isSettled(); }, 60s));
    m_dialogs.answerAlerts = false;
    sqliteOnce(path, QStringLiteral("UPDATE users SET name = 'theirs' WHERE id = 1;"));
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'mine' WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outside == 1 && m_dialogs.pending; }, 60s));
    // Settle the notices of the edit, then hold the connection with a running statement.
    MorrowTest::pumpEvents(400ms);
    std::atomic<bool> running{false};
    std::atomic<bool> release{false};
    std::thread statement([&, dbc = document->dbc()] {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) {
                running = true;
                while (!release.load())
                    std::this_thread::sleep_for(5ms);
            },
            QStringLiteral("SQLiteDocumentTests:heldStatement"), dbc, nullptr);
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return running.load(); }, 60s));
    SQLiteChangeNotification::postChangeNotificationForDBC(document->dbcSQLite(), true,
                                                           QStringLiteral("SQLiteDocumentTests:secondNotice"));
    const int reloadsBefore = m_reloadsFinished;
    std::exchange(m_dialogs.pending, nullptr)(SQLiteDocument::outsideChangeReload);
    // Past the notice's delay, with the reload still waiting for the statement.
    MorrowTest::pumpEvents(500ms);
    release = true;
    statement.join();
    const bool reloaded = MorrowTest::waitUntil([&] { return m_reloadsFinished > reloadsBefore; }, 60s);
    SQLiteDocument::setReloadBusyCheckIntervalForTesting(1000);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT COUNT(*) FROM users WHERE name = 'theirs'")), 1);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(name) FROM users;")), QStringLiteral("theirs,bob 2"));
}

TEST_F(SQLiteDocumentTest, TwoQuickEditsOnALargeFileBothReachItWhenTheWindowIsGoneBeforeTheyDo)
{
    const QString path = m_folder.filePath(QStringLiteral("large.sqlite"));
    // In WAL mode, as live databases often are: the second edit need not wait for the first write-back.
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, body BLOB);"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                    "INSERT INTO t (body) SELECT randomblob(2000) FROM n;"
                                    "CREATE TABLE edits (name TEXT);"));
    QPointer<SQLiteDocument> document = open(path);
    changeFromQueryTab(document, QStringLiteral("INSERT INTO edits VALUES ('first')"));
    // The first write-back starts now; the second edit comes while it runs.
    SQLiteChangeNotification::flushPendingNotifications(document->dbcSQLite()->connectionId());
    ASSERT_FALSE(document->isSettled());
    changeFromQueryTab(document, QStringLiteral("INSERT INTO edits VALUES ('second')"));
    document->close();
    m_documents.removeAll(document.data());
    document->releaseWhenSettled();
    EXPECT_TRUE(document);
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            // Outside a running event loop, deferred deletions wait to be sent.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !document;
        },
        30s));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(name) FROM edits;")), QStringLiteral("first,second"));
}

TEST_F(SQLiteDocumentTest, AFailedLastWriteBackAsksAndKeepsTheWorkUntilResolved)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('kept')"));
    const QString names = QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM users ORDER BY id);");

    // Cancel: the window stays with its work.
    m_dialogs.answer = SQLiteDocument::failedWriteBackCancel;
    std::optional<bool> mayClose;
    document->requestClose(false, [&](bool answer) { mayClose = answer; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return mayClose.has_value(); }, 60s));
    EXPECT_FALSE(*mayClose);
    const QBAlert asked = m_dialogs.alerts.last();
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Retry"), QStringLiteral("Save As…"),
                                          QStringLiteral("Close Anyway"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(asked.informativeText.contains(QStringLiteral("permission")));
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_TRUE(QFileInfo::exists(document->tempDatabasePath()));

    // Save As: the work goes to a new file, the user's file stays as it was.
    const QString saved = m_folder.filePath(QStringLiteral("saved.sqlite"));
    m_dialogs.answer = SQLiteDocument::failedWriteBackSaveAs;
    m_dialogs.saveAnswer = saved;
    mayClose.reset();
    document->requestClose(false, [&](bool answer) { mayClose = answer; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return mayClose.has_value(); }, 60s));
    EXPECT_TRUE(*mayClose);
    EXPECT_EQ(sqliteOnce(saved, names), QStringLiteral("ann,bob,kept"));
    EXPECT_EQ(sqliteOnce(path, names), QStringLiteral("ann,bob"));

    // Close Anyway: the work is kept where the alert says, past the end of the application.
    const int failedBefore = m_failedSaves;
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('later')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_failedSaves > failedBefore; }, 60s));
    m_dialogs.answer = SQLiteDocument::failedWriteBackCloseAnyway;
    mayClose.reset();
    document->requestClose(false, [&](bool answer) { mayClose = answer; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return mayClose.has_value(); }, 60s));
    EXPECT_TRUE(*mayClose);
    EXPECT_TRUE(m_dialogs.alerts.last().informativeText.contains(SQLiteTempDatabaseHandler::recoveryFolder()));
    const QString kept = document->keptCopyPath();
    ASSERT_TRUE(kept.startsWith(SQLiteTempDatabaseHandler::recoveryFolder())) << kept.toStdString();
    document->close();
    MorrowTest::pumpEvents(300ms);
    SQLiteTempDatabaseHandler::applicationWillTerminate();
    EXPECT_EQ(sqliteOnce(kept, names), QStringLiteral("ann,bob,kept,later"));
    ::chmod(QFile::encodeName(path).constData(), 0644);
    QDir(SQLiteTempDatabaseHandler::recoveryFolder()).removeRecursively();
}

// The quit's question waits for the user like any alert: answered later,
// Quit Anyway keeps the copy where it says and lets the quit go on.
TEST_F(SQLiteDocumentTest, ACopySavedElsewhereHoldsTheCascadeAndOverwriteIsOfferedOnlyWhereItWrites)
{
    const auto makeShop = [this](const QString& name) {
        const QString path = m_folder.filePath(name);
        sqliteOnce(path, QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, note TEXT);"
                                        "CREATE TABLE lines (id INTEGER PRIMARY KEY, order_id INTEGER REFERENCES orders (id) "
                                        "ON DELETE CASCADE, item TEXT);"
                                        "INSERT INTO orders VALUES (1, 'a'), (2, 'b');"
                                        "INSERT INTO lines VALUES (1, 1, 'x'), (2, 1, 'y'), (3, 2, 'z');"));
        return path;
    };
    const QString lines = QStringLiteral("SELECT group_concat(id, ',') FROM (SELECT id FROM lines ORDER BY id);");
    // The working copy is taken by a first change, written back before the other program comes.
    const auto firstChange = [this](SQLiteDocument* document, const QString& path) {
        changeFromQueryTab(document, QStringLiteral("UPDATE orders SET note = 'b2' WHERE id = 2"));
        return MorrowTest::waitUntil([&] { return sqliteOnce(path, QStringLiteral("SELECT note FROM orders WHERE id = 2;")) == u"b2"
                                                  && document->isSettled(); },
                                     60s);
    };
    {
        // They changed the order this side deletes: Overwrite Theirs would delete it.
        const QString path = makeShop(QStringLiteral("shop.sqlite"));
        const QString elsewhere = m_folder.filePath(QStringLiteral("shop (mine).sqlite"));
        SQLiteDocument* document = open(path);
        ASSERT_TRUE(firstChange(document, path));
        sqliteOnce(path, QStringLiteral("UPDATE orders SET note = 'theirs' WHERE id = 1;"));
        m_dialogs.answer = SQLiteDocument::outsideChangeSaveElsewhere;
        m_dialogs.saveAnswer = elsewhere;
        changeFromQueryTab(document, QStringLiteral("DELETE FROM orders WHERE id = 1"));
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return QFileInfo::exists(elsewhere) && document->isSettled() && !document->isDocumentEdited(); }, 60s))
            << m_dialogs.alerts.size();
        ASSERT_FALSE(m_dialogs.alerts.isEmpty());
        EXPECT_TRUE(m_dialogs.alerts.last().buttons.contains(QStringLiteral("Overwrite Theirs")));
        EXPECT_EQ(sqliteOnce(elsewhere, lines), QStringLiteral("3"));
        EXPECT_EQ(sqliteOnce(elsewhere, QStringLiteral("PRAGMA foreign_key_check; SELECT group_concat(id) FROM orders;")),
                  QStringLiteral("2"));
        EXPECT_EQ(sqliteOnce(path, lines), QStringLiteral("1,2,3"));
    }
    {
        // They added a line to the order this side deletes: overwriting would
        // break it, so it is not offered, and the question is asked once.
        const QString path = makeShop(QStringLiteral("shop2.sqlite"));
        SQLiteDocument* document = open(path);
        ASSERT_TRUE(firstChange(document, path));
        sqliteOnce(path, QStringLiteral("INSERT INTO lines VALUES (9, 1, 'theirs');"));
        const int alertsBefore = m_dialogs.alerts.size();
        // The second button of the two.
        m_dialogs.answer = SQLiteDocument::outsideChangeOverwrite;
        changeFromQueryTab(document, QStringLiteral("DELETE FROM orders WHERE id = 1"));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_dialogs.alerts.size() > alertsBefore && document->isSettled()
                                                       && !document->isDocumentEdited(); },
                                          60s));
        MorrowTest::pumpEvents(300ms);
        ASSERT_EQ(m_dialogs.alerts.size(), alertsBefore + 1);
        EXPECT_EQ(m_dialogs.alerts.last().buttons,
                  (QStringList{QStringLiteral("Save Mine Elsewhere…"), QStringLiteral("Reload and Lose Mine")}));
        EXPECT_EQ(sqliteOnce(path, lines), QStringLiteral("1,2,3,9"));
    }
}

TEST_F(SQLiteDocumentTest, QuitAnywayAfterAFailedWriteBackKeepsTheCopyAndQuits)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    changeFromQueryTab(document, QStringLiteral("INSERT INTO users (name) VALUES ('kept')"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_failedSaves == 1; }, 60s));

    m_dialogs.answerAlerts = false;
    const int alertsBefore = m_dialogs.alerts.size();
    std::optional<bool> mayQuit;
    SQLiteDocument::settleAllForQuit(nullptr, true, 60000, [&](bool answer) { mayQuit = answer; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_dialogs.alerts.size() > alertsBefore; }, 60s));
    const QBAlert asked = m_dialogs.alerts.last();
    ASSERT_TRUE(asked.buttons.contains(QStringLiteral("Quit Anyway")));
    EXPECT_TRUE(asked.informativeText.contains(SQLiteTempDatabaseHandler::recoveryFolder()));
    // The user reads a while before answering.
    MorrowTest::pumpEvents(300ms);
    ASSERT_TRUE(m_dialogs.pending);
    std::exchange(m_dialogs.pending, {})(SQLiteDocument::failedWriteBackCloseAnyway);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return mayQuit.has_value(); }, 60s));
    EXPECT_TRUE(*mayQuit);
    const QString kept = document->keptCopyPath();
    ASSERT_TRUE(kept.startsWith(SQLiteTempDatabaseHandler::recoveryFolder())) << kept.toStdString();
    document->close();
    MorrowTest::pumpEvents(300ms);
    SQLiteTempDatabaseHandler::applicationWillTerminate();
    EXPECT_EQ(sqliteOnce(kept, QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM users ORDER BY id);")),
              QStringLiteral("ann,bob,kept"));
    ::chmod(QFile::encodeName(path).constData(), 0644);
    QDir(SQLiteTempDatabaseHandler::recoveryFolder()).removeRecursively();
}

TEST_F(SQLiteDocumentTest, ATableWithGeneratedColumnsIsWrittenBackRowByRowBesideAnotherWriter)
{
    const QString path = m_folder.filePath(QStringLiteral("shop.sqlite"));
    sqliteOnce(path, QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, price REAL NOT NULL, qty INTEGER NOT NULL, "
                                    "total REAL GENERATED ALWAYS AS (price*qty) STORED, name TEXT NOT NULL, "
                                    "label TEXT AS (upper(name)) VIRTUAL);"
                                    "INSERT INTO items (price, qty, name) VALUES (1.5, 2, 'pen'), (3, 4, 'ink'), (2, 1, 'nib');"));
    const QString rows = QStringLiteral("SELECT group_concat(id || ':' || price || ':' || qty || ':' || total || ':' || label, ' ') "
                                        "FROM (SELECT * FROM items ORDER BY id);");
    SQLiteDocument* document = open(path);

    changeFromQueryTab(document, QStringLiteral("UPDATE items SET price = 2.5 WHERE id = 1"));
    const QString first = QStringLiteral("1:2.5:2:5.0:PEN 2:3.0:4:12.0:INK 3:2.0:1:2.0:NIB");
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return m_failedSaves > 0 || sqliteOnce(path, rows) == first; }, 60s))
        << sqliteOnce(path, rows).toStdString();
    EXPECT_EQ(m_failedSaves, 0) << document->lastSaveError().localizedDescription().toStdString();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->isSettled(); }, 60s));

    // Another program changes a row; this side adds one, deletes one and
    // changes a third: each side's rows are kept.
    sqliteOnce(path, QStringLiteral("UPDATE items SET qty = 10 WHERE id = 2;"));
    ASSERT_TRUE(execute(document->dbc(), QStringLiteral("INSERT INTO items (price, qty, name) VALUES (4, 2, 'cap')")));
    ASSERT_TRUE(execute(document->dbc(), QStringLiteral("DELETE FROM items WHERE id = 3")));
    changeFromQueryTab(document, QStringLiteral("UPDATE items SET name = 'pencil' WHERE id = 1"));
    const QString expected = QStringLiteral("1:2.5:2:5.0:PENCIL 2:3.0:10:30.0:INK 4:4.0:2:8.0:CAP");
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return m_failedSaves > 0 || sqliteOnce(path, rows) == expected; }, 60s))
        << sqliteOnce(path, rows).toStdString();
    EXPECT_EQ(m_failedSaves, 0) << document->lastSaveError().localizedDescription().toStdString();
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

TEST_F(SQLiteDocumentTest, ARowBothChangedInATableWithGeneratedColumnsIsAskedAboutAndOverwritten)
{
    const QString path = m_folder.filePath(QStringLiteral("shop.sqlite"));
    sqliteOnce(path, QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, price REAL NOT NULL, "
                                    "total REAL GENERATED ALWAYS AS (price*2) STORED, name TEXT);"
                                    "INSERT INTO items (price, name) VALUES (1, 'pen'), (3, 'ink');"));
    SQLiteDocument* document = open(path);
    changeFromQueryTab(document, QStringLiteral("UPDATE items SET price = 7 WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > 0 && document->isSettled(); }, 60s));
    // Both change the same row, and the other program deletes the second,
    // which this side changes too.
    sqliteOnce(path, QStringLiteral("UPDATE items SET price = 8 WHERE id = 1; DELETE FROM items WHERE id = 2;"));
    m_dialogs.answer = SQLiteDocument::outsideChangeOverwrite;
    ASSERT_TRUE(execute(document->dbc(), QStringLiteral("UPDATE items SET price = 9 WHERE id = 1")));
    changeFromQueryTab(document, QStringLiteral("UPDATE items SET name = 'ink2' WHERE id = 2"));
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return !m_dialogs.alerts.isEmpty() && document->isSettled() && !document->isDocumentEdited(); }, 60s));
    EXPECT_TRUE(m_dialogs.alerts.first().informativeText.contains(QStringLiteral("items (id = 1)")))
        << m_dialogs.alerts.first().informativeText.toStdString();
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(id || ':' || price || ':' || total || ':' || name, ' ') FROM items;")),
              QStringLiteral("1:9.0:18.0:pen 2:3.0:6.0:ink2"));
}

// A Query tab's changes to a table its application keeps in step with a
// full-text or R*Tree index reach the file, and the index follows.
TEST_F(SQLiteDocumentTest, QueryTabChangesToATableKeptInStepWithAnIndexReachTheFileAndItsIndex)
{
    for (const SQLiteKeptIndexFiles::Kind& kind : SQLiteKeptIndexFiles::kinds()) {
        SCOPED_TRACE(kind.name);
        const QString path = m_folder.filePath(QStringLiteral("%1.sqlite").arg(QString::fromUtf8(kind.name)));
        ASSERT_EQ(SQLiteKeptIndexFiles::make(path, kind), QString());
        SQLiteDocument* document = open(path);
        const int saves = m_saves;
        ASSERT_TRUE(execute(document->dbc(), QStringLiteral("INSERT INTO items VALUES (2, 'kiwi', 5)")));
        changeFromQueryTab(document, QStringLiteral("UPDATE items SET body = 'plum', x = 9 WHERE id = 1"));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > saves && document->isSettled(); }, 60s))
            << document->lastSaveError().localizedDescription().toStdString();
        EXPECT_EQ(sqliteOnce(path, QString::fromUtf8(kind.findsKiwi) + u';'), QStringLiteral("2"));
        EXPECT_EQ(sqliteOnce(path, QString::fromUtf8(kind.findsPlum) + u';'), QStringLiteral("1"));
        EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }
}

// The application that made the file had a function its index uses; this
// program does not. What SQLite runs without it (a change of another
// column) reaches the file; what SQLite refuses (a change of the indexed
// column) is refused as it runs, in SQLite's words, and the file keeps its
// row.
TEST_F(SQLiteDocumentTest, AnIndexOnAMissingFunctionRefusesOnlyWhatSQLiteRefuses)
{
    const QString path = m_folder.filePath(QStringLiteral("slugs.sqlite"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_create_function_v2(
            db, "slugify", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            [](sqlite3_context* context, int, sqlite3_value** argv) { sqlite3_result_value(context, argv[0]); }, nullptr,
            nullptr, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE pages (id INTEGER PRIMARY KEY, name TEXT, views INTEGER);"
                                   "CREATE INDEX pages_slug ON pages (slugify(name));"
                                   "INSERT INTO pages (name, views) VALUES ('Home', 1), ('About', 2);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    SQLiteDocument* document = open(path);
    changeFromQueryTab(document, QStringLiteral("UPDATE pages SET views = 5 WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return (m_saves > 0 || m_failedSaves > 0) && document->isSettled(); }, 60s));
    EXPECT_EQ(m_failedSaves, 0) << document->lastSaveError().localizedDescription().toStdString();
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(views) FROM pages;")), QStringLiteral("5,2"));

    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(QStringLiteral("UPDATE pages SET name = 'Start' WHERE id = 1"), blockError);
        },
        QStringLiteral("SQLiteDocumentTests:refused"), document->dbc(), &error);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("unknown function: slugify()")))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT name FROM pages WHERE id = 1;")), QStringLiteral("Home"));
}

// A flash-card program's file: its tags are ordered by a collation of its
// own. The other tables are written as ever; the tags are read through a
// stand-in and never written in its order.
TEST_F(SQLiteDocumentTest, ATableOrderedByAnUnknownCollationIsReadAndOnlyItsChangesAreRefused)
{
    const QString path = m_folder.filePath(QStringLiteral("collection.anki2"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_create_collation(db, "unicase", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
            return QString::fromUtf8(static_cast<const char*>(a), n1)
                .compare(QString::fromUtf8(static_cast<const char*>(b), n2), Qt::CaseInsensitive);
        });
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE tags (id INTEGER PRIMARY KEY, tag TEXT NOT NULL COLLATE unicase UNIQUE, usn INTEGER);"
                                   "CREATE TABLE notes (id INTEGER PRIMARY KEY, flds TEXT);"
                                   "INSERT INTO tags (tag, usn) VALUES ('Alpha', 1), ('beta', 2), ('Gamma', 3);"
                                   "INSERT INTO notes (flds) VALUES ('one'), ('two');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const QString tags = QStringLiteral("SELECT group_concat(id || ':' || tag || ':' || usn, ' ') FROM tags;");
    const QString before = sqliteOnce(path, tags);
    ASSERT_EQ(before, QStringLiteral("1:Alpha:1 2:beta:2 3:Gamma:3"));
    SQLiteDocument* document = open(path);
    const auto notices = [this] {
        return std::count_if(m_dialogs.alerts.cbegin(), m_dialogs.alerts.cend(),
                             [](const QBAlert& alert) { return alert.messageText.contains(QStringLiteral("“unicase”")); });
    };
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return notices() == 1; }, 60s));
    const auto notice = std::find_if(m_dialogs.alerts.cbegin(), m_dialogs.alerts.cend(),
                                     [](const QBAlert& alert) { return alert.messageText.contains(QStringLiteral("“unicase”")); });
    EXPECT_TRUE(notice->informativeText.contains(QStringLiteral("“tags”"))) << notice->informativeText.toStdString();
    EXPECT_TRUE(notice->informativeText.contains(QStringLiteral("NOCASE"))) << notice->informativeText.toStdString();

    // The other table is written.
    changeFromQueryTab(document, QStringLiteral("UPDATE notes SET flds = 'uno' WHERE id = 1"));
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return m_failedSaves > 0 || sqliteOnce(path, QStringLiteral("SELECT flds FROM notes WHERE id = 1;")) == QStringLiteral("uno"); },
        60s));
    EXPECT_EQ(m_failedSaves, 0) << document->lastSaveError().localizedDescription().toStdString();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->isSettled(); }, 60s));

    // The tags are read, through their index too.
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT count(*) FROM tags")), 3);
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT id FROM tags WHERE tag = 'alpha'")), 1);
    EXPECT_EQ(countRows(document->dbc(), QStringLiteral("SELECT id FROM tags ORDER BY tag DESC LIMIT 1")), 3);

    // A change of them is refused with the table's name, and the file keeps its rows.
    for (const QString& sql : {QStringLiteral("UPDATE tags SET usn = 9 WHERE id = 1"), QStringLiteral("INSERT INTO tags (tag) VALUES ('delta')"),
                               QStringLiteral("DELETE FROM tags WHERE id = 2"), QStringLiteral("CREATE INDEX tags_usn ON tags (tag, usn)")}) {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [sql](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) { client->executeNonQuery(sql, blockError); },
            QStringLiteral("SQLiteDocumentTests:refused"), document->dbc(), &error);
        ASSERT_TRUE(error) << sql.toStdString();
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("“tags”"))) << error.localizedDescription().toStdString();
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("“unicase”"))) << error.localizedDescription().toStdString();
    }
    changeFromQueryTab(document, QStringLiteral("UPDATE notes SET flds = 'dos' WHERE id = 2"));
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return m_failedSaves > 0 || sqliteOnce(path, QStringLiteral("SELECT flds FROM notes WHERE id = 2;")) == QStringLiteral("dos"); },
        60s));
    EXPECT_EQ(m_failedSaves, 0) << document->lastSaveError().localizedDescription().toStdString();
    EXPECT_EQ(sqliteOnce(path, tags), before);
    EXPECT_EQ(notices(), 1);
}

TEST_F(SQLiteDocumentTest, AFileAlreadyOpenIsNotOpenedTwice)
{
    const QString path = makeUsers();
    SQLiteDocument* first = open(path);
    const QString link = m_folder.filePath(QStringLiteral("link.sqlite"));
    ASSERT_TRUE(QFile::link(path, link));
    const QString roundabout = m_folder.filePath(QStringLiteral("sub/../users.sqlite"));
    QDir().mkpath(m_folder.filePath(QStringLiteral("sub")));
    for (const QString& other : {path, link, roundabout}) {
        EXPECT_EQ(SQLiteDocument::openDocumentWithURL(QUrl::fromLocalFile(other)), first) << other.toStdString();
        EXPECT_EQ(SQLiteDocument::documentForFile(other), first);
    }
    // Once it closes, the file opens afresh.
    first->close();
    EXPECT_EQ(SQLiteDocument::documentForFile(path), nullptr);
}

// The check before each write-back: another connection's commit or a file
// replaced under the name counts; this program's own write-back does not.
TEST(SQLiteUserFileGuardTest, TellsOtherWritersFromItsOwnWriteBacks)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("user.sqlite"));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    sqliteOnce(path, QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (1);"));
    struct Case {
        const char* name;
        std::function<void()> change;
        bool unchanged;
    };
    const QList<Case> cases{
        {"nothing", [] {}, true},
        {"a commit of another connection", [&] { sqliteOnce(path, QStringLiteral("INSERT INTO t VALUES (2);")); }, false},
        {"a read of another connection", [&] { sqliteOnce(path, QStringLiteral("SELECT * FROM t;")); }, true},
        {"a file replaced under the name",
         [&] {
             const QString other = folder.filePath(QStringLiteral("other.sqlite"));
             sqliteOnce(other, QStringLiteral("CREATE TABLE t (a);"));
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
         },
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SQLiteUserFileGuard guard(path);
        ASSERT_TRUE(guard.takeCopy(copy));
        EXPECT_TRUE(guard.unchangedSinceTaken());
        copyOnce(copy, QStringLiteral("INSERT INTO t VALUES (3);"));
        // Its own write-back leaves it unchanged for the next one.
        ASSERT_EQ(guard.writeBack(copy, false), SQLiteUserFileGuard::WriteResult::Written);
        EXPECT_TRUE(guard.unchangedSinceTaken());
        test.change();
        EXPECT_EQ(guard.unchangedSinceTaken(), test.unchanged);
        // A table without a key cannot be merged row by row: the whole copy would overwrite theirs.
        copyOnce(copy, QStringLiteral("INSERT INTO t VALUES (4);"));
        EXPECT_EQ(guard.writeBack(copy, false), test.unchanged ? SQLiteUserFileGuard::WriteResult::Written
                                                              : SQLiteUserFileGuard::WriteResult::ChangedByOthers);
    }
    // A file that went away fails clearly.
    SQLiteUserFileGuard guard(path);
    ASSERT_TRUE(guard.takeCopy(copy));
    QFile::remove(path);
    QBError error;
    EXPECT_EQ(guard.writeBack(copy, true, nullptr, &error), SQLiteUserFileGuard::WriteResult::Failed);
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Should anything still end the locks SQLite holds on a file in WAL mode,
// an sqlite3 closing after it deletes the log this connection writes to:
// a write-back then goes through a new connection, never into that log.
TEST(SQLiteUserFileGuardTest, AWriteBackNeverGoesToALogAnotherProgramDeleted)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("user.sqlite"));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                    "INSERT INTO t (name) VALUES ('ann');"));
    SQLiteUserFileGuard guard(path);
    ASSERT_TRUE(guard.takeCopy(copy));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-shm")));
    copyOnce(copy, QStringLiteral("INSERT INTO t (name) VALUES ('bob');"));
    for (const QString& file : QStringList{path, path + QStringLiteral("-shm")})
        ::close(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("1"));
    ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_TRUE(SQLiteBackup::holdsDetachedLog(path));
    EXPECT_EQ(guard.writeBack(copy, false), SQLiteUserFileGuard::WriteResult::Written);
    EXPECT_FALSE(SQLiteBackup::holdsDetachedLog(path));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check; SELECT group_concat(name) FROM t;")),
              QStringLiteral("ok\nann,bob"));
}

// Changes of rows travel as rows: another writer's rows are kept, and only
// what both changed is a conflict, which writes nothing until the user
// chooses; overwriting then takes this side's version of just that.
TEST(SQLiteUserFileGuardTest, CarriesRowChangesAndAsksOnlyAboutWhatBothChanged)
{
    using Kind = SQLiteWriteConflict::Kind;
    using Result = SQLiteUserFileGuard::WriteResult;
    struct Case {
        const char* name;
        QString mine;
        QString theirs;
        Result result;
        QList<SQLiteWriteConflict> conflicts;
        QString file;            // rows of t afterwards
        QString overwritten;     // rows of t after overwriting theirs (when asked)
        QStringList moved = {};  // my new rows that took the file's next key
        // What overwriting cannot settle (it then writes nothing either).
        QList<SQLiteWriteConflict> unsettled = {};
        // A query of the file and its answer after the first write-back.
        QString check = {};
        QString checked = {};
        // Changed here after that, written back without a question, and the query's answer then.
        QString thenMine = {};
        QString thenChecked = {};
    };
    const QString parents = QStringLiteral("SELECT coalesce((SELECT group_concat(id || v, ',') FROM (SELECT * FROM parent ORDER BY id)), '') "
                                           "|| '|' || coalesce((SELECT group_concat(id || '>' || parent, ',') FROM "
                                           "(SELECT * FROM child ORDER BY id)), '');");
    const QString cascades = QStringLiteral("SELECT coalesce((SELECT group_concat(id, ',') FROM (SELECT * FROM cparent ORDER BY id)), '') "
                                            "|| '|' || coalesce((SELECT group_concat(id || '>' || parent, ',') FROM "
                                            "(SELECT * FROM cchild ORDER BY id)), '');");
    const QString uniques = QStringLiteral("SELECT group_concat(id || ':' || a || ':' || b, ',') FROM (SELECT * FROM u ORDER BY id);");
    const QString x = QStringLiteral("1:x:y,2:p:q");
    const QList<Case> cases{
        {"nothing of theirs", QStringLiteral("UPDATE t SET a = 'mine' WHERE id = 1;"), QString(), Result::Written, {},
         QStringLiteral("1:mine:y,2:p:q"), QString()},
        {"rows of theirs elsewhere", QStringLiteral("UPDATE t SET a = 'mine' WHERE id = 1; DELETE FROM t WHERE id = 2;"),
         QStringLiteral("INSERT INTO t VALUES (3, 't', 't');"), Result::Written, {}, QStringLiteral("1:mine:y,3:t:t"), QString()},
        {"other columns of the same row", QStringLiteral("UPDATE t SET a = 'mine' WHERE id = 1;"),
         QStringLiteral("UPDATE t SET b = 'theirs' WHERE id = 1;"), Result::Written, {}, QStringLiteral("1:mine:theirs,2:p:q"),
         QString()},
        {"the same change", QStringLiteral("UPDATE t SET a = 'same' WHERE id = 1;"),
         QStringLiteral("UPDATE t SET a = 'same' WHERE id = 1;"), Result::Written, {}, QStringLiteral("1:same:y,2:p:q"),
         QString()},
        {"a row both deleted", QStringLiteral("DELETE FROM t WHERE id = 2;"), QStringLiteral("DELETE FROM t WHERE id = 2;"),
         Result::Written, {}, QStringLiteral("1:x:y"), QString()},
        {"the same column", QStringLiteral("UPDATE t SET a = 'mine' WHERE id = 1; UPDATE t SET b = 'mine' WHERE id = 2;"),
         QStringLiteral("UPDATE t SET a = 'theirs' WHERE id = 1; INSERT INTO t VALUES (3, 't', 't');"),
         Result::ChangedByOthers, {{Kind::BothChanged, QStringLiteral("t"), QStringLiteral("id = 1")}},
         QStringLiteral("1:theirs:y,2:p:q,3:t:t"), QStringLiteral("1:mine:y,2:p:mine,3:t:t")},
        {"a row they deleted", QStringLiteral("UPDATE t SET a = 'mine' WHERE id = 1;"), QStringLiteral("DELETE FROM t WHERE id = 1;"),
         Result::ChangedByOthers, {{Kind::DeletedByOthers, QStringLiteral("t"), QStringLiteral("id = 1")}},
         QStringLiteral("2:p:q"), QStringLiteral("1:mine:y,2:p:q")},
        {"a row they changed that I deleted", QStringLiteral("DELETE FROM t WHERE id = 1;"),
         QStringLiteral("UPDATE t SET b = 'theirs' WHERE id = 1;"), Result::ChangedByOthers,
         {{Kind::BothChanged, QStringLiteral("t"), QStringLiteral("id = 1")}}, QStringLiteral("1:x:theirs,2:p:q"),
         QStringLiteral("2:p:q")},
        {"the same key, given", QStringLiteral("INSERT INTO t VALUES (7, 'm', 'm');"), QStringLiteral("INSERT INTO t VALUES (7, 't', 't');"),
         Result::ChangedByOthers, {{Kind::BothAdded, QStringLiteral("t"), QStringLiteral("id = 7")}},
         QStringLiteral("1:x:y,2:p:q,7:t:t"), QStringLiteral("1:x:y,2:p:q,7:m:m")},
        // SQLite chose the same next key on both sides: two rows, both kept.
        {"the next key on both sides", QStringLiteral("INSERT INTO t (a, b) VALUES ('m', 'm'), ('n', 'n');"),
         QStringLiteral("INSERT INTO t (a, b) VALUES ('t', 't');"), Result::Written, {},
         QStringLiteral("1:x:y,2:p:q,3:t:t,4:n:n,5:m:m"), QString(), {QStringLiteral("t (id 3 → 5)")}, {}, QString(), QString(),
         // The copy and its base follow the move: my row is edited where it went, theirs stays.
         QStringLiteral("UPDATE t SET b = 'again' WHERE a = 'm';"), QStringLiteral("1:x:y,2:p:q,3:t:t,4:n:n,5:m:again")},
        {"the same new row", QStringLiteral("INSERT INTO t (a, b) VALUES ('s', 's');"),
         QStringLiteral("INSERT INTO t (a, b) VALUES ('s', 's');"), Result::Written, {}, QStringLiteral("1:x:y,2:p:q,3:s:s"),
         QString()},
        // My rows that refer to the key through a declared reference follow it.
        {"the next key of a table others refer to",
         QStringLiteral("INSERT INTO parent (v) VALUES ('m'); INSERT INTO child (parent) VALUES (last_insert_rowid());"),
         QStringLiteral("INSERT INTO parent (v) VALUES ('t');"), Result::Written, {}, x, QString(),
         {QStringLiteral("parent (id 2 → 3)")}, {}, parents, QStringLiteral("1p,2t,3m|1>3"),
         QStringLiteral("UPDATE parent SET v = 'n' WHERE id = 3; INSERT INTO child (parent) VALUES (3);"),
         QStringLiteral("1p,2t,3n|1>3,2>3")},
        // A reference is one column onto the key: a key others refer to otherwise stays, and is asked about.
        {"the next key of a table referred to by two columns", QStringLiteral("INSERT INTO pair (v) VALUES ('m');"),
         QStringLiteral("INSERT INTO pair (v) VALUES ('t');"), Result::ChangedByOthers,
         {{Kind::BothAdded, QStringLiteral("pair"), QStringLiteral("id = 1")}}, x, x},
        // A unique value is never overwritten by deleting the row that holds it.
        {"a row they deleted whose unique value their new row holds", QStringLiteral("UPDATE u SET b = 'mine' WHERE id = 1;"),
         QStringLiteral("DELETE FROM u WHERE id = 1; INSERT INTO u VALUES (9, 'x', 'theirs');"), Result::ChangedByOthers,
         {{Kind::DeletedByOthers, QStringLiteral("u"), QStringLiteral("id = 1")}}, x, x, {},
         {{Kind::Constraint, QStringLiteral("u"), QStringLiteral("id = 1"), QStringLiteral("id = 9")}}, uniques,
         QStringLiteral("2:p:q,9:x:theirs")},
        // References are checked before anything is committed.
        {"a parent I deleted that their new row refers to", QStringLiteral("DELETE FROM parent WHERE id = 1;"),
         QStringLiteral("INSERT INTO child VALUES (1, 1);"), Result::ChangedByOthers,
         {{Kind::BrokenReference, QStringLiteral("child"), QStringLiteral("id = 1"), QStringLiteral("parent")}}, x, x, {},
         {{Kind::BrokenReference, QStringLiteral("child"), QStringLiteral("id = 1"), QStringLiteral("parent")}}, parents,
         QStringLiteral("1p|1>1")},
        // The schema's ON DELETE CASCADE: my delete takes the children the copy knew, not their new one unasked.
        {"a cascading parent I deleted", QStringLiteral("DELETE FROM cparent WHERE id = 1;"), QString(), Result::Written, {}, x, QString(),
         {}, {}, cascades, QStringLiteral("2|3>2")},
        {"a cascading parent I deleted that their new row refers to", QStringLiteral("DELETE FROM cparent WHERE id = 1;"),
         QStringLiteral("INSERT INTO cchild VALUES (9, 1);"), Result::ChangedByOthers,
         {{Kind::BrokenReference, QStringLiteral("cchild"), QStringLiteral("id = 9"), QStringLiteral("cparent")}}, x, x, {},
         {{Kind::BrokenReference, QStringLiteral("cchild"), QStringLiteral("id = 9"), QStringLiteral("cparent")}}, cascades,
         QStringLiteral("1,2|1>1,2>1,3>2,9>1")},
        {"my new row that refers to a parent they deleted", QStringLiteral("INSERT INTO child VALUES (5, 1);"),
         QStringLiteral("DELETE FROM parent WHERE id = 1;"), Result::ChangedByOthers,
         {{Kind::BrokenReference, QStringLiteral("child"), QStringLiteral("id = 5"), QStringLiteral("parent")}}, x, x, {},
         {{Kind::BrokenReference, QStringLiteral("child"), QStringLiteral("id = 5"), QStringLiteral("parent")}}, parents,
         QStringLiteral("|")},
        {"a reference broken in my own copy", QStringLiteral("INSERT INTO child VALUES (6, 42);"),
         QStringLiteral("INSERT INTO t VALUES (3, 't', 't');"), Result::Written, {}, QStringLiteral("1:x:y,2:p:q,3:t:t"),
         QString(), {}, {}, parents, QStringLiteral("1p|6>42")},
        {"my schema change alone", QStringLiteral("ALTER TABLE t ADD COLUMN c; UPDATE t SET a = 'mine' WHERE id = 1;"), QString(),
         Result::Written, {}, QStringLiteral("1:mine:y,2:p:q"), QString()},
        {"my schema change over their rows", QStringLiteral("ALTER TABLE t ADD COLUMN c;"),
         QStringLiteral("INSERT INTO t VALUES (3, 't', 't');"), Result::ChangedByOthers,
         {{Kind::Schema, QStringLiteral("t"), QString()}}, QStringLiteral("1:x:y,2:p:q,3:t:t"), x},
        {"their schema change", QStringLiteral("UPDATE t SET a = 'mine' WHERE id = 1;"), QStringLiteral("CREATE TABLE z (v);"),
         Result::ChangedByOthers, {{Kind::Schema, QStringLiteral("z"), QString()}}, x, QStringLiteral("1:mine:y,2:p:q")},
        {"a table without a key over their rows", QStringLiteral("INSERT INTO nokey VALUES (1);"),
         QStringLiteral("UPDATE t SET b = 'theirs' WHERE id = 2;"), Result::ChangedByOthers,
         {{Kind::Schema, QStringLiteral("nokey"), QString()}}, QStringLiteral("1:x:y,2:p:theirs"), x},
    };
    const QString rows = QStringLiteral("SELECT group_concat(id || ':' || a || ':' || b, ',') FROM (SELECT * FROM t ORDER BY id);");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("user.sqlite"));
        const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
        sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, a, b);"
                                        "INSERT INTO t VALUES (1, 'x', 'y'), (2, 'p', 'q'); CREATE TABLE nokey (v);"
                                        "CREATE TABLE parent (id INTEGER PRIMARY KEY, v); INSERT INTO parent VALUES (1, 'p');"
                                        "CREATE TABLE child (id INTEGER PRIMARY KEY, parent REFERENCES parent (id));"
                                        "CREATE TABLE pair (id INTEGER PRIMARY KEY, v, UNIQUE (id, v));"
                                        "CREATE TABLE pairs (id INTEGER PRIMARY KEY, p, v, FOREIGN KEY (p, v) REFERENCES pair (id, v));"
                                        "CREATE TABLE cparent (id INTEGER PRIMARY KEY); INSERT INTO cparent VALUES (1), (2);"
                                        "CREATE TABLE cchild (id INTEGER PRIMARY KEY, parent REFERENCES cparent (id) ON DELETE CASCADE);"
                                        "INSERT INTO cchild VALUES (1, 1), (2, 1), (3, 2);"
                                        "CREATE TABLE u (id INTEGER PRIMARY KEY, a UNIQUE, b); "
                                        "INSERT INTO u VALUES (1, 'x', 'y'), (2, 'p', 'q');"));
        SQLiteUserFileGuard guard(path);
        ASSERT_TRUE(guard.takeCopy(copy));
        ASSERT_TRUE(programOnce(copy, test.mine));
        if (!test.theirs.isEmpty())
            sqliteOnce(path, test.theirs);
        SQLiteUserFileGuard::WriteReport report;
        QBError error;
        ASSERT_EQ(guard.writeBack(copy, false, &report, &error), test.result)
            << error.localizedDescription().toStdString() << " " << (report.conflicts.isEmpty() ? std::string() : SQLiteChangeMerge::describe(report.conflicts.first()).toStdString());
        EXPECT_EQ(report.conflicts, test.conflicts);
        EXPECT_EQ(report.movedRows, test.moved);
        EXPECT_EQ(report.othersKept, test.result == Result::Written && !test.theirs.isEmpty());
        EXPECT_EQ(sqliteOnce(path, rows), test.file);
        EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        if (!test.check.isEmpty()) {
            EXPECT_EQ(sqliteOnce(path, test.check), test.checked);
        }
        if (test.result == Result::ChangedByOthers) {
            const Result overwritten = guard.writeBack(copy, true, &report, &error);
            EXPECT_EQ(sqliteOnce(path, rows), test.overwritten);
            if (!test.unsettled.isEmpty()) {
                EXPECT_EQ(overwritten, Result::ChangedByOthers);
                EXPECT_EQ(report.conflicts, test.unsettled);
                EXPECT_EQ(sqliteOnce(path, test.check), test.checked);
                continue;
            }
            ASSERT_EQ(overwritten, Result::Written) << error.localizedDescription().toStdString();
        }
        if (!test.thenMine.isEmpty()) {
            copyOnce(copy, test.thenMine);
            ASSERT_EQ(guard.writeBack(copy, false, &report, &error), Result::Written) << error.localizedDescription().toStdString();
            EXPECT_TRUE(report.conflicts.isEmpty());
            EXPECT_EQ(sqliteOnce(path, test.check.isEmpty() ? rows : test.check), test.thenChecked);
        }
        // Written once, a change is never sent again: the next write-back carries only what is new.
        sqliteOnce(path, QStringLiteral("UPDATE t SET b = 'later' WHERE id = 2;"));
        ASSERT_EQ(guard.writeBack(copy, false, &report, &error), Result::Written) << error.localizedDescription().toStdString();
        EXPECT_TRUE(report.conflicts.isEmpty());
        const QString last = test.result == Result::ChangedByOthers ? test.overwritten : test.file;
        EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT b FROM t WHERE id = 2;")),
                  last.contains(QStringLiteral("2:")) ? QStringLiteral("later") : QString());
    }
}

// A key this side's new row took, which the other program's new row took
// too, moves on only where every row of this side that may mean it follows:
// the rows this side wrote through a declared reference (never the other
// program's row of the same key), in either order of the tables; a key held
// by value in a column no reference explains, or a row both added alike
// that names it, is asked about. With the child table made first too.
TEST(SQLiteUserFileGuardTest, AMovedKeyIsFollowedOnlyByThisSidesRows)
{
    using Kind = SQLiteWriteConflict::Kind;
    using Result = SQLiteUserFileGuard::WriteResult;
    struct Case {
        const char* name;
        QString mine;
        QString theirs;
        Result result;
        QList<SQLiteWriteConflict> conflicts;
        QString file; // orders | lines afterwards
        QStringList moved = {};
    };
    const QString both = QStringLiteral("INSERT INTO orders (v) VALUES ('%1'); INSERT INTO lines (order_id, what) VALUES (6, '%1');");
    const QList<Case> cases{
        {"both add an order and a line naming it", both.arg(QStringLiteral("m")), both.arg(QStringLiteral("t")), Result::Written, {},
         QStringLiteral("1a,2a,3a,4a,5a,6t,7m|9>5a,10>6t:t,11>7m:m"),
         {QStringLiteral("lines (id 10 → 11)"), QStringLiteral("orders (id 6 → 7)")}},
        {"a line holding the key by value",
         QStringLiteral("INSERT INTO orders (v) VALUES ('m'); INSERT INTO notes (order_no, what) VALUES (6, 'm');"),
         QStringLiteral("INSERT INTO orders (v) VALUES ('t');"), Result::ChangedByOthers,
         {{Kind::BothAdded, QStringLiteral("orders"), QStringLiteral("id = 6")}}, QStringLiteral("1a,2a,3a,4a,5a,6t|9>5a")},
        {"a line both added alike naming the key",
         QStringLiteral("INSERT INTO orders (v) VALUES ('m'); INSERT INTO lines (order_id, what) VALUES (6, 'same');"),
         QStringLiteral("INSERT INTO orders (v) VALUES ('t'); INSERT INTO lines (order_id, what) VALUES (6, 'same');"),
         Result::ChangedByOthers, {{Kind::BothAdded, QStringLiteral("lines"), QStringLiteral("id = 10")}},
         QStringLiteral("1a,2a,3a,4a,5a,6t|9>5a,10>6t:same")},
    };
    const QString orders = QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, v);"
                                          "INSERT INTO orders (v) VALUES ('a'), ('a'), ('a'), ('a'), ('a');");
    const QString lines = QStringLiteral("CREATE TABLE lines (id INTEGER PRIMARY KEY, order_id INTEGER REFERENCES orders (id), what);"
                                         "CREATE TABLE notes (id INTEGER PRIMARY KEY, order_no INTEGER, what);");
    const QString query = QStringLiteral("SELECT (SELECT group_concat(id || v, ',') FROM (SELECT * FROM orders ORDER BY id)) || '|' || "
                                         "(SELECT group_concat(l.id || '>' || l.order_id || coalesce(o.v, '?') || "
                                         "CASE WHEN l.id > 9 THEN ':' || l.what ELSE '' END, ',') FROM "
                                         "(SELECT * FROM lines ORDER BY id) AS l LEFT JOIN orders AS o ON o.id = l.order_id);");
    for (const bool childFirst : {false, true}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (childFirst ? " (child table first)" : ""));
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("user.sqlite"));
            const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
            sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL;") + (childFirst ? lines + orders : orders + lines)
                                 + QStringLiteral("INSERT INTO lines VALUES (9, 5, 'a');"));
            SQLiteUserFileGuard guard(path);
            ASSERT_TRUE(guard.takeCopy(copy));
            ASSERT_TRUE(programOnce(copy, test.mine));
            sqliteOnce(path, test.theirs);
            SQLiteUserFileGuard::WriteReport report;
            QBError error;
            ASSERT_EQ(guard.writeBack(copy, false, &report, &error), test.result) << error.localizedDescription().toStdString();
            EXPECT_EQ(report.conflicts, test.conflicts);
            QStringList moved = report.movedRows;
            moved.sort();
            EXPECT_EQ(moved.join(QLatin1Char(';')).toStdString(), test.moved.join(QLatin1Char(';')).toStdString());
            EXPECT_EQ(sqliteOnce(path, query).toStdString(), test.file.toStdString());
            EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check; PRAGMA foreign_key_check;")), QStringLiteral("ok"));
        }
    }
}

// Both add a row under the next key, but this side's key was given (typed
// into the grid, named by the SQL, or written by a connection that does not
// record it): the key is the user's, so the row is asked about and never
// moved on; only a key SQLite chose moves. A key given that an AUTOINCREMENT
// sequence passed is written as given, as SQLite itself allows.
TEST(SQLiteUserFileGuardTest, AKeyTheUserGaveIsAskedAboutAndNeverMoved)
{
    using Kind = SQLiteWriteConflict::Kind;
    using Result = SQLiteUserFileGuard::WriteResult;
    struct Case {
        const char* name;
        QString mine;
        bool throughThisProgram;
        Result result;
        QString file; // t | a afterwards
        QStringList moved = {};
    };
    const QList<SQLiteWriteConflict> asked{{Kind::BothAdded, QStringLiteral("t"), QStringLiteral("id = 3")}};
    const QString theirs = QStringLiteral("INSERT INTO t (v) VALUES ('t'); INSERT INTO a (v) VALUES ('t'); DELETE FROM a WHERE v = 't';");
    const QList<Case> cases{
        // The grid's statement when the user typed the key.
        {"typed into the grid", QStringLiteral("INSERT INTO \"t\" (\"id\", \"v\") VALUES (3, 'm');"), true, Result::ChangedByOthers,
         QStringLiteral("1x,2x,3t|1x")},
        {"every column given", QStringLiteral("INSERT INTO t VALUES (3, 'm');"), true, Result::ChangedByOthers,
         QStringLiteral("1x,2x,3t|1x")},
        {"the rowid named", QStringLiteral("INSERT OR ABORT INTO main.t AS n (v, RowId) VALUES ('m', 3);"), true,
         Result::ChangedByOthers, QStringLiteral("1x,2x,3t|1x")},
        {"a key changed to it", QStringLiteral("UPDATE t SET v = 'm' WHERE id = 2; UPDATE t SET id = 3 WHERE id = 2;"), true,
         Result::ChangedByOthers, QStringLiteral("1x,2x,3t|1x")},
        {"a row a trigger added", QStringLiteral("INSERT INTO log (v) VALUES ('m');"), true, Result::ChangedByOthers,
         QStringLiteral("1x,2x,3t|1x")},
        {"a connection that does not record", QStringLiteral("INSERT INTO t (v) VALUES ('m');"), false, Result::ChangedByOthers,
         QStringLiteral("1x,2x,3t|1x")},
        {"left to SQLite", QStringLiteral("INSERT INTO t (v) VALUES ('m');"), true, Result::Written,
         QStringLiteral("1x,2x,3t,4m|1x"), {QStringLiteral("t (id 3 → 4)")}},
        {"a key the sequence passed, given", QStringLiteral("INSERT INTO a (id, v) VALUES (2, 'm');"), true, Result::Written,
         QStringLiteral("1x,2x,3t|1x,2m")},
        {"a key the sequence passed, left to SQLite", QStringLiteral("INSERT INTO a (v) VALUES ('m');"), true, Result::Written,
         QStringLiteral("1x,2x,3t|1x,3m"), {QStringLiteral("a (id 2 → 3)")}},
    };
    const QString query = QStringLiteral("SELECT (SELECT group_concat(id || v, ',') FROM (SELECT * FROM t ORDER BY id)) || '|' || "
                                         "(SELECT group_concat(id || v, ',') FROM (SELECT * FROM a ORDER BY id));");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("user.sqlite"));
        const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
        sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, v);"
                                        "INSERT INTO t (v) VALUES ('x'), ('x'); CREATE TABLE a (id INTEGER PRIMARY KEY AUTOINCREMENT, v);"
                                        "INSERT INTO a (v) VALUES ('x'); CREATE TABLE log (id INTEGER PRIMARY KEY, v);"
                                        "CREATE TRIGGER logged AFTER INSERT ON log BEGIN INSERT INTO t (v) VALUES (new.v); END;"));
        SQLiteUserFileGuard guard(path);
        ASSERT_TRUE(guard.takeCopy(copy));
        if (test.throughThisProgram) {
            ASSERT_TRUE(programOnce(copy, test.mine));
        } else {
            copyOnce(copy, test.mine);
        }
        sqliteOnce(path, theirs);
        SQLiteUserFileGuard::WriteReport report;
        QBError error;
        ASSERT_EQ(guard.writeBack(copy, false, &report, &error), test.result) << error.localizedDescription().toStdString();
        EXPECT_EQ(report.conflicts, test.result == Result::Written ? QList<SQLiteWriteConflict>() : asked);
        EXPECT_EQ(report.movedRows.join(QLatin1Char(';')).toStdString(), test.moved.join(QLatin1Char(';')).toStdString());
        EXPECT_EQ(sqliteOnce(path, query).toStdString(), test.file.toStdString());
        EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }
}

// Another program commits many times a second: the copy is taken inside one
// read transaction of the file, so it is of one state whatever commits come
// meanwhile, and the edit made on it is written back with theirs kept.
TEST(SQLiteUserFileGuardTest, ACopyIsTakenWhileAnotherProgramKeepsCommitting)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("busy.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                    "INSERT INTO t (v) SELECT printf('%0100d', i) FROM n;"));
    // A real sqlite3 committing a row about every 20 ms for as long as the test needs.
    MorrowTest::ChildProcess writer;
    ASSERT_TRUE(writer.start(QStringLiteral("sh"),
                             {QStringLiteral("-c"),
                              QStringLiteral("for i in $(seq 1500); do echo \"INSERT INTO t (v) VALUES ('theirs');\"; sleep 0.02; done "
                                             "| sqlite3 -batch -cmd '.timeout 5000' \"$0\""),
                              path}));
    writer.closeWriteChannel();
    QThread::msleep(300);
    for (int edit = 0; edit < 5; ++edit) {
        SCOPED_TRACE(edit);
        const QString copy = folder.filePath(QStringLiteral("copy%1.sqlite").arg(edit));
        SQLiteUserFileGuard guard(path);
        QBError error;
        ASSERT_TRUE(guard.takeCopy(copy, &error)) << error.localizedDescription().toStdString();
        copyOnce(copy, QStringLiteral("UPDATE t SET v = 'mine %1' WHERE id = 1;").arg(edit));
        SQLiteUserFileGuard::WriteReport report;
        ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::Written)
            << error.localizedDescription().toStdString();
        EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT v FROM t WHERE id = 1;")), QStringLiteral("mine %1").arg(edit));
    }
    writer.kill();
    writer.waitForFinished(10s);
    EXPECT_NE(sqliteOnce(path, QStringLiteral("SELECT count(*) FROM t WHERE v = 'theirs';")), QStringLiteral("0"));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

// A 1,000-row change made through this program's connection is written
// back from the rows it touched, and still meets the row another program
// changed meanwhile; a change of the copy this program's connections did
// not see (here the sqlite3 shell's) is still found and written.
TEST(SQLiteUserFileGuardTest, AThousandRowChangeStillMeetsAnotherWritersRow)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("items.sqlite"));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE items (id INTEGER PRIMARY KEY, price REAL, note TEXT);"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                    "INSERT INTO items (price, note) SELECT i, 'n' FROM n;"));
    SQLiteUserFileGuard guard(path);
    ASSERT_TRUE(guard.takeCopy(copy));
    SQLiteDatabase db(copy);
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("UPDATE items SET price = price + 1 WHERE id <= 1000")));
    sqliteOnce(path, QStringLiteral("UPDATE items SET price = -1 WHERE id = 500;"));
    SQLiteUserFileGuard::WriteReport report;
    QBError error;
    ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::ChangedByOthers)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(report.conflicts, (QList<SQLiteWriteConflict>{{SQLiteWriteConflict::Kind::BothChanged, QStringLiteral("items"), QStringLiteral("id = 500")}}));
    const QString sums = QStringLiteral("SELECT sum(price) FROM items WHERE id <= 1000;");
    EXPECT_EQ(sqliteOnce(path, sums), QStringLiteral("499999.0"));
    // Overwriting takes this side's rows, every one of them.
    ASSERT_EQ(guard.writeBack(copy, true, &report, &error), SQLiteUserFileGuard::WriteResult::Written)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(sqliteOnce(path, sums), QStringLiteral("501500.0"));

    // Changes the record saw, and one it did not, both reach the file.
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("UPDATE items SET note = 'mine' WHERE id BETWEEN 2001 AND 3000")));
    copyOnce(copy, QStringLiteral("UPDATE items SET note = 'shell' WHERE id = 4999;"));
    ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::Written)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT note, count(*) FROM items GROUP BY note ORDER BY note;")),
              QStringLiteral("mine|1000\nn|3999\nshell|1"));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

// A write-back checks the references of the rows it added or changed, not
// of every row of their tables, and finds them broken exactly where
// SQLite's own foreign_key_check does: here the other writer deleted the
// parent a new row of mine refers to, through each kind of key and value.
TEST(SQLiteUserFileGuardTest, TheReferencesOfMyRowsAreCheckedAsSQLiteChecksThem)
{
    struct Case {
        const char* parent;   // the parent table's definition
        const char* rows;     // its rows
        const char* child;    // the referring column(s)
        const char* deleted;  // the parent row the other writer deletes
        const char* mine;     // the values of my new child row after its id
        bool asked;
    };
    const Case cases[] = {
        {"p (k INTEGER PRIMARY KEY)", "(5), (7)", "r INTEGER REFERENCES p", "k = 5", "5", true},
        {"p (k INTEGER PRIMARY KEY)", "(5), (7)", "r TEXT REFERENCES p", "k = 5", "'5'", true},
        {"p (k INTEGER PRIMARY KEY)", "(5), (7)", "r REFERENCES p", "k = 5", "5.0", true},
        {"p (k INTEGER PRIMARY KEY)", "(5), (7)", "r REFERENCES p", "k = 5", "'5.5'", false},
        {"p (k TEXT COLLATE NOCASE UNIQUE)", "('abc'), ('x')", "r TEXT REFERENCES p (k)", "k = 'abc'", "'ABC'", true},
        {"p (k TEXT PRIMARY KEY)", "('05'), ('x')", "r INTEGER REFERENCES p", "k = '05'", "5", false},
        {"p (k TEXT PRIMARY KEY)", "('5'), ('x')", "r INTEGER REFERENCES p", "k = '5'", "5", true},
        {"p (k REAL UNIQUE)", "(2.5), (7)", "r TEXT REFERENCES p (k)", "k = 2.5", "'2.5'", true},
        {"p (k BLOB PRIMARY KEY) WITHOUT ROWID", "(x'01'), (x'02')", "r REFERENCES p", "k = x'01'", "x'01'", true},
        {"p (k INTEGER PRIMARY KEY)", "(5), (7)", "r INTEGER REFERENCES p", "k = 5", "NULL", false},
        {"p (a, b, PRIMARY KEY (a, b))", "(1, 'two'), (3, 'four')", "x, y, FOREIGN KEY (x, y) REFERENCES p", "a = 1", "1, 'two'", true},
        {"p (a, b, PRIMARY KEY (a, b))", "(1, 'two'), (3, 'four')", "x, y, FOREIGN KEY (x, y) REFERENCES p", "a = 1", "1, NULL", false},
        {"p (k INTEGER PRIMARY KEY)", "(5)", "r INTEGER REFERENCES missing", "k = 5", "5", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.parent) + " / " + test.child + " / " + test.mine);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("refs.sqlite"));
        const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
        const QString scratch = folder.filePath(QStringLiteral("scratch.sqlite"));
        sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE %1; CREATE TABLE c (id INTEGER PRIMARY KEY, %2);"
                                        "INSERT INTO p VALUES %3;"
                                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                        "INSERT INTO c (id) SELECT i FROM n;")
                             .arg(QLatin1String(test.parent), QLatin1String(test.child), QLatin1String(test.rows)));
        SQLiteUserFileGuard guard(path);
        ASSERT_TRUE(guard.takeCopy(copy));
        const QString insert = QStringLiteral("INSERT INTO c VALUES (1000, %1)").arg(QLatin1String(test.mine));
        ASSERT_TRUE(programOnce(copy, insert));
        sqliteOnce(path, QStringLiteral("DELETE FROM p WHERE %1;").arg(QLatin1String(test.deleted)));
        // What SQLite's own check says: broken once their delete is in, and
        // not already in my copy (my own choice there).
        ASSERT_TRUE(SQLiteBackup::copyDatabase(path, scratch));
        sqliteOnce(scratch, insert + QLatin1Char(';'));
        const bool sqliteAsks = !sqliteOnce(scratch, QStringLiteral("PRAGMA foreign_key_check(c);")).isEmpty()
                                && sqliteOnce(copy, QStringLiteral("PRAGMA foreign_key_check(c);")).isEmpty();
        EXPECT_EQ(sqliteAsks, test.asked);
        SQLiteUserFileGuard::WriteReport report;
        QBError error;
        const SQLiteUserFileGuard::WriteResult result = guard.writeBack(copy, false, &report, &error);
        if (test.asked) {
            ASSERT_EQ(result, SQLiteUserFileGuard::WriteResult::ChangedByOthers) << error.localizedDescription().toStdString();
            EXPECT_EQ(report.conflicts, (QList<SQLiteWriteConflict>{{SQLiteWriteConflict::Kind::BrokenReference, QStringLiteral("c"),
                                                                     QStringLiteral("id = 1000"), QStringLiteral("p")}}));
            EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT count(*) FROM c;")), QStringLiteral("300"));
        } else {
            ASSERT_EQ(result, SQLiteUserFileGuard::WriteResult::Written) << error.localizedDescription().toStdString();
            EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT count(*) FROM c;")), QStringLiteral("301"));
        }
    }
}

// A WITHOUT ROWID table is compared on the keys this program's
// connections touched: its added, changed, re-keyed and deleted rows reach
// the file as sqlite3 reads them, another writer's row both changed is
// asked about, and a change the shell made to the copy is still found.
TEST(SQLiteUserFileGuardTest, AWithoutRowidTableTravelsByTheKeysItsRowsWereTouchedAt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stock.sqlite"));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL;"
                                    "CREATE TABLE stock (shop TEXT COLLATE NOCASE, item BLOB, n REAL, PRIMARY KEY (shop, item)) WITHOUT ROWID;"
                                    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
                                    "INSERT INTO stock SELECT char(97 + i % 4), CAST(i AS BLOB), i FROM k;"));
    const QString all = QStringLiteral("SELECT count(*), total(n), group_concat(shop || hex(item) || n, ',') FROM "
                                       "(SELECT * FROM stock WHERE n < 0 OR n > 9000 OR shop = 'z' ORDER BY shop, item);");
    SQLiteUserFileGuard guard(path);
    ASSERT_TRUE(guard.takeCopy(copy));
    SQLiteDatabase db(copy);
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
    for (const char* sql : {"UPDATE stock SET n = -n WHERE shop = 'b' AND n <= 100", "DELETE FROM stock WHERE shop = 'c' AND n <= 40",
                            "INSERT INTO stock VALUES ('z', x'00', 9999.5)", "UPDATE stock SET shop = 'z' WHERE shop = 'a' AND n = 4"})
        ASSERT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql << db.lastErrorMessage().toStdString();
    sqliteOnce(path, QStringLiteral("UPDATE stock SET n = 7777 WHERE n = 5;"));
    sqliteOnce(path, QStringLiteral("UPDATE stock SET n = 8888 WHERE n = 1000;"));
    SQLiteUserFileGuard::WriteReport report;
    QBError error;
    ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::ChangedByOthers)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(report.conflicts, (QList<SQLiteWriteConflict>{{SQLiteWriteConflict::Kind::BothChanged, QStringLiteral("stock"),
                                                             QStringLiteral("shop = 'b', item = X'35'")}}));
    ASSERT_EQ(guard.writeBack(copy, true, &report, &error), SQLiteUserFileGuard::WriteResult::Written)
        << error.localizedDescription().toStdString();
    const QString expected = sqliteOnce(copy, all);
    EXPECT_TRUE(expected.startsWith(QStringLiteral("27|"))) << expected.toStdString();
    EXPECT_EQ(sqliteOnce(path, all), expected);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT count(*) FROM stock; SELECT n FROM stock WHERE n = 8888;")),
              QStringLiteral("1991\n8888.0"));

    // Rows the record saw, and one it did not, both reach the file.
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("UPDATE stock SET n = 0.25 WHERE shop = 'd' AND n = 3")));
    copyOnce(copy, QStringLiteral("UPDATE stock SET n = 0.5 WHERE shop = 'd' AND n = 7;"));
    ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::Written)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(hex(item) || ':' || n, ' ') FROM stock WHERE n < 1 AND n > 0;")),
              QStringLiteral("33:0.25 37:0.5"));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

// A VACUUM of the working copy renumbers the rowids of rows whose key is
// not their rowid, which the record of touched rows goes by: the next
// write-back compares every row instead, keeps another writer's row, and
// asks before a table it cannot tell row by row would go whole over it.
TEST(SQLiteUserFileGuardTest, AVacuumOfTheCopyIsComparedWholeAndKeepsAnotherWritersRows)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tags.sqlite"));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE tags (name TEXT PRIMARY KEY, n INTEGER);"
                                    "CREATE TABLE items (id INTEGER PRIMARY KEY, note TEXT);"
                                    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 50) "
                                    "INSERT INTO tags SELECT 't' || i, i FROM k;"
                                    "INSERT INTO items (note) VALUES ('a'), ('b'), ('c');"));
    SQLiteUserFileGuard guard(path);
    ASSERT_TRUE(guard.takeCopy(copy));
    {
        SQLiteDatabase db(copy);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        for (const char* sql : {"DELETE FROM tags WHERE n <= 10", "VACUUM", "UPDATE tags SET n = -n WHERE name = 't20'",
                                "UPDATE items SET note = 'mine' WHERE id = 1"})
            ASSERT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql << db.lastErrorMessage().toStdString();
    }
    sqliteOnce(path, QStringLiteral("UPDATE items SET note = 'theirs' WHERE id = 3;"));
    SQLiteUserFileGuard::WriteReport report;
    QBError error;
    ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::Written)
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(report.othersKept);
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT count(*), sum(n) FROM tags; SELECT group_concat(note, ' ') FROM items;")),
              QStringLiteral("40|1180\nmine b theirs"));

    // A table without a key has no rows to tell apart but by rowid: once a
    // VACUUM renumbered it, only the whole copy could carry it, which would
    // go over the other writer's row, so the write-back asks, and the file
    // keeps what it holds.
    sqliteOnce(path, QStringLiteral("CREATE TABLE log (line TEXT); INSERT INTO log VALUES ('one'), ('two'), ('three');"
                                    "DELETE FROM log WHERE line = 'two';"));
    const QString other = folder.filePath(QStringLiteral("other.sqlite"));
    SQLiteUserFileGuard second(path);
    ASSERT_TRUE(second.takeCopy(other));
    {
        SQLiteDatabase db(other);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        for (const char* sql : {"VACUUM", "UPDATE items SET note = 'later' WHERE id = 1"})
            ASSERT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql << db.lastErrorMessage().toStdString();
    }
    sqliteOnce(path, QStringLiteral("UPDATE items SET note = 'again' WHERE id = 2;"));
    ASSERT_EQ(second.writeBack(other, false, &report, &error), SQLiteUserFileGuard::WriteResult::ChangedByOthers)
        << error.localizedDescription().toStdString();
    EXPECT_FALSE(report.othersLost.isEmpty());
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(line, ' ') FROM log; SELECT note FROM items WHERE id = 2;")),
              QStringLiteral("one three\nagain"));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

// A process that ends while a base still follows a write-back (no one
// settled it) joins the following thread before anything it reads goes.
// The child asks about a base before any file is watched, as a document
// opening does, so the threads' owner is made before the chosen keys'
// record; its copy stays in WAL mode (another connection holds it), so its
// base is a whole one that takes the many rows written back row by row,
// and it ends the moment the write-back returns.
TEST(SQLiteChangeMergeTest, AProcessEndingWhileTheBaseFollowsReadsNothingGone)
{
    const QByteArray childFolder = qgetenv("MORROW_FOLLOW_AT_EXIT");
    if (!childFolder.isEmpty()) {
        const QDir folder(QString::fromLocal8Bit(childFolder));
        const QString path = folder.filePath(QStringLiteral("user.sqlite"));
        const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
        SQLiteChangeMerge::settleBase(copy);
        sqliteOnce(path, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"));
        if (!SQLiteBackup::copyDatabase(path, copy) || !copyOnce(copy, QStringLiteral("PRAGMA journal_mode = WAL")))
            std::_Exit(3);
        sqlite3* holder = SQLiteBackup::openConnection(copy, false);
        if (!holder || sqlite3_exec(holder, "SELECT count(*) FROM t", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::_Exit(4);
        SQLiteChosenKeys::watch(copy);
        if (!SQLiteChangeMerge::resetBase(copy))
            std::_Exit(5);
        copyOnce(copy, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                                      "INSERT INTO t (v) SELECT printf('row %d', i) FROM n;"));
        sqlite3* db = SQLiteBackup::openConnection(path, true);
        QList<SQLiteWriteConflict> conflicts;
        QStringList moved;
        QBError error;
        if (!db || SQLiteChangeMerge::apply(db, copy, false, &conflicts, &moved, &error) != SQLiteChangeMerge::Outcome::Applied)
            std::_Exit(6);
        std::exit(0);
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MorrowTest::ChildProcess child;
    child.setEnvironment({QStringLiteral("MORROW_FOLLOW_AT_EXIT=") + folder.path()});
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--gtest_filter=SQLiteChangeMergeTest.AProcessEndingWhileTheBaseFollowsReadsNothingGone")}));
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(std::chrono::minutes(3)));
    const QByteArray errors = child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Sanitizer")) << errors.toStdString();
}

// A file that cannot grow (a full disk; here a page limit of the writing
// connection): the write-back fails and says why, not with the message of
// the rollback that SQLite already made, and the file keeps what it held.
TEST(SQLiteChangeMergeTest, AFullFileSaysWhatFailed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("full.sqlite"));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    sqliteOnce(path, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB); INSERT INTO t (v) VALUES (x'00');"));
    ASSERT_TRUE(SQLiteBackup::copyDatabase(path, copy));
    ASSERT_TRUE(SQLiteChangeMerge::resetBase(copy));
    copyOnce(copy, QStringLiteral("INSERT INTO t (v) VALUES (zeroblob(200000));"));
    sqlite3* db = SQLiteBackup::openConnection(path, true);
    ASSERT_TRUE(db);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 3", nullptr, nullptr, nullptr), SQLITE_OK);
    QList<SQLiteWriteConflict> conflicts;
    QStringList moved;
    QBError error;
    EXPECT_EQ(SQLiteChangeMerge::apply(db, copy, false, &conflicts, &moved, &error), SQLiteChangeMerge::Outcome::Failed);
    sqlite3_close_v2(db);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("full"))) << error.localizedDescription().toStdString();
    EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral("cannot rollback")));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM t;")), QStringLiteral("ok\n1"));
}

// The other program added a row to an AUTOINCREMENT table and deleted it:
// the key SQLite chose for this side's new row is one the file handed out
// already, so the row takes the file's next key and the promise holds.
TEST(SQLiteUserFileGuardTest, AnAutoincrementKeyTheFileHandedOutIsNeverUsedAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sequence.sqlite"));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE a (id INTEGER PRIMARY KEY AUTOINCREMENT, v);"
                                    "INSERT INTO a (v) VALUES ('x'), ('x'), ('x'), ('x'), ('x');"));
    SQLiteUserFileGuard guard(path);
    ASSERT_TRUE(guard.takeCopy(copy));
    ASSERT_TRUE(programOnce(copy, QStringLiteral("INSERT INTO a (v) VALUES ('mine');")));
    sqliteOnce(path, QStringLiteral("INSERT INTO a (v) VALUES ('theirs'); DELETE FROM a WHERE v = 'theirs';"));
    SQLiteUserFileGuard::WriteReport report;
    QBError error;
    ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::Written)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(report.movedRows.join(QLatin1Char(';')).toStdString(), "a (id 6 → 7)");
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(id || v) FROM (SELECT * FROM a WHERE id > 5 ORDER BY id);"
                                              "SELECT seq FROM sqlite_sequence WHERE name = 'a';")),
              QStringLiteral("7mine\n7"));
    // The copy follows: the row is edited where it went.
    copyOnce(copy, QStringLiteral("UPDATE a SET v = 'again' WHERE v = 'mine';"));
    ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::Written)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(id || v) FROM (SELECT * FROM a WHERE id > 5 ORDER BY id);")),
              QStringLiteral("7again"));
}

// A change of the structure cannot travel as rows, so overwriting writes the
// whole copy: the question names, table by table, what of the other
// program's that loses, before the user chooses.
TEST(SQLiteUserFileGuardTest, AWholeCopyOverTheirsNamesWhatItLoses)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("whole.sqlite"));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, v);"
                                    "CREATE TABLE other (id INTEGER PRIMARY KEY, v); CREATE TABLE old (v);"
                                    "INSERT INTO t (v) VALUES ('a'), ('b'); INSERT INTO other (v) VALUES ('a'), ('b'), ('c');"));
    SQLiteUserFileGuard guard(path);
    ASSERT_TRUE(guard.takeCopy(copy));
    copyOnce(copy, QStringLiteral("ALTER TABLE t ADD COLUMN mine;"));
    sqliteOnce(path, QStringLiteral("INSERT INTO other (v) VALUES ('d'), ('e'); UPDATE other SET v = 'x' WHERE id = 1;"
                                    "DELETE FROM other WHERE id = 2; CREATE TABLE audit (v); INSERT INTO audit VALUES (1);"
                                    "DROP TABLE old;"));
    SQLiteUserFileGuard::WriteReport report;
    QBError error;
    ASSERT_EQ(guard.writeBack(copy, false, &report, &error), SQLiteUserFileGuard::WriteResult::ChangedByOthers)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(report.othersLost.join(QLatin1Char(';')).toStdString(),
              "“audit” (a new table, 1 row);“other” (2 rows added, 1 row changed, 1 row deleted);“old” (deleted)");
}

// The question after a structure change over the other program's rows says
// what Overwrite Theirs would lose of theirs.
TEST_F(SQLiteDocumentTest, TheQuestionAfterAStructureChangeSaysWhatOverwritingLoses)
{
    const QString path = makeUsers(QStringLiteral("structure.sqlite"));
    SQLiteDocument* document = open(path);
    int outside = 0;
    QObject counting;
    QObject::connect(document, &SQLiteDocument::outsideChangeDetected, &counting, [&outside](bool) { ++outside; });
    changeFromQueryTab(document, QStringLiteral("UPDATE users SET name = 'ann 2' WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_saves > 0 && document->isSettled(); }, 60s));
    sqliteOnce(path, QStringLiteral("INSERT INTO users (name) VALUES ('theirs'); CREATE TABLE audit (v); INSERT INTO audit VALUES (1);"));
    const int alertsBefore = m_dialogs.alerts.size();
    m_dialogs.answer = SQLiteDocument::outsideChangeReload;
    ASSERT_TRUE(execute(document->dbc(), QStringLiteral("ALTER TABLE users ADD COLUMN mine")));
    SQLiteChangeNotification::postChangeNotificationForDBC(document->dbcSQLite(), true, QStringLiteral("SQLiteDocumentTests"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outside == 1 && document->isSettled(); }, 60s));
    ASSERT_GT(m_dialogs.alerts.size(), alertsBefore);
    EXPECT_TRUE(m_dialogs.alerts.at(alertsBefore).informativeText.endsWith(
        QStringLiteral("Overwriting loses what the other program wrote since this window took its copy: “audit” (a new "
                       "table, 1 row), “users” (1 row added).")))
        << m_dialogs.alerts.at(alertsBefore).informativeText.toStdString();
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(name) FROM users;")), QStringLiteral("ann 2,bob,theirs"));
}

// Another program holds the file's write lock: the edit waits in the
// working copy, the document says so (the window's title shows it), and
// once the lock goes the edit is written and the sign goes with it.
TEST_F(SQLiteDocumentTest, AnEditWaitingForAnotherProgramsLockIsSaidUntilItIsWritten)
{
    const QString path = m_folder.filePath(QStringLiteral("locked.sqlite"));
    SQLiteShell shell(path);
    ASSERT_TRUE(shell.started()) << "the sqlite3 shell is needed";
    shell.run(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO t (v) VALUES ('a');"));
    SQLiteDocument* document = open(path);
    QList<bool> signs;
    QObject watching;
    QObject::connect(document, &SQLiteDocument::waitingForFileChanged, &watching, [&signs](bool waiting) { signs.append(waiting); });
    shell.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t (v) VALUES ('theirs');"));
    changeFromQueryTab(document, QStringLiteral("UPDATE t SET v = 'mine' WHERE id = 1"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->isWaitingForFile(); }, 30s));
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT v FROM t WHERE id = 1;")), QStringLiteral("a"));
    shell.run(QStringLiteral("COMMIT;"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !document->isWaitingForFile() && document->isSettled(); }, 60s));
    EXPECT_EQ(signs, (QList<bool>{true, false}));
    EXPECT_EQ(sqliteOnce(path, QStringLiteral("SELECT group_concat(v) FROM t;")), QStringLiteral("mine,theirs"));
}

TEST_F(SQLiteDocumentTest, ReadingTheFileAgainReopensTheDatabase)
{
    const QString path = makeUsers();
    SQLiteDocument* document = open(path);
    const QString firstCopy = document->tempDatabasePath();
    sqliteOnce(path, QStringLiteral("CREATE TABLE later (a);"));
    EXPECT_FALSE(document->tableFromTableName(QStringLiteral("later")));
    document->readFromURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_opened == 2; }, 60s));
    EXPECT_TRUE(document->tableFromTableName(QStringLiteral("later")));
    EXPECT_NE(document->tempDatabasePath(), firstCopy);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !QFileInfo::exists(firstCopy); }, 60s));
}

TEST_F(SQLiteDocumentTest, ASlowSchemaLoadReportsTimingsAndCountsOnlyOncePerRun)
{
    MorrowTest::LogCapture log;
    SQLiteDocument::resetSlowSchemaLoadReportForTesting();
    SQLiteDocument::setSlowSchemaLoadSecondsForTesting(-1);
    const QString path = makeUsers();
    open(path);
    open(path);
    SQLiteDocument::setSlowSchemaLoadSecondsForTesting(2.0);
    QList<QVariantMap> reports;
    for (const auto& [domain, details] : log.errors()) {
        if (domain == QStringLiteral("com.morrow.bench.sqlite.schemaload.slow"))
            reports.append(details);
    }
    ASSERT_EQ(reports.size(), 1);
    const QVariantMap& details = reports.first();
    EXPECT_EQ(QStringList(details.keys()),
              (QStringList{QStringLiteral("seconds"), QStringLiteral("systemTables"), QStringLiteral("tables"),
                           QStringLiteral("views")}));
    EXPECT_EQ(details.value(QStringLiteral("tables")).toInt(), 1);
    EXPECT_EQ(details.value(QStringLiteral("views")).toInt(), 1);
    SQLiteDocument::resetSlowSchemaLoadReportForTesting();
}

// --- The working-copy registry ---

class SQLiteTempDatabaseHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_root = m_folder.filePath(QStringLiteral("databases"));
        SQLiteTempDatabaseHandler::setRootFolderForTesting(m_root);
    }
    void TearDown() override
    {
        SQLiteTempDatabaseHandler::applicationWillTerminate();
        SQLiteTempDatabaseHandler::setRootFolderForTesting(QString());
    }
    // The folder's instance lock, taken by a process that then ended.
    static void lockByEndedProcess(const QString& folder)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            QLockFile lock(QDir(folder).filePath(SQLiteTempDatabaseHandler::lockFileName));
            lock.setStaleLockTime(0);
            ::_exit(lock.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("x");
    }

    QTemporaryDir m_folder;
    QString m_root;
};

TEST_F(SQLiteTempDatabaseHandlerTest, SweepsDeadInstancesAndUnusedCopiesWhileCopiesInUseSurvive)
{
    // An instance that died holding its lock.
    const QString dead = QDir(m_root).filePath(QStringLiteral("DEAD"));
    ASSERT_TRUE(QDir().mkpath(dead));
    touch(QDir(dead).filePath(QStringLiteral("left.sqlite")));
    lockByEndedProcess(dead);
    ASSERT_TRUE(QFileInfo::exists(QDir(dead).filePath(SQLiteTempDatabaseHandler::lockFileName)));

    // An instance still running (its lock held here).
    const QString live = QDir(m_root).filePath(QStringLiteral("LIVE"));
    ASSERT_TRUE(QDir().mkpath(live));
    touch(QDir(live).filePath(QStringLiteral("busy.sqlite")));
    QLockFile liveLock(QDir(live).filePath(SQLiteTempDatabaseHandler::lockFileName));
    liveLock.setStaleLockTime(0);
    ASSERT_TRUE(liveLock.tryLock(0));

    const QString inUse = SQLiteTempDatabaseHandler::generateUniqueTempDatabasePath();
    const QString folder = SQLiteTempDatabaseHandler::instanceFolder();
    EXPECT_TRUE(inUse.startsWith(folder + QLatin1Char('/')));
    EXPECT_TRUE(inUse.endsWith(QStringLiteral(".sqlite")));
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                  QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
              QFileDevice::Permissions());
    for (const char* suffix : {"", "-wal", "-shm"})
        touch(inUse + QLatin1String(suffix));
    const QString unused = QDir(folder).filePath(QStringLiteral("unused.sqlite"));
    touch(unused);
    touch(unused + QStringLiteral("-wal"));
    const QString note = QDir(folder).filePath(QStringLiteral("note.txt"));
    touch(note);

    SQLiteTempDatabaseHandler::cleanUpUnusedTemporaryFiles();

    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_TRUE(QFileInfo::exists(inUse + QLatin1String(suffix))) << suffix;
    EXPECT_FALSE(QFileInfo::exists(unused));
    EXPECT_FALSE(QFileInfo::exists(unused + QStringLiteral("-wal")));
    EXPECT_TRUE(QFileInfo::exists(note)) << "young files stay";
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(SQLiteTempDatabaseHandler::lockFileName)));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(QDir(live).filePath(QStringLiteral("busy.sqlite"))));

    SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(inUse);
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(inUse + QLatin1String(suffix))) << suffix;
    EXPECT_FALSE(SQLiteTempDatabaseHandler::activeTempPaths().contains(inUse));

    SQLiteTempDatabaseHandler::applicationWillTerminate();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(live));
}

// An instance killed while it wrote a change back: the user's file rolls
// back whole, and the next instance keeps the working copy that holds the
// change, with its base, and says so once.
TEST_F(SQLiteTempDatabaseHandlerTest, AWriteBackThatDidNotFinishLeavesItsCopyToTheNextInstance)
{
    const QString dead = QDir(m_root).filePath(QStringLiteral("CRASHED"));
    ASSERT_TRUE(QDir().mkpath(dead));
    const QString copy = QDir(dead).filePath(QStringLiteral("COPY.sqlite"));
    const QString written = QDir(dead).filePath(QStringLiteral("WRITTEN.sqlite"));
    sqliteOnce(copy, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'mine');"));
    sqliteOnce(SQLiteChangeMerge::basePath(copy), QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"));
    sqliteOnce(written, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"));
    const QString userFile = m_folder.filePath(QStringLiteral("orders.sqlite"));
    SQLiteTempDatabaseHandler::beginWriteBack(copy, userFile);
    SQLiteTempDatabaseHandler::beginWriteBack(written, userFile);
    SQLiteTempDatabaseHandler::endWriteBack(written);
    EXPECT_FALSE(QFileInfo::exists(written + SQLiteTempDatabaseHandler::writeBackMarkSuffix));
    lockByEndedProcess(dead);

    SQLiteTempDatabaseHandler::cleanUpUnusedTemporaryFiles();
    EXPECT_FALSE(QFileInfo::exists(dead));
    const auto unfinished = SQLiteTempDatabaseHandler::takeUnfinishedWriteBacks();
    ASSERT_EQ(unfinished.size(), 1);
    EXPECT_EQ(unfinished.first().userFile, userFile);
    const QString kept = unfinished.first().keptCopy;
    EXPECT_TRUE(kept.startsWith(SQLiteTempDatabaseHandler::recoveryFolder())) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("orders "))) << kept.toStdString();
    EXPECT_EQ(sqliteOnce(kept, QStringLiteral("SELECT name FROM t;")), QStringLiteral("mine"));
    EXPECT_EQ(sqliteOnce(SQLiteChangeMerge::basePath(kept), QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("0"));
    EXPECT_TRUE(SQLiteTempDatabaseHandler::takeUnfinishedWriteBacks().isEmpty());
    QFile::remove(kept);
    QFile::remove(SQLiteChangeMerge::basePath(kept));
}

// A write-back of an earlier run cut short: the next opening says so on the
// window it opens, once that window is shown (so the alert is in front of
// it), and says whether the file holds the changes (the cut came after the
// commit) or may lack them.
TEST_F(SQLiteTempDatabaseHandlerTest, AnUnfinishedWriteBackIsToldInFrontOfTheOpenedWindowAndSaysWhetherTheFileHoldsIt)
{
    registerMorrowSQLiteCore();
    registerMorrowSQLiteUI();
    SQLiteUITest::Dialogs dialogs;
    dialogs.answer = QBAlertSecondButtonReturn;
    struct Case {
        const char* name;
        bool committed;
        QString text;
    };
    for (const Case& test : {Case{"cut before the commit", false, QStringLiteral("may lack some or all of them")},
                             Case{"cut after the commit", true, QStringLiteral("The file holds them")}}) {
        SCOPED_TRACE(test.name);
        SQLiteTempDatabaseHandler::setRootFolderForTesting(m_root);
        const QString dead = QDir(m_root).filePath(QStringLiteral("CRASHED"));
        ASSERT_TRUE(QDir().mkpath(dead));
        const QString copy = QDir(dead).filePath(QStringLiteral("COPY.sqlite"));
        const QString userFile = m_folder.filePath(QStringLiteral("orders %1.sqlite").arg(test.committed));
        sqliteOnce(userFile, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'old');%1")
                                 .arg(test.committed ? QStringLiteral("UPDATE t SET name = 'mine' WHERE id = 1;") : QString()));
        sqliteOnce(copy, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'mine');"));
        sqliteOnce(SQLiteChangeMerge::basePath(copy),
                   QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'old');"));
        SQLiteTempDatabaseHandler::beginWriteBack(copy, userFile);
        lockByEndedProcess(dead);
        const int before = dialogs.alerts.size();
        QPointer<SQLiteDocument> document = SQLiteDocument::openDocumentWithURL(QUrl::fromLocalFile(userFile));
        ASSERT_TRUE(document);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return dialogs.alerts.size() > before; }, 30s));
        const QBAlert told = dialogs.alerts.at(before);
        EXPECT_TRUE(told.informativeText.contains(test.text)) << told.informativeText.toStdString();
        ASSERT_TRUE(dialogs.alertParents.at(before));
        EXPECT_EQ(dialogs.alertParents.at(before).data(), document->window());
        EXPECT_TRUE(document->window() && document->window()->isVisible());
        for (const auto& unfinished : SQLiteTempDatabaseHandler::takeUnfinishedWriteBacks())
            Q_UNUSED(unfinished);
        if (document && document->window())
            document->window()->close();
        MorrowTest::waitUntil([&] { return !SQLiteDocument::documentForFile(userFile); }, 30s);
        SQLiteDocument::waitForBackgroundWork(30000);
        MorrowTest::pumpEvents(300ms);
        SQLiteTempDatabaseHandler::applicationWillTerminate();
    }
}

// Neither this instance's folder nor the per-user temporary folder can be
// made (a file stands where each should be): no working-copy path is
// given, and never one relative to the current folder.
TEST_F(SQLiteTempDatabaseHandlerTest, NoWorkingCopyPathWithoutAPrivateFolder)
{
    const QString blocker = m_folder.filePath(QStringLiteral("a file"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SQLiteTempDatabaseHandler::setRootFolderForTesting(QDir(blocker).filePath(QStringLiteral("databases")));
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(blocker));
    QBError error;
    const QString path = SQLiteTempDatabaseHandler::generateUniqueTempDatabasePath(&error);
    if (temporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporary);
    EXPECT_EQ(path, QString());
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("No private folder could be made for the working copy")))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(SQLiteTempDatabaseHandler::activeTempPaths().isEmpty());
}

TEST_F(SQLiteTempDatabaseHandlerTest, RemovalReasons)
{
    const QString note = m_folder.filePath(QStringLiteral("note.txt"));
    touch(note);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        QString name;
        QString path;
        QDateTime cutoff;
        SQLiteTempDatabaseHandler::Reason reason;
    } cases[] = {
        {QStringLiteral("a.sqlite"), m_folder.filePath(QStringLiteral("a.sqlite")), now.addYears(-1),
         SQLiteTempDatabaseHandler::TempDatabase},
        {QStringLiteral("a.sqlite-wal"), QString(), now, SQLiteTempDatabaseHandler::TempDatabase},
        {QStringLiteral("a.sqlite-shm"), QString(), now, SQLiteTempDatabaseHandler::TempDatabase},
        {QStringLiteral("note.txt"), note, now.addSecs(3600), SQLiteTempDatabaseHandler::OldFile},
        {QStringLiteral("note.txt"), note, now.addSecs(-SQLiteTempDatabaseHandler::oldFileSeconds),
         SQLiteTempDatabaseHandler::Keep},
        {QStringLiteral("missing.txt"), m_folder.filePath(QStringLiteral("missing.txt")), now.addSecs(3600),
         SQLiteTempDatabaseHandler::Keep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SQLiteTempDatabaseHandler::shouldRemoveFile(c.name, c.path, c.cutoff), c.reason)
            << c.name.toStdString();
}

// A file at rest is copied as its bytes, and the copy leaves this
// process's locks on the file as they were (closing any descriptor of a
// file ends every lock the process holds on it); a file whose log holds
// rows is copied through SQLite, with those rows.
TEST(SQLiteBackupTest, AFileAtRestIsCopiedByteForByteAndKeepsItsLocks)
{
    QTemporaryDir folder;
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString rows = QStringLiteral("SELECT count(*), sum(length(v)) FROM t;");
    const QString expected = QStringLiteral("20000|168894");
    for (const QString& mode : {QStringLiteral("DELETE"), QStringLiteral("WAL")}) {
        SCOPED_TRACE(mode.toStdString());
        const QString path = folder.filePath(mode + QStringLiteral(".sqlite"));
        const QString copy = folder.filePath(mode + QStringLiteral("-copy.sqlite"));
        sqliteOnce(path, QStringLiteral("PRAGMA journal_mode=%1; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                        "INSERT INTO t (v) SELECT 'row ' || i FROM n;")
                             .arg(mode));
        // This program reads the file meanwhile, in a transaction of its own.
        SQLiteDatabase reader(path);
        ASSERT_TRUE(reader.open(SQLiteDatabase::OpenReadOnly));
        ASSERT_TRUE(reader.executeUpdate(QStringLiteral("BEGIN")));
        auto cursor = reader.executeQuery(QStringLiteral("SELECT count(*) FROM t"));
        ASSERT_TRUE(cursor && cursor->next());
        QBError error;
        ASSERT_TRUE(SQLiteBackup::copyDatabase(path, copy, &error)) << error.localizedDescription().toStdString();
        if (mode == QStringLiteral("DELETE")) {
            // The reader's lock still keeps another program's write out.
            MorrowTest::ChildProcess writer;
            const auto ran = writer.run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path, QStringLiteral("DELETE FROM t;")});
            EXPECT_TRUE(ran.standardError.contains("database is locked")) << ran.standardError.toStdString();
        }
        cursor.reset();
        reader.executeUpdate(QStringLiteral("COMMIT"));
        reader.close();
        // (Read only now: a descriptor of this process's closed on the file ends the reader's locks.)
        EXPECT_EQ(bytes(copy), bytes(path));
        EXPECT_EQ(sqliteOnce(copy, rows), expected);
        EXPECT_EQ(sqliteOnce(path, rows), expected);
    }
    // Rows only in the log: the file's bytes lack them, the copy has them.
    const QString path = folder.filePath(QStringLiteral("log.sqlite"));
    SQLiteShell shell(path);
    ASSERT_TRUE(shell.started()) << "the sqlite3 shell is needed";
    shell.run(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                             "INSERT INTO t (v) VALUES ('in the log');"));
    const QString copy = folder.filePath(QStringLiteral("log-copy.sqlite"));
    ASSERT_TRUE(SQLiteBackup::copyDatabase(path, copy));
    EXPECT_EQ(sqliteOnce(copy, QStringLiteral("SELECT v FROM t;")), QStringLiteral("in the log"));
}

// A file with holes (pages an application freed, zeroed and gave back to
// the file system): the copy holds the same data and keeps the holes, so it
// takes the disk the data takes, not the file's size; whether the file is
// at rest (copied as the kernel copies files) or another connection holds
// rows in its write-ahead log (copied through SQLite's backup).
class SQLiteBackupSparseTest : public ::testing::TestWithParam<bool> {};

TEST_P(SQLiteBackupSparseTest, ACopyOfASparseFileKeepsItsHoles)
{
    const bool heldLog = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sparse.sqlite"));
    sqliteOnce(path, QStringLiteral("CREATE TABLE b (id INTEGER PRIMARY KEY, x); INSERT INTO b (x) VALUES (zeroblob(64 * 1024 * 1024));"
                                    "CREATE TABLE t (a); INSERT INTO t VALUES ('kept'); PRAGMA secure_delete = ON; DELETE FROM b;")
                         + (heldLog ? QStringLiteral("PRAGMA journal_mode = WAL;") : QString()));
    ASSERT_TRUE(MorrowTest::ChildProcess().run(QStringLiteral("fallocate"), {QStringLiteral("--dig-holes"), path}).ok);
    const auto allocated = [](const QString& file) {
        struct stat info = {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
    };
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 60 * 1024 * 1024);
    ASSERT_LT(allocated(path), size / 8) << "the file system keeps no holes here";
    sqlite3* holder = nullptr;
    const auto closeHolder = qScopeGuard([&] { sqlite3_close(holder); });
    if (heldLog) {
        // Committed to the log, which nobody folds into the file while it is open.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "PRAGMA wal_autocheckpoint = 0; INSERT INTO t VALUES ('in the log');", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    }
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    QBError error;
    ASSERT_TRUE(SQLiteBackup::copyDatabase(path, copy, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(QFileInfo(copy).size(), size);
    EXPECT_LT(allocated(copy), size / 8);
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-wal")) && QFileInfo(copy + QStringLiteral("-wal")).size() > 0);
    if (!heldLog) {
        const auto contents = [](const QString& file) {
            QFile read(file);
            return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        };
        EXPECT_EQ(contents(copy), contents(path));
    }
    EXPECT_EQ(sqliteOnce(copy, QStringLiteral("PRAGMA integrity_check; SELECT group_concat(a, ',') FROM t;")),
              heldLog ? QStringLiteral("ok\nkept,in the log") : QStringLiteral("ok\nkept"));
}

INSTANTIATE_TEST_SUITE_P(AtRestAndWithAHeldLog, SQLiteBackupSparseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithRowsInAHeldLog" : "AtRest");
                         });

TEST(SQLiteBackupTest, ACopyOfAMissingFileOrFolderFailsClearly)
{
    QTemporaryDir folder;
    QBError error;
    EXPECT_FALSE(SQLiteBackup::copyDatabase(folder.filePath(QStringLiteral("none.sqlite")),
                                            folder.filePath(QStringLiteral("copy.sqlite")), &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no such file")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("copy.sqlite"))));
    error = QBError();
    EXPECT_FALSE(SQLiteBackup::copyDatabase(folder.path(), folder.filePath(QStringLiteral("copy.sqlite")), &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("folder")));
    // Writing back never creates a file that went away.
    const QString source = folder.filePath(QStringLiteral("source.sqlite"));
    sqliteOnce(source, QStringLiteral("CREATE TABLE t (a);"));
    error = QBError();
    EXPECT_FALSE(SQLiteBackup::writeDatabase(source, folder.filePath(QStringLiteral("gone.sqlite")), &error));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("gone.sqlite"))));
}

} // namespace
