/*
 * Pins down the text an autocomplete entry inserts, its dictionary form, and how database and
 * alias entries handle parents, object paths and copies. Two small builders supply the entries:
 * one for completions backed by connection details, one for linked database entries. Whether a
 * completion is qualified depends on its details, so the tests set details that always ask for a
 * parent against details that cannot be asked. Escaped text is settled by the first request, which
 * is why many checks start from a new entry.
 */
#include "Autocomplete/QBAutocompleteEntry.h"
#include "Autocomplete/QBAutocompleteEntryFavorite.h"
#include "Autocomplete/QBAutocompleteEntryRequireTextEscaped.h"
#include "Autocomplete/QBDatabaseAutocompleteAliasEntry.h"
#include "Autocomplete/QBDatabaseAutocompleteEntry.h"
#include "Client/MorrowDBCProtocol.h"
#include "Favorites/QBFavoriteQuery.h"
#include "SQL/TestConnectionDetails.h"

#include <gtest/gtest.h>

namespace {

// Details that qualify every completion with its parent.
class QualifyingDetails : public SQLTest::TestConnectionDetails, public MorrowDBCProtocol {
public:
    // Answering true for any entry leaves the entry's own rules, such as those for aliases and
    // typed parents, as the sole reason for a missing qualifier.
    bool doesCompletionNeedParent(const QBAutocompleteEntry&) const override { return true; }
    // The remaining overrides hand back null pointers or an empty optional, so the qualification
    // answer is the one thing this class contributes.
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList&, bool, quint64) override { return {}; }
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList&) override { return {}; }
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList&) override { return {}; }
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList&) override { return {}; }
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList&, QBError*) override { return {}; }
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>&,
                                                                     const ImportHelperSettings&) override
    {
        return {};
    }
};

// Returns a new entry on each call, so one check cannot inherit escaped text that an earlier check
// has already settled.
std::shared_ptr<QBAutocompleteEntryRequireTextEscaped> tableEntry(const QString& name, const QString& parent)
{
    auto entry = std::make_shared<QBAutocompleteEntryRequireTextEscaped>(std::make_shared<QualifyingDetails>());
    entry->setText(name);
    entry->setParent(parent);
    entry->setCompletionType(QBCompletionTypeTables);
    return entry;
}

// Sets the link in both directions, the parent on the child and the child in the parent's list, so
// parent ids and paths can be read without building a cache.
QBDatabaseAutocompleteEntryPtr entry(const QString& name, const QBDatabaseAutocompleteEntryPtr& parent = nullptr)
{
    auto made = std::make_shared<QBDatabaseAutocompleteEntry>();
    made->setEntryName(name);
    if (parent) {
        made->setEntryParent(parent);
        parent->addChild(made);
    }
    return made;
}

} // namespace

TEST(QBAutocompleteEntry, EscapedTextIsQualifiedByAnUnquotedParentAndFixedOnFirstRequest)
{
    // The name is quoted because of its space, while the parent is put in front exactly as given,
    // space included.
    EXPECT_EQ(tableEntry(QStringLiteral("Order Lines"), QStringLiteral("my schema"))->textEscaped(),
              QStringLiteral("my schema.\"Order Lines\""));

    // An alias stands for a table inside the query, so it is inserted bare even though the details
    // ask for a parent.
    auto alias = tableEntry(QStringLiteral("o"), QStringLiteral("orders"));
    alias->setIsAliasOrCTE(true);
    EXPECT_EQ(alias->textEscaped(), QStringLiteral("o"));

    auto first = tableEntry(QStringLiteral("orders"), QStringLiteral("public"));
    // The first call settles the text without a parent, and the later call with true gets the same
    // text back. A caller that needs the qualified form must ask for it first.
    EXPECT_EQ(first->textEscaped(false), QStringLiteral("orders"));
    EXPECT_EQ(first->textEscaped(true), QStringLiteral("orders"));

    // When the user has already typed the entry's parent, it is not repeated. With no typed parent
    // the qualifier comes back.
    auto typedParent = tableEntry(QStringLiteral("orders"), QStringLiteral("public"));
    EXPECT_EQ(typedParent->textEscapedWithParent(QStringLiteral("public")), QStringLiteral("orders"));
    EXPECT_EQ(tableEntry(QStringLiteral("orders"), QStringLiteral("public"))->textEscapedWithParent(QString()),
              QStringLiteral("public.orders"));

    // An entry without text yields a null string rather than a lone parent and dot.
    EXPECT_TRUE(tableEntry(QString(), QStringLiteral("public"))->textEscaped().isNull());
}

