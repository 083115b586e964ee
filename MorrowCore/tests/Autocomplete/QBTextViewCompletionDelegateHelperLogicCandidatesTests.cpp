/*
 * Checks how the completion engine turns a typed word and the cached database objects into
 * candidates. Tests fill the helper's cache first, then build an engine from a statement in which
 * | marks the caret, and call its producers directly instead of making a whole request. Most
 * expectations rest on the match type: 1 when the name starts with the typed word, 2 when it
 * contains it, 3 when its letters merely occur in order. Type 3 also reports the positions of
 * those letters.
 */
#include "Autocomplete/CompletionCandidateSupport.h"
#include "Autocomplete/QBAutocompleteEntryFavorite.h"
#include "Autocomplete/QBAutocompleteEntryRequireTextEscaped.h"
#include "Autocomplete/QBDatabaseAutocompleteAliasEntry.h"
#include "Dummy/MorrowDummyDBC.h"

using namespace CompletionTest;

namespace {

using Positions = std::optional<QList<quint64>>;

class CompletionCandidatesTest : public CompletionCandidateTest {
protected:
    // Replaces the current database's cache.
    void setTables(const QList<std::pair<QString, QStringList>>& tables, bool keepColumns = true)
    {
        // Filed under the same connection id and database name each time, which is why repeated
        // calls in a loop leave just the latest tables.
        auto cache = makeCache(QStringLiteral("public"), tables);
        // Empties the cache's column list but keeps the tables, giving a cache that knows table
        // names and has no columns to offer.
        if (!keepColumns)
            cache->setColumns({});
        helper->setCache(cache, dbc->connectionId(), dbc->database());
    }
};

TEST(CompletionMatching, PrefixContainedAndLettersInOrder)
{
    // The matching calls receive both strings as arguments, so a dummy connection will do and no
    // cache is filled.
    auto engine = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(std::make_shared<MorrowDummyDBC>(), true);
    struct Case {
        QString partial;
        QString name;
        bool matches;
        // Compared for matching rows only, as are the letters; the 0 in the other rows is a
        // filler.
        quint64 matchType;
        Positions letters;
    };
    // The kinds are tried from strict to loose. In OtherId the letters o, r, d stand at 0, 4 and
    // 6, so ord matches by letters, while dro fails because no r follows the d. Border contains
    // ord from position 1 and gets type 2 without positions. An empty word counts as a prefix of
    // any name here.
    const QList<Case> cases{
        {QStringLiteral("ord"), QStringLiteral("order_id"), true, 1, std::nullopt},
        {QStringLiteral("ORD"), QStringLiteral("order_id"), true, 1, std::nullopt},
        {QStringLiteral("ord"), QStringLiteral("border"), true, 2, std::nullopt},
        {QStringLiteral("ord"), QStringLiteral("OtherId"), true, 3, QList<quint64>{0, 4, 6}},
        {QStringLiteral("dro"), QStringLiteral("OtherId"), false, 0, std::nullopt},
        {QStringLiteral("slct"), QStringLiteral("SELECT"), true, 3, QList<quint64>{0, 2, 4, 5}},
        {QStringLiteral("tsc"), QStringLiteral("SELECT"), false, 0, std::nullopt},
        {QString(), QStringLiteral("anything"), true, 1, std::nullopt},
        {QStringLiteral("x"), QString(), false, 0, std::nullopt},
    };
    for (const Case& test : cases) {
        quint64 matchType = 0;
        // Starts with a position no case expects, so a prefix or contained match passes only if
        // the call really resets the list.
        Positions letters = QList<quint64>{99};
        const bool matched = engine->findMatch(test.partial, test.name, Qt::CaseInsensitive, matchType, letters);
        const std::string label = QString(test.partial + QStringLiteral(" in ") + test.name).toStdString();
        EXPECT_EQ(matched, test.matches) << label;
        if (test.matches) {
            EXPECT_EQ(matchType, test.matchType) << label;
            EXPECT_EQ(letters, test.letters) << label;
        }
    }
    // No letters to find means all were found: the answer is an empty list of positions, not the
    // missing value that stands for no match.
    EXPECT_EQ(engine->letterMatch(QString(), QStringLiteral("abc"), Qt::CaseInsensitive), QList<quint64>());
    // Case counts when asked to.
    EXPECT_EQ(engine->letterMatch(QStringLiteral("S"), QStringLiteral("select"), Qt::CaseSensitive), std::nullopt);
}

TEST(CompletionKeywordList, DropsJoinWordsAndCompletesClauses)
{
    auto engine = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(std::make_shared<MorrowDummyDBC>(), true);
    // Ten words go in. Left, Inner, cross, outer and right are dropped whatever their case, the
    // other five are written in capitals, and GROUP, ORDER and PARTITION gain their BY. The star
    // added at the end makes six.
    const QStringList dialect{QStringLiteral("select"), QStringLiteral("left"),  QStringLiteral("Inner"),
                              QStringLiteral("cross"),  QStringLiteral("outer"), QStringLiteral("right"),
                              QStringLiteral("group"),  QStringLiteral("order"), QStringLiteral("partition"),
                              QStringLiteral("from")};
    EXPECT_EQ(engine->fixPartialKeywords(dialect),
              (QStringList{QStringLiteral("SELECT"), QStringLiteral("GROUP BY"), QStringLiteral("ORDER BY"),
                           QStringLiteral("PARTITION BY"), QStringLiteral("FROM"), QStringLiteral("*")}));
    // A star already present is not added again, and a lone by is put in capitals and otherwise
    // left as it is.
    EXPECT_EQ(engine->fixPartialKeywords({QStringLiteral("*"), QStringLiteral("by")}),
              (QStringList{QStringLiteral("*"), QStringLiteral("BY")}));
    EXPECT_EQ(engine->fixPartialKeywords({}), QStringList{QStringLiteral("*")});
}

TEST_F(CompletionCandidatesTest, AnEmptyWordOffersEveryCandidateAsAPrefixMatch)
{
    auto engine = engineFor(QStringLiteral("SELECT |"));
    // Completion types are bit flags. Collecting them with or across all candidates must rebuild
    // this mask exactly: a producer that offered nothing would leave its bit unset, and an
    // unrequested type would add one.
    const qint32 allTypes = 0xff & ~QBCompletionTypeJoin;
    const QBAutocompleteWindowEntryList entries = engine->keywordsForPartial(QString(), allTypes);
    qint32 seen = 0;
    for (const auto& windowEntry : entries) {
        EXPECT_EQ(windowEntry->matchType(), 1u) << windowEntry->autocompleteEntry()->text().toStdString();
        seen |= windowEntry->autocompleteEntry()->completionType();
    }
    EXPECT_EQ(seen, allTypes);

    // What each producer puts into its candidates.
    struct Expected {
        QString text;
        qint32 completionType;
        QString parent;
        // True for the names of database objects, which need quoting rules when inserted; false
        // for keywords, functions and favorites.
        bool escaped;
        // Name of the database object attached to the candidate, with an empty string standing for
        // none.
        QString parentObject;
    };
    // The label and the attached object can differ: the table orders is labelled with its schema,
    // public, while its attached object is the table itself. The column customer_id has orders for
    // both.
    const QList<Expected> expectations{
        {QStringLiteral("GROUP BY"), QBCompletionTypeKeywords, QStringLiteral("keyword"), false, QString()},
        {QStringLiteral("count"), QBCompletionTypeFunctions, QStringLiteral("function"), false, QString()},
        {QStringLiteral("Daily orders"), QBCompletionTypeFavorites, QStringLiteral("favorite"), false, QString()},
        {QStringLiteral("shop"), QBCompletionTypeDatabase, QStringLiteral("database"), true, QString()},
        {QStringLiteral("public"), QBCompletionTypeSchemas, QStringLiteral("schema"), true, QString()},
        {QStringLiteral("orders"), QBCompletionTypeTables, QStringLiteral("public"), true, QStringLiteral("orders")},
        {QStringLiteral("customer_id"), QBCompletionTypeColumns, QStringLiteral("orders"), true,
         QStringLiteral("orders")},
    };
    const auto found = byText(entries);
    for (const Expected& expected : expectations) {
        const std::string label = expected.text.toStdString();
        const QBAutocompleteWindowEntryPtr windowEntry = found.value(expected.text);
        ASSERT_TRUE(windowEntry) << label;
        const QBAutocompleteEntryPtr& entry = windowEntry->autocompleteEntry();
        EXPECT_EQ(entry->completionType(), expected.completionType) << label;
        EXPECT_EQ(entry->parent(), expected.parent) << label;
        EXPECT_EQ(bool(std::dynamic_pointer_cast<QBAutocompleteEntryRequireTextEscaped>(entry)), expected.escaped)
            << label;
        EXPECT_EQ(windowEntry->parentObject() ? windowEntry->parentObject()->entryName() : QString(),
                  expected.parentObject)
            << label;
    }
    EXPECT_EQ(found.value(QStringLiteral("customer_id"))->autocompleteEntry()->extraDetails(), QStringLiteral("int"));
    // A favorite is found by its name, Daily orders, but what gets inserted is the saved
    // statement, held in the escaped text.
    const auto favorite =
        std::dynamic_pointer_cast<QBAutocompleteEntryFavorite>(found.value(QStringLiteral("Daily orders"))->autocompleteEntry());
    ASSERT_TRUE(favorite);
    EXPECT_EQ(favorite->textEscaped(), QStringLiteral("SELECT * FROM orders"));
}

TEST_F(CompletionCandidatesTest, OrdMatchesByPrefixContainmentAndLetters)
{
    // One column for each way of matching, plus name, which has no o and must be left out; hence
    // three results from four columns.
    setTables({{QStringLiteral("orders"), {QStringLiteral("order_id"), QStringLiteral("border"),
                                            QStringLiteral("OtherId"), QStringLiteral("name")}}});
    auto engine = engineFor(QStringLiteral("SELECT ord|"));
    const auto columns = byText(engine->processColumnCompletions(QStringLiteral("ord")));
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.value(QStringLiteral("order_id"))->matchType(), 1u);
    EXPECT_EQ(columns.value(QStringLiteral("border"))->matchType(), 2u);
    const QBAutocompleteWindowEntryPtr letters = columns.value(QStringLiteral("OtherId"));
    EXPECT_EQ(letters->matchType(), 3u);
    EXPECT_EQ(letters->autocompleteEntry()->letterMatch(), (QList<quint64>{0, 4, 6}));
    EXPECT_EQ(columns.value(QStringLiteral("border"))->autocompleteEntry()->letterMatch(), std::nullopt);

