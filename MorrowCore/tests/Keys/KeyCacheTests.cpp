/*
 * Exercises the process-wide primary and foreign key caches together with the models they store.
 * The cache tests write through one set of connection details, then read back through the same
 * details, an equal twin or a stranger, so a hit or a miss shows how entries are told apart.
 * Expiry is tested by stepping a hand-driven clock instead of waiting. The model tests build small
 * keys with makeKey and check comparison, copying, inversion and the join text. Because the caches
 * outlive a single test, the cache tests rely on a new connection id from KeyDBC::make to start
 * with nothing stored.
 */
#include "Keys/MorrowForeignKeyCache.h"
#include "Keys/MorrowForeignKeyColumnMapModel.h"
#include "Keys/MorrowKeyCacheSupport.h"
#include "Keys/MorrowPrimaryKeyCache.h"
#include "Keys/MorrowPrimaryKeyModel.h"
#include "Keys/MorrowResultsForeignKeyModel.h"

#include <QBCore/Utilities/QBMustBeOverridden.h>
#include "Scripted/ScriptedClient.h"
#include "LogCapture.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Details with a keyword list, so their escaper quotes keywords.
class KeyDBC : public ScriptedDBC {
public:
    // With ORDER as the sole keyword, a part named order in whatever case needs quoting while
    // names such as lines or id stay plain. JoinClauses depends on that difference.
    QStringList sqlKeywords() const override { return {QStringLiteral("ORDER")}; }
    // The base escaper over that list, not the scripted dialect's.
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override { return MorrowDBC::escaper(); }
    static std::shared_ptr<KeyDBC> make()
    {
        auto dbc = std::make_shared<KeyDBC>();
        // A fresh identity per test keeps the process-wide caches apart.
        dbc->setConnectionId(QUuid::createUuid().toString());
        return dbc;
    }
};

// Steps the caches' clock by hand for the test's lifetime.
class ManualClock {
public:
    ManualClock()
    {
        // The installed function captures this, so the clock has to stay where it is while
        // installed, and the destructor must replace the function before time goes away.
        MorrowKeyCacheSupport::setClock([this] { return time.load(); });
    }
    ~ManualClock() { MorrowKeyCacheSupport::setClock(nullptr); }
    // Counted in seconds: adding 3600 moves the caches on by one hour. Atomic because the caches
    // may ask for the time from whichever thread calls them.
    std::atomic<double> time{1'700'000'000.0};
};

// Each pair is local column first, target column second. Pairs are added in the given order, which
// the inversion and join tests rely on when they look at the second mapping.
std::shared_ptr<MorrowResultsForeignKeyModel> makeKey(const QStringList& parent, const QStringList& target,
                                                      const QList<QPair<QString, QString>>& columns)
{
    auto key = std::make_shared<MorrowResultsForeignKeyModel>();
    key->setParentTablePath(parent);
    key->setTargetTablePath(target);
    for (const auto& [local, remote] : columns)
        key->addColumnMapping(local, remote);
    return key;
}

} // namespace

TEST(KeyCacheTests, PrimaryKeysLiveExactlyAnHour)
{
    ManualClock clock;
    const auto dbc = KeyDBC::make();
    auto& cache = MorrowPrimaryKeyCache::sharedInstance();
    // A miss before the first store shows that the new connection id really starts out empty in
    // the shared cache.
    EXPECT_FALSE(cache.primaryKeysForDBC(dbc, {"public", "orders"}));

    cache.setPrimaryKeys({"id", "line"}, dbc, {"public", "orders"});
    clock.time = clock.time + 3600;
    const auto model = cache.primaryKeysForDBC(dbc, {"public", "orders"});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->primaryKeys(), (QStringList{"id", "line"}));
    // Near 1.7 billion a double still resolves steps well below a microsecond, so a millisecond is
    // enough to cross the limit without being rounded away.
    clock.time = clock.time + 0.001;
    EXPECT_FALSE(cache.primaryKeysForDBC(dbc, {"public", "orders"}));

    // Storing again starts a new hour; the path is used as given.
    cache.setPrimaryKeys({"id"}, dbc, {"public", "orders"});
    EXPECT_EQ(cache.primaryKeysForDBC(dbc, {"public", "orders"})->primaryKeys(), QStringList{"id"});
    // Quotes are not stripped from the path here, so the quoted spelling is a different entry. The
    // foreign key cache treats the same spelling differently.
    EXPECT_FALSE(cache.primaryKeysForDBC(dbc, {"\"public\"", "orders"}));
    EXPECT_FALSE(cache.primaryKeysForDBC(nullptr, {"public", "orders"}));
}

