/*
 * Loaders that take query text from a file, a block or a fixed string are checked here, along with
 * the helper that keeps a default query per object on disk. The synchronous tests call loadQuery
 * and look at both the optional result and the error, since an empty text is a valid result and
 * only a missing value means failure. The background tests set a receiver, begin loading, wait
 * until an atomic counter moves and then read what was recorded under a mutex. Connections come
 * from ScriptedDBC, whose identifier also ends up in the names of the default query files.
 */
#include "Scripted/ScriptedClient.h"

#include <MorrowHelpers/Connections/MorrowQueryLoaderFinishedDelegate.h>
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBError.h>
#include "QueryLoaders/MorrowBlockQueryLoader.h"
#include "QueryLoaders/MorrowFileQueryLoader.h"
#include "QueryLoaders/MorrowStaticQueryLoader.h"
#include "QueryLoaders/QBSystemDatabaseQueryHelper.h"
#include "QueryLoaders/QueryLoaderBlockHelper.h"
#include "QueryLoaders/SQLDefaultQueryActionHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// The local QFile is closed when the function returns, which flushes the bytes, so a loader built
// from the returned URL reads the whole content. EXPECT is used because the fatal ASSERT macros
// need a function that returns void.
QUrl writeLoaderFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QUrl::fromLocalFile(path);
}

// Records what a loader reports from its background work. Both outcomes raise the same counter, so
// a count of 1 says that loading ended and not how. The counter is raised after the text or error
// is stored, so a waiting test that sees it move finds the value in place.
struct LoaderRecordingDelegate : MorrowQueryLoaderFinishedDelegate {
    std::mutex mutex;
    std::atomic<int> calls{0};
    QString text;
    QBError error;
    void queryLoader(QBQueryLoader*, const QString& loadedQuery) override
    {
        std::lock_guard lock(mutex);
        text = loadedQuery;
        ++calls;
    }
    // Drops the flag and forwards to the overload that takes the lock. Locking here as well would
    // deadlock, because std::mutex is not recursive.
    void queryLoader(QBQueryLoader* loader, const QString& loadedQuery, bool) override { queryLoader(loader, loadedQuery); }
    void queryLoader(QBQueryLoader*, const QBError& failure) override
    {
        std::lock_guard lock(mutex);
        error = failure;
        ++calls;
    }
};

} // namespace

TEST(QueryLoaderTests, FileLoaderDecodesEncodings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"utf8.sql", QByteArray("SELECT '\xc3\xa9t\xc3\xa9';"), QStringLiteral("SELECT '\u00e9t\u00e9';")},
        // Not UTF-8: é and the euro sign of code page 1252.
        {"cp1252.sql", QByteArray("SELECT 'caf\xe9 \x80';"), QStringLiteral("SELECT 'caf\u00e9 \u20ac';")},
        {"empty.sql", QByteArray(), QStringLiteral("")},
    };
    // The bytes of the second case are no valid UTF-8, as 0xE9 would have to be followed by
    // continuation bytes and a space follows it. They are then read as code page 1252, where 0x80
    // is the euro sign, U+20AC.
    for (const auto& c : cases) {
        MorrowFileQueryLoader loader(writeLoaderFile(dir, QString::fromLatin1(c.name), c.bytes));
        QBError error;
        const auto text = loader.loadQuery(&error);
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(*text, c.expected) << c.name;
        // QString treats a null and an empty string as equal, so the comparison above can't tell
        // them apart. An empty file has to give an empty text that is not null.
        EXPECT_FALSE(text->isNull()) << c.name;
        EXPECT_TRUE(error.isNull());
    }

    QBError error;
    MorrowFileQueryLoader missing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.sql"))));
    EXPECT_FALSE(missing.loadQuery(&error).has_value());
    EXPECT_FALSE(error.isNull());
}

