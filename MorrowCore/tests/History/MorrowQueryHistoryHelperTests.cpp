/*
 * Exercises the query history helper against a temporary folder, both through its own reader and
 * by looking at the JSON files it leaves on disk. Queries added for a connection go to that
 * connection's file with the newest first, and the tests check what happens on the way: trimming,
 * merging of repeats, the size limit, masking of passwords and tolerance of odd content. The rest
 * covers file names, permissions, removal, moving files from an older folder and additions from
 * several threads.
 */
#include "History/MorrowQueryHistoryHelper.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Each test gets a new fixture and so a new, empty folder; no history carries over between tests.
class HistoryTest : public ::testing::Test {
protected:
    // Parses the file directly, which shows keys and elements that queryHistoryForConnection
    // leaves out. A file that cannot be opened fails the test and yields an empty array.
    QJsonArray fileArray(const QString& connectionId)
    {
        QFile file(history.cacheURLForConnection(connectionId));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    // Replaces the whole file, since WriteOnly truncates it. A failed ASSERT leaves only this
    // function, and the calling test goes on.
    void writeFile(const QString& connectionId, const QByteArray& content)
    {
        QFile file(history.cacheURLForConnection(connectionId));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Must stay above history, whose initialiser uses this path. The order also keeps the folder
    // on disk until the helper is destroyed.
    QTemporaryDir folder;
    MorrowQueryHistoryHelper history{folder.filePath(QStringLiteral("Library/History"))};
    const QString connection = QStringLiteral("C1");
};

TEST_F(HistoryTest, TheSameStatementInOtherLetterCaseMovesToTheTop)
{
    history.addQueryToHistory(QStringLiteral("select 1"), QString(), connection);
    history.addQueryToHistory(QStringLiteral("select 2"), QString(), connection);
    // The text is trimmed before it is compared and stored, and the newer spelling replaces the
    // older one, so two entries remain and not three.
    history.addQueryToHistory(QStringLiteral("  SELECT 1\n"), QString(), connection);
    const auto entries = history.queryHistoryForConnection(connection);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].query(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(entries[1].query(), QStringLiteral("select 2"));
    // The date is taken from the clock during the test, hence a tolerance of a minute and no exact
    // value.
    EXPECT_LE(qAbs(entries[0].queryDate().secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST_F(HistoryTest, BlankTextIsNotStoredButTimed)
{
    // Must exist before the call whose message it is to catch.
    LogCapture log;
    history.addQueryToHistory(QStringLiteral(" \n\t "), QStringLiteral("title"), connection);
    EXPECT_FALSE(QFile::exists(history.cacheURLForConnection(connection)));
    EXPECT_TRUE(history.queryHistoryForConnection(connection).isEmpty());
    // Anchored at both ends, so the message must consist of the name and a number with exactly two
    // decimals.
    const QRegularExpression timing(QStringLiteral("^addQueryToHistory took \\d+\\.\\d\\d$"));
    EXPECT_EQ(log.messages().filter(timing).size(), 1);
}

TEST_F(HistoryTest, TheThousandAndFirstEntryDropsTheOldest)
{
    // Written straight to the file, newest first: "select 999" leads and "select 0" is last.
    // Adding one more makes 1001, so "select 0" goes and "select 1" becomes the last.
    QJsonArray entries;
    for (int i = 999; i >= 0; --i)
        entries.append(QJsonObject{{QStringLiteral("query"), QStringLiteral("select %1").arg(i)}, {QStringLiteral("date"), 1.0}});
    writeFile(connection, QJsonDocument(entries).toJson());
    history.addQueryToHistory(QStringLiteral("select 1000"), QString(), connection);
    const auto read = history.queryHistoryForConnection(connection);
    ASSERT_EQ(read.size(), 1000);
    EXPECT_EQ(read.first().query(), QStringLiteral("select 1000"));
    EXPECT_EQ(read.last().query(), QStringLiteral("select 1"));
}

TEST_F(HistoryTest, TitlesAreStoredOnlyWhenGiven)
{
    history.addQueryToHistory(QStringLiteral("a"), QString(), connection);
    history.addQueryToHistory(QStringLiteral("b"), QStringLiteral(""), connection);
    history.addQueryToHistory(QStringLiteral("c"), QStringLiteral("Update records"), connection);
    // The newest comes first, so index 1 is "b" with its empty title and index 2 is "a" with a
    // null one; neither leaves a key in the file.
    const QJsonArray stored = fileArray(connection);
    EXPECT_FALSE(stored[1].toObject().contains(QStringLiteral("title")));
    EXPECT_FALSE(stored[2].toObject().contains(QStringLiteral("title")));
    const auto entries = history.queryHistoryForConnection(connection);
    EXPECT_EQ(entries[0].systemQueryTitle(), QStringLiteral("Update records"));
    // Null and not merely empty: an empty title given on adding reads back as no title at all.
    EXPECT_TRUE(entries[1].systemQueryTitle().isNull());
}

TEST_F(HistoryTest, MalformedFilesAreReplacedAndOddElementsKeptOrSkipped)
{
    // Valid JSON but an object where an array belongs. It reads as no history, and the next
    // addition starts a new array in its place.
    writeFile(connection, "{\"query\": \"x\"}");
    EXPECT_TRUE(history.queryHistoryForConnection(connection).isEmpty());
    history.addQueryToHistory(QStringLiteral("select 1"), QString(), connection);
    EXPECT_EQ(fileArray(connection).size(), 1);

    // Plain strings stay in the file; readers pass over them; a missing date reads as 1970.
    writeFile(connection, R"(["kept", {"query": "old"}, {"title": "no query"}])");
    history.addQueryToHistory(QStringLiteral("new"), QString(), connection);
    const QJsonArray stored = fileArray(connection);
    // Three old elements and a new one leave three: the object without a query is dropped on
    // writing, while the plain string keeps its place.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1], QJsonValue(QStringLiteral("kept")));
    const auto entries = history.queryHistoryForConnection(connection);
    // The reader skips the string, so "old" is at 2 in the file but at 1 here.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].query(), QStringLiteral("old"));
    EXPECT_EQ(entries[1].queryDate().toSecsSinceEpoch(), 0);
}

TEST_F(HistoryTest, FilesPerConnection)
{
    const QString first = history.cacheURLForConnection(QStringLiteral("A"));
    EXPECT_NE(first, history.cacheURLForConnection(QStringLiteral("B")));
    EXPECT_EQ(first, history.cacheURLForConnection(QStringLiteral("A")));
    // The file name carries an MD5 of a prefix and the connection's id, in upper case hex, so
    // changing either would leave existing files unfound.
    EXPECT_EQ(QFileInfo(first).fileName(),
              QStringLiteral("DB-History-%1.json").arg(MorrowQueryHistoryHelper::MD5String(QStringLiteral("HistoryQueries-A"))));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^DB-History-[0-9A-F]{32}\\.json$")).match(QFileInfo(first).fileName()).hasMatch());
    EXPECT_EQ(MorrowQueryHistoryHelper::MD5String(QStringLiteral("")), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("Library/History"))).exists());
}

TEST_F(HistoryTest, FilesArePrivateAndGoWithTheirConnection)
{
    history.addQueryToHistory(QStringLiteral("select 1"), QString(), connection);
    // A second addition, so that the permissions are checked on a file that has been written again
    // and not just created.
    history.addQueryToHistory(QStringLiteral("select 2"), QString(), connection);
    const QString path = history.cacheURLForConnection(connection);
    // Qt may report the current user's rights beside the owner's, so those bits are masked out.
    // What remains must be exactly owner read and write, with nothing for group or others.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(history.removeHistoryForConnection(connection));
    EXPECT_FALSE(QFile::exists(path));
    // Removing a history that is already gone counts as success.
    EXPECT_TRUE(history.removeHistoryForConnection(connection));
}

TEST_F(HistoryTest, PasswordsAreMasked)
{
    // The mask has eight stars whatever the length, and quotes and the N or E prefix stay. A
    // doubled quote or the other kind of quote does not end a password. A backslash escapes a
    // quote only after E; without it, the quote after the backslash closes the string and the text
    // behind it is kept. An unquoted password ends at a space or semicolon. A query that merely
    // reads a column named password stays as it is.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("CREATE USER bob IDENTIFIED BY 'secret'"), QStringLiteral("CREATE USER bob IDENTIFIED BY '********'")},
        {QStringLiteral("alter user x identified with mysql_native_password by \"p'w\""),
         QStringLiteral("alter user x identified with mysql_native_password by \"********\"")},
        {QStringLiteral("ALTER ROLE r WITH PASSWORD 'it''s'"), QStringLiteral("ALTER ROLE r WITH PASSWORD '********'")},
        {QStringLiteral("create role r encrypted password 'a' login; create role s password 'b'"),
         QStringLiteral("create role r encrypted password '********' login; create role s password '********'")},
        {QStringLiteral("SET PASSWORD = PASSWORD('x')"), QStringLiteral("SET PASSWORD = PASSWORD('********')")},
        {QStringLiteral("SET PASSWORD FOR 'u'@'h' = 'x'"), QStringLiteral("SET PASSWORD FOR 'u'@'h' = '********'")},
        {QStringLiteral("select password from users where name = 'a'"), QStringLiteral("select password from users where name = 'a'")},
        {QStringLiteral("CREATE USER scott IDENTIFIED BY tiger;"), QStringLiteral("CREATE USER scott IDENTIFIED BY ********;")},
        {QStringLiteral("alter user scott identified by Nancy2 account unlock"),
         QStringLiteral("alter user scott identified by ******** account unlock")},
        {QStringLiteral("CREATE USER u IDENTIFIED BY \"Tiger\" DEFAULT TABLESPACE x"),
         QStringLiteral("CREATE USER u IDENTIFIED BY \"********\" DEFAULT TABLESPACE x")},
        {QStringLiteral("CREATE LOGIN l WITH PASSWORD = N'S3cret!'"), QStringLiteral("CREATE LOGIN l WITH PASSWORD = N'********'")},
        {QStringLiteral("ALTER ROLE r PASSWORD E'it\\'s'"), QStringLiteral("ALTER ROLE r PASSWORD E'********'")},
        {QStringLiteral("CREATE USER u IDENTIFIED BY N'abc'"), QStringLiteral("CREATE USER u IDENTIFIED BY N'********'")},
        {QStringLiteral("ALTER ROLE r PASSWORD 'ends\\'"), QStringLiteral("ALTER ROLE r PASSWORD '********'")},
        {QStringLiteral("CREATE USER u IDENTIFIED BY 'C:\\'; select 1"), QStringLiteral("CREATE USER u IDENTIFIED BY '********'; select 1")},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(MorrowQueryHistoryHelper::maskPasswords(input), expected) << input.toStdString();

    // The same through the whole path: the raw bytes on disk are searched, so a password left in
    // any field would be noticed.
    history.addQueryToHistory(QStringLiteral("CREATE USER bob IDENTIFIED BY 'secret'"), QString(), connection);
    history.addQueryToHistory(QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"), QString(), connection);
    QFile file(history.cacheURLForConnection(connection));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("secret"));
    EXPECT_FALSE(stored.contains("tiger"));
}

TEST_F(HistoryTest, OldFilesMoveUnlessTheNameIsTaken)
{
    const QString cache = folder.filePath(QStringLiteral("Caches"));
    QDir().mkpath(cache);
    for (const char* name : {"DB-History-A.json", "DB-History-B.json", "Other.json"}) {
        // Goes out of scope in each round, which closes the file and puts its content on disk
        // before the move.
        QFile file(QDir(cache).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    QFile taken(QDir(history.historyFolderPath()).filePath(QStringLiteral("DB-History-B.json")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("new");
    // Closed so that the content is written out before the move, and so that the same object can
    // be opened for reading below.
    taken.close();
    // A is moved. B stays in the old folder because its name is taken, and the newer content is
    // not overwritten. Other.json does not have the name of a history file and is left alone.
    MorrowQueryHistoryHelper::moveOldHistoryFiles(cache, history.historyFolderPath());
    EXPECT_TRUE(QFile::exists(QDir(history.historyFolderPath()).filePath(QStringLiteral("DB-History-A.json"))));
    EXPECT_FALSE(QFile::exists(QDir(cache).filePath(QStringLiteral("DB-History-A.json"))));
    EXPECT_TRUE(QFile::exists(QDir(cache).filePath(QStringLiteral("DB-History-B.json"))));
    EXPECT_TRUE(QFile::exists(QDir(cache).filePath(QStringLiteral("Other.json"))));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("new"));
}

TEST_F(HistoryTest, ConcurrencyAdditionsLoseNothing)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, as the loop changes it while the threads run.
        threads.emplace_back([this, t] {
            for (int i = 0; i < 20; ++i)
                history.addQueryToHistory(QStringLiteral("select %1, %2").arg(t).arg(i), QString(), connection);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads with 20 distinct texts each make 80, well under the limit of 1000 and with no
    // repeats to merge. A smaller number would mean that one thread wrote over another's addition.
    EXPECT_EQ(history.queryHistoryForConnection(connection).size(), 80);
}

} // namespace