TEST(KeyCacheTests, DetailsWithEqualDescriptionsShareEntries)
{
    const auto dbc = KeyDBC::make();
    // A second object with the same connection id. Its description equals that of dbc, which is
    // what makes the two share entries; object identity plays no part.
    const auto twin = std::make_shared<KeyDBC>();
    twin->setConnectionId(dbc->connectionId());
    const auto other = KeyDBC::make();
    ASSERT_EQ(dbc->description(), twin->description());

    MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys({"id"}, dbc, {"t"});
    EXPECT_TRUE(MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(twin, {"t"}));
    // The path is the same as before, so the miss comes from the connection alone.
    EXPECT_FALSE(MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(other, {"t"}));

    MorrowForeignKeyCache::sharedInstance().setForeignKeys({makeKey({"t"}, {"u"}, {{"u_id", "id"}})}, dbc, {"t"});
    EXPECT_EQ(MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(twin, {"t"})->size(), 1);
    EXPECT_FALSE(MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(other, {"t"}));
}

TEST(KeyCacheTests, TableForeignKeysShareQuotedAndPlainPaths)
{
    ManualClock clock;
    const auto dbc = KeyDBC::make();
    auto& cache = MorrowForeignKeyCache::sharedInstance();
    const MorrowForeignKeyList keys{makeKey({"public", "order"}, {"public", "customer"}, {{"customer_id", "id"}})};

    cache.setForeignKeys(keys, dbc, {"public", "order"});
    // Stored under plain names and asked for with double quotes and backticks; the brackets
    // further down are dropped in the same way, so the spellings lead to one entry.
    const auto quoted = cache.foreignKeysForDBC(dbc, {"\"public\"", "`order`"});
    ASSERT_TRUE(quoted);
    // Compares pointers: the cache hands out the very model it was given. A caller that wants to
    // change a key has to copy it first.
    EXPECT_EQ(quoted->first(), keys.first());

    // An empty list is a real answer, meaning the table is known to have no foreign keys. It has
    // to be found again as a hit, or such tables would look as if they had not been loaded.
    cache.setForeignKeys({}, dbc, {"[public]", "[line items]"});
    EXPECT_TRUE(cache.foreignKeysForDBC(dbc, {"public", "line items"}));

    // No path: nothing found, nothing stored.
    cache.setForeignKeys(keys, dbc, {});
    EXPECT_FALSE(cache.foreignKeysForDBC(dbc, {}));
    EXPECT_FALSE(cache.foreignKeysForDBC(nullptr, {"public", "order"}));

    // Half a second past the hour, so the entry stored at the start is now too old.
    clock.time = clock.time + 3600.5;
    EXPECT_FALSE(cache.foreignKeysForDBC(dbc, {"public", "order"}));
}