TEST(QueryLoaderTests, DetectionRunsOnlyWhenUtf8AndCp1252Fail)
{
    // UTF-16 with a byte order mark: 0x81 and 0x8D are no code page 1252 characters.
    const QString text = QStringLiteral("SELECT '\u0381\u038d';");
    QByteArray utf16("\xff\xfe");
    // The low byte goes first, to match the FF FE mark: U+0381 is written as 81 03 and U+038D as
    // 8D 03. Those low bytes are what rules out code page 1252, while 0xFF can't occur in UTF-8.
    for (const QChar ch : text) {
        utf16.append(char(ch.unicode() & 0xff));
        utf16.append(char(ch.unicode() >> 8));
    }
    const auto decoded = MorrowFileQueryLoader::stringForData(utf16);
    ASSERT_TRUE(decoded.has_value());
    // Only the end is compared, so the result may still carry the byte order mark as its first
    // character.
    EXPECT_TRUE(decoded->endsWith(text));
}

TEST(QueryLoaderTests, BlockAndStaticLoaders)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
    const auto loader = MorrowQueryLoader::queryLoaderWithBlock(
        [](QBError* error) {
            // The block reports an error and returns a text all the same. With an error to fill
            // in, the loader takes that as failure and gives no value; the call with nullptr below
            // gets the text.
            QBSetError(error, scriptedError(QStringLiteral("no table")));
            return QStringLiteral("SELECT 1");
        },
        dbc);
    EXPECT_EQ(loader->dbc(), dbc);
    QBError error;
    EXPECT_FALSE(loader->loadQuery(&error).has_value());
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("no table"));
    EXPECT_EQ(loader->loadQuery(nullptr), QStringLiteral("SELECT 1"));

    // Comparing an optional with a string is true only if it holds a value, so a static loader
    // made without a text must still succeed with an empty one.
    EXPECT_EQ(MorrowStaticQueryLoader().loadQuery(), QStringLiteral(""));
    EXPECT_EQ(MorrowStaticQueryLoader(QStringLiteral("SELECT 2")).loadQuery(), QStringLiteral("SELECT 2"));
}

TEST(QueryLoaderTests, BackgroundLoadingReportsToDelegateOrBlock)
{
    const auto delegate = std::make_shared<LoaderRecordingDelegate>();
    const auto loader = std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("SELECT 3"));
    // The delegate has to be set before loading begins, or the result could arrive with nobody to
    // take it.
    loader->setDelegate(delegate);
    loader->beginLoadingQuery();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->calls.load() == 1; }));
    {
        std::lock_guard lock(delegate->mutex);
        EXPECT_EQ(delegate->text, QStringLiteral("SELECT 3"));
    }

    // Failures reach the delegate and, through the block helper, the block.
    const auto failing = MorrowQueryLoader::queryLoaderWithBlock(
        [](QBError* error) {
            QBSetError(error, scriptedError(QStringLiteral("gone")));
            return QString();
        },
        ScriptedDBC::make(QStringLiteral("conn")));
    std::atomic<int> blockCalls{0};
    std::mutex mutex;
    bool success = true;
    QString blockText;
    // Adapts the delegate interface to a block. On failure the text argument carries the
    // description of the error, here "gone", in place of a query.
    const auto helper = std::make_shared<QueryLoaderBlockHelper>([&](bool ok, const QString& text, bool, const QBError&) {
        std::lock_guard lock(mutex);
        success = ok;
        blockText = text;
        ++blockCalls;
    });
    // The local shared pointer has to stay in scope until the block has run, because a loader does
    // not keep its delegate alive.
    failing->setDelegate(helper);
    failing->beginLoadingQuery();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return blockCalls.load() == 1; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_FALSE(success);
        EXPECT_EQ(blockText, QStringLiteral("gone"));
    }

    std::atomic<int> completions{0};
    // The completion block gets the failure as an error object, and shouldFormat is false. The
    // count is raised last, so the wait below ends after the checks in the block have run.
    failing->loadQueryWithCompletionBlock([&](bool ok, const QString&, bool shouldFormat, const QBError& error) {
        EXPECT_FALSE(ok);
        EXPECT_FALSE(shouldFormat);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("gone"));
        ++completions;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return completions.load() == 1; }));
}