TEST(QBAutocompleteEntry, DetailsWithoutTheProtocolNeverQualify)
{
    // These details do not implement MorrowDBCProtocol, so the parent is ignored. The quotes come
    // from escaping the keyword select.
    QBAutocompleteEntryRequireTextEscaped entry(std::make_shared<SQLTest::TestConnectionDetails>());
    entry.setText(QStringLiteral("select"));
    entry.setParent(QStringLiteral("public"));
    EXPECT_EQ(entry.textEscaped(), QStringLiteral("\"select\""));
}

TEST(QBAutocompleteEntry, DictionaryFormHasElevenKeysAndNamesTheTypeBits)
{
    QBAutocompleteEntry entry;
    // The form has its full set of keys even for an entry with nothing set; missing values become
    // placeholder text such as "Not set".
    QVariantMap form = entry.dictionaryRepresention();
    EXPECT_EQ(form.size(), 11);
    EXPECT_EQ(form.value(QStringLiteral("text")).toString(), QString());
    EXPECT_EQ(form.value(QStringLiteral("letterMatch")).toString(), QStringLiteral("<nil>"));
    EXPECT_EQ(form.value(QStringLiteral("isSystemObject")).toString(), QStringLiteral("no"));
    EXPECT_EQ(form.value(QStringLiteral("completionType")).toString(), QStringLiteral("Not set"));

    // The type is a set of bits: 9 is 1 + 8, so the description names the database and column
    // types, joined by a comma.
    entry.setCompletionType(9);
    entry.setIsAliasOrCTE(true);
    entry.setLetterMatch(QList<quint64>{0, 2});
    entry.setCustomSortOrder(7);
    form = entry.dictionaryRepresention();
    EXPECT_EQ(form.value(QStringLiteral("completionType")).toString(),
              QStringLiteral("QBCompletionTypeDatabase, QBCompletionTypeColumns"));
    EXPECT_EQ(form.value(QStringLiteral("isAliasOrCTE")).toString(), QStringLiteral("yes"));
    EXPECT_EQ(form.value(QStringLiteral("letterMatch")).toList().size(), 2);
    EXPECT_EQ(form.value(QStringLiteral("customSortOrder")).toLongLong(), 7);
    EXPECT_EQ(QBCompletionTypeDescription(4), QStringLiteral("QBCompletionTypeTables"));
}

TEST(QBAutocompleteEntry, FavoriteInsertsItsCurrentSQL)
{
    auto favorite = std::make_shared<QBFavoriteQuery>();
    favorite->setFavoriteName(QStringLiteral("Recent orders"));
    favorite->setFavoriteQuerySQL(QStringLiteral("SELECT 1"));
    QBAutocompleteEntryFavorite entry(std::make_shared<SQLTest::TestConnectionDetails>(), favorite);
    EXPECT_EQ(entry.text(), QStringLiteral("Recent orders"));
    // Changing the SQL after the entry was made, but before its escaped text is requested, shows
    // that the constructor does not take a copy of it.
    favorite->setFavoriteQuerySQL(QStringLiteral("SELECT 2"));
    EXPECT_EQ(entry.textEscaped(), QStringLiteral("SELECT 2"));
    EXPECT_EQ(entry.dictionaryRepresention().value(QStringLiteral("textEscaped")).toString(), QStringLiteral("SELECT 2"));
}

