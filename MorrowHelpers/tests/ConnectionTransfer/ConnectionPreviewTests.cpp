/*
 * Pins down how a connection read from JSON is named, searched, given an icon and broken into
 * display keys, and how a single value is rendered as text, tooltip and accessible label. Most
 * tests parse a JSON literal into a variant map and pass it to free functions, so they are pairs
 * of input and expected output. The two field-value tests also build a KeyValueRow, so that the
 * widget is held to the same rules as the functions. The icon test installs an image lookup that
 * stays in force until it is reset.
 */
#include "ConnectionTransfer/MorrowConnectionFieldViews.h"
#include "ConnectionTransfer/MorrowConnectionPreview.h"

#include <QJsonDocument>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Malformed text or a root that is not an object gives an empty map and no error, so a typo in a
// literal shows up as a failed expectation further on.
QVariantMap fromJson(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

// Keeps the order of the keys, so a comparison through it checks the order as well as the content.
QStringList labels(const QList<DisplayKey>& keys)
{
    QStringList result;
    for (const DisplayKey& key : keys)
        result << key.displayName;
    return result;
}

} // namespace

// displayName wins over alias, sqlitePath over host, and server over serverHost. An empty or
// non-string value is passed over, so alias 5 gives way to srv, and a path contributes its last
// component alone. A map with just a type has no name, which is nullopt and not an empty string.
TEST(ConnectionPreview, DisplayNamesIgnoreKeyCaseAndPreferInOrder)
{
    using namespace MorrowConnectionPreview;
    const struct {
        const char* json;
        std::optional<QString> name;
    } cases[] = {
        {R"({"displayName":"Shown","alias":"a","serverHost":"h"})", QStringLiteral("Shown")},
        {R"({"ALIAS":"Upper","serverHost":"h"})", QStringLiteral("Upper")},
        {R"({"alias":"","sqlitePath":"/data/shop.sqlite","host":"x"})", QStringLiteral("shop.sqlite")},
        {R"({"alias":5,"server":"srv","serverHost":"h"})", QStringLiteral("srv")},
        {R"({"serverHost":"db.example.com"})", QStringLiteral("db.example.com")},
        {R"({"type":"MySQL"})", std::nullopt},
        // Two spellings of one key do not break the lookup.
        {R"({"Alias":"first","alias":"second"})", QStringLiteral("second")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectionDisplayName(fromJson(c.json)), c.name) << c.json;
}

// The name is looked up without regard to key case, the other fields by exact key. An alias
// spelled ALIAS can therefore be found as long as it supplies the name; once displayName takes
// over, "hidden" no longer matches. Numbers are not turned into text, so a username of 7 is not
// found by "7".
TEST(ConnectionPreview, SearchReadsOnlyExactKeysBesideTheName)
{
    using namespace MorrowConnectionPreview;
    const QVariantMap upperAlias = fromJson(R"({"ALIAS":"Billing","serverHost":"db1"})");
    EXPECT_TRUE(connectionMatchesSearch(upperAlias, QStringLiteral("bill")));  // through the display name
    const QVariantMap named = fromJson(R"({"displayName":"Shown","ALIAS":"Hidden","database":"Sales"})");
    EXPECT_FALSE(connectionMatchesSearch(named, QStringLiteral("hidden")));
    EXPECT_TRUE(connectionMatchesSearch(named, QStringLiteral("sales")));
    EXPECT_FALSE(connectionMatchesSearch(fromJson(R"({"username":7})"), QStringLiteral("7")));
}

// The type key and its value are both matched without regard to case, and several types can share
// one image, as MariaDB does with MySQL. A type that is not a string ends at the question mark.
TEST(ConnectionPreview, IconsFollowTheTypeTable)
{
    using namespace MorrowConnectionPreview;
    EXPECT_EQ(connectionTypeIconName(fromJson(R"({"Type":"MariaDB"})")), QStringLiteral("DatabaseTree-Server-MySQL"));
    EXPECT_EQ(connectionTypeIconName(fromJson(R"({"type":"POSTGRES"})")), QStringLiteral("DatabaseTree-Server-Postgres"));
    EXPECT_EQ(connectionTypeIconName(fromJson(R"({"type":"ClickHouse"})")), QStringLiteral("DatabaseTree-Server-ClickHouse"));
    EXPECT_EQ(connectionTypeIconName(fromJson(R"({"type":3})")), QStringLiteral("questionmark.circle"));
    EXPECT_EQ(serverImageNameForType(QStringLiteral("sqlserver")), QStringLiteral("DatabaseTree-Server-MSSQL"));
    // A missing application image falls back on the drawn rack.
    MorrowTransferImages::setApplicationImageLookup([](const QString&) { return QPixmap(); });
    // The lookup has just been made to return a null pixmap, so a usable icon here has to come
    // from the fallback.
    EXPECT_FALSE(connectionTypeIcon(fromJson(R"({"type":"ClickHouse"})")).isNull());
    // The lookup outlives this test; left in place, it would hide application images from the
    // tests that run after it in the same process.
    MorrowTransferImages::setApplicationImageLookup(nullptr);
}

TEST(ConnectionPreview, DisplayKeysPerTypeWithSecretsAndExtras)
{
    using namespace MorrowConnectionPreview;
    const QVariantMap mysql = fromJson(R"({"type":"MySQL","serverHost":"h","serverPort":0,"database":"  ","username":"u",
        "secureDetails":{"password":"pw"},"secure details":{"password":"other"},"sshTunnelDetails":{"sshHost":"j"},
        "sslDetails":{}})");
    // Port 0 counts as a value and stays, while the database of two spaces and the empty
    // sslDetails object are dropped.
    EXPECT_EQ(labels(displayKeys(mysql)), (QStringList{"Server", "Port", "Username", "Password", "SSH Tunnel"}));
    // Two spellings of the details each hold a password, yet one entry appears; its original key
    // tells that the camel-case spelling was taken.
    EXPECT_EQ(displayKeys(mysql).at(3).originalKey, QStringLiteral("secureDetails.password"));

    const QVariantMap viaString = fromJson(R"({"type":"postgres","useUserSpecifiedConnectionString":true,
        "userSpecifiedConnectionString":"postgresql://x","username":"u","serverHost":"h","ssl details":{"a":1}})");
    // With the flag set, the connection string takes the place of the server although serverHost
    // is filled in. The SSL entry comes from the spaced key "ssl details".
    EXPECT_EQ(labels(displayKeys(viaString)), (QStringList{"Connection String", "Username", "SSL"}));

    // Every setting a session would be given is shown, under its own name.
    const QVariantMap session = fromJson(R"({"type":"PostgreSQL","serverHost":"h","connectionSessionParameters":{
        "search_path":"evil, public","statement_timeout":"1","standard_conforming_strings":"off","empty":""}})");
    // Session entries are listed by parameter name and not in file order, so
    // standard_conforming_strings moves ahead of statement_timeout. The parameter with an empty
    // value is left out.
    EXPECT_EQ(labels(displayKeys(session)), (QStringList{"Server", "Session search_path", "Session standard_conforming_strings",
                                                         "Session statement_timeout"}));
    EXPECT_EQ(displayKeys(session).at(1).value.toString(), QStringLiteral("evil, public"));
    EXPECT_EQ(displayKeys(session).at(1).originalKey, QStringLiteral("connectionSessionParameters.search_path"));
    const QVariantMap mysqlSession = fromJson(R"({"type":"MySQL","serverHost":"h","mySQLSessionPreferences":{
        "timezone":"","connectionTimeout":0,"readTimeout":5,"writeTimeout":0,"compress":true}})");
    // A zero is dropped among these preferences, unlike serverPort 0 above: of the five, compress
    // and readTimeout remain.
    EXPECT_EQ(labels(displayKeys(mysqlSession)), (QStringList{"Server", "Session compress", "Session readTimeout"}));

    // Without a type the general fields are still shown.
    EXPECT_EQ(labels(displayKeys(fromJson(R"({"serverHost":"h","database":"d","username":"u"})"))),
              (QStringList{"Server", "Database", "Username"}));
    EXPECT_EQ(labels(displayKeys(fromJson(R"({"type":"SQLite","sqlitePath":"/x.db"})"))), QStringList{"Path"});
    // Two keys that differ in case alone give one entry, not two.
    EXPECT_EQ(labels(displayKeys(fromJson(R"({"type":"Oracle","SID":"orcl","sid":"no"})"))), QStringList{"SID"});
    // The same serverHost key gets another label when the type calls for it.
    EXPECT_EQ(labels(displayKeys(fromJson(R"({"type":"Snowflake","serverHost":"acct"})"))), QStringList{"Account"});

    // Empty means that nothing was entered: null, white space, an empty array or an empty object.
    // 0 and false are real settings and have to stay visible.
    for (const char* json : {R"({"v":null})", R"({"v":" \n"})", R"({"v":[]})", R"({"v":{}})"})
        EXPECT_TRUE(isEmptyPreviewValue(fromJson(json).value(QStringLiteral("v")))) << json;
    for (const char* json : {R"({"v":0})", R"({"v":false})", R"({"v":"x"})"})
        EXPECT_FALSE(isEmptyPreviewValue(fromJson(json).value(QStringLiteral("v")))) << json;
    // QVariantMap::value returns an invalid variant for a key that is not there, so a missing
    // field counts as empty too.
    EXPECT_TRUE(isEmptyPreviewValue(QVariant()));
}