    const auto tables = byText(engine->processTableCompletions(QStringLiteral("ord")));
    EXPECT_EQ(tables.keys(), QStringList{QStringLiteral("orders")});
    const auto favorites = engine->processFavoriteCompletions(QStringLiteral("ord"));
    // Daily orders contains ord from position 6, so it is a contained match and not a prefix.
    ASSERT_EQ(favorites.size(), 1);
    EXPECT_EQ(favorites.first()->matchType(), 2u);
    // ORDER BY shows that keywords are matched in their completed form. The word count is kept out
    // twice over, by the keyword mask and by having no r or d.
    const auto keywords = byText(engine->processGeneralCompletions(QStringLiteral("ord"), QBCompletionTypeKeywords));
    EXPECT_TRUE(keywords.contains(QStringLiteral("ORDER BY")));
    EXPECT_FALSE(keywords.contains(QStringLiteral("count")));
}

TEST_F(CompletionCandidatesTest, ColumnChunksTogetherCoverEveryColumnOnce)
{
    // Several sizes are tried because a mistake at the edge of a chunk, which loses or repeats a
    // column, may show at some counts and not at others.
    for (const int count : {1, 3, 7, 12, 23}) {
        QStringList names;
        for (int index = 0; index < count; ++index)
            names.append(QStringLiteral("c%1").arg(index));
        setTables({{QStringLiteral("wide"), names}});
        auto engine = engineFor(QStringLiteral("SELECT |"));
        QStringList texts = textsOf(engine->processColumnCompletions(QString()));
        // The order of the results is not part of the check. Both lists need sorting, since as
        // text c10 comes before c2; as they are lists and not sets, a repeated column would still
        // be noticed.
        texts.sort();
        names.sort();
        EXPECT_EQ(texts, names) << count;
    }
}

