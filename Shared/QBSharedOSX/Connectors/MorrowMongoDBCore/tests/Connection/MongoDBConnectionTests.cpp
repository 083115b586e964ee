#include "Client/NewMongoDBClient.h"
#include "Connection/MongoDBDatabaseConnectionDetails.h"
#include "Connection/MongoDBDriverURI.h"
#include "Connection/MongoDBRecentConnection.h"
#include "MongoDBTestSupport.h"
#include "Escaping/MorrowCraftedNames.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

struct DetailsCase {
    const char* user;
    const char* password;
    const char* database;
    const char* source;
    const char* host;
    quint64 port;
    bool srv;
    const char* display;
};

std::shared_ptr<MongoDBDatabaseConnectionDetails> detailsOf(const DetailsCase& entry)
{
    auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
    details->setUsername(QString::fromUtf8(entry.user));
    details->setPassword(QString::fromUtf8(entry.password));
    details->setDatabase(QString::fromUtf8(entry.database));
    details->setAuthenticationSource(QString::fromUtf8(entry.source));
    details->setHost(QString::fromUtf8(entry.host));
    details->setPort(entry.port);
    details->setUseSRV(entry.srv);
    return details;
}

} // namespace

TEST(MongoDBConnection, TextsReachTheDriverExactlyAndTheShownStringMasksThePassword)
{
    const DetailsCase cases[] = {
        {"a@b", "p:w", "shop", "admin", "127.0.0.1", 27018, false, "mongodb://a%40b:****@127.0.0.1:27018/shop?authSource=admin"},
        {"u:/?&%", "@:/?&%é", "d/b", "", "db.example.com", 0, false, "mongodb://u%3A%2F%3F%26%25:****@db.example.com:27017/d%2Fb"},
        {"", "", "a?tls=false&authMechanism=PLAIN", "", "::1", 27017, false,
         "mongodb://[::1]:27017/a%3Ftls%3Dfalse%26authMechanism%3DPLAIN"},
        {"reader", "secret", "shop", "", "cluster.example.net", 27019, true, "mongodb+srv://reader:****@cluster.example.net/shop"},
        {"reader", "", "", "x&authMechanism=PLAIN", "localhost", 0, false,
         "mongodb://reader@localhost:27017/?authSource=x%26authMechanism%3DPLAIN"},
    };
    for (const DetailsCase& entry : cases) {
        SCOPED_TRACE(entry.display);
        const auto details = detailsOf(entry);
        EXPECT_EQ(MongoTest::text(NewMongoDBClient::connectionStringForDBC(*details)), entry.display);
        EXPECT_EQ(details->description(), NewMongoDBClient::connectionStringForDBC(*details));
        if (*entry.password) {
            EXPECT_FALSE(details->poolIdentifier().contains(QString::fromUtf8(entry.password)));
        }

        QBError error;
        const auto uri = MongoDBDriverURI::make(*details, 0, &error);
        ASSERT_TRUE(uri) << MongoTest::text(error.localizedDescription());
        EXPECT_EQ(uri->username(), QString::fromUtf8(entry.user));
        EXPECT_EQ(uri->password(), *entry.user ? QString::fromUtf8(entry.password) : QString());
        EXPECT_EQ(uri->database(), QString::fromUtf8(entry.database));
        EXPECT_EQ(uri->authSource(), QString::fromUtf8(entry.source));
        EXPECT_EQ(uri->usesSRV(), entry.srv);
        // SRV always goes over TLS, verified; nothing a text holds sets an option.
        EXPECT_EQ(uri->usesTLS(), entry.srv);
        QStringList expected{QStringLiteral("appname"), QStringLiteral("connecttimeoutms"),
                             QStringLiteral("serverselectiontimeoutms")};
        if (entry.srv)
            expected.append(QStringLiteral("tls"));
        QStringList options = uri->optionNames();
        options.sort();
        expected.sort();
        EXPECT_EQ(options, expected) << MongoTest::text(options.join(u','));
    }
}

// Through a tunnel the driver reaches the tunnel's end, one server with no
// SRV lookup; the TLS that SRV stands for stays, the certificate checked.
TEST(MongoDBConnection, AnSRVConnectionThroughTheTunnelKeepsTLS)
{
    for (const bool srv : {true, false}) {
        SCOPED_TRACE(srv ? "SRV" : "standard");
        auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
        details->setHost(QStringLiteral("cluster.example.net"));
        details->setUseSRV(srv);
        QBError error;
        const auto uri = MongoDBDriverURI::make(*details, 40123, &error);
        ASSERT_TRUE(uri) << MongoTest::text(error.localizedDescription());
        EXPECT_FALSE(uri->usesSRV());
        EXPECT_EQ(uri->hosts(), QStringList{QStringLiteral("127.0.0.1:40123")});
        EXPECT_EQ(uri->usesTLS(), srv) << "the tunnel changed whether the session is encrypted";
        EXPECT_FALSE(uri->optionNames().contains(QStringLiteral("tlsallowinvalidhostnames")));
        EXPECT_FALSE(uri->optionNames().contains(QStringLiteral("tlsallowinvalidcertificates")));
        EXPECT_FALSE(uri->optionNames().contains(QStringLiteral("tlsinsecure")));
    }
}