// An empty sqlitePath does not block the "SQLite Path" key behind it. Case matters here, so
// sqlitepath gives nullopt, although the display name accepts ALIAS for alias.
TEST(ConnectionPreview, SQLitePathPrefersTheCamelCaseKey)
{
    using namespace MorrowConnectionPreview;
    EXPECT_EQ(connectionSQLitePath(fromJson(R"({"sqlitePath":"/a","SQLite Path":"/b"})")), QStringLiteral("/a"));
    EXPECT_EQ(connectionSQLitePath(fromJson(R"({"sqlitePath":"","SQLite Path":"/b"})")), QStringLiteral("/b"));
    EXPECT_EQ(connectionSQLitePath(fromJson(R"({"sqlitepath":"/c"})")), std::nullopt);
}

// render and valueToolTip are told by a flag that the value is a password, whereas
// accessibilityLabel and rowToolTip recognise it by the key, in any case.
TEST(ConnectionFieldValue, RenderingNeverShowsAPassword)
{
    using namespace MorrowFieldValue;
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    // Twenty characters come out as twelve bullets and three as three, so a long password does not
    // give away its length.
    EXPECT_EQ(render(twenty, true).text, QString(12, QChar(0x2022)));
    EXPECT_EQ(render(QStringLiteral("abc"), true).text, QString(3, QChar(0x2022)));
    EXPECT_EQ(valueToolTip(QStringLiteral("password"), twenty, true), QStringLiteral("password: Hidden"));
    EXPECT_EQ(accessibilityLabel(QStringLiteral("PASSWORD"), twenty), QStringLiteral("PASSWORD password hidden"));
    EXPECT_EQ(rowToolTip(QStringLiteral("Password"), twenty), QStringLiteral("Password:\nhidden"));
    EXPECT_EQ(render(QString(), true).text, QStringLiteral("<empty>"));
    EXPECT_EQ(accessibilityLabel(QStringLiteral("Password"), QString()), QStringLiteral("Password empty password"));
    // A password that is not a string is announced as empty; the number 5 is not read out.
    EXPECT_EQ(accessibilityLabel(QStringLiteral("Password"), 5), QStringLiteral("Password empty password"));

    // The row gets no flag, so the masking follows from its key. It has to hold in the accessible
    // name and both tooltips as well as in the visible text.
    const KeyValueRow row(QStringLiteral("Password"), twenty);
    EXPECT_FALSE(row.accessibleName().contains(twenty));
    EXPECT_FALSE(row.toolTip().contains(twenty));
    EXPECT_FALSE(row.valueText()->toolTip().contains(twenty));
    EXPECT_FALSE(row.valueText()->text().contains(twenty));
}