TEST_F(CompletionCandidatesTest, WithoutCachedColumnsNoColumnsAreOfferedAtAll)
{
    // The table itself is given two columns, and the final false then clears the cache's own
    // column list.
    setTables({{QStringLiteral("orders"), {QStringLiteral("id"), QStringLiteral("customer_id")}}}, false);
    auto engine = engineFor(QStringLiteral("SELECT o.| FROM orders o"));
    // The alias has columns, yet the column producer offers none of them.
    ASSERT_TRUE(engine->lazyLoadedTableAlias().has_value());
    ASSERT_FALSE(engine->lazyLoadedTableAlias()->isEmpty());
    EXPECT_TRUE(engine->processColumnCompletions(QString()).isEmpty());
}

TEST_F(CompletionCandidatesTest, AliasColumnsAfterTheAliasAndByPrefixOnly)
{
    auto engine = engineFor(QStringLiteral("SELECT o.| FROM orders o"));
    // In the statement, o. starts at 7 and is two characters long, with the period at 1 within it.
    // The call narrows this range to what follows the period: 7 + 2 = 9, with length 0 because
    // nothing is typed there yet.
    QBRange replacement{7, 2};
    QString parentWord;
    const auto children = engine->completionsForSchemaOrTable({QStringLiteral("o"), QString()}, QBRange{7, 2},
                                                              QBRange{1, 1}, replacement, parentWord);
    ASSERT_TRUE(children.has_value());
    EXPECT_EQ(parentWord, QStringLiteral("o"));
    EXPECT_EQ(replacement, (QBRange{9, 0}));
    const auto found = byText(*children);
    ASSERT_EQ(found.size(), 2);
    for (const auto& windowEntry : *children) {
        // The attached object is the alias and not the table orders, so the candidates can be told
        // from the plain columns of the same name.
        const auto alias = std::dynamic_pointer_cast<QBDatabaseAutocompleteAliasEntry>(windowEntry->parentObject());
        ASSERT_TRUE(alias);
        EXPECT_EQ(alias->aliasTableName(), QStringLiteral("o"));
        EXPECT_EQ(windowEntry->autocompleteEntry()->completionType(), QBCompletionTypeColumns);
    }
    EXPECT_TRUE(found.contains(QStringLiteral("customer_id")));

    // Among all columns, the alias's own follow only a typed prefix.
    const auto isAliasColumn = [](const QBAutocompleteWindowEntryPtr& entry) {
        return entry->autocompleteEntry()->isAliasOrCTE();
    };
    // The word cust begins customer_id, so the alias's column is offered next to the plain one.
    // Its valid range equals the query range of the alias, which ties the candidate to the query
    // where o has a meaning.
    const auto prefixed = engine->processColumnCompletions(QStringLiteral("cust"));
    const auto alias = std::find_if(prefixed.cbegin(), prefixed.cend(), isAliasColumn);
    ASSERT_NE(alias, prefixed.cend());
    EXPECT_EQ((*alias)->autocompleteEntry()->parent(), QStringLiteral("o"));
    EXPECT_EQ((*alias)->autocompleteEntry()->validRange(),
              engine->lazyLoadedTableAlias()->first()->queryRange());
    // Contained in customer_id from its second letter, this word still brings plain columns but
    // none that belong to the alias.
    const auto inside = engine->processColumnCompletions(QStringLiteral("ustomer"));
    EXPECT_FALSE(inside.isEmpty());
    EXPECT_TRUE(std::none_of(inside.cbegin(), inside.cend(), isAliasColumn));
}

