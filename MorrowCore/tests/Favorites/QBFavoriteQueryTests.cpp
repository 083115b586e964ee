/*
 * Runs the favourites store against real files in a temporary folder and checks what lands on
 * disk, what is listed back and what is logged. The fixture points the store's shared environment
 * at local, cloud and cache folders under that temporary folder, and puts the standard one back
 * after each test. The editing tests take one path: list the stored favourites, copy them, hang an
 * edited copy on a favourite as its modified instance, save the list and read the folder again.
 * Files have to be in place before the store call that is to see them.
 */
#include "Favorites/QBFavoriteQuery.h"

#include "LogCapture.h"
#include <QBCore/Platform/QBUserDefaults.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FavoritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test writes files without a
        // valid folder.
        ASSERT_TRUE(folder.isValid());
        useCloud(false);
    }
    // The environment holds a plain pointer to this fixture's defaults. TearDown runs before the
    // members are destroyed, so the store lets go of that pointer in time.
    void TearDown() override { QBFavoriteQuery::setEnvironment(QBFavoriteQuery::standardEnvironment()); }

    // Replaces the whole environment, so a test may call it again after SetUp to turn the cloud
    // on. A null cloud path stands for having no cloud.
    void useCloud(bool cloud)
    {
        QBFavoriteQuery::Environment environment;
        const QString cloudPath = cloudFolder();
        // The path is captured by value and not through the fixture, so the function stays valid
        // however long the store keeps it.
        environment.cloudFolder = [cloud, cloudPath] { return cloud ? cloudPath : QString(); };
        environment.localFolder = localFolder();
        environment.localCacheFolder = cacheFolder();
        environment.userDefaults = &defaults;
        QBFavoriteQuery::setEnvironment(environment);
    }

    QString localFolder() const { return folder.filePath(QStringLiteral("Documents/Favorites")); }
    QString cloudFolder() const { return folder.filePath(QStringLiteral("Cloud/Documents/Favorites")); }
    QString cacheFolder() const { return folder.filePath(QStringLiteral("Caches/Favorites")); }

    // Creates the parent folders first, because QFile does not. The file closes on return, which
    // flushes the bytes before the store looks for them.
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A missing file and an empty one both give an empty array, so the tests compare with text
    // that is not empty.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString local(const QString& name) const { return QDir(localFolder()).filePath(name); }

    // Builds what the editor holds for an added favourite: the object itself keeps the placeholder
    // name, and the wanted name and text sit only in its modified instance. A save has to take
    // both from there.
    static QBFavoriteQueryPtr newFavorite(const QString& name, const QString& sql)
    {
        auto favorite = std::make_shared<QBFavoriteQuery>();
        favorite->setIsNew(true);
        favorite->setFavoriteName(QStringLiteral("New favorite"));
        auto edited = favorite->copy();
        edited->setFavoriteName(name);
        edited->setFavoriteQuerySQL(sql);
        favorite->setModifiedInstance(edited);
        return favorite;
    }
    // What the editor works on: a copy of each stored favourite.
    static QBFavoriteQueryList editorCopy()
    {
        // Keeps the order of the listing, which is sorted by name; tests that index the copies
        // depend on it.
        QBFavoriteQueryList copies;
        for (const QBFavoriteQueryPtr& favorite : QBFavoriteQuery::allFavorites())
            copies.append(favorite->copy());
        return copies;
    }
    // Sets both name and text, so a test that changes only one passes the other as it was.
    static void edit(const QBFavoriteQueryPtr& favorite, const QString& name, const QString& sql)
    {
        auto edited = favorite->copy();
        edited->setFavoriteName(name);
        edited->setFavoriteQuerySQL(sql);
        favorite->setModifiedInstance(edited);
    }
    static QStringList names(const QBFavoriteQueryList& favorites)
    {
        QStringList result;
        for (const QBFavoriteQueryPtr& favorite : favorites)
            result << favorite->favoriteName();
        return result;
    }

    QTemporaryDir folder;
    // Must stay below folder: members are initialised in the order they are declared, and this
    // path is made from it.
    QBUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    LogCapture log;
};

