/*
 * Checks the model behind the filter form without a server or a widget: its default texts, its
 * change signals, the JSON made from condition and sort entries, and what opening a builder
 * popover does. The static filterJSON is given lists of entries directly, so whole outputs can be
 * compared. The other tests go through an instance: entries are set first, then buildFilterJSON or
 * buildSortJSON is called, and filter() or sort() is read last. Results are compared as text, so
 * the spacing and key order of the JSON count as part of the expected behaviour.
 */
#include "NoSQL/NoSQLFilterViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Sets all four fields through the setters, so no test depends on the defaults of a new entry.
// Leaving out the last argument gives a selected condition; passing false gives one that the
// builder must skip.
FilterEntryPointer noSQLCondition(const QString& name, MongoFilterOperator op, const QString& value = QString(),
                             bool enabled = true)
{
    auto entry = std::make_shared<FilterEntryModel>();
    entry->setColumnName(name);
    entry->setFilterOperator(op);
    entry->setValue(value);
    entry->setEnabled(enabled);
    return entry;
}

// GoogleTest prints a std::string as plain text when a comparison fails, which it does not do by
// itself for a QString.
std::string noSQLText(const QString& value)
{
    return value.toStdString();
}

} // namespace

TEST(NoSQLFilterViewModel, StartsWithEmptyDocumentsDefaultCountsAndNothingElse)
{
    NoSQLFilterViewModel model;
    EXPECT_EQ(model.filter(), QStringLiteral("{}"));
    EXPECT_EQ(model.projection(), QStringLiteral("{}"));
    EXPECT_EQ(model.sort(), QStringLiteral("{}"));
    // Skip and limit are kept as texts like the JSON fields, so the defaults are strings and not
    // numbers.
    EXPECT_EQ(model.skip(), QStringLiteral("0"));
    EXPECT_EQ(model.limit(), QStringLiteral("1000"));
    EXPECT_TRUE(model.filterMatchAll());
    EXPECT_TRUE(model.filterEntries().isEmpty());
    EXPECT_TRUE(model.sortEntries().isEmpty());
    EXPECT_TRUE(model.availableColumns().isEmpty());
    // Both callbacks start unset, and opening a popover in that state must still work, as the
    // models without callbacks in later tests show.
    EXPECT_FALSE(model.fetchColumns());
    EXPECT_FALSE(model.fetchSortEntries());
    EXPECT_FALSE(model.showFilterPopover() || model.showSortPopover() || model.showProjectionPopover());
}

TEST(NoSQLFilterViewModel, TellsObserversBeforeAndAfterEachChangeOnly)
{
    NoSQLFilterViewModel model;
    QStringList events;
    // Each handler notes the limit as it reads at the moment of the signal. The log therefore
    // proves that aboutToChange comes while the old value is still in place and changed comes
    // after the new one is stored.
    QObject::connect(&model, &NoSQLFilterViewModel::aboutToChange, [&](const QString& name) {
        events.append(QStringLiteral("before ") + name + QStringLiteral(" ") + model.limit());
    });
    QObject::connect(&model, &NoSQLFilterViewModel::changed, [&](const QString& name) {
        events.append(QStringLiteral("after ") + name + QStringLiteral(" ") + model.limit());
    });
    model.setLimit(QStringLiteral("5"));
    // An equal value must send neither signal, and installing a callback on the next line must not
    // either. Three calls therefore leave just the pair from the first one.
    model.setLimit(QStringLiteral("5"));
    model.setFetchColumns([] { return QStringList(); });
    EXPECT_EQ(events, (QStringList{QStringLiteral("before limit 1000"), QStringLiteral("after limit 5")}));
}

