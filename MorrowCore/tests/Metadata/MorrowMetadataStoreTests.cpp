/*
 * Tests the SQLite store that keeps the names seen on a server, from opening and version checks
 * through batches, search and completion data to closing and deletion. The fixture gives each test
 * its own connection id and so its own file; store() asks the registry for the store of that id,
 * which opens the file again once the store has been removed. Most tests start from the tree of
 * six objects made by fill() and compare names in the order returned. The last tests open and
 * close stores from several threads.
 */
#include "Autocomplete/QBAutocompleteEntryCache.h"
#include "Metadata/MorrowMetadataStore.h"
#include <QBCore/Platform/QBSystemLog.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class MorrowMetadataStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The sink captures the fixture, so TearDown has to take it out before the fixture is
        // destroyed. The lock is there because lines may be logged from other threads.
        QBSystemLog::setSink([this](const QString& line) {
            std::lock_guard lock(m_logMutex);
            m_log << line;
        });
    }
    void TearDown() override
    {
        // Asking for the store opens it again if the test had removed it, so the files are deleted
        // in that case too. Deleting comes before removing, as the registry would otherwise open
        // yet another store to delete.
        if (auto store = MorrowMetadataStore::storeForConnectionId(m_id))
            store->deleteStore();
        MorrowMetadataStore::removeStoreForConnectionId(m_id);
        QBSystemLog::setSink({});
    }

    MorrowMetadataStorePtr store() { return MorrowMetadataStore::storeForConnectionId(m_id); }
    // Worked out without opening the store, so a test can put an older file or a folder in place
    // before the first call of store().
    QString path() const { return QDir(MorrowMetadataStore::storeFolder()).filePath(MorrowMetadataStore::fileNameForConnectionId(m_id)); }

    // A schema "public" with tables orders, border and a view, columns under orders.
    void fill(const QString& database = QStringLiteral("shop"))
    {
        auto s = store();
        // The inserts form one transaction, committed because the function returns true. Each
        // insert returns the row id that its children use as their parent.
        ASSERT_TRUE(s->performBatch([&] {
            const qint64 schema = s->insertObjectWithDatabaseName(database, std::nullopt, 2, QStringLiteral("public"),
                                                                  QStringLiteral("public"), std::nullopt, std::nullopt, false, 0);
            const qint64 orders = s->insertObjectWithDatabaseName(database, schema, 4, QStringLiteral("orders"),
                                                                  QStringLiteral("public"), QStringLiteral("orders"),
                                                                  QStringLiteral("Table"), false, 0);
            // Contains order in the middle of the word, so a search by prefix misses it and a
            // search by substring finds it.
            s->insertObjectWithDatabaseName(database, schema, 4, QStringLiteral("border"), QStringLiteral("public"),
                                            QStringLiteral("border"), QStringLiteral("Table"), false, 0);
            s->insertObjectWithDatabaseName(database, schema, 512, QStringLiteral("active_orders"), QStringLiteral("public"),
                                            QStringLiteral("active_orders"), QStringLiteral("View"), false, 0);
            // The trailing arguments make id a primary key that is not nullable, of column type
            // int4. The next column leaves them out and has no details, which gives the read-back
            // test both cases. One schema, two tables, one view and two columns make six objects.
            s->insertObjectWithDatabaseName(database, orders, 8, QStringLiteral("id"), QStringLiteral("public"),
                                            QStringLiteral("orders"), QStringLiteral("integer"), false, 0, true, false,
                                            QStringLiteral("int4"));
            s->insertObjectWithDatabaseName(database, orders, 8, QStringLiteral("total_due"), QStringLiteral("public"),
                                            QStringLiteral("orders"), std::nullopt, false, 0);
            return true;
        }));
    }

    // Keeps the order of the result, so comparing the names checks the sorting as well.
    QStringList namesOf(const QList<MorrowMetadataObject>& objects)
    {
        QStringList names;
        for (const auto& object : objects)
            names << object.name;
        return names;
    }

    QString m_id;
    std::mutex m_logMutex;
    QStringList m_log;
};

int userVersionOf(const QString& file)
{
    // Reads the number through a separate connection, so it is what stands in the file and not
    // what the store believes.
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
}