// With its slash kept, "a/b?c" would point into a subfolder "a". The name listed afterwards comes
// from the file, so it is "abc" and the typed form is gone.
TEST_F(FavoritesTest, UnsafeCharactersAreDroppedFromTheFileName)
{
    QBFavoriteQuery::saveFavorites({newFavorite(QStringLiteral("a/b?c"), QStringLiteral("select 1"))});
    EXPECT_EQ(readFile(local(QStringLiteral("abc.sql"))), QByteArray("select 1"));
    const auto all = QBFavoriteQuery::allFavorites();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first()->favoriteName(), QStringLiteral("abc"));
    EXPECT_EQ(all.first()->favoriteQuerySQL(), QStringLiteral("select 1"));
    EXPECT_EQ(QBFavoriteQuery::escapeFileName(QStringLiteral(R"(/\?%*|"<>x)")), QStringLiteral("x"));
}

// Numbers in names compare by value and case is ignored: Q2 comes before q10, while a plain
// caseless comparison would put q10 first because 1 sorts before 2. Report.SQL, the text file and
// the folder named dir.sql are all left out.
TEST_F(FavoritesTest, ListingTakesLowerCaseSqlFilesSortedLikeTheFileBrowser)
{
    writeFile(local(QStringLiteral("Report.SQL")), "x");
    writeFile(local(QStringLiteral("q10.sql")), "ten  \n\n");
    writeFile(local(QStringLiteral("Q2.sql")), "two");
    writeFile(local(QStringLiteral("notes.txt")), "no");
    QDir().mkpath(local(QStringLiteral("dir.sql")));
    const auto all = QBFavoriteQuery::allFavorites();
    EXPECT_EQ(names(all), (QStringList{QStringLiteral("Q2"), QStringLiteral("q10")}));
    // The spaces and line ends after "ten" in the file are trimmed on load.
    EXPECT_EQ(all.last()->favoriteQuerySQL(), QStringLiteral("ten"));
    EXPECT_FALSE(all.last()->requiresLoad());
    EXPECT_EQ(all.last()->description(), QStringLiteral("q10 - ten"));
}

TEST_F(FavoritesTest, StartUpCarriesTheOldCacheOver)
{
    writeFile(QDir(cacheFolder()).filePath(QStringLiteral("x.sql")), "from cache");
    writeFile(QDir(cacheFolder()).filePath(QStringLiteral("Report.SQL")), "report");
    writeFile(QDir(cacheFolder()).filePath(QStringLiteral("y.sql")), "older");
    writeFile(local(QStringLiteral("y.sql")), "kept");
    // Called for its effect: the first listing carries the cache over.
    QBFavoriteQuery::allFavorites();
    EXPECT_EQ(readFile(local(QStringLiteral("x.sql"))), QByteArray("from cache"));
    EXPECT_EQ(readFile(local(QStringLiteral("Report.SQL"))), QByteArray("report"));
    // Where both folders have the name, the local text wins, yet the cached file still gets its
    // .bak ending below.
    EXPECT_EQ(readFile(local(QStringLiteral("y.sql"))), QByteArray("kept"));
    for (const char* name : {"x.sql.bak", "Report.SQL.bak", "y.sql.bak"})
        EXPECT_TRUE(QFile::exists(QDir(cacheFolder()).filePath(QLatin1String(name)))) << name;
    EXPECT_TRUE(log.hasMessage(QStringLiteral("QBFavoriteQuery:migrateFavorites:: no favorites to migrate.")));
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("nothing is read from them")));
    const auto location = log.events(QStringLiteral("QBFavoriteQueryies-Location"));
    ASSERT_EQ(location.size(), 1);
    EXPECT_EQ(location.first().details->value(QStringLiteral("isCloud")), QStringLiteral("NO"));
}

// The second argument, false, forbids replacing. Texts are compared without surrounding white
// space, so "select 1\n" and "  select 1" match and nothing is written. Otherwise the first free
// number is used: "select 2" goes to "q 1", and "select 3" finds q and "q 1" taken and goes to "q
// 2".
TEST_F(FavoritesTest, WithoutReplacingSameTextIsSkippedAndOtherTextGetsANumber)
{
    writeFile(local(QStringLiteral("q.sql")), "select 1\n");
    QBFavoriteQuery::saveFavorites({newFavorite(QStringLiteral("q"), QStringLiteral("  select 1"))}, false);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Favorite q exists and content matches. Skipping migration.")));
    EXPECT_EQ(QDir(localFolder()).entryList(QDir::Files).size(), 1);

    QBFavoriteQuery::saveFavorites({newFavorite(QStringLiteral("q"), QStringLiteral("select 2"))}, false);
    QBFavoriteQuery::saveFavorites({newFavorite(QStringLiteral("q"), QStringLiteral("select 3"))}, false);
    EXPECT_EQ(readFile(local(QStringLiteral("q 1.sql"))), QByteArray("select 2"));
    EXPECT_EQ(readFile(local(QStringLiteral("q 2.sql"))), QByteArray("select 3"));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("File exists, trying new name: q 1")));
}