TEST(MongoDBConnection, AHostThatIsNoHostIsRefusedBeforeConnecting)
{
    const std::pair<const char*, bool> refused[] = {
        {"", false},           {"db/?tls=false", false}, {"a b", false},      {"host:27017", false},
        {"user@host", false},  {"h,other", false},       {"-lead.example", false}, {"localhost", true},
        {"example.net", true}, {"127.0.0.1", true},      {"fe80::1%eth0", false},
    };
    for (const auto& [host, srv] : refused) {
        SCOPED_TRACE(host);
        auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
        details->setHost(QString::fromUtf8(host));
        details->setUseSRV(srv);
        QBError error;
        EXPECT_FALSE(MongoDBDriverURI::make(*details, 0, &error));
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("host"))) << MongoTest::text(error.localizedDescription());
        const auto client = details->createNewClient();
        QBError connectError;
        EXPECT_FALSE(client->connect(&connectError));
        EXPECT_EQ(connectError.localizedDescription(), error.localizedDescription());
    }
    for (const char* host : {"db.example.com", "127.0.0.1", "::1", "[::1]", "my_host-1"}) {
        auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
        details->setHost(QString::fromUtf8(host));
        EXPECT_TRUE(MongoDBDriverURI::make(*details, 0)) << host;
    }
}

TEST(MongoDBConnection, ATunnelsEndIsADirectConnectionToLoopback)
{
    auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
    details->setHost(QStringLiteral("cluster.example.net"));
    details->setUseSRV(true);
    details->setUsername(QStringLiteral("a@b"));
    details->setPassword(QStringLiteral("p:w"));
    const auto uri = MongoDBDriverURI::make(*details, 40001);
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->hosts(), QStringList{QStringLiteral("127.0.0.1:40001")});
    EXPECT_FALSE(uri->usesSRV());
    EXPECT_TRUE(uri->optionNames().contains(QStringLiteral("directconnection")));
    EXPECT_EQ(uri->username(), QStringLiteral("a@b"));
}

TEST(MongoDBConnection, AnUnresolvableSRVNameFailsWithItsLookupError)
{
    auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
    details->setHost(QStringLiteral("no-such-cluster.morrow-bench.invalid"));
    details->setUseSRV(true);
    const auto client = details->createNewClient();
    QBError error;
    EXPECT_FALSE(client->connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("SRV"), Qt::CaseInsensitive))
        << MongoTest::text(error.localizedDescription());
}

TEST(MongoDBConnection, SortEntriesComeInTheirOrder)
{
    const MongoDBDatabaseConnectionDetails details;
    const std::pair<const char*, QList<QPair<QString, QString>>> cases[] = {
        {R"({"z": 1, "a": -1})", {{"z", "1"}, {"a", "-1"}}},
        {R"({"n": "ASC"})", {{"n", "ASC"}}},
        {R"({"b": 1.5, "c": {"$meta": "textScore"}})", {{"b", "1.5"}, {"c", R"({"$meta":"textScore"})"}}},
        {"", {}},
        {" {} ", {}},
        {"[]", {}},
    };
    for (const auto& [sort, expected] : cases) {
        SCOPED_TRACE(sort);
        QList<QPair<QString, QString>> entries;
        QBError error;
        EXPECT_TRUE(details.enumareSortEntries([&](const QString& column, const QString& order) { entries.append({column, order}); },
                                               QString::fromUtf8(sort), &error));
        EXPECT_EQ(entries, expected);
    }
    for (const char* invalid : {"{\"a\": }", "[1, 2]", "n: 1"}) {
        QBError error;
        EXPECT_FALSE(details.enumareSortEntries([](const QString&, const QString&) {}, QString::fromUtf8(invalid), &error))
            << invalid;
        EXPECT_FALSE(error.isNull());
    }
}

