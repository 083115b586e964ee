/*
 * Checks the notifications that tell listeners a database object or a table's rows have changed:
 * their names, what they carry, and how a listener gets the helper back out. Each delivery test
 * registers observers on the process-wide default center through observe(), posts, and then reads
 * what the observers stored in a Received. Posting is synchronous, so the expectations can follow
 * the post directly, with no waiting. The object posts build their own helper around copied
 * connection details, while the row posts send a helper that the test made and still holds.
 */
#include "Scripted/ScriptedClient.h"

#include "Client/MorrowDatabaseNotificationHelper.h"
#include <QBCore/Platform/QBNotificationCenter.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Helper = MorrowDatabaseNotificationHelper;

// Collects what arrives under one name, with the thread it arrived on.
struct Received {
    QList<MorrowDatabaseNotificationHelperPointer> helpers;
    QList<std::thread::id> threads;
};

// The observer writes into received by reference, so received must outlive the returned
// observation. The tests declare the Received first, and locals are destroyed in reverse order, so
// the observation goes before the storage it writes to.
QBNotificationObservation observe(const QString& name, Received& received)
{
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    return QBNotificationObservation(center, center.addObserver(name, [&received](const QBNotification& note) {
        // The helper is unpacked while the notification is being delivered. A payload that is no
        // helper would be stored as a null pointer, so the tests check the pointer before they use
        // it.
        received.helpers.append(Helper::fromNotificationObject(note.object));
        received.threads.append(std::this_thread::get_id());
    }));
}

} // namespace

TEST(MorrowDatabaseNotificationHelperTests, NamesCarryTheApplicationIdentifier)
{
    EXPECT_EQ(Helper::objectAddedNotificationName(), QStringLiteral("com.morrow.bench.objectAddedNotificationName"));
    EXPECT_EQ(Helper::objectRemovedNotificationName(),
              QStringLiteral("com.morrow.bench.objectRemovedNotificationName"));
    EXPECT_EQ(Helper::objectAlteredNotificationName(),
              QStringLiteral("com.morrow.bench.objectAlteredNotificationName"));
    EXPECT_EQ(Helper::rowsRemovedFromTableNotificationName(),
              QStringLiteral("com.morrow.bench.rowsRemovedFromTableNotificationName"));
    // These literals are spelled out rather than built from a pattern, because this last one does
    // not follow the ending of the four above.
    EXPECT_EQ(Helper::rowsAddedToTableNotificationName(),
              QStringLiteral("com.morrow.bench.rowsAddedToTableNotification"));
}