TEST(QBDatabaseAutocompleteEntry, NewEntriesParentsAndCopies)
{
    auto schema = entry(QStringLiteral("public"));
    schema->setEntryId(3);
    // An entry that was never numbered reports QBNotFound instead of 0, since 0 is a valid id in a
    // built cache.
    EXPECT_EQ(qint64(entry(QStringLiteral("x"))->entryId()), QBNotFound);
    EXPECT_EQ(qint64(entry(QStringLiteral("x"))->entryParentId()), QBNotFound);

    auto table = entry(QStringLiteral("orders"), schema);
    EXPECT_EQ(table->entryParentId(), 3u);
    EXPECT_EQ(table->description(), QStringLiteral("orders (parent public)"));
    EXPECT_EQ(schema->description(), QStringLiteral("public (parent nil)"));
    EXPECT_EQ(table->entryNameWithParents(), QStringLiteral("public.orders"));

    // A parent id set by hand, with no parent entry behind it, is lost in the copy.
    auto orphan = entry(QStringLiteral("orders"));
    orphan->setEntryParentId(5);
    EXPECT_EQ(qint64(orphan->copyWithZone()->entryParentId()), QBNotFound);

    auto copy = table->copyWithZone();
    EXPECT_TRUE(copy->isEqual(*table));
    // Details are outside the comparison, but the system object flag is part of it.
    copy->setEntryDetails(QStringLiteral("ignored"));
    EXPECT_TRUE(copy->isEqual(*table));
    copy->setIsSystemObject(true);
    EXPECT_FALSE(copy->isEqual(*table));
}

TEST(QBDatabaseAutocompleteEntry, ObjectPathMatching)
{
    const auto dbc = std::make_shared<SQLTest::TestConnectionDetails>();
    auto database = entry(QStringLiteral("shop"));
    auto schema = entry(QStringLiteral("public"), database);
    auto table = entry(QStringLiteral("Orders"), schema);
    auto column = entry(QStringLiteral("id"), table);

    struct Case {
        QStringList path;
        bool caseSensitive;
        bool matches;
    };
    // Paths are matched from their last part upwards, so leading parents may be left out:
    // public.Orders fits shop.public.Orders. Quotes around a part are removed before comparing. A
    // wrong parent, an empty path or a mere prefix of the name does not match.
    const Case cases[] = {
        {{QStringLiteral("orders")}, false, true},
        {{QStringLiteral("orders")}, true, false},
        {{QStringLiteral("\"Orders\"")}, true, true},
        {{QStringLiteral("public"), QStringLiteral("Orders")}, true, true},
        {{QStringLiteral("shop"), QStringLiteral("public"), QStringLiteral("orders")}, false, true},
        {{QStringLiteral("other"), QStringLiteral("orders")}, false, false},
        {{}, false, false},
        {{QStringLiteral("ord")}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table->isEqualToObjectPath(c.path, *dbc, c.caseSensitive), c.matches) << c.path.join(u'.').toStdString();

    // Four parts are refused for a column although each one names the right ancestor.
    EXPECT_FALSE(column->isEqualToObjectPath(
        {QStringLiteral("shop"), QStringLiteral("public"), QStringLiteral("Orders"), QStringLiteral("id")}, *dbc, false));
    // The schema has one parent, shop, so a path of three parts is longer than its chain.
    EXPECT_FALSE(schema->isEqualToObjectPath({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("public")}, *dbc, false));
}

TEST(QBDatabaseAutocompleteAliasEntry, KindsDescriptionAndCopy)
{
    EXPECT_EQ(QBAutocompleteTypeFromRawValue(1), QBAutocompleteType::cte);
    // A raw value with no matching kind gives an empty optional, so callers have to check before
    // using it.
    EXPECT_FALSE(QBAutocompleteTypeFromRawValue(3).has_value());

    QBDatabaseAutocompleteAliasEntry alias(QStringLiteral("public.orders"), QStringLiteral("o"));
    EXPECT_EQ(alias.description(), QStringLiteral("public.orders AS o (alias)"));
    alias.setAutocompleteType(QBAutocompleteType::cte);
    alias.setQueryRange({4, 20});
    // Setting a name on the original lets the last check prove that the copy leaves it out.
    alias.setEntryName(QStringLiteral("not copied"));
    auto column = std::make_shared<QBAutocompleteAliasColumn>();
    column->columnName = QStringLiteral("id");
    alias.setColumns({column});

    // The copy is returned as a base pointer, so the cast proves that it kept the alias type.
    auto copy = std::dynamic_pointer_cast<QBDatabaseAutocompleteAliasEntry>(alias.copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->description(), QStringLiteral("public.orders AS o (CTE)"));
    EXPECT_EQ(copy->queryRange(), QBMakeRange(4, 20));
    // The copy holds the same column object, so a change to that column shows through both
    // aliases.
    EXPECT_EQ(copy->columns().value(0), column);
    EXPECT_TRUE(copy->entryName().isEmpty());
}