// For contains, begins with and ends with, the typed text is escaped twice, first for the regular
// expression and then for JSON: a.b becomes a\.b and is written as a\\.b. The anchors ^ and $ are
// added outside the escaped text, so they keep their meaning. Patterns stay strings even for
// digits, so 42 gives "^42". The exists and null operators drop the value, which is why their rows
// pass "ignored".
TEST(NoSQLFilterViewModel, BuildsOneConditionPerOperatorAndValueKind)
{
    struct Case {
        const char* name;
        MongoFilterOperator op;
        const char* value;
        const char* expected;
    };
    // A value goes in bare only if the whole text is a JSON number: 21 does, while 21a and a 21
    // with a blank on either side are quoted with the blank kept. The digits are copied as typed,
    // so 1e3 does not become 1000, and 9007199254740993 survives although a double would round it
    // to 9007199254740992.
    const Case cases[] = {
        {"age", MongoFilterOperator::greaterThan, "21", R"({"age": {"$gt": 21}})"},
        {"age", MongoFilterOperator::greaterThan, "21a", R"({"age": {"$gt": "21a"}})"},
        {"age", MongoFilterOperator::greaterThan, " 21", R"({"age": {"$gt": " 21"}})"},
        {"age", MongoFilterOperator::greaterThan, "21 ", R"({"age": {"$gt": "21 "}})"},
        {"age", MongoFilterOperator::equals, "-0.5", R"({"age": -0.5})"},
        {"age", MongoFilterOperator::equals, "1e3", R"({"age": 1e3})"},
        {"age", MongoFilterOperator::equals, "9007199254740993", R"({"age": 9007199254740993})"},
        // Bare only what JSON reads as a number.
        {"code", MongoFilterOperator::equals, "007", R"({"code": "007"})"},
        {"code", MongoFilterOperator::equals, "+5", R"({"code": "+5"})"},
        {"code", MongoFilterOperator::equals, "inf", R"({"code": "inf"})"},
        {"code", MongoFilterOperator::equals, "nan", R"({"code": "nan"})"},
        {"code", MongoFilterOperator::equals, "0x10", R"({"code": "0x10"})"},
        {"code", MongoFilterOperator::equals, "1.", R"({"code": "1."})"},
        {"name", MongoFilterOperator::equals, "", R"({"name": ""})"},
        {"name", MongoFilterOperator::notEquals, "A", R"({"name": {"$ne": "A"}})"},
        {"qty", MongoFilterOperator::greaterOrEqual, "3", R"({"qty": {"$gte": 3}})"},
        {"qty", MongoFilterOperator::lessThan, "30", R"({"qty": {"$lt": 30}})"},
        {"qty", MongoFilterOperator::lessOrEqual, "x", R"({"qty": {"$lte": "x"}})"},
        {"name", MongoFilterOperator::equals, "say \"hi\" \\ now", R"({"name": "say \"hi\" \\ now"})"},
        {"na\"me", MongoFilterOperator::equals, "a\tb\n", R"({"na\"me": "a\tb\n"})"},
        {"address.city", MongoFilterOperator::equals, "Bonn", R"({"address.city": "Bonn"})"},
        {"   ", MongoFilterOperator::equals, "x", R"({"   ": "x"})"},
        // Patterns match the typed text itself.
        {"name", MongoFilterOperator::contains, "a.b", R"({"name": {"$regex": "a\\.b", "$options": "i"}})"},
        {"name", MongoFilterOperator::contains, "(", R"({"name": {"$regex": "\\(", "$options": "i"}})"},
        {"code", MongoFilterOperator::beginsWith, "42", R"({"code": {"$regex": "^42", "$options": "i"}})"},
        {"file", MongoFilterOperator::endsWith, ".txt", R"({"file": {"$regex": "\\.txt$", "$options": "i"}})"},
        {"name", MongoFilterOperator::contains, "a\"b", R"({"name": {"$regex": "a\"b", "$options": "i"}})"},
        {"name", MongoFilterOperator::exists, "ignored", R"({"name": {"$exists": true}})"},
        {"name", MongoFilterOperator::notExists, "ignored", R"({"name": {"$exists": false}})"},
        {"name", MongoFilterOperator::isNull, "ignored", R"({"name": null})"},
        {"name", MongoFilterOperator::isNotNull, "ignored", R"({"name": {"$ne": null}})"},
    };
    for (const Case& c : cases) {
        // With a single condition in the list the match-all argument has no effect, so false
        // serves every row.
        const QString built = NoSQLFilterViewModel::filterJSON(
            {noSQLCondition(QString::fromUtf8(c.name), c.op, QString::fromUtf8(c.value))}, false);
        // All rows share this one check, so the name and value are added to tell which row failed.
        EXPECT_EQ(noSQLText(built), std::string(c.expected)) << c.name << " " << c.value;
    }
}

