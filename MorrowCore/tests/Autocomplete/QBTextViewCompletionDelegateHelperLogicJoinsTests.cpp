/*
 * Checks how foreign keys become ready-made JOIN clauses. The fixture stores keys in the shared
 * cache under its connection, and the engine's handleAddJoins weighs them against the typed word,
 * the tables already in the statement and the word before the caret. Its entries carry two texts,
 * one to show and one to insert, which differ when a name needs quoting or part of the clause is
 * already typed. Other tests take single steps: making keys local to a database, building the
 * inserted text, listing typed path prefixes. The last one runs whole requests.
 */
#include "Autocomplete/CompletionCandidateSupport.h"
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Keys/MorrowForeignKeyCache.h"
#include "Keys/MorrowResultsForeignKeyModel.h"

using namespace CompletionTest;

namespace {

// Paths are lists of parts, so one element is a bare table and two are schema and table. The key
// maps a single column, which reads as parent.localColumn = target.targetColumn in the clause.
std::shared_ptr<MorrowResultsForeignKeyModel> foreignKey(const QStringList& parent, const QString& localColumn,
                                                         const QStringList& target, const QString& targetColumn)
{
    auto key = std::make_shared<MorrowResultsForeignKeyModel>();
    key->setParentTablePath(parent);
    key->setTargetTablePath(target);
    key->addColumnMapping(localColumn, targetColumn);
    return key;
}

MorrowQueryRangeTableResult table(const QStringList& path, const QString& alias = QString())
{
    return MorrowQueryRangeTableResult(path, alias);
}

// Orders point at customers, items at products.
class JoinCompletionTest : public CompletionCandidateTest {
protected:
    // The base set-up comes first because setKeys files the keys under the connection that the
    // base class supplies.
    void SetUp() override
    {
        CompletionCandidateTest::SetUp();
        setKeys({foreignKey({QStringLiteral("orders")}, QStringLiteral("customer_id"), {QStringLiteral("customers")},
                            QStringLiteral("id")),
                 foreignKey({QStringLiteral("items")}, QStringLiteral("product_id"), {QStringLiteral("products")},
                            QStringLiteral("id"))});
    }

    void setKeys(const QList<std::shared_ptr<MorrowResultsForeignKeyModel>>& keys)
    {
        MorrowForeignKeyList list;
        for (const auto& key : keys)
            list.append(key);
        // Keys reach the engine through this shared cache and not as arguments, so a test has to
        // store them before it asks for candidates.
        MorrowForeignKeyCache::sharedInstance().setForeignKeys(list, dbc);
    }

    // Without a value in tables, the engine works out the statement's tables from text; an empty
    // list instead states that there are none. The flag afterWhitespace tells whether a space
    // separates the caret from previousWord.
    QBAutocompleteWindowEntryList joins(const QString& partial,
                                        const std::optional<QList<MorrowQueryRangeTableResult>>& tables,
                                        const QString& previousWord, bool afterWhitespace,
                                        const QString& text = QStringLiteral("SELECT * FROM "))
    {
        QBAutocompleteWindowEntryList entries;
        engineFor(text)->handleAddJoins(partial, tables, previousWord, afterWhitespace, entries);
        return entries;
    }