void writeOldStore(const QString& file, int version)
{
    // SQLite creates a missing file but not the folders above it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    const QByteArray sql = QStringLiteral("CREATE TABLE metadata_objects (id INTEGER PRIMARY KEY, database_name TEXT, "
                                          "parent_id INTEGER, object_type INTEGER, name TEXT, schema_name TEXT, "
                                          "table_name TEXT, details TEXT, is_system INTEGER, sort_order INTEGER, "
                                          "is_primary_key INTEGER, is_nullable INTEGER, column_type TEXT);"
                                          "INSERT INTO metadata_objects (database_name, object_type, name) VALUES ('db', 4, 'legacy');"
                                          "PRAGMA user_version = %1;")
                               .arg(version)
                               .toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

TEST_F(MorrowMetadataStoreTest, OlderSchemaVersionIsDroppedAndCurrentOneKept)
{
    // Version 2 is older than the current 3, so the old table goes and the file is stamped 3.
    // Opening the file a second time must then leave its six objects alone.
    writeOldStore(path(), 2);
    EXPECT_EQ(store()->objectCount(), 0);
    EXPECT_EQ(userVersionOf(path()), 3);
    fill();
    // Closes the store, so the next call reads the file from disk again.
    MorrowMetadataStore::removeStoreForConnectionId(m_id);
    EXPECT_EQ(store()->objectCount(), 6);
    EXPECT_EQ(userVersionOf(path()), 3);
}

TEST_F(MorrowMetadataStoreTest, UnversionedFileKeepsItsTables)
{
    // SQLite reports 0 for a file whose user_version was not set. That counts as unversioned and
    // not as older, so the row stays.
    writeOldStore(path(), 0);
    EXPECT_EQ(store()->objectCount(), 1);
    EXPECT_EQ(namesOf(store()->objectsWithDatabaseName({}, {}, {}, {}, {}, {})), QStringList{QStringLiteral("legacy")});
}

TEST_F(MorrowMetadataStoreTest, RowsReadBackWithOptionalFields)
{
    fill();
    auto s = store();
    // Filters that are given must all match; one without a value is left out of the query.
    const auto columns = s->objectsWithDatabaseName(QStringLiteral("shop"), 8, std::nullopt, QStringLiteral("orders"),
                                                    std::nullopt, false);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].name, QStringLiteral("id"));
    EXPECT_TRUE(columns[0].isPrimaryKey);
    EXPECT_FALSE(columns[0].isNullable);
    EXPECT_EQ(columns[0].columnType, QStringLiteral("int4"));
    // Missing details read back as no value, not as empty text.
    EXPECT_FALSE(columns[1].details.has_value());
    EXPECT_TRUE(columns[1].isNullable);

    const auto schema = s->objectsWithDatabaseName(std::nullopt, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(schema.size(), 1);
    EXPECT_FALSE(schema[0].parentId.has_value());
    // Direct children only, sorted by name: the view comes first although it was inserted last,
    // and the columns under orders do not appear.
    EXPECT_EQ(namesOf(s->childrenOfParentId(schema[0].id)),
              (QStringList{QStringLiteral("active_orders"), QStringLiteral("border"), QStringLiteral("orders")}));
    EXPECT_EQ(s->objectCountForDatabase(QStringLiteral("shop")), 6);
    EXPECT_EQ(s->objectCountForDatabase(QStringLiteral("other")), 0);

    // The source schema is left out on purpose, to show that it comes back without a value while
    // the target schema keeps its text.
    s->insertForeignKeyWithDatabaseName(QStringLiteral("shop"), std::nullopt, QStringLiteral("orders"),
                                        QStringLiteral("customer_id"), QStringLiteral("public"),
                                        QStringLiteral("customers"), QStringLiteral("id"));
    const auto keys = s->foreignKeysWithDatabaseName(QStringLiteral("shop"), QStringLiteral("orders"), std::nullopt);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_FALSE(keys[0].fromSchema.has_value());
    EXPECT_EQ(keys[0].toSchema, QStringLiteral("public"));
    EXPECT_TRUE(s->foreignKeysWithDatabaseName(QStringLiteral("shop"), QStringLiteral("x"), std::nullopt).isEmpty());
}