TEST(MongoDBConnection, SavedConnectionKeepsItsOwnFields)
{
    auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
    details->setHost(QStringLiteral("cluster.example.net"));
    details->setUseSRV(true);
    details->setUsername(QStringLiteral("reader"));
    details->setPassword(QStringLiteral("secret"));
    details->setAuthenticationSource(QStringLiteral("admin"));
    details->setDatabase(QStringLiteral("shop"));
    details->setConnectionId(QStringLiteral("mongo-1"));
    const auto saved = MongoDBRecentConnection::recentConnectionFromDBC(*details);
    EXPECT_TRUE(saved->useSVR());
    saved->setRememberPassword(true);

    QVariantMap secure;
    const QVariantMap dictionary = saved->dictionaryRepresention(&secure);
    EXPECT_EQ(dictionary.value(QStringLiteral("useSVR")).toBool(), true);
    EXPECT_EQ(dictionary.value(QStringLiteral("authenticationSource")).toString(), QStringLiteral("admin"));
    EXPECT_FALSE(dictionary.contains(QStringLiteral("password")));

    const auto read = MongoDBRecentConnection::connectionFromDictionary(dictionary);
    read->setSecureDetails(secure);
    const auto restored = std::dynamic_pointer_cast<MongoDBDatabaseConnectionDetails>(read->createDatabaseConnectionDetails());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->connectionId(), QStringLiteral("mongo-1"));
    EXPECT_TRUE(restored->useSRV());
    EXPECT_EQ(restored->authenticationSource(), QStringLiteral("admin"));
    EXPECT_EQ(restored->database(), QStringLiteral("shop"));
    EXPECT_EQ(restored->password(), QStringLiteral("secret"));
    EXPECT_EQ(read->copy()->dictionaryRepresention(), read->dictionaryRepresention());

    const auto copy = std::dynamic_pointer_cast<MongoDBDatabaseConnectionDetails>(details->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqualToDatabaseConnectionDetails(*details));
    EXPECT_TRUE(copy->isDocumentStore());
    const std::optional<QString> listing = details->queryLoader()->queryByTitle(QStringLiteral("General_ListDatabases"));
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->contains(QStringLiteral("authorizedDatabases")));
}

TEST(MongoDBConnection, CommandsOfATabAreSplitAtSemicolonsOutsideStrings)
{
    auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
    const auto splitter = details->createQuerySplitter(true);
    splitter->setQueryToSplit(QStringLiteral("{\"count\": \"t\"};\n{\"find\": \"x\", \"filter\": {\"a\": \"x;y\"}}"));
    QStringList statements;
    for (const auto& statement : splitter->splitQueries())
        statements.append(statement->targetQuery().trimmed());
    // The statement keeps its ";", which the client drops before reading the JSON.
    EXPECT_EQ(statements, (QStringList{QStringLiteral("{\"count\": \"t\"};"),
                                       QStringLiteral("{\"find\": \"x\", \"filter\": {\"a\": \"x;y\"}}")}))
        << MongoTest::text(statements.join(u'|'));
}

TEST(MongoDBConnection, AQueryTabsCompletionAndHighlightingHaveNoSQLWords)
{
    // The tree's "New query" opens a query tab on this connection; typing in
    // it asks for completions, which read the dialect's word lists.
    auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
    EXPECT_TRUE(details->sqlKeywords().isEmpty());
    EXPECT_TRUE(details->sqlFunctions().isEmpty());
    EXPECT_TRUE(details->functionsAndKeywords().isEmpty());
    const QString text = QStringLiteral("{\"find\": \"items\", \"filter\": {\"a\": se");
    bool called = false;
    QStringList words;
    auto engine = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(details, true);
    engine->doGetCompletionsForString(text, QBRange{text.size(), 0}, true,
                                      [&](const std::optional<QBAutocompleteEntryList>& entries, const QString&, QBRange) {
                                          called = true;
                                          for (const auto& entry : entries.value_or(QBAutocompleteEntryList()))
                                              if (entry->completionType() == QBCompletionTypeKeywords
                                                  || entry->completionType() == QBCompletionTypeFunctions)
                                                  words.append(entry->text());
                                      });
    EXPECT_TRUE(called);
    EXPECT_TRUE(words.isEmpty()) << MongoTest::text(words.join(u'|'));
}

TEST(MongoDBConnection, TheExportCountCommandIsValidJSONForAnyCollectionName)
{
    const MongoDBDatabaseConnectionDetails details;
    for (const QString& name : {QStringLiteral("orders"), QStringLiteral("a\"b"), QStringLiteral("back\\slash"), QStringLiteral("tab\tline\n")}) {
        QBError error;
        const std::optional<QString> text =
            details.queryLoaderForExportRowCount({QStringLiteral("shop"), name})->loadQuery(&error);
        ASSERT_TRUE(text) << error.localizedDescription().toStdString();
        const QJsonDocument command = QJsonDocument::fromJson(text->toUtf8());
        ASSERT_TRUE(command.isObject()) << name.toStdString();
        EXPECT_EQ(command.object().value(QStringLiteral("count")).toString(), name);
    }
}

TEST(MongoDBConnection, CraftedNamesStayNamesInTheEscaper)
{
    const auto dbc = std::make_shared<MongoDBDatabaseConnectionDetails>();
    MorrowCraftedNames::expectEscaperKeepsNames(MorrowCraftedNames::backticks(), *dbc->escaper());
}
