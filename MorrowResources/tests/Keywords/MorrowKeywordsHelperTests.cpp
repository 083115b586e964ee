/*
 * Checks the lists of MorrowKeywordsHelper against the real dialect resources and against small
 * test resources that are empty, broken or of the wrong JSON type. Three local helpers test
 * uniqueness, order and content separately, so the tests can compare lists without knowing the
 * full keyword sets.
 */
#include "Keywords/MorrowKeywordsHelper.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QSet>

namespace {

// Tests uniqueness only: a repeated string makes the set smaller than the list. Order is the task
// of isSortedIgnoringCase.
bool isOrderedSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end()).size() == list.size();
}

// Uses the same collator settings as the helper's final sort. Only a result above 0 fails, so
// spellings that differ in case alone, such as "Zeta" and "zeta", may stand in either order.
bool isSortedIgnoringCase(const QStringList& list)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype i = 1; i < list.size(); ++i) {
        if (collator.compare(list[i - 1], list[i]) > 0)
            return false;
    }
    return true;
}

QSet<QString> setOf(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

TEST(MorrowKeywordsHelperTest, EveryDialectLoadsAndMergesTheDefaultKeywords)
{
    const QStringList& defaults = MorrowKeywordsHelper::defaultKeywords();
    ASSERT_FALSE(defaults.isEmpty());
    EXPECT_TRUE(isOrderedSet(defaults));
    EXPECT_TRUE(defaults.contains(QStringLiteral("SELECT")));

    const char* dialects[] = {"SQLite", "MySQL", "Postgres", "MSSQL", "Oracle", "ClickHouse", "Snowflake"};
    for (const char* dialect : dialects) {
        SCOPED_TRACE(dialect);
        const QString name = QString::fromLatin1(dialect);
        const MorrowKeywordsHelper helper(name + QStringLiteral("Keywords"), name + QStringLiteral("Functions"));
        // Strictly greater, so each dialect has to bring at least one keyword that the defaults
        // lack.
        EXPECT_GT(helper.keywords().size(), defaults.size());
        EXPECT_FALSE(helper.functions().isEmpty());
        EXPECT_TRUE(setOf(helper.keywords()).contains(setOf(defaults)));
        // SELECT is in every dialect's list and in the defaults: it appears once.
        EXPECT_EQ(helper.keywords().count(QStringLiteral("SELECT")), 1);
        EXPECT_TRUE(isOrderedSet(helper.keywords()));
        // The functions are tested for uniqueness only, because that list is sorted by plain
        // case-insensitive comparison and not by the collator.
        EXPECT_TRUE(isOrderedSet(helper.functions()));
        EXPECT_TRUE(isOrderedSet(helper.functionsAndKeywords()));
        EXPECT_TRUE(isSortedIgnoringCase(helper.keywords()));
        EXPECT_TRUE(isSortedIgnoringCase(helper.functionsAndKeywords()));
        // The joined list must hold exactly the union: nothing lost from either side and nothing
        // added.
        EXPECT_EQ(setOf(helper.functionsAndKeywords()), setOf(helper.keywords()) + setOf(helper.functions()));
    }
}

TEST(MorrowKeywordsHelperTest, NoNamesGiveTheDefaultKeywordsOnly)
{
    const MorrowKeywordsHelper helper{QString(), QString()};
    EXPECT_EQ(setOf(helper.keywords()), setOf(MorrowKeywordsHelper::defaultKeywords()));
    // Equal sets could still hide a repeated word; equal sizes rule that out.
    EXPECT_EQ(helper.keywords().size(), MorrowKeywordsHelper::defaultKeywords().size());
    EXPECT_TRUE(isSortedIgnoringCase(helper.keywords()));
    EXPECT_TRUE(helper.functions().isEmpty());
    // With no functions to add, the joined list must match the keywords in order as well as in
    // content.
    EXPECT_EQ(helper.functionsAndKeywords(), helper.keywords());
}

TEST(MorrowKeywordsHelperTest, MissingEmptyOrBrokenResourcesLeaveTheirListEmpty)
{
    const std::pair<const char*, const char*> cases[] = {
        {"NoSuchKeywords", "NoSuchFunctions"},
        {"TestEmptyKeywords", "TestEmptyFunctions"},
        {"TestBroken", "TestBroken"},
        // A functions object where an array is expected and the reverse.
        {"TestFunctions", "TestMixedCaseKeywords"},
    };
    for (const auto& [keywords, functions] : cases) {
        SCOPED_TRACE(keywords);
        // Each pair exercises both constructor branches at once. In every case the keywords fall
        // back to the defaults while the functions stay empty, as they have no defaults.
        const MorrowKeywordsHelper helper(QString::fromLatin1(keywords), QString::fromLatin1(functions));
        EXPECT_EQ(setOf(helper.keywords()), setOf(MorrowKeywordsHelper::defaultKeywords()));
        EXPECT_TRUE(helper.functions().isEmpty());
    }
}

TEST(MorrowKeywordsHelperTest, SpellingsAreKeptExactlyAndFunctionValuesIgnored)
{
    const MorrowKeywordsHelper helper(QStringLiteral("TestMixedCaseKeywords"), QStringLiteral("TestFunctions"));
    const QStringList& keywords = helper.keywords();
    // Both spellings stay; the repeated exact "Zeta" once; "SELECT" of the
    // defaults merges with the resource's.
    EXPECT_EQ(keywords.count(QStringLiteral("Zeta")), 1);
    EXPECT_EQ(keywords.count(QStringLiteral("zeta")), 1);
    EXPECT_EQ(keywords.count(QStringLiteral("select")), 1);
    EXPECT_EQ(keywords.count(QStringLiteral("SELECT")), 1);
    // The three additions are "Zeta", "zeta" and "select"; "SELECT" was already among the
    // defaults.
    EXPECT_EQ(keywords.size(), MorrowKeywordsHelper::defaultKeywords().size() + 3);

    // Compared as a set, since "abs" and "Abs" are equal to the sort and their order carries no
    // meaning.
    EXPECT_EQ(setOf(helper.functions()), (QSet<QString>{QStringLiteral("abs"), QStringLiteral("Abs"),
                                                        QStringLiteral("lower"), QStringLiteral("SELECT")}));
    // A keyword that is also a function is listed once.
    EXPECT_EQ(helper.functionsAndKeywords().count(QStringLiteral("SELECT")), 1);
    // Of the four functions, "SELECT" is already a keyword, so three are new.
    EXPECT_EQ(helper.functionsAndKeywords().size(), keywords.size() + 3);
}