TEST(MorrowDatabaseNotificationHelperTests, PostsCarryACopyOfTheDetailsSynchronously)
{
    struct Case {
        QString name;
        // The three post functions share one signature, so a plain function pointer lets the same
        // body run for added, altered and removed.
        void (*post)(const QStringList&, SQLObjectType, const std::shared_ptr<MorrowDBC>&);
    };
    const Case cases[] = {
        {Helper::objectAddedNotificationName(), &Helper::postAddedNotificationForObjectPath},
        {Helper::objectAlteredNotificationName(), &Helper::postAlteredNotificationForObjectPath},
        {Helper::objectRemovedNotificationName(), &Helper::postRemovalNotificationForObjectPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Received received;
        Received others; // the other object names stay silent
        const QBNotificationObservation observation = observe(c.name, received);
        // Holds the observations of the two other names until the end of the round. As temporaries
        // they would be gone before the post, and the silence checked below would prove nothing.
        std::vector<QBNotificationObservation> otherObservations;
        for (const Case& other : cases) {
            if (other.name != c.name)
                otherObservations.push_back(observe(other.name, others));
        }

        const auto dbc = ScriptedDBC::make(QStringLiteral("conn-1"));
        dbc->setDatabase(QStringLiteral("shop"));
        // A view is posted rather than a table, so a helper that ignored its type argument and
        // assumed a table would be noticed.
        c.post({QStringLiteral("shop"), QStringLiteral("orders")}, SQLObjectTypeView, dbc);
        // Delivered before the post returned, on this thread.
        ASSERT_EQ(received.helpers.size(), 1);
        EXPECT_EQ(received.threads.first(), std::this_thread::get_id());
        EXPECT_TRUE(others.helpers.isEmpty());

        const MorrowDatabaseNotificationHelperPointer& helper = received.helpers.first();
        ASSERT_TRUE(helper);
        EXPECT_EQ(helper->objectPath(), QStringList({QStringLiteral("shop"), QStringLiteral("orders")}));
        EXPECT_EQ(helper->objectType(), SQLObjectTypeView);
        // The object posts take no row count, so the helper they build reports zero.
        EXPECT_EQ(helper->affectedRows(), 0u);
        ASSERT_TRUE(helper->dbc());
        // A different pointer with the same connection id shows that the helper holds a copy, not
        // the poster's own object.
        EXPECT_NE(helper->dbc(), dbc);
        EXPECT_EQ(helper->dbc()->connectionId(), QStringLiteral("conn-1"));

        // Later changes to the poster's details do not reach the posted copy.
        dbc->setDatabase(QStringLiteral("other"));
        EXPECT_EQ(helper->dbc()->database(), QStringLiteral("shop"));
    }
}

TEST(MorrowDatabaseNotificationHelperTests, AnEmptyPathStillPosts)
{
    Received received;
    const QBNotificationObservation observation = observe(Helper::objectRemovedNotificationName(), received);
    // An empty path is not filtered out: the listener still gets one helper, with an empty path
    // and the type that was passed, so listeners must check the path before taking its last part.
    Helper::postRemovalNotificationForObjectPath({}, SQLObjectTypeTable, ScriptedDBC::make(QStringLiteral("c")));
    ASSERT_EQ(received.helpers.size(), 1);
    ASSERT_TRUE(received.helpers.first());
    EXPECT_TRUE(received.helpers.first()->objectPath().isEmpty());
    EXPECT_EQ(received.helpers.first()->objectType(), SQLObjectTypeTable);
}

TEST(MorrowDatabaseNotificationHelperTests, RowNotificationsShareThePostersDetails)
{
    Received added;
    Received addedWithName;
    Received removed;
    const QBNotificationObservation a = observe(Helper::rowsAddedToTableNotificationName(), added);
    // The rows-added name has no "Name" at its end: this one hears nothing.
    const QBNotificationObservation b =
        observe(Helper::rowsAddedToTableNotificationName() + QStringLiteral("Name"), addedWithName);
    const QBNotificationObservation c = observe(Helper::rowsRemovedFromTableNotificationName(), removed);

    const auto dbc = ScriptedDBC::make(QStringLiteral("conn-2"));
    const auto helper = std::make_shared<Helper>(dbc, QStringList{QStringLiteral("main"), QStringLiteral("items")},
                                                 SQLObjectTypeTable);
    EXPECT_EQ(helper->affectedRows(), 0u);
    EXPECT_EQ(helper->dbc(), dbc);
    helper->setAffectedRows(3);
    QBNotificationCenter::defaultCenter().post(Helper::rowsAddedToTableNotificationName(), QVariant::fromValue(helper));
    // The same helper is changed and posted again. Both listeners hold this one object, so the
    // helper kept from the first post now reads 2 as well, not 3. That is why the count is checked
    // only on the removed side.
    helper->setAffectedRows(2);
    QBNotificationCenter::defaultCenter().post(Helper::rowsRemovedFromTableNotificationName(),
                                               QVariant::fromValue(helper));

    ASSERT_EQ(added.helpers.size(), 1);
    EXPECT_EQ(added.helpers.first(), helper);
    EXPECT_EQ(added.helpers.first()->dbc(), dbc);
    EXPECT_EQ(added.helpers.first()->objectPath().last(), QStringLiteral("items"));
    ASSERT_EQ(removed.helpers.size(), 1);
    EXPECT_EQ(removed.helpers.first()->affectedRows(), 2u);
    EXPECT_TRUE(addedWithName.helpers.isEmpty());
}

TEST(MorrowDatabaseNotificationHelperTests, OnlyAHelperObjectIsTakenForOne)
{
    EXPECT_FALSE(Helper::fromNotificationObject(QVariant()));
    EXPECT_FALSE(Helper::fromNotificationObject(QVariant(QStringLiteral("items"))));
    // The variant holds the right type here, but the pointer in it is null, so the result is false
    // just as for a foreign type.
    EXPECT_FALSE(Helper::fromNotificationObject(QVariant::fromValue(MorrowDatabaseNotificationHelperPointer())));
    // Null details and an empty path do not matter: the type of the object decides, and the very
    // same pointer comes back.
    const auto helper = std::make_shared<Helper>(nullptr, QStringList(), SQLObjectTypeTable);
    EXPECT_EQ(Helper::fromNotificationObject(QVariant::fromValue(helper)), helper);
}