    // Collects what would be inserted, as opposed to textsOf, which the tests use for what is
    // shown.
    static QStringList escapedTexts(const QBAutocompleteWindowEntryList& entries)
    {
        QStringList texts;
        for (const auto& entry : entries)
            texts.append(entry->autocompleteEntry()->textEscaped());
        return texts;
    }
};

TEST_F(JoinCompletionTest, AfterTableAndJoinTheClauseStartsAtTheJoinedTable)
{
    // The statement's tables are read from the text.
    const QBAutocompleteWindowEntryList entries =
        joins(QString(), std::nullopt, QStringLiteral("JOIN"), true, QStringLiteral("SELECT * FROM orders JOIN "));
    // Of the two stored keys one involves orders, so there is one entry. It starts at customers
    // because orders JOIN is already in the statement.
    ASSERT_EQ(entries.size(), 1);
    const QBAutocompleteEntryPtr& entry = entries.first()->autocompleteEntry();
    EXPECT_EQ(entry->text(), QStringLiteral("customers ON orders.customer_id = customers.id"));
    EXPECT_EQ(entry->textEscaped(), entry->text());
    EXPECT_EQ(entry->completionType(), QBCompletionTypeJoin);
    EXPECT_EQ(entry->parent(), QStringLiteral("join"));
    // With nothing typed there are no letters to mark, and the empty word counts as a prefix,
    // hence type 1.
    EXPECT_EQ(entry->letterMatch(), std::nullopt);
    EXPECT_EQ(entries.first()->matchType(), 1u);
    EXPECT_FALSE(entries.first()->parentObject());
}

TEST_F(JoinCompletionTest, TypingTheFirstTableOffersTheWholeJoin)
{
    // The empty list says no table is written yet, so the clause has to name both.
    const QBAutocompleteWindowEntryList entries =
        joins(QStringLiteral("ord"), QList<MorrowQueryRangeTableResult>{}, QStringLiteral("FROM"), false);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->autocompleteEntry()->text(),
              QStringLiteral("orders JOIN customers ON orders.customer_id = customers.id"));
    EXPECT_EQ(entries.first()->autocompleteEntry()->textEscaped(), entries.first()->autocompleteEntry()->text());
    EXPECT_EQ(entries.first()->matchType(), 1u);

    // Keys are tried from both tables.
    EXPECT_EQ(textsOf(joins(QStringLiteral("cust"), QList<MorrowQueryRangeTableResult>{}, QStringLiteral("FROM"), false)),
              QStringList{QStringLiteral("customers JOIN orders ON customers.id = orders.customer_id")});
}

TEST_F(JoinCompletionTest, AfterAnAliasAndASpaceTheParentIsAlreadyWritten)
{
    // The table and its alias are complete and followed by a space, so the clause must not repeat
    // the table and starts at JOIN.
    const QStringList texts =
        textsOf(joins(QString(), QList<MorrowQueryRangeTableResult>{table({QStringLiteral("orders")}, QStringLiteral("o"))},
                      QStringLiteral("o"), true));
    EXPECT_TRUE(texts.contains(QStringLiteral("JOIN customers ON orders.customer_id = customers.id")));
    for (const QString& text : texts) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("JOIN "))) << text.toStdString();
        // The statement holds orders alone, so a clause that refers to items as the table already
        // written would not fit.
        EXPECT_FALSE(text.contains(QStringLiteral("ON items."))) << text.toStdString();
    }
}

TEST_F(JoinCompletionTest, TwoTablesOrThreeDottedPartsGetNoJoins)
{
    // With two tables in the statement no clause is offered, even though a key links them.
    const QList<MorrowQueryRangeTableResult> two{table({QStringLiteral("orders")}), table({QStringLiteral("customers")})};
    EXPECT_TRUE(joins(QString(), two, QStringLiteral("JOIN"), true).isEmpty());
    // Three parts are too many, though shop is the current database; a two-part word such as
    // public.ord does get clauses.
    EXPECT_TRUE(joins(QStringLiteral("shop.public.ord"), QList<MorrowQueryRangeTableResult>{}, QStringLiteral("FROM"), false)
                    .isEmpty());
}

TEST_F(JoinCompletionTest, AKeyOntoItsOwnTableIsOfferedOnceWithTwoNames)
{
    // Both ends of the key match emp, which must not produce the clause twice. The names A and B
    // are needed because the condition could not otherwise say which employees it means.
    setKeys({foreignKey({QStringLiteral("employees")}, QStringLiteral("manager_id"), {QStringLiteral("employees")},
                        QStringLiteral("id"))});
    EXPECT_EQ(textsOf(joins(QStringLiteral("emp"), QList<MorrowQueryRangeTableResult>{}, QStringLiteral("FROM"), false)),
              QStringList{QStringLiteral("employees AS A JOIN employees AS B ON A.manager_id = B.id")});
}