// Storing without a path sets the keys of the whole connection: earlier entries of that connection
// go, and the new keys are spread over entries by their parent table.
TEST(KeyCacheTests, ConnectionForeignKeysReplaceEverythingOfTheConnection)
{
    LogCapture log;
    ManualClock clock;
    const auto dbc = KeyDBC::make();
    const auto other = KeyDBC::make();
    auto& cache = MorrowForeignKeyCache::sharedInstance();
    EXPECT_FALSE(cache.foreignKeysForDBC(nullptr));

    cache.setForeignKeys({makeKey({"old"}, {"t"}, {{"a", "b"}})}, dbc, {"old"});
    // Belongs to another connection and must survive the replacement below.
    cache.setForeignKeys({makeKey({"x"}, {"y"}, {{"a", "b"}})}, other, {"x"});
    // The first two keys share the parent s.orders and so must end up in one entry, in this order;
    // the third goes under s.lines. A lookup for s.orders therefore gives two keys, while the
    // connection as a whole gives three.
    const auto first = makeKey({"s", "orders"}, {"s", "customers"}, {{"customer_id", "id"}});
    const auto second = makeKey({"s", "orders"}, {"s", "products"}, {{"product_id", "id"}});
    const auto third = makeKey({"s", "lines"}, {"s", "orders"}, {{"order_id", "id"}});
    cache.setForeignKeys({first, second, third}, dbc);

    const auto all = cache.foreignKeysForDBC(dbc);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 3);
    EXPECT_FALSE(cache.foreignKeysForDBC(dbc, {"old"}));
    EXPECT_EQ(*cache.foreignKeysForDBC(dbc, {"s", "orders"}), (MorrowForeignKeyList{first, second}));
    EXPECT_TRUE(cache.foreignKeysForDBC(other, {"x"}));
    // The count in the message is that of keys, not of tables: three keys over two tables. The
    // typeid of a dereferenced polymorphic object yields its dynamic type, so the class named is
    // KeyDBC in spite of the cast to the base.
    EXPECT_TRUE(log.hasMessage(QStringLiteral("MorrowForeignKeyCache:setForeignKeys:forDBC: - setting dbc %1 (%2) to "
                                              "have 3 keys.")
                                   .arg(dbc->connectionId(), QBClassName(typeid(static_cast<const MorrowDBC&>(*dbc))))))
        << log.messages().join(u'\n').toStdString();

    // Stale entries are left out of the connection's keys.
    clock.time = clock.time + 3601;
    // The result is still present, only empty: the connection stays known after its entries have
    // aged out.
    EXPECT_EQ(cache.foreignKeysForDBC(dbc)->size(), 0);

    // An empty list for the connection differs from an unknown connection: asking for the
    // connection gives a present, empty list, while asking for one of its tables finds nothing.
    cache.setForeignKeys({}, dbc);
    const auto none = cache.foreignKeysForDBC(dbc);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_FALSE(cache.foreignKeysForDBC(dbc, {"s", "orders"}));
}