TEST_F(MorrowMetadataStoreTest, ClearingIsExactForQuotedNamesAndRemovesFullTextRows)
{
    // The apostrophe would end a string literal if the name were pasted into SQL, so this fails
    // unless names are bound or escaped.
    const QString quoted = QStringLiteral("o'brien");
    fill(quoted);
    // The same object names in a second database show that clearing goes by database and not by
    // name.
    fill(QStringLiteral("shop"));
    store()->setCacheMetaWithDatabaseName(quoted, QStringLiteral("last_loaded"), QStringLiteral("100.000000"));
    store()->clearDatabase(quoted);
    EXPECT_EQ(store()->objectCountForDatabase(quoted), 0);
    // The load stamp goes together with the objects; otherwise the emptied database would still
    // count as loaded.
    EXPECT_EQ(store()->lastLoadedTimestampForDatabase(quoted), 0);
    // The full-text rows are separate from the objects and have to be removed with them, or the
    // search would still have entries for objects that are gone.
    EXPECT_TRUE(store()->searchWithQuery(QStringLiteral("orders"), quoted, std::nullopt, 10).isEmpty());
    EXPECT_EQ(store()->objectCountForDatabase(QStringLiteral("shop")), 6);
    EXPECT_EQ(store()->cachedDatabases(), QStringList{QStringLiteral("shop")});
}

TEST_F(MorrowMetadataStoreTest, FailedBatchRollsBackAndClearInsideABatchJoinsIt)
{
    fill();
    auto s = store();
    EXPECT_FALSE(s->performBatch([&] {
        // Clearing uses a transaction of its own when called alone. SQLite does not nest BEGIN, so
        // inside a batch it has to join the one already open.
        s->clearDatabase(QStringLiteral("shop"));
        s->insertObjectWithDatabaseName(QStringLiteral("shop"), std::nullopt, 4, QStringLiteral("half_loaded"),
                                        std::nullopt, std::nullopt, std::nullopt, false, 0);
        // Returning false undoes both the clearing and the insert, which brings back the six
        // objects.
        return false;
    }));
    EXPECT_EQ(s->objectCountForDatabase(QStringLiteral("shop")), 6);
    // Type 4 leaves out the view active_orders, and border lacks the final s, so orders alone is
    // left. Finding it shows that the search still works after the rollback.
    EXPECT_EQ(namesOf(s->searchWithQuery(QStringLiteral("orders"), QStringLiteral("shop"), 4, 10)),
              QStringList{QStringLiteral("orders")});
}

TEST_F(MorrowMetadataStoreTest, StampsAndReloadDecision)
{
    auto s = store();
    EXPECT_EQ(s->lastLoadedTimestampForDatabase(QStringLiteral("shop")), 0);
    // A database without a stamp counts as loaded at 0, which is before any positive time.
    EXPECT_TRUE(s->needsReloadForDatabase(QStringLiteral("shop"), 1));
    // The leading space makes the text unreadable as a number, so the stamp counts as 0 instead of
    // being trimmed.
    s->setCacheMetaWithDatabaseName(QStringLiteral("shop"), QStringLiteral("last_loaded"), QStringLiteral(" 1700000000.5"));
    EXPECT_EQ(s->lastLoadedTimestampForDatabase(QStringLiteral("shop")), 0);
    s->setCacheMetaWithDatabaseName(QStringLiteral("shop"), QStringLiteral("last_loaded"), QStringLiteral("1700000000.500000"));
    EXPECT_DOUBLE_EQ(s->lastLoadedTimestampForDatabase(QStringLiteral("shop")), 1700000000.5);
    // A reload is due when the stamp lies before the given time: 1700000000.5 is later than
    // 1700000000 but earlier than 1700000001.
    EXPECT_FALSE(s->needsReloadForDatabase(QStringLiteral("shop"), 1700000000));
    EXPECT_TRUE(s->needsReloadForDatabase(QStringLiteral("shop"), 1700000001));
    // Storing no value makes the entry read as absent.
    s->setCacheMetaWithDatabaseName(QStringLiteral("shop"), QStringLiteral("k"), std::nullopt);
    EXPECT_FALSE(s->getCacheMetaWithDatabaseName(QStringLiteral("shop"), QStringLiteral("k")).has_value());
}

