/*
 * Checks the shared helper that keeps a schema grouping choice per connection and posts a
 * notification when a choice changes. The helper is a single instance for the whole process, so
 * the tests work on random keys and don't see each other's choices. The fixture counts the
 * notifications, and the tests compare that count after each write. Choices are written and read
 * both through connection objects and through plain identifiers, which have to lead to the same
 * entry.
 */
#include "Connections/ConnectionIDProvider.h"
#include "Connections/MorrowConnectionSchemaGroupingHelper.h"

#include <QBCore/Platform/QBNotificationCenter.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Leaves description() alone, so the last test can look at the default one.
struct Connection : ConnectionIDProvider {
    explicit Connection(QString identifier)
        : identifier(std::move(identifier))
    {
    }
    QString connectionId() const override { return identifier; }
    QString identifier;
};

// Its identifier is null, which makes the helper fall back to the description.
struct DescribedConnection : ConnectionIDProvider {
    QString connectionId() const override { return QString(); }
    QString description() const override { return text; }
    QString text;
};

// A random key has no choice stored under it, so each test can rely on starting from automatic.
QString uniqueKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

class SchemaGroupingTest : public ::testing::Test {
protected:
    MorrowConnectionSchemaGroupingHelper& helper = MorrowConnectionSchemaGroupingHelper::sharedInstance();
    int posts = 0;
    // Declared after posts and helper because its callback uses both; members are destroyed in
    // reverse order, so the observation goes first.
    QBNotificationObservation observation{
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(MorrowConnectionSchemaGroupingHelper::notificationName(),
                                                          [this](const QBNotification& notification) {
                                                              // The notification has to carry the helper itself,
                                                              // so the pointers are compared.
                                                              EXPECT_EQ(notification.object.value<MorrowConnectionSchemaGroupingHelper*>(),
                                                                        &helper);
                                                              ++posts;
                                                          })};
};

} // namespace

// Only 0, 1 and 2 convert; the values just outside on either side give no choice.
TEST_F(SchemaGroupingTest, RawValuesAndTheNotificationName)
{
    EXPECT_EQ(morrowSchemaGroupingType(0), MorrowSchemaGroupingType::automatic);
    EXPECT_EQ(morrowSchemaGroupingType(1), MorrowSchemaGroupingType::never);
    EXPECT_EQ(morrowSchemaGroupingType(2), MorrowSchemaGroupingType::always);
    EXPECT_EQ(morrowSchemaGroupingType(3), std::nullopt);
    EXPECT_EQ(morrowSchemaGroupingType(-1), std::nullopt);
    EXPECT_EQ(MorrowConnectionSchemaGroupingHelper::notificationName(),
              QStringLiteral("com.morrow.bench.morrowpostgres.connectionsettingschanged"));
}

TEST_F(SchemaGroupingTest, OnlyRealChangesAreStoredAndAnnounced)
{
    const Connection connection(uniqueKey());
    EXPECT_EQ(helper.groupBySchemaTypeFor(connection), MorrowSchemaGroupingType::automatic);
    // An unset key already reads as automatic, so writing automatic is no change and posts
    // nothing.
    helper.setGroupBySchemaType(MorrowSchemaGroupingType::automatic, connection);
    EXPECT_EQ(posts, 0);

    helper.setGroupBySchemaType(MorrowSchemaGroupingType::always, connection);
    // The repeated write is silent: the count is 1 after both calls.
    helper.setGroupBySchemaType(MorrowSchemaGroupingType::always, connection);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(helper.groupBySchemaTypeForId(connection.identifier), MorrowSchemaGroupingType::always);

    // This overload takes the identifier directly and has to reach the entry written through the
    // object above.
    helper.setGroupBySchemaType(MorrowSchemaGroupingType::never, connection.identifier);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(helper.groupBySchemaTypeFor(connection), MorrowSchemaGroupingType::never);
}

// The stored 7 reads back as automatic, and writing 7 once more still counts as a change, so two
// writes give two posts.
TEST_F(SchemaGroupingTest, ValuesThatAreNotChoicesReadAsAutomaticAndPostEachTime)
{
    const QString key = uniqueKey();
    helper.setGroupBySchemaType(static_cast<MorrowSchemaGroupingType>(7), key);
    EXPECT_EQ(helper.groupBySchemaTypeForId(key), MorrowSchemaGroupingType::automatic);
    helper.setGroupBySchemaType(static_cast<MorrowSchemaGroupingType>(7), key);
    EXPECT_EQ(posts, 2);
}

// Two separate objects with the same text share one choice, and the text itself works as the
// identifier. The object with another text is unaffected.
TEST_F(SchemaGroupingTest, ObjectsWithoutAnIdentifierAreKeyedByTheirDescription)
{
    DescribedConnection first;
    first.text = uniqueKey();
    DescribedConnection sameDescription;
    sameDescription.text = first.text;
    DescribedConnection other;
    other.text = uniqueKey();
    helper.setGroupBySchemaType(MorrowSchemaGroupingType::always, first);
    EXPECT_EQ(helper.groupBySchemaTypeFor(sameDescription), MorrowSchemaGroupingType::always);
    EXPECT_EQ(helper.groupBySchemaTypeForId(first.text), MorrowSchemaGroupingType::always);
    EXPECT_EQ(helper.groupBySchemaTypeFor(other), MorrowSchemaGroupingType::automatic);

    // The braces matter: with QString() in their place, this line would declare a function.
    const Connection plain(QString{});
    EXPECT_TRUE(plain.description().contains(QStringLiteral("0x")));
}