TEST(NoSQLFilterViewModel, CombinesSelectedConditionsInListOrder)
{
    // Two of the five must drop out: the disabled one and the one whose column name is empty. Only
    // an empty name counts as missing, since the table above keeps a name of three blanks. That
    // leaves status, qty and tag, in this order.
    const QList<FilterEntryPointer> three = {noSQLCondition(QStringLiteral("status"), MongoFilterOperator::equals, QStringLiteral("A")),
                                             noSQLCondition(QStringLiteral("skipped"), MongoFilterOperator::equals, QStringLiteral("x"), false),
                                             noSQLCondition(QString(), MongoFilterOperator::equals, QStringLiteral("y")),
                                             noSQLCondition(QStringLiteral("qty"), MongoFilterOperator::lessThan, QStringLiteral("30")),
                                             noSQLCondition(QStringLiteral("tag"), MongoFilterOperator::exists)};
    EXPECT_EQ(noSQLText(NoSQLFilterViewModel::filterJSON(three, true)),
              R"({"$and": [{"status": "A"}, {"qty": {"$lt": 30}}, {"tag": {"$exists": true}}]})");
    EXPECT_EQ(noSQLText(NoSQLFilterViewModel::filterJSON(three, false)),
              R"({"$or": [{"status": "A"}, {"qty": {"$lt": 30}}, {"tag": {"$exists": true}}]})");
    // One selected condition stands alone whatever the switch says.
    EXPECT_EQ(noSQLText(NoSQLFilterViewModel::filterJSON({three.at(0), three.at(1)}, true)), R"({"status": "A"})");
    // With no usable condition left the result is the empty document, which matches everything. An
    // empty $and or $or list would be refused by MongoDB.
    EXPECT_EQ(noSQLText(NoSQLFilterViewModel::filterJSON({three.at(1)}, true)), "{}");
    EXPECT_EQ(noSQLText(NoSQLFilterViewModel::filterJSON({three.at(2)}, true)), "{}");
    EXPECT_EQ(noSQLText(NoSQLFilterViewModel::filterJSON({}, false)), "{}");

    // The same list through an instance shows that its own switch reaches the builder. The start
    // of the text is enough here, as the full form is compared above.
    NoSQLFilterViewModel model;
    model.setFilterEntries(three);
    model.setFilterMatchAll(false);
    model.buildFilterJSON();
    EXPECT_TRUE(model.filter().startsWith(QStringLiteral("{\"$or\": [{\"status\"")));
}

TEST(NoSQLFilterViewModel, OpeningTheFilterBuilderAddsOneEmptyConditionOnce)
{
    NoSQLFilterViewModel model;
    int fetches = 0;
    model.setFetchColumns([&] {
        ++fetches;
        return QStringList{QStringLiteral("_id"), QStringLiteral("name")};
    });
    // Set before the popover opens, so the check further down can show that opening leaves it
    // alone.
    model.setFilter(QStringLiteral("{\"typed\": 1}"));
    model.openFilterPopover();
    // Stops the test on an empty list, where first() below would not be valid.
    ASSERT_EQ(model.filterEntries().size(), 1);
    const FilterEntryPointer entry = model.filterEntries().first();
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(entry->columnName().isEmpty());
    EXPECT_EQ(entry->filterOperator(), MongoFilterOperator::equals);
    EXPECT_TRUE(entry->value().isEmpty());
    EXPECT_TRUE(model.showFilterPopover());
    EXPECT_EQ(model.availableColumns(), (QStringList{QStringLiteral("_id"), QStringLiteral("name")}));
    // The typed text is never read back into conditions.
    EXPECT_EQ(model.filter(), QStringLiteral("{\"typed\": 1}"));
    // The second opening finds an entry and adds none, but it asks for the columns again, which
    // makes two fetches.
    model.openFilterPopover();
    EXPECT_EQ(model.filterEntries().size(), 1);
    EXPECT_EQ(fetches, 2);

    // Without a column callback the popover still opens, only with no columns to offer.
    NoSQLFilterViewModel bare;
    bare.openProjectionPopover();
    EXPECT_TRUE(bare.availableColumns().isEmpty());
    EXPECT_TRUE(bare.showProjectionPopover());
}