TEST_F(MorrowMetadataStoreTest, SearchMergesFullTextAndSubstringMatches)
{
    fill();
    auto s = store();
    // The full-text half matches the start of a word and gives orders; the substring half then
    // adds border. It finds orders too, but a name already listed is not repeated.
    EXPECT_EQ(namesOf(s->searchWithQuery(QStringLiteral("ord"), QStringLiteral("shop"), 4, 500)),
              (QStringList{QStringLiteral("orders"), QStringLiteral("border")}));
    // Nothing is left of the query without its blanks and quotes, so the result is empty instead
    // of matching every row.
    EXPECT_TRUE(s->searchWithQuery(QStringLiteral(" \"' "), std::nullopt, std::nullopt, 10).isEmpty());
    // No word starts with rder, so both names come from the substring half, sorted by name.
    EXPECT_EQ(namesOf(s->searchWithQuery(QStringLiteral("rder"), std::nullopt, 4, 10)),
              (QStringList{QStringLiteral("border"), QStringLiteral("orders")}));
    s->insertObjectWithDatabaseName(QStringLiteral("shop"), std::nullopt, 32, QStringLiteral("foo(bar"), std::nullopt,
                                    std::nullopt, QStringLiteral("Function"), false, 0);
    // FTS5 cannot parse the bracket; the substring half still answers.
    EXPECT_EQ(namesOf(s->searchWithQuery(QStringLiteral("foo("), std::nullopt, std::nullopt, 10)),
              QStringList{QStringLiteral("foo(bar")});
}

TEST_F(MorrowMetadataStoreTest, EachSearchHalfHasItsOwnLimit)
{
    auto s = store();
    // Three names start with ord and two merely contain it, so each half has at least as many
    // matches as the limit of 2 allows.
    for (const char* name : {"ord_a", "ord_b", "ord_c", "aord", "bord"})
        s->insertObjectWithDatabaseName(QStringLiteral("db"), std::nullopt, 4, QString::fromLatin1(name), std::nullopt,
                                        std::nullopt, std::nullopt, false, 0);
    const QStringList found = namesOf(s->searchWithQuery(QStringLiteral("ord"), QStringLiteral("db"), std::nullopt, 2));
    // The limit applies to each half: two names by prefix plus aord and bord make four. Which two
    // of the ord_ names come first is left open, so only their start is checked.
    ASSERT_EQ(found.size(), 4);
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("ord_")));
    EXPECT_TRUE(found[1].startsWith(QStringLiteral("ord_")));
    EXPECT_EQ(found.mid(2), (QStringList{QStringLiteral("aord"), QStringLiteral("bord")}));
}

TEST_F(MorrowMetadataStoreTest, WildcardsTypedByTheUserMatchThemselves)
{
    auto s = store();
    EXPECT_TRUE(s->performBatch([&] {
        // As LIKE wildcards, the underscore would also match axb, and the percent sign would let
        // 1000 through for 0%. Taken literally, they leave a_b and 100%.
        for (const char* name : {"a_b", "axb", "100%", "1000"})
            s->insertObjectWithDatabaseName(QStringLiteral("db"), std::nullopt, 4, QString::fromLatin1(name), std::nullopt,
                                            std::nullopt, std::nullopt, false, 0);
    }));
    EXPECT_EQ(namesOf(s->searchWithQuery(QStringLiteral("a_b"), std::nullopt, std::nullopt, 10)),
              QStringList{QStringLiteral("a_b")});
    EXPECT_EQ(namesOf(s->searchWithQuery(QStringLiteral("0%"), std::nullopt, std::nullopt, 10)),
              QStringList{QStringLiteral("100%")});
}

TEST_F(MorrowMetadataStoreTest, CompletionCacheFromStoredObjects)
{
    fill();
    auto s = store();
    // The stamp is stored as text and comes out as the cache's timestamp, 42.
    s->setCacheMetaWithDatabaseName(QStringLiteral("shop"), QStringLiteral("last_loaded"), QStringLiteral("42.000000"));
    auto cache = s->buildAutocompleteCacheForDatabase(QStringLiteral("shop"), {QStringLiteral("SELECT")}, {},
                                                      QStringList{QStringLiteral("public")});
    EXPECT_EQ(cache->cacheType(), 1);
    EXPECT_EQ(cache->cacheTimestamp(), 42);
    EXPECT_EQ(cache->defaultSchemas(), QStringList{QStringLiteral("public")});
    // Views are listed with the tables, but after them: active_orders is last although its name
    // sorts first.
    ASSERT_EQ(cache->tables().size(), 3);
    EXPECT_EQ(cache->tables().last()->entryName(), QStringLiteral("active_orders"));
    EXPECT_EQ(cache->tables().last()->entryAdditionalTypeDetails(), QStringLiteral("View"));
    // The full name runs through the parents: database, schema, table, column.
    EXPECT_EQ(cache->columns().first()->entryNameWithParents(), QStringLiteral("shop.public.orders.id"));
    // total_due was stored without details, which becomes an empty string in the entry.
    EXPECT_EQ(cache->columns().last()->entryDetails(), QString());
    EXPECT_EQ(cache->databaseEntry()->entryName(), QStringLiteral("shop"));
}