TEST(QueryLoaderTests, GoneDelegateDropsTheResult)
{
    auto delegate = std::make_shared<LoaderRecordingDelegate>();
    std::weak_ptr<LoaderRecordingDelegate> weak = delegate;
    std::atomic<bool> loaded{false};
    const auto loader = MorrowQueryLoader::queryLoaderWithBlock(
        [&](QBError*) {
            loaded = true;
            return QStringLiteral("SELECT 4");
        },
        ScriptedDBC::make(QStringLiteral("conn")));
    loader->setDelegate(delegate);
    // Releases the last strong reference before loading begins. The block must still run, and the
    // expired weak pointer at the end shows that the loader held no reference of its own.
    delegate.reset();
    loader->beginLoadingQuery();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return loaded.load(); }));
    EXPECT_TRUE(weak.expired());
}

TEST(QueryLoaderTests, DefaultQueryFilesStayInTheirFolder)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn-42"));
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/CustomScripts");
    const QStringList object{QStringLiteral("sales"), QStringLiteral("public"), QStringLiteral("orders")};
    // The name is the identifier of the connection followed by the parts of the path, joined by
    // dots. Since dots separate the parts, dots inside a part need encoding: both objects compared
    // at the end would otherwise become "conn-42.a.b.c.sql".
    EXPECT_EQ(SQLDefaultQueryActionHelper::pathForObject(object, *dbc),
              folder + QStringLiteral("/conn-42.sales.public.orders.sql"));

    // Joined as they are, these parts would climb out of the folder or name a subfolder. The
    // parent of the resulting path must be exactly the scripts folder, and storing and reading
    // must agree on the same encoded name.
    const QStringList hostile{QStringLiteral(".."), QStringLiteral("../../etc"), QStringLiteral("a/b")};
    const QString path = SQLDefaultQueryActionHelper::pathForObject(hostile, *dbc);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    SQLDefaultQueryActionHelper::setQuery(QStringLiteral("SELECT * FROM x"), hostile, *dbc);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(SQLDefaultQueryActionHelper::queryForObject(hostile, *dbc), QStringLiteral("SELECT * FROM x"));

    // Storing a null query deletes the file, so a later read finds no value instead of an empty
    // query.
    SQLDefaultQueryActionHelper::setQuery(QString(), hostile, *dbc);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(SQLDefaultQueryActionHelper::queryForObject(hostile, *dbc).has_value());

    // A dot inside a name is encoded: two objects never share one file.
    EXPECT_NE(SQLDefaultQueryActionHelper::pathForObject({QStringLiteral("a.b"), QStringLiteral("c")}, *dbc),
              SQLDefaultQueryActionHelper::pathForObject({QStringLiteral("a"), QStringLiteral("b.c")}, *dbc));

    // Without an identifier there is nothing to tell the files of one connection from those of
    // another, so the path is null.
    const auto anonymous = std::make_shared<ScriptedDBC>();
    EXPECT_TRUE(SQLDefaultQueryActionHelper::pathForObject(object, *anonymous).isNull());
}

TEST(QueryLoaderTests, SystemQueryHelperBaseKnowsNoTitle)
{
    // The subclass fills in queryByTitle, which finds nothing, so that hasQueryByTitle of the base
    // can be called on a real object.
    struct Helper : QBSystemDatabaseQueryHelper {
        using QBSystemDatabaseQueryHelper::QBSystemDatabaseQueryHelper;
        std::optional<QString> queryByTitle(const QString&, QBError*) const override { return std::nullopt; }
    };
    const Helper helper(ScriptedDBC::make(QStringLiteral("conn")));
    EXPECT_FALSE(helper.hasQueryByTitle(QStringLiteral("Get_Version")));
}