TEST_F(JoinCompletionTest, KeysAreMadeLocalToTheCurrentDatabase)
{
    auto engine = engineFor(QStringLiteral("SELECT * FROM "));
    struct Case {
        QStringList parent;
        QStringList target;
        // The parent and target paths expected after the database part is removed; no value means
        // the key cannot be used from the current database.
        std::optional<std::pair<QStringList, QStringList>> local;
    };
    const QStringList orders{QStringLiteral("public"), QStringLiteral("orders")};
    const QStringList customers{QStringLiteral("public"), QStringLiteral("customers")};
    // A leading shop is removed whatever its case, and two-part paths pass unchanged. One end in
    // sales is enough to reject the key, whichever end it is. The last case has four parts and is
    // rejected although shop is among them.
    const QList<Case> cases{
        {QStringList{QStringLiteral("shop")} + orders, QStringList{QStringLiteral("SHOP")} + customers,
         std::pair{orders, customers}},
        {orders, customers, std::pair{orders, customers}},
        {QStringList{QStringLiteral("sales")} + orders, customers, std::nullopt},
        {orders, QStringList{QStringLiteral("sales")} + customers, std::nullopt},
        {QStringList{QStringLiteral("x"), QStringLiteral("shop")} + orders, customers, std::nullopt},
    };
    for (const Case& test : cases) {
        const auto local = engine->localForeignKeyModel(foreignKey(test.parent, QStringLiteral("customer_id"),
                                                                   test.target, QStringLiteral("id")),
                                                        dbc);
        const std::string label = QString(test.parent.join(u'.') + QStringLiteral(" -> ") + test.target.join(u'.')).toStdString();
        // Stops here on a mismatch, before the paths of a missing model could be read or a wrong
        // one accepted.
        ASSERT_EQ(bool(local), test.local.has_value()) << label;
        if (local) {
            EXPECT_EQ(local->parentTablePath(), test.local->first) << label;
            EXPECT_EQ(local->targetTablePath(), test.local->second) << label;
            // The shortened key still has to carry its column mapping, or no condition could be
            // written from it.
            EXPECT_EQ(local->columnMapping().size(), 1) << label;
        }
    }

    // The same two tables exist in both databases. The key in sales must drop out, so the word
    // public.ord gives one clause and not two.
    setKeys({foreignKey(QStringList{QStringLiteral("shop")} + orders, QStringLiteral("customer_id"),
                        QStringList{QStringLiteral("shop")} + customers, QStringLiteral("id")),
             foreignKey(QStringList{QStringLiteral("sales")} + orders, QStringLiteral("customer_id"),
                        QStringList{QStringLiteral("sales")} + customers, QStringLiteral("id"))});
    EXPECT_EQ(textsOf(joins(QStringLiteral("public.ord"), QList<MorrowQueryRangeTableResult>{}, QStringLiteral("FROM"),
                            false)),
              QStringList{QStringLiteral("public.orders JOIN public.customers ON public.orders.customer_id = "
                                         "public.customers.id")});
}