TEST_F(CompletionCandidatesTest, DottedPrefixesNameTheirChildren)
{
    auto engine = engineFor(QStringLiteral("SELECT * FROM \"public\".ord|"));
    // The word starts at 14 and is 8 + 1 + 3 = 12 characters long, its period at 8. Just the last
    // part may be replaced, so the range becomes 14 + 9 = 23 with length 3 and the quoted schema
    // stays as typed.
    QBRange replacement{14, 12};
    QString parentWord;
    const auto children = engine->completionsForSchemaOrTable({QStringLiteral("\"public\""), QStringLiteral("ord")},
                                                              QBRange{14, 12}, QBRange{8, 1}, replacement, parentWord);
    ASSERT_TRUE(children.has_value());
    // The quotes and the period are not part of the parent word.
    EXPECT_EQ(parentWord, QStringLiteral("public"));
    EXPECT_EQ(replacement, (QBRange{23, 3}));
    ASSERT_EQ(children->size(), 1);
    EXPECT_EQ(children->first()->autocompleteEntry()->text(), QStringLiteral("orders"));
    EXPECT_EQ(children->first()->autocompleteEntry()->completionType(), QBCompletionTypeTables);
    EXPECT_EQ(children->first()->parentObject()->entryName(), QStringLiteral("public"));

    // A prefix of punctuation alone names nothing and moves nothing.
    QBRange untouched{14, 3};
    QString noParent;
    EXPECT_FALSE(engine->completionsForSchemaOrTable({QStringLiteral("_"), QStringLiteral("x")}, QBRange{14, 3},
                                                     QBRange{1, 1}, untouched, noParent)
                     .has_value());
    EXPECT_EQ(untouched, (QBRange{14, 3}));
    // Checks for null and not for empty, because a string that had been assigned an empty text
    // could pass the weaker test.
    EXPECT_TRUE(noParent.isNull());

    // A table's columns, matched like any other name.
    const auto columns = byText(engine->keywordsForEntryNamed(QStringLiteral("orders"), QStringLiteral("cid")));
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns.value(QStringLiteral("customer_id"))->matchType(), 3u);
}

