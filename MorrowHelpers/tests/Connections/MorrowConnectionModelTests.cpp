#include "Connections/MorrowConnectionModel.h"
#include "Connections/MorrowConnectionModelPlaceholder.h"
#include "Connections/MorrowConnectionPortTesterResult.h"

#include <gtest/gtest.h>

namespace {

// A saved connection with plain fields the test sets.
class TestRecentConnection : public SQLRecentConnectionProtocol {
public:
    // Longer than four characters, so the description test can see it cut.
    QString id = QStringLiteral("abcdef12");
    // No value means there is no alias, which the model treats differently from an empty one.
    std::optional<QString> name = QStringLiteral("Prod");
    QString host = QStringLiteral("db.example.com");
    std::optional<QString> pass;
    bool remember = false;
    quint64 port = 5432;

    QString connectionId() const override { return id; }
    std::optional<QString> alias() const override { return name; }
    QString serverHost() const override { return host; }
    // Has no value whatever the fields hold, so the forwarding test can check that a missing
    // username stays missing.
    std::optional<QString> username() const override { return std::nullopt; }
    std::optional<QString> password() const override { return pass; }
    void setPassword(const std::optional<QString>& value) override { pass = value; }
    bool rememberPassword() const override { return remember; }
    void setRememberPassword(bool value) override { remember = value; }
    bool mightNeedAPassword() const override { return true; }
    quint64 serverPort() const override { return port; }
    bool readOnly() const override { return false; }
    bool isSSLConfigured() const override { return false; }
    MorrowSSHTunnelModelPtr sshTunnelDetails() const override { return nullptr; }
    bool isFileBasedConnection() const override { return false; }
    std::optional<QUrl> localFileURL() const override { return std::nullopt; }
    bool hasStringForCopy() const override { return true; }
    // Built from the host on each call, so a later change of host shows up in the copied text too.
    std::optional<QString> stringForCopy() const override { return QStringLiteral("postgresql://") + host; }
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override { return nullptr; }
};

// Makes a new result on each call; its default QBError stands for no error.
MorrowConnectionTestResultPtr onlineResult()
{
    return std::make_shared<MorrowConnectionPortTesterResult>(QStringLiteral("10.0.0.1"), true, 5432,
                                                              MorrowConnectionResultStatus::online,
                                                              QStringLiteral("10.0.0.1"), QBError());
}

} // namespace

// The model is const and is built before the fields change, so the new host, port and password can
// only come from asking the saved connection again. A value cached at construction would fail
// here.
TEST(MorrowConnectionModel, ForwardsToTheSavedConnectionOnEveryCall)
{
    auto connection = std::make_shared<TestRecentConnection>();
    const MorrowConnectionModel model(connection);
    // The row fields of a new model: no port found, no ping result, not a sample.
    EXPECT_EQ(model.detectedPort(), 0u);
    EXPECT_EQ(model.pingStatus(), nullptr);
    EXPECT_FALSE(model.isSampleConnection());

    EXPECT_EQ(model.serverHost(), QStringLiteral("db.example.com"));
    connection->host = QStringLiteral("other.example.com");
    connection->port = 6543;
    connection->setPassword(QStringLiteral("secret"));
    EXPECT_EQ(model.serverHost(), QStringLiteral("other.example.com"));
    EXPECT_EQ(model.userSpecifiedPort(), 6543u);
    EXPECT_EQ(model.password(), QStringLiteral("secret"));
    EXPECT_EQ(model.stringForCopy(), QStringLiteral("postgresql://other.example.com"));
    EXPECT_FALSE(model.username().has_value());
    EXPECT_EQ(model.connectionId(), QStringLiteral("abcdef12"));
}

// The row fields are set to non-default values first, so that a reset and a kept value can be told
// apart.
TEST(MorrowConnectionModel, CopyAndUpdateKeepTheirOwnRowFields)
{
    auto first = std::make_shared<TestRecentConnection>();
    auto second = std::make_shared<TestRecentConnection>();
    MorrowConnectionModel model(first);
    model.setDetectedPort(5433);
    model.setPingStatus(onlineResult());
    model.setIsSampleConnection(true);

    const MorrowConnectionModelPtr copy = model.copy();
    // These are pointers, so the check is that both models share one saved connection, not two
    // equal ones.
    EXPECT_EQ(copy->recentConnection(), model.recentConnection());
    EXPECT_EQ(copy->detectedPort(), 0u);
    EXPECT_EQ(copy->pingStatus(), nullptr);
    EXPECT_FALSE(copy->isSampleConnection());

    const MorrowConnectionModel other(second);
    // The other model's row fields are still at their defaults. If they were taken over, the port
    // would drop from 5433 to 0.
    model.updateWithModel(other);
    EXPECT_EQ(model.recentConnection(), second);
    EXPECT_EQ(model.detectedPort(), 5433u);
    EXPECT_NE(model.pingStatus(), nullptr);
    EXPECT_TRUE(model.isSampleConnection());
}

// The host is used only when the alias has no value. An empty alias is used as it is and leaves
// two spaces in a row. The identifier is cut to its first four characters, so "abcdef12" gives
// "abcd", and the shorter "ab" is shown whole with the dots still added.
TEST(MorrowConnectionModel, DebugDescriptionNamesAliasOrHostAndTheIdStart)
{
    struct Case {
        std::optional<QString> alias;
        QString id;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("Prod"), QStringLiteral("abcdef12"), "MorrowConnectionModel Prod (abcd...)"},
        {std::nullopt, QStringLiteral("ab"), "MorrowConnectionModel db.example.com (ab...)"},
        {QStringLiteral(""), QStringLiteral("abcd"), "MorrowConnectionModel  (abcd...)"},
    };
    for (const Case& c : cases) {
        auto connection = std::make_shared<TestRecentConnection>();
        connection->name = c.alias;
        connection->id = c.id;
        EXPECT_EQ(MorrowConnectionModel(connection).debugDescription(), QLatin1String(c.expected));
    }
}

// A placeholder is built without arguments yet has a saved connection behind it, so code that
// reads recentConnection() gets an object, though one that yields no database details.
TEST(MorrowConnectionModelPlaceholder, StandsOnADummyConnection)
{
    const MorrowConnectionModelPlaceholder placeholder;
    EXPECT_EQ(placeholder.connectionId(), QStringLiteral("morrow-placeholder"));
    EXPECT_EQ(placeholder.alias(), QStringLiteral("Placeholder Connection"));
    EXPECT_EQ(placeholder.serverHost(), QStringLiteral("localhost"));
    EXPECT_EQ(placeholder.username(), QStringLiteral("placeholder"));
    EXPECT_FALSE(placeholder.password().has_value());
    EXPECT_EQ(placeholder.userSpecifiedPort(), 0u);
    EXPECT_EQ(placeholder.sshTunnelModel(), nullptr);
    EXPECT_FALSE(placeholder.localURL().has_value());
    EXPECT_FALSE(placeholder.hasStringForCopy());
    EXPECT_FALSE(placeholder.recentConnection()->isFileBasedConnection());
    EXPECT_EQ(placeholder.recentConnection()->createDatabaseConnectionDetails(), nullptr);

    // Its copy is a plain model over the same dummy connection.
    const MorrowConnectionModelPtr copy = placeholder.copy();
    // The pointer type is the base class either way, so only the cast can tell what kind of object
    // copy() made.
    EXPECT_EQ(dynamic_cast<MorrowConnectionModelPlaceholder*>(copy.get()), nullptr);
    EXPECT_EQ(copy->recentConnection(), placeholder.recentConnection());
}
