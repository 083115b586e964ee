/*
 * Checks which JOIN clauses the autocompletion offers for a SQLite file whose tables are linked by
 * a foreign key. The test builds a database, loads its tables and then its foreign keys into the
 * helper shared by the connection details, and asks for completions at the end of several
 * unfinished statements. A collecting function runs each request and keeps just the join entries,
 * so other kinds of completion do not affect the comparisons.
 */
#include "SQLiteTestSupport.h"

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>

#include <gtest/gtest.h>

namespace {

// The JOIN clauses and their insertion texts that one request offers.
struct JoinCompletions {
    // Tells a request answered with no joins from one that was not answered at all.
    bool called = false;
    QStringList shown;
    QStringList inserted;
};

JoinCompletions joinCompletions(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const QString& text)
{
    // The callback writes into this local by reference, so the result is complete only if the
    // callback runs before doGetCompletionsForString returns. The test asserts called for that
    // reason.
    JoinCompletions result;
    auto engine = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(dbc, true);
    // The zero-length range at text.size() stands for a caret behind the last character.
    engine->doGetCompletionsForString(text, QBRange{text.size(), 0}, true,
                                      [&result](const std::optional<QBAutocompleteEntryList>& entries, const QString&,
                                                QBRange) {
                                          result.called = true;
                                          // A missing list counts as an empty one.
                                          for (const auto& entry : entries.value_or(QBAutocompleteEntryList())) {
                                              if (entry->completionType() != QBCompletionTypeJoin)
                                                  continue;
                                              result.shown.append(entry->text());
                                              result.inserted.append(entry->textEscaped());
                                          }
                                      });
    return result;
}

TEST(SQLiteJoinCompletion, JoinsFollowTheFilesForeignKeys)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = SQLiteTest::makeDatabase(
        folder, {QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)"),
                 QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers(id))"),
                 QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)")});
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto helper = dbc->sharedAutocompleteHelper();
    ASSERT_TRUE(helper);
    helper->doRequestEntriesForDBC(dbc);
    helper->loadForignKeys(dbc);

    const JoinCompletions afterJoin = joinCompletions(dbc, QStringLiteral("SELECT * FROM orders JOIN "));
    ASSERT_TRUE(afterJoin.called);
    EXPECT_EQ(afterJoin.shown, QStringList{QStringLiteral("customers ON orders.customer_id = customers.id")});
    EXPECT_EQ(afterJoin.inserted, afterJoin.shown);

    // From the other side of the key, and none from a table without keys.
    EXPECT_EQ(joinCompletions(dbc, QStringLiteral("SELECT * FROM customers JOIN ")).shown,
              QStringList{QStringLiteral("orders ON customers.id = orders.customer_id")});
    EXPECT_TRUE(joinCompletions(dbc, QStringLiteral("SELECT * FROM notes JOIN ")).shown.isEmpty());

    // Typing the first table offers the whole clause.
    EXPECT_EQ(joinCompletions(dbc, QStringLiteral("SELECT * FROM ord")).inserted,
              QStringList{QStringLiteral("orders JOIN customers ON orders.customer_id = customers.id")});

    // The metadata store is looked up by connection id, so it is deleted and unregistered here
    // rather than left behind by the test.
    if (const auto store = MorrowMetadataStore::storeForConnectionId(dbc->connectionId()))
        store->deleteStore();
    MorrowMetadataStore::removeStoreForConnectionId(dbc->connectionId());
}

} // namespace