TEST_F(JoinCompletionTest, TablesOfTheDefaultSchemaAreWrittenBare)
{
    // Makes dbo the default schema, so names in it can be written without a prefix; sales stays a
    // foreign schema.
    details->schemas = QStringList{QStringLiteral("dbo")};
    setKeys({foreignKey({QStringLiteral("dbo"), QStringLiteral("orders")}, QStringLiteral("customer_id"),
                        {QStringLiteral("dbo"), QStringLiteral("order lines")}, QStringLiteral("order_id")),
             foreignKey({QStringLiteral("dbo"), QStringLiteral("orders")}, QStringLiteral("target_id"),
                        {QStringLiteral("sales"), QStringLiteral("targets")}, QStringLiteral("id"))});
    // Asks the connection how it quotes, so the test does not depend on one quoting style. The
    // check that follows makes sure this name really changes when quoted, without which the
    // comparisons below would prove little.
    const QString quotedLines = dbc->escaper()->escapeObject(QStringLiteral("order lines"));
    ASSERT_NE(quotedLines, QStringLiteral("order lines"));
    const auto found = byText(joins(QString(), QList<MorrowQueryRangeTableResult>{}, QStringLiteral("FROM"), false));
    const auto lines =
        found.value(QStringLiteral("orders JOIN order lines ON orders.customer_id = order lines.order_id"));
    ASSERT_TRUE(lines);
    // The shown text keeps the plain name order lines, while the inserted text quotes it in both
    // places. Neither mentions dbo.
    EXPECT_EQ(lines->autocompleteEntry()->textEscaped(),
              QStringLiteral("orders JOIN %1 ON orders.customer_id = %1.order_id").arg(quotedLines));
    const auto targets = found.value(QStringLiteral("orders JOIN targets ON orders.target_id = targets.id"));
    ASSERT_TRUE(targets);
    // The shown text leaves out sales as well, but the insertion must keep it, since a bare
    // targets would be looked up in the default schema.
    EXPECT_EQ(targets->autocompleteEntry()->textEscaped(),
              QStringLiteral("orders JOIN sales.targets ON orders.target_id = sales.targets.id"));

    // A typed schema stays in the text; the insertion continues after it.
    const auto typed = joins(QStringLiteral("dbo.ord"), QList<MorrowQueryRangeTableResult>{}, QStringLiteral("FROM"), false);
    ASSERT_FALSE(typed.isEmpty());
    // Just the first table goes without dbo, as the typed prefix supplies it. The joined table and
    // both sides of the condition repeat it in full.
    EXPECT_TRUE(escapedTexts(typed).contains(
        QStringLiteral("orders JOIN dbo.%1 ON dbo.orders.customer_id = dbo.%1.order_id").arg(quotedLines)));
}

TEST_F(JoinCompletionTest, TypingJoinItselfInsertsTheJoin)
{
    auto engine = engineFor(QStringLiteral("SELECT * FROM orders jo"));
    const auto key = foreignKey({QStringLiteral("orders")}, QStringLiteral("customer_id"), {QStringLiteral("customers")},
                                QStringLiteral("id"));
    // Each of these begins the word JOIN in some case, so the typed letters are taken as the
    // keyword and the result starts there, without a second orders.
    for (const QString& partial : {QStringLiteral("j"), QStringLiteral("jo"), QStringLiteral("JOI"), QStringLiteral("join")}) {
        EXPECT_EQ(engine->createEscapedJoinString(*key, true, false, key->parentTablePath(), key->targetTablePath(), partial),
                  QStringLiteral("JOIN customers ON orders.customer_id = customers.id"))
            << partial.toStdString();
    }
    // This word does not begin JOIN, so it cannot stand for the keyword; with the flag before the
    // paths now true, the clause starts with the parent table.
    EXPECT_EQ(engine->createEscapedJoinString(*key, true, true, key->parentTablePath(), key->targetTablePath(),
                                              QStringLiteral("jox")),
              QStringLiteral("orders JOIN customers ON orders.customer_id = customers.id"));

    // Through the candidates: a table whose name starts like the keyword.
    setKeys({foreignKey({QStringLiteral("jobs")}, QStringLiteral("employee_id"), {QStringLiteral("employees")},
                        QStringLiteral("id"))});
    // The letters jo begin both jobs and JOIN. Since jobs is already in the statement, the
    // candidate shows the whole clause but inserts it from JOIN on, which keeps jobs from being
    // written twice.
    const auto entries = joins(QStringLiteral("jo"), QList<MorrowQueryRangeTableResult>{table({QStringLiteral("jobs")})},
                               QStringLiteral("jobs"), false);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->autocompleteEntry()->text(),
              QStringLiteral("jobs JOIN employees ON jobs.employee_id = employees.id"));
    EXPECT_TRUE(entries.first()->autocompleteEntry()->textEscaped().startsWith(QStringLiteral("JOIN employees ON")));
}