TEST_F(MorrowMetadataStoreTest, CompletionCacheWithoutSchemasKeepsTablesAtTheTop)
{
    auto s = store();
    // Neither a database name nor a schema, so the table has no parent and must still appear in
    // the list.
    const qint64 table = s->insertObjectWithDatabaseName(QString(), std::nullopt, 4, QStringLiteral("t"), std::nullopt,
                                                         QStringLiteral("t"), QStringLiteral("Table"), false, 0);
    s->insertObjectWithDatabaseName(QString(), table, 8, QStringLiteral("c"), std::nullopt, QStringLiteral("t"),
                                    QStringLiteral("TEXT"), false, 0);
    // Its parent id belongs to no row. The column is kept in the list but has no parent entry,
    // instead of being dropped or attached to another table.
    s->insertObjectWithDatabaseName(QString(), 999999, 8, QStringLiteral("orphan"), std::nullopt, QStringLiteral("gone"),
                                    std::nullopt, false, 0);
    auto cache = s->buildAutocompleteCacheForDatabase(QString(), {}, {}, std::nullopt);
    EXPECT_FALSE(cache->databaseEntry());
    // The one child is column c; the orphan has not been counted here.
    EXPECT_EQ(cache->tables().first()->entryChildren()->size(), 1);
    EXPECT_FALSE(cache->columns().last()->entryParent());
    EXPECT_EQ(cache->cacheTimestamp(), 0);
}

TEST_F(MorrowMetadataStoreTest, RemovedStoreIsClosedAndReopensFresh)
{
    fill();
    auto old = store();
    MorrowMetadataStore::removeStoreForConnectionId(m_id);
    // Removal closes the store even though this test still holds it. The old object stays usable
    // but inert: counts are 0, inserts return -1 and a batch is refused without running its
    // function.
    EXPECT_EQ(old->objectCount(), 0);
    EXPECT_EQ(old->insertObjectWithDatabaseName(QStringLiteral("shop"), std::nullopt, 4, QStringLiteral("x"), std::nullopt,
                                                std::nullopt, std::nullopt, false, 0),
              -1);
    bool ran = false;
    // This function returns nothing, which performBatch accepts as well as one returning bool.
    EXPECT_FALSE(old->performBatch([&] { ran = true; }));
    EXPECT_FALSE(ran);
    auto fresh = store();
    EXPECT_NE(fresh, old);
    // Removing a store closes it but keeps the file, so the new one finds the six objects again.
    EXPECT_EQ(fresh->objectCount(), 6);
}

TEST_F(MorrowMetadataStoreTest, DeleteStoreRemovesTheFileAndItsCompanions)
{
    fill();
    auto s = store();
    ASSERT_TRUE(QFile::exists(path()));
    // In write-ahead mode the journal lies beside the file while the store is open. Making sure
    // that it exists gives the check after deletion something to prove.
    ASSERT_TRUE(QFile::exists(path() + QStringLiteral("-wal")));
    s->deleteStore();
    EXPECT_FALSE(s->isOpen());
    // The empty suffix stands for the database file itself.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        EXPECT_FALSE(QFile::exists(path() + suffix)) << suffix.toStdString();
}

// The store lists every name seen on a server: neither it nor its journals
// nor its folders are open to other local users, also when an earlier
// version left them so.
TEST_F(MorrowMetadataStoreTest, TheStoreAndItsFoldersAreTheUsersAlone)
{
    // Owner, group and others; Qt's "user" bits repeat the owner's.
    const auto mode = [](const QString& file) { return QFileInfo(file).permissions() & QFileDevice::Permissions(0x7077); };
    const QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A folder also needs the execute bit, without which its owner could not enter it.
    const QFileDevice::Permissions privateFolder = privateFile | QFileDevice::ExeOwner;
    const QString folder = QFileInfo(path()).absolutePath();
    // The first pass checks files and folders as the store creates them, the second the same ones
    // after their permissions have been widened.
    for (const bool loose : {false, true}) {
        if (loose) {
            // Closed first, so that the next opening has to tighten what it finds. SQLite may
            // remove the companions on closing; setPermissions then just returns false for them.
            MorrowMetadataStore::removeStoreForConnectionId(m_id);
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::setPermissions(path() + suffix, privateFile | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            QFile::setPermissions(folder, privateFolder | QFileDevice::ReadOther | QFileDevice::ExeOther);
        }
        // The inserts make SQLite write its journal, so the companions exist when they are
        // checked. The second pass adds to the rows of the first, which does not matter here.
        fill();
        auto s = store();
        ASSERT_TRUE(s->isOpen());
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            ASSERT_TRUE(QFile::exists(path() + suffix)) << suffix.toStdString();
            EXPECT_EQ(mode(path() + suffix), privateFile) << suffix.toStdString() << " loose " << loose;
        }
        EXPECT_EQ(mode(folder), privateFolder) << "loose " << loose;
        // The folder above is checked too, since it is private as well.
        EXPECT_EQ(mode(QFileInfo(folder).path()), privateFolder) << "loose " << loose;
    }
}

