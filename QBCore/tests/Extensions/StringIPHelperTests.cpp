/*
 * Runs the address helpers of QBString over literal texts and checks their answers. The tests
 * share no state and need no order. Near misses stand beside the accepted forms, and the tables
 * stream the tested text into the failure message, so a broken row names itself.
 */
#include "Extensions/StringIPHelper.h"

#include <gtest/gtest.h>

TEST(StringIPHelperTest, IsIPV4FollowsTheDottedQuadRules)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"1.2.3.4", true},
        {"255.255.255.255", true},
        {"001.002.003.004", true},
        {"0.0.0.0", true},
        {"256.1.1.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"+1.2.3.4", false},
        {"1.-2.3.4", false},
        {"1.2.3.4 ", false},
        {"1..3.4", false},
        {"0001.002.003.004", false}, // 16 characters
        {"a.b.c.d", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBString::isIPV4(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(StringIPHelperTest, ValidAddressesAcceptBracketedIPv6AndRefuseNames)
{
    const struct {
        const char* text;
        bool valid;
        bool ipv6;
    } cases[] = {
        {"10.0.0.1", true, false},
        {"::1", true, true},
        {"[fe80::1]", true, true},
        {"[10.0.0.1]", true, false},
        {"fe80::1]", false, false},
        {"[]", false, false},
        {"db.example.com", false, false},
        {"001.002.003.004", false, false}, // the platform parser wants no leading zeros
        {"", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(QBString::isValidIPAddress(text), c.valid) << c.text;
        EXPECT_EQ(QBString::isIPV6(text), c.ipv6) << c.text;
    }
    EXPECT_FALSE(QBString::isValidIPAddress(QStringLiteral("10.0.0.1\u00e9")));
    EXPECT_EQ(QBString::stringByStrippingIPBrackets(QStringLiteral("[fe80::1]")), QStringLiteral("fe80::1"));
    // With nothing between them the brackets stay, so the result is not an empty text.
    EXPECT_EQ(QBString::stringByStrippingIPBrackets(QStringLiteral("[]")), QStringLiteral("[]"));
}

TEST(StringIPHelperTest, ReplacingIPsKeepsTheRestAndExpandsTemplates)
{
    EXPECT_EQ(QBString::stringByReplacingIPWith(QStringLiteral("host 192.168.1.20 refused"), QStringLiteral("x.x.x.x")),
              QStringLiteral("host x.x.x.x refused"));
    EXPECT_EQ(QBString::stringByReplacingIPWith(QStringLiteral("inside 999.1.1.1"), QStringLiteral("IP")),
              QStringLiteral("inside 9IP"));
    // $0 is the whole match, filled in anew for both addresses.
    EXPECT_EQ(QBString::stringByReplacingIPWith(QStringLiteral("a 1.2.3.4 b 5.6.7.8"), QStringLiteral("<$0>")),
              QStringLiteral("a <1.2.3.4> b <5.6.7.8>"));
    // Group 3 is the last part; "\$" is a literal dollar.
    EXPECT_EQ(QBString::stringByReplacingIPWith(QStringLiteral("10.0.0.42"), QStringLiteral("*.*.*.$3 \\$1")),
              QStringLiteral("*.*.*.42 $1"));
    EXPECT_EQ(QBString::stringByReplacingIPWith(QStringLiteral("no address"), QStringLiteral("x")),
              QStringLiteral("no address"));
}