TEST(NoSQLFilterViewModel, SortBuilderOpensFromThePairsAndWritesThemBack)
{
    NoSQLFilterViewModel model;
    QString asked;
    // Receives the sort text as it stands, even when it is not JSON, and returns pairs of column
    // and direction.
    model.setFetchSortEntries([&](const QString& sort) {
        asked = sort;
        return QList<QStringList>{{QStringLiteral("name"), QStringLiteral("ASC")},
                                  {QStringLiteral("age"), QStringLiteral("DESC")},
                                  {QStringLiteral("x"), QStringLiteral("-1")},
                                  {QStringLiteral("y"), QStringLiteral("desc")},
                                  {QStringLiteral("z")}};
    });
    model.setSort(QStringLiteral("typed"));
    model.openSortPopover();
    EXPECT_EQ(asked, QStringLiteral("typed"));
    EXPECT_TRUE(model.showSortPopover());
    QStringList opened;
    for (const SortEntryPointer& entry : model.sortEntries())
        opened.append(entry->columnName() + (entry->isAscending() ? QStringLiteral(" up") : QStringLiteral(" down")));
    // Five pairs go in and four entries come out: z has no direction and is dropped. DESC and -1
    // read as descending, but lower-case desc does not, so y goes up.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("name up"), QStringLiteral("age down"), QStringLiteral("x down"),
                                   QStringLiteral("y up")}));
    // Writing back gives 1 or -1 whatever spelling came in, and keeps the list order, which
    // decides the sort priority in MongoDB.
    model.buildSortJSON();
    EXPECT_EQ(noSQLText(model.sort()), R"({"name": 1, "age": -1, "x": -1, "y": 1})");

    // An entry without a column name writes nothing, so the text falls back to the empty document.
    model.setSortEntries({std::make_shared<SortEntryModel>(QString(), true)});
    model.buildSortJSON();
    EXPECT_EQ(model.sort(), QStringLiteral("{}"));

    NoSQLFilterViewModel withoutWalker;
    // The old entry is there to show that opening without a callback empties the list instead of
    // keeping what it held.
    withoutWalker.appendSortEntry(std::make_shared<SortEntryModel>(QStringLiteral("old"), true));
    withoutWalker.openSortPopover();
    EXPECT_TRUE(withoutWalker.sortEntries().isEmpty());
}

TEST(NoSQLFilterViewModel, OperatorsByTextInMenuOrder)
{
    // The joined text pins both the wording and the order of the operators, so a new or moved
    // operator has to be entered here too.
    QStringList texts;
    for (MongoFilterOperator op : MongoFilterOperators::all())
        texts.append(MongoFilterOperators::text(op));
    EXPECT_EQ(texts.join(QLatin1Char(',')),
              QStringLiteral("equals,not equals,greater than,greater or equal,less than,less or equal,contains,begins "
                             "with,ends with,exists,not exists,is null,is not null"));
    EXPECT_EQ(MongoFilterOperators::fromText(QStringLiteral("ends with")), MongoFilterOperator::endsWith);
    // The lookup is case-sensitive, and an unknown text gives an empty result rather than some
    // default operator.
    EXPECT_FALSE(MongoFilterOperators::fromText(QStringLiteral("Equals")));
    // Four agrees with the exists, not exists, is null and is not null rows of the table above,
    // whose value is ignored.
    int withoutValue = 0;
    for (MongoFilterOperator op : MongoFilterOperators::all())
        withoutValue += MongoFilterOperators::takesValue(op) ? 0 : 1;
    EXPECT_EQ(withoutValue, 4);
}