// Four threads work on the same seven paths, t0 to t6, so reads, writes and whole-connection
// replacements collide. The calls inside the threads assert nothing; the test shows that they
// finish and leave the primary keys intact.
TEST(KeyCacheTests, CachesServeManyThreads)
{
    const auto dbc = KeyDBC::make();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([dbc, t] {
            for (int i = 0; i < 200; ++i) {
                const QStringList path{QStringLiteral("t%1").arg(i % 7)};
                MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys({"id"}, dbc, path);
                MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(dbc, path);
                // One thread alone replaces the connection's foreign keys, while the others read
                // and store entries that this replacement discards.
                if (t == 0)
                    MorrowForeignKeyCache::sharedInstance().setForeignKeys({makeKey(path, {"u"}, {{"a", "b"}})}, dbc);
                MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc);
                MorrowForeignKeyCache::sharedInstance().setForeignKeys({}, dbc, path);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Holds whatever the interleaving, since the threads store the primary keys of t0 repeatedly
    // and do not remove them.
    EXPECT_TRUE(MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(dbc, {"t0"}));
}

TEST(ForeignKeyModelTests, ColumnMapsCompareExactly)
{
    const MorrowForeignKeyColumnMapModel map(QStringLiteral("order_id"), QStringLiteral("id"));
    EXPECT_TRUE(map == MorrowForeignKeyColumnMapModel(QStringLiteral("order_id"), QStringLiteral("id")));
    EXPECT_FALSE(map == MorrowForeignKeyColumnMapModel(QStringLiteral("ORDER_ID"), QStringLiteral("id")));
    // A null QString equals an empty one, so a default map matches one built from empty text.
    EXPECT_TRUE(MorrowForeignKeyColumnMapModel() == MorrowForeignKeyColumnMapModel(QStringLiteral(""), QString()));
    EXPECT_TRUE(*map.copyWithZone() == map);
    EXPECT_EQ(MorrowForeignKeyColumnMapModel(QString(), QStringLiteral("id")).dictionaryRepresentation(),
              (QVariantMap{{"localColumn", QStringLiteral("")}, {"targetColumn", QStringLiteral("id")}}));

    const auto key = makeKey({"s", "orders"}, {"s", "customers"}, {{"Customer_ID", "id"}});
    // Unlike the comparison of column maps, this lookup ignores case: customer_id finds
    // Customer_ID. It looks at the local side, which is why the target column id is not part of
    // the key.
    EXPECT_TRUE(key->isColumnPartOfForeignKey(QStringLiteral("customer_id")));
    EXPECT_FALSE(key->isColumnPartOfForeignKey(QStringLiteral("id")));
    EXPECT_EQ(key->dictionaryRepresentation(),
              (QVariantMap{{"targetTable", QStringLiteral("s,customers")},
                           {"parentTablePath", QStringLiteral("s,orders")},
                           {"columns", QStringList{"Customer_ID -> id"}}}));
    // A key without a target path still describes itself, with a placeholder in place of the
    // joined path.
    EXPECT_EQ(MorrowForeignKeyModel().copyWithZone()->dictionaryRepresentation().value("targetTable"),
              QStringLiteral("<nil>"));
}

TEST(ForeignKeyModelTests, CopiesKeepTheClassAndInverseKeysTurnRound)
{
    const auto key = makeKey({"s", "lines"}, {"s", "orders"}, {{"order_id", "id"}, {"shop", "shop_id"}});
    // The cast succeeds only if the copy was made as the derived class and not cut down to the
    // base model.
    const auto copy = std::dynamic_pointer_cast<MorrowResultsForeignKeyModel>(key->copyWithZone());
    ASSERT_TRUE(copy);
    // The copy is shallow: both keys point at the same column map objects.
    EXPECT_EQ(copy->columnMapping().first(), key->columnMapping().first());

    const auto inverse = key->inverseKey();
    EXPECT_EQ(inverse->parentTablePath(), (QStringList{"s", "orders"}));
    EXPECT_EQ(inverse->targetTablePath(), (QStringList{"s", "lines"}));
    // Mappings keep their position and swap their sides: the second one, shop to shop_id, becomes
    // shop_id to shop.
    EXPECT_EQ(inverse->columnMapping().at(1)->localColumn(), QStringLiteral("shop_id"));
    EXPECT_EQ(inverse->columnMapping().at(1)->targetColumn(), QStringLiteral("shop"));
    // Turned round twice, the key is itself again.
    const auto back = inverse->inverseKey();
    EXPECT_EQ(back->parentTablePath(), key->parentTablePath());
    EXPECT_EQ(back->targetTablePath(), key->targetTablePath());
    ASSERT_EQ(back->columnMapping().size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(*back->columnMapping().at(i) == *key->columnMapping().at(i));
    // Inverting must create new column maps. Swapping the names inside the existing ones would
    // have turned the original key round as well.
    EXPECT_EQ(key->columnMapping().first()->localColumn(), QStringLiteral("order_id"));
}

TEST(ForeignKeyModelTests, JoinClauses)
{
    const KeyDBC dbc;
    // The two paths differ only in case and count as the same table, so the clause needs the
    // aliases A and B to tell the sides apart.
    const auto selfKey = makeKey({"s", "employees"}, {"S", "Employees"}, {{"manager_id", "id"}});
    EXPECT_EQ(selfKey->joinClause(dbc, false, true, true),
              QStringLiteral("s.employees AS A JOIN S.Employees AS B ON A.manager_id = B.id"));
    // The flags in turn: quote the table paths, start with the parent table, write the word JOIN.
    // Here the last two are off, so the text starts at the target. Quoting is on but changes
    // nothing, as no part of this path needs it.
    EXPECT_EQ(selfKey->joinClause(dbc, true, false, false), QStringLiteral("S.Employees AS B ON A.manager_id = B.id"));

    // Two mappings, so the conditions are joined with AND and put in brackets, unlike the single
    // condition above.
    const auto key = makeKey({"s", "order"}, {"s", "order lines"}, {{"id", "order_id"}, {"Order", "n"}});
    EXPECT_EQ(key->joinClause(dbc, true, true, true),
              QStringLiteral("s.`order` JOIN s.`order lines` ON (s.`order`.id = s.`order lines`.order_id AND "
                             "s.`order`.`Order` = s.`order lines`.n)"));
    // The first flag governs table paths only: order lines stays bare, while the column Order is
    // quoted all the same.
    EXPECT_EQ(key->joinClause(dbc, false, false, true),
              QStringLiteral("JOIN s.order lines ON (s.order.id = s.order lines.order_id AND "
                             "s.order.`Order` = s.order lines.n)"));
    // The two paths passed last stand in for the key's own parent and target paths, both as the
    // joined table and in front of the columns.
    EXPECT_EQ(key->joinClause(dbc, false, false, false, {"a"}, {"b"}),
              QStringLiteral("b ON (a.id = b.order_id AND a.`Order` = b.n)"));
}