// The copy remembers which file it came from, so its own name does not count as taken and no "q
// 1.sql" appears.
TEST_F(FavoritesTest, EditingTheTextOverwritesTheFavoritesOwnFile)
{
    writeFile(local(QStringLiteral("q.sql")), "select 1");
    const auto copies = editorCopy();
    edit(copies.first(), QStringLiteral("q"), QStringLiteral("select 42"));
    QBFavoriteQuery::saveFavorites(copies);
    EXPECT_EQ(readFile(local(QStringLiteral("q.sql"))), QByteArray("select 42"));
    EXPECT_EQ(QBFavoriteQuery::allFavorites().size(), 1);
}

TEST_F(FavoritesTest, Renaming)
{
    writeFile(local(QStringLiteral("query.sql")), "select 1");
    auto copies = editorCopy();
    // Only the case changes here. On a file system that ignores case both names are one file, so
    // removing the old name after writing the new would lose the text.
    edit(copies.first(), QStringLiteral("Query"), QStringLiteral("select 1"));
    QBFavoriteQuery::saveFavorites(copies);
    EXPECT_EQ(QDir(localFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Query.sql")});

    // Listed again because the earlier copies still refer to the file name from before the rename.
    copies = editorCopy();
    edit(copies.first(), QStringLiteral("other"), QStringLiteral("select 1"));
    QBFavoriteQuery::saveFavorites(copies);
    EXPECT_EQ(QDir(localFolder()).entryList(QDir::Files), QStringList{QStringLiteral("other.sql")});
}

// Each new name is the other's present file. Writing "text a" straight over b.sql and then moving
// b.sql to a.sql would leave "text a" in both.
TEST_F(FavoritesTest, SwappedNamesKeepBothTexts)
{
    writeFile(local(QStringLiteral("a.sql")), "text a");
    writeFile(local(QStringLiteral("b.sql")), "text b");
    const auto copies = editorCopy();
    edit(copies[0], QStringLiteral("b"), QStringLiteral("text a"));
    edit(copies[1], QStringLiteral("a"), QStringLiteral("text b"));
    QBFavoriteQuery::saveFavorites(copies);
    EXPECT_EQ(readFile(local(QStringLiteral("b.sql"))), QByteArray("text a"));
    EXPECT_EQ(readFile(local(QStringLiteral("a.sql"))), QByteArray("text b"));
    EXPECT_EQ(QDir(localFolder()).entryList(QDir::Files).size(), 2);
}

TEST_F(FavoritesTest, RemovedFavoritesLoseTheirFiles)
{
    writeFile(local(QStringLiteral("gone.sql")), "x");
    writeFile(local(QStringLiteral("stays.sql")), "y");
    auto copies = editorCopy();
    edit(copies[0], QStringLiteral("gone"), QStringLiteral("x"));
    // The removal mark belongs on the modified instance, which exists only once edit has made one.
    copies[0]->modifiedInstance()->setIsRemoved(true);
    // Added and removed in the editor: never reaches the store.
    auto added = newFavorite(QStringLiteral("stays"), QStringLiteral("zzz"));
    added->modifiedInstance()->setIsRemoved(true);
    copies.append(added);
    QBFavoriteQuery::saveFavorites(copies);
    EXPECT_EQ(names(QBFavoriteQuery::allFavorites()), QStringList{QStringLiteral("stays")});
    EXPECT_EQ(readFile(local(QStringLiteral("stays.sql"))), QByteArray("y"));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Favorite gone.sql is marked for removal. Has been removed from the file system.")));
}

// Names are settled in list order after stripping: "a/b" takes ab.sql, so "ab" becomes "ab 1".
// Replacing is allowed in this save, but it covers a favourite's own file only, so the new
// "report" gets a number too.
TEST_F(FavoritesTest, NamesThatCollideNeverOverwriteAnotherFavorite)
{
    writeFile(local(QStringLiteral("report.sql")), "existing");
    // Two new names that strip to the same file, and one equal to an existing favourite's file.
    auto copies = editorCopy();
    copies.append(newFavorite(QStringLiteral("a/b"), QStringLiteral("first")));
    copies.append(newFavorite(QStringLiteral("ab"), QStringLiteral("second")));
    copies.append(newFavorite(QStringLiteral("report"), QStringLiteral("third")));
    QBFavoriteQuery::saveFavorites(copies);
    EXPECT_EQ(readFile(local(QStringLiteral("ab.sql"))), QByteArray("first"));
    EXPECT_EQ(readFile(local(QStringLiteral("ab 1.sql"))), QByteArray("second"));
    EXPECT_EQ(readFile(local(QStringLiteral("report.sql"))), QByteArray("existing"));
    EXPECT_EQ(readFile(local(QStringLiteral("report 1.sql"))), QByteArray("third"));

    // A new favourite whose placeholder name is another favourite's file never removes it.
    writeFile(local(QStringLiteral("New favorite.sql")), "someone else");
    // The favourite's own name is still the placeholder, but it has no file yet, so saving it as
    // "fresh" must not treat this file as its old one and delete it.
    QBFavoriteQuery::saveFavorites({newFavorite(QStringLiteral("fresh"), QStringLiteral("x"))});
    EXPECT_EQ(readFile(local(QStringLiteral("New favorite.sql"))), QByteArray("someone else"));
}

// The cloud text wins where both folders have a name, and a file found only locally is copied, not
// moved.
TEST_F(FavoritesTest, CloudFolderIsPreferredAndLocalFilesAreCopiedThere)
{
    writeFile(local(QStringLiteral("l.sql")), "local");
    writeFile(local(QStringLiteral("both.sql")), "local both");
    writeFile(QDir(cloudFolder()).filePath(QStringLiteral("both.sql")), "cloud both");
    useCloud(true);
    const auto all = QBFavoriteQuery::allFavorites();
    EXPECT_EQ(names(all), (QStringList{QStringLiteral("both"), QStringLiteral("l")}));
    EXPECT_EQ(all.first()->favoriteQuerySQL(), QStringLiteral("cloud both"));
    EXPECT_TRUE(QFile::exists(local(QStringLiteral("l.sql"))));
    QBFavoriteQuery::saveFavorites({newFavorite(QStringLiteral("n"), QStringLiteral("new"))});
    EXPECT_TRUE(QFile::exists(QDir(cloudFolder()).filePath(QStringLiteral("n.sql"))));
    EXPECT_EQ(QBFavoriteQuery::rootDirectoryForFavorites(), cloudFolder());
    const auto location = log.events(QStringLiteral("QBFavoriteQueryies-Location"));
    // Several store calls were made, but the location is logged once.
    ASSERT_EQ(location.size(), 1);
    EXPECT_EQ(location.first().details->value(QStringLiteral("isCloud")), QStringLiteral("YES"));
}

TEST_F(FavoritesTest, AnUnwritableCloudFolderFallsBackToLocal)
{
    QDir().mkpath(cloudFolder());
    QFile::setPermissions(cloudFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Some accounts, such as root, can write despite the permissions, and then the fallback cannot
    // be provoked.
    if (QFileInfo(cloudFolder()).isWritable())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    useCloud(true);
    EXPECT_EQ(QBFavoriteQuery::rootDirectoryForFavorites(), localFolder());
    EXPECT_TRUE(log.hasMessage(QStringLiteral("iCloud directory exists but isn't writable, falling back to local")));
    QFile::setPermissions(cloudFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A favourite made from a path takes its name from the path alone and reads the file when its text
// is first asked for. A failed read gives null text and a log line.
TEST_F(FavoritesTest, ModificationAndCopies)
{
    auto stored = std::make_shared<QBFavoriteQuery>(local(QStringLiteral("missing.sql")));
    EXPECT_TRUE(stored->requiresLoad());
    EXPECT_EQ(stored->favoriteName(), QStringLiteral("missing"));
    EXPECT_TRUE(stored->favoriteQuerySQL().isNull());
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("Failed to load query at url: ")));
    EXPECT_FALSE(stored->isModified());
    auto edited = stored->copy();
    EXPECT_EQ(edited->internalURL(), stored->internalURL());
    EXPECT_FALSE(edited->modifiedInstance());
    stored->setModifiedInstance(edited);
    // Having a modified instance is not enough; it must differ. The later change made through
    // edited is noticed because stored holds that same object.
    EXPECT_FALSE(stored->isModified());
    edited->setFavoriteQuerySQL(QStringLiteral("x"));
    EXPECT_TRUE(stored->isModified());
    EXPECT_TRUE(newFavorite(QStringLiteral("n"), QStringLiteral("x"))->isModified());
}

TEST_F(FavoritesTest, ConcurrencyReadersSeeWholeLists)
{
    writeFile(local(QStringLiteral("a.sql")), "a");
    // Lets the work of the first listing finish before the reader starts.
    QBFavoriteQuery::allFavorites();
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            for (const QBFavoriteQueryPtr& favorite : QBFavoriteQuery::allFavorites())
                EXPECT_FALSE(favorite->favoriteQuerySQL().isNull());
        }
    });
    for (int i = 0; i < 20; ++i)
        QBFavoriteQuery::saveFavorites({newFavorite(QStringLiteral("n%1").arg(i), QStringLiteral("x"))});
    // Has to come before join, since the reader loops until it sees this flag.
    done.store(true);
    reader.join();
    // One file from the start plus n0 to n19 makes 21: each save passes a single favourite and
    // leaves the files of the others alone.
    EXPECT_EQ(QBFavoriteQuery::allFavorites().size(), 21);
}

} // namespace