TEST_F(MorrowMetadataStoreTest, OpenFailureLeavesAnEmptyStore)
{
    // A folder in place of the file makes SQLite fail to open it.
    QDir().mkpath(path());
    auto s = store();
    EXPECT_FALSE(s->isOpen());
    // A store that could not be opened answers like an empty one, so callers need no special case.
    EXPECT_EQ(s->objectCount(), 0);
    EXPECT_TRUE(s->searchWithQuery(QStringLiteral("x"), std::nullopt, std::nullopt, 5).isEmpty());
    // The keywords come from the caller and not from the file, so completion still offers them.
    EXPECT_EQ(s->buildAutocompleteCacheForDatabase(QString(), {QStringLiteral("SELECT")}, {}, {})->builtinkeywords().size(), 1);
    {
        std::lock_guard lock(m_logMutex);
        EXPECT_TRUE(m_log.contains(QStringLiteral("[MetadataStore] Failed to open database at %1").arg(path())));
    }
    // The folder made above is cleared away by hand, which leaves the path free when TearDown asks
    // for the store again.
    MorrowMetadataStore::removeStoreForConnectionId(m_id);
    QDir(path()).removeRecursively();
}

TEST(MorrowMetadataStoreFileName, UnsafeIdsAreHashed)
{
    // Letters, digits and hyphens are used unchanged as the file name.
    EXPECT_EQ(MorrowMetadataStore::fileNameForConnectionId(QStringLiteral("A1B2-C3")), QStringLiteral("A1B2-C3.sqlite"));
    for (const QString& id : {QString(), QStringLiteral("../../etc/x"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        const QString name = MorrowMetadataStore::fileNameForConnectionId(id);
        // An empty id, or one with slashes or dots, is replaced by a name of 32 characters,
        // followed by the 7 of .sqlite. Whatever the id's length or content, the name then stays a
        // single path part.
        EXPECT_EQ(name.size(), 32 + 7) << id.toStdString();
        EXPECT_FALSE(name.contains(u'/'));
    }
}

TEST_F(MorrowMetadataStoreTest, ConcurrencyOneStorePerIdForConcurrentOpeners)
{
    std::vector<std::thread> threads;
    std::vector<MorrowMetadataStorePtr> stores(8);
    // The vector has its full size beforehand and each thread writes its own slot, so the results
    // need no lock.
    for (size_t i = 0; i < stores.size(); ++i)
        threads.emplace_back([&, i] { stores[i] = MorrowMetadataStore::storeForConnectionId(m_id); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& s : stores)
        EXPECT_EQ(s, stores.front());
}

TEST_F(MorrowMetadataStoreTest, ConcurrencyClosingWhileAnotherThreadWrites)
{
    auto s = store();
    std::atomic<bool> closed{false};
    std::atomic<int> afterClose{0};
    std::thread writer([&] {
        for (int i = 0; i < 400; ++i) {
            // Read before the insert starts. An insert that overlaps the closing may succeed or
            // fail, so only those begun after the removal had returned are judged.
            const bool wasClosed = closed.load();
            const qint64 id = s->insertObjectWithDatabaseName(QStringLiteral("db"), std::nullopt, 4,
                                                              QStringLiteral("t%1").arg(i), std::nullopt, std::nullopt,
                                                              std::nullopt, false, 0);
            if (wasClosed && id != -1)
                ++afterClose;
        }
    });
    // Gives the writer a little time to get under way, so that the removal is likely to fall among
    // its inserts.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MorrowMetadataStore::removeStoreForConnectionId(m_id);
    // Set only after the removal has returned; set earlier, it would count inserts that were still
    // allowed to succeed.
    closed = true;
    writer.join();
    EXPECT_EQ(afterClose, 0);
    EXPECT_FALSE(s->isOpen());
}