TEST_F(JoinCompletionTest, TypedPathPrefixes)
{
    auto engine = engineFor(QString());
    EXPECT_TRUE(engine->possiblePartialPathsForPath({}).isEmpty());
    const QString quoted = dbc->escaper()->escapeObject(QStringLiteral("my tab"));
    // Each leading portion of the path is listed as typed and as quoted, with a period after it.
    // Two parts with two spellings give four prefixes; x needs no quotes, so it adds no further
    // spelling.
    EXPECT_EQ(engine->possiblePartialPathsForPath({QStringLiteral("my tab"), QStringLiteral("x")}),
              (QStringList{QStringLiteral("my tab."), quoted + u'.', QStringLiteral("my tab.x."), quoted + QStringLiteral(".x.")}));
    // Quoting does not change sales, so both spellings are the same and one is kept.
    EXPECT_EQ(engine->possiblePartialPathsForPath({QStringLiteral("sales")}), QStringList{QStringLiteral("sales.")});
}

TEST(CompletionStringArrays, EqualIgnoringCaseAndLength)
{
    // Elements are compared in order and without regard to case, so a, B equals A, b. Lengths have
    // to agree as well, and a missing array equals another missing one but not a present one.
    const QStringList ab{QStringLiteral("a"), QStringLiteral("B")};
    EXPECT_TRUE(QBIsStringArrayEqual(std::nullopt, std::nullopt));
    EXPECT_TRUE(QBIsStringArrayEqual(ab, QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_TRUE(QBIsStringArrayEqual(QStringList{QString()}, QStringList{QString()}));
    EXPECT_FALSE(QBIsStringArrayEqual(ab, std::nullopt));
    EXPECT_FALSE(QBIsStringArrayEqual(ab, QStringList{QStringLiteral("a")}));
    EXPECT_FALSE(QBIsStringArrayEqual(ab, QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

// Whole requests: the context decides when JOIN clauses are offered.
TEST_F(JoinCompletionTest, RequestsOfferJoinsFromForeignKeys)
{
    // Here the engine itself finds the tables, the word before the caret and the typed part, all
    // of which the tests above pass in by hand.
    const CompletionResult afterJoin = request(QStringLiteral("SELECT * FROM orders JOIN |"));
    EXPECT_TRUE(afterJoin.texts(QBCompletionTypeJoin)
                    .contains(QStringLiteral("customers ON orders.customer_id = customers.id")));

    const CompletionResult firstTable = request(QStringLiteral("SELECT * FROM ord|"));
    EXPECT_EQ(firstTable.texts(QBCompletionTypeJoin),
              QStringList{QStringLiteral("orders JOIN customers ON orders.customer_id = customers.id")});

    // Same text as before, but with the last argument false no clause is offered, although the key
    // is still stored.
    EXPECT_TRUE(request(QStringLiteral("SELECT * FROM ord|"), true, false).texts(QBCompletionTypeJoin).isEmpty());

    setKeys({foreignKey({QStringLiteral("jobs")}, QStringLiteral("employee_id"), {QStringLiteral("employees")},
                        QStringLiteral("id"))});
    // The request has to see that jo follows a complete table name. Replacing jo with the
    // insertion gives SELECT * FROM jobs JOIN employees ON jobs.employee_id = employees.id.
    const CompletionResult typedJoin = request(QStringLiteral("SELECT * FROM jobs jo|"));
    ASSERT_TRUE(typedJoin.entries.has_value());
    QStringList insertions;
    for (const auto& entry : *typedJoin.entries) {
        // Candidates of other types are passed over, so the comparison below also proves that the
        // clause is offered exactly once.
        if (entry->completionType() == QBCompletionTypeJoin)
            insertions.append(entry->textEscaped());
    }
    EXPECT_EQ(insertions, QStringList{QStringLiteral("JOIN employees ON jobs.employee_id = employees.id")});
}

} // namespace
