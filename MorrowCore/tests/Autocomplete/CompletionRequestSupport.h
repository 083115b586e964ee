/*
 * Runs whole completion requests against a cached database and hands back what the callback
 * delivered. The fixture puts a cache into the helper under the connection's id and database,
 * writes a favourite into a temporary folder and points the global favourites environment there. A
 * request then cuts the caret mark out of the text, runs a new logic object and copies the
 * callback's arguments into a plain result. Tear-down restores the standard environment, which the
 * tests share.
 */
#pragma once

#include "Autocomplete/CompletionTestSupport.h"
#include "Autocomplete/QBAutocompleteWindowEntry.h"
#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"
#include "Favorites/QBFavoriteQuery.h"
#include <QBCore/Platform/QBUserDefaults.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace CompletionTest {

// What one synchronous request delivered.
struct CompletionResult {
    // Stays false when the block never ran, which tells that case apart from a block that ran
    // without entries.
    bool called = false;
    // No value and an empty list are different outcomes here; texts() and types() treat both as no
    // entries.
    std::optional<QBAutocompleteEntryList> entries;
    QString parentWord;
    QBRange range{QBNotFound, QBNotFound};

    // Zero selects every entry. Another value must equal the entry's type exactly and is not
    // tested as a bit mask.
    QStringList texts(qint32 completionType = 0) const
    {
        QStringList result;
        for (const auto& entry : entries.value_or(QBAutocompleteEntryList())) {
            if (completionType == 0 || entry->completionType() == completionType)
                result.append(entry->text());
        }
        return result;
    }
    // The completion types present, as a bit mask.
    qint32 types() const
    {
        // Entries of types 4 and 8 give 12, and repeated types change nothing because the bits are
        // combined with OR.
        qint32 mask = 0;
        for (const auto& entry : entries.value_or(QBAutocompleteEntryList()))
            mask |= entry->completionType();
        return mask;
    }
};

// A dialect, a cached database "shop" (schema "public": orders, customers)
// and one favourite, in folders of the test's own.
class CompletionRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no request runs without a
        // working folder.
        ASSERT_TRUE(folder.isValid());
        script->helper = helper;
        script->keywords = QStringList{
            QStringLiteral("select"), QStringLiteral("from"),   QStringLiteral("where"),   QStringLiteral("join"),
            QStringLiteral("left"),   QStringLiteral("inner"),  QStringLiteral("on"),      QStringLiteral("using"),
            QStringLiteral("order"),  QStringLiteral("group"),  QStringLiteral("by"),      QStringLiteral("limit"),
            QStringLiteral("union"),  QStringLiteral("as"),     QStringLiteral("qualify"), QStringLiteral("asc"),
            QStringLiteral("desc"),   QStringLiteral("top"),    QStringLiteral("distinct"), QStringLiteral("over"),
            QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"),  QStringLiteral("with"),
            QStringLiteral("having"), QStringLiteral("set"),    QStringLiteral("values"),  QStringLiteral("and")};
        script->functions = QStringList{QStringLiteral("count"), QStringLiteral("sum")};
        // The id and database must be those of the connection the requests use. A derived fixture
        // that wants another connection therefore has to assign dbc before calling this set-up.
        helper->setCache(makeCache(QStringLiteral("public"),
                                   {{QStringLiteral("orders"), {QStringLiteral("id"), QStringLiteral("customer_id")}},
                                    {QStringLiteral("customers"), {QStringLiteral("id"), QStringLiteral("name")}}}),
                         dbc->connectionId(), dbc->database());

        const QString favorites = folder.filePath(QStringLiteral("Documents/Favorites"));
        // Opening a file does not create missing folders, so the whole path is made first.
        QDir().mkpath(favorites);
        QFile file(QDir(favorites).filePath(QStringLiteral("Daily orders.sql")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SELECT * FROM orders");
        // Closing flushes the text to disk before anything reads the favourite.
        file.close();
        QBFavoriteQuery::Environment environment;
        environment.cloudFolder = [] { return QString(); };
        environment.localFolder = favorites;
        environment.localCacheFolder = folder.filePath(QStringLiteral("Caches/Favorites"));
        // The environment keeps a bare pointer to a member of this fixture, so it must not stay
        // installed after the fixture is gone.
        environment.userDefaults = &defaults;
        QBFavoriteQuery::setEnvironment(environment);
    }
    // Runs after a failed set-up too, and before the members are destroyed.
    void TearDown() override { QBFavoriteQuery::setEnvironment(QBFavoriteQuery::standardEnvironment()); }

    // Runs one request with the caret at the "|" of the text (removed).
    CompletionResult request(const QString& textWithCaret, bool includeContainsMatches = true, bool enableJoins = true)
    {
        // The text must contain a "|". With "select * from |" the caret is 14, the index the mark
        // had before it was removed.
        QString text = textWithCaret;
        const qsizetype caret = text.indexOf(QLatin1Char('|'));
        text.remove(caret, 1);
        // Held in the fixture, so a test can still look at the logic after the request returns;
        // the next request replaces it.
        logic = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(dbc, enableJoins);
        CompletionResult result;
        // The block writes through a reference to a local variable, so it has to run before this
        // method returns.
        logic->doGetCompletionsForString(text, QBRange{caret, 0}, includeContainsMatches,
                                         [&result](const std::optional<QBAutocompleteEntryList>& entries,
                                                   const QString& parentWord, QBRange range) {
                                             EXPECT_FALSE(result.called) << "the block runs at most once";
                                             result.called = true;
                                             result.entries = entries;
                                             result.parentWord = parentWord;
                                             result.range = range;
                                         });
        return result;
    }

    // Declared before defaults, whose initializer asks it for a path. Destruction runs in reverse,
    // so the settings object goes before its folder is removed.
    QTemporaryDir folder;
    QBUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    std::shared_ptr<CacheOnlyHelper> helper = std::make_shared<CacheOnlyHelper>();
    // Must stay above dbc, which is built from it.
    std::shared_ptr<CompletionScript> script = std::make_shared<CompletionScript>();
    std::shared_ptr<CompletionDBC> dbc = CompletionDBC::make(script);
    std::shared_ptr<QBTextViewCompletionDelegateHelperLogic> logic;
};

} // namespace CompletionTest