TEST(ConnectionFieldValue, ValuesOfEveryJsonKind)
{
    using namespace MorrowFieldValue;
    const QVariantMap values = fromJson(R"({"b":true,"n":5432,"a":[1,2,3],"d":{"x":1,"y":2},"e":"","s":"text","z":null})");
    // The tone tells a placeholder from real text that happens to read the same: a string "<nil>"
    // and a missing value share their wording but not their tone.
    const struct {
        const char* key;
        QString text;
        Tone tone;
    } cases[] = {
        {"b", QStringLiteral("1"), Tone::Normal},
        {"n", QStringLiteral("5432"), Tone::Normal},
        {"a", QStringLiteral("[Array: 3 items]"), Tone::Secondary},
        {"d", QStringLiteral("[Dictionary: 2 keys]"), Tone::Secondary},
        {"e", QStringLiteral("<empty>"), Tone::Faint},
        {"s", QStringLiteral("text"), Tone::Normal},
        {"missing", QStringLiteral("<nil>"), Tone::Faint},
    };
    for (const auto& c : cases) {
        // For "missing" the map returns an invalid variant, which renders as <nil> and so stays
        // distinct from the <empty> of an empty string.
        const Rendering rendering = render(values.value(QLatin1String(c.key)), false);
        EXPECT_EQ(rendering.text, c.text) << c.key;
        EXPECT_EQ(rendering.tone, c.tone) << c.key;
    }
    EXPECT_EQ(accessibilityLabel(QStringLiteral("Port"), 5432), QStringLiteral("Port 5432"));
    EXPECT_EQ(accessibilityHint(QStringLiteral("Port")), QStringLiteral("Value for Port"));
    EXPECT_EQ(accessibilityLabel(QStringLiteral("Name"), QString()), QStringLiteral("Name "));
    EXPECT_EQ(accessibilityLabel(QStringLiteral("Name"), QVariant()), QStringLiteral("Name nil"));
    // The spoken form uses plain words where the visible one has brackets.
    EXPECT_EQ(accessibilityLabel(QStringLiteral("List"), values.value(QStringLiteral("a"))), QStringLiteral("List array with 3 items"));
    EXPECT_EQ(accessibilityLabel(QStringLiteral("Map"), values.value(QStringLiteral("d"))), QStringLiteral("Map dictionary with 2 keys"));
    EXPECT_EQ(rowToolTip(QStringLiteral("Name"), QVariant()), QStringLiteral("Name:\nnil"));
    // valueToolTip leaves the value blank for nil, where rowToolTip writes the word.
    EXPECT_EQ(valueToolTip(QStringLiteral("Host"), QVariant(), false), QStringLiteral("Host: "));
    const KeyValueRow port(QStringLiteral("Port"), 5432);
    // The caption is put in capitals for display, while the tooltip keeps the key as written.
    EXPECT_EQ(port.keyCaption()->text(), QStringLiteral("PORT"));
    EXPECT_EQ(port.keyCaption()->toolTip(), QStringLiteral("Port field"));
}