TEST_F(CompletionCandidatesTest, OtherDatabasesNamedInShortTextsAddTheirObjects)
{
    // Adds two more databases to the same connection. The statement below names sales and leaves
    // out hr, so objects of hr must not appear.
    helper->setCache(makeCache(QStringLiteral("s"), {{QStringLiteral("targets"), {QStringLiteral("goal")}}}),
                     dbc->connectionId(), QStringLiteral("sales"));
    helper->setCache(makeCache(QStringLiteral("h"), {{QStringLiteral("staff"), {QStringLiteral("salary")}}}),
                     dbc->connectionId(), QStringLiteral("hr"));

    auto engine = engineFor(QStringLiteral("SELECT * FROM SALES.s.targets JOIN shop.public.orders |"));
    // SALES is recognised despite its case and reported in the cache's spelling. Shop is named too
    // but is the current database, so it does not count as additional.
    engine->loadAdditionalDatabases(engine->targetString());
    EXPECT_EQ(engine->additionalDatabases(), QStringList{QStringLiteral("sales")});
    const QStringList tables = textsOf(engine->processTableCompletions(QString()));
    EXPECT_TRUE(tables.contains(QStringLiteral("targets")));
    EXPECT_FALSE(tables.contains(QStringLiteral("staff")));
    EXPECT_TRUE(textsOf(engine->processColumnCompletions(QString())).contains(QStringLiteral("goal")));

    // Long scripts are not scanned: the earlier answer stays.
    engine->loadAdditionalDatabases(QStringLiteral("hr.staff ") + QString(5000, u' '));
    EXPECT_EQ(engine->additionalDatabases(), QStringList{QStringLiteral("sales")});
    // A short text that names no other database empties the list, so results of earlier scans do
    // not pile up.
    engine->loadAdditionalDatabases(QStringLiteral("SELECT 1"));
    EXPECT_EQ(engine->additionalDatabases(), QStringList());
}

TEST_F(CompletionCandidatesTest, CancelledProducersStopEarly)
{
    auto engine = engineFor(QStringLiteral("SELECT |"));
    // Set before any producer runs, so each one must notice it before adding its first candidate.
    engine->cancel();
    EXPECT_TRUE(engine->keywordsForPartial(QString(), 0xff).isEmpty());
    // The words are skipped, yet the star is still there: it does not depend on getting through
    // them.
    EXPECT_TRUE(engine->fixPartialKeywords({QStringLiteral("select")}) == QStringList{QStringLiteral("*")});
}

} // namespace
