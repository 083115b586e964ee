/*
 * Checks the registry of connection kinds: the order of its entries, the set of types it derives
 * from them, and the sample search that registering starts for each entry with a helper. Entries
 * are built from small class descriptors holding a name and a callable, so a test can replace
 * behaviour with a lambda and count its calls. Apart from the shared instance test, the tests use
 * registries of their own, so entries do not leak from one test to another. Separators travel
 * through the same list as real entries and also serve as menu options.
 */
#include "Registration/MorrowConnectionRegistrationMenuItem.h"
#include "Registration/MorrowConnectionRegistrationObject.h"
#include "Registration/MorrowConnectionRegistrationSeperator.h"
#include "Registration/MorrowRegistrationHelper.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Engines of a test: each answers connectionType with its name and counts the
// sample searches started for it.
struct Engines {
    // Stays without a key for an engine that was never searched, so comparing the whole hash also
    // proves that no other search ran.
    QHash<QString, int> searches;

    // The helper's lambda keeps a pointer to this object, so the Engines must stay in place and
    // outlive any registration of its entries. Passing false leaves the helper empty, and such an
    // entry is listed without a search.
    MorrowConnectionRegistrationObjectPtr entry(const QString& name, bool withHelper = true)
    {
        MorrowRecentConnectionClass recent{name + QStringLiteral("RecentConnection"),
                                           [name]() -> std::optional<QString> { return name; }};
        MorrowConnectionWindowControllerClass window{name + QStringLiteral("ConnectionWindowController"),
                                                     [] { return new QObject; }};
        std::optional<MorrowSampleHelperClass> helper;
        if (withHelper)
            helper = MorrowSampleHelperClass{name + QStringLiteral("SampleHelper"), [this, name] { ++searches[name]; }};
        return std::make_shared<MorrowConnectionRegistrationObject>(recent, window, name, helper);
    }
};

QStringList displayStrings(const QList<MorrowConnectionRegistrationObjectPtr>& entries)
{
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry->displayString());
    return names;
}

} // namespace

TEST(MorrowRegistrationHelper, SharedInstanceIsOne)
{
    EXPECT_EQ(&MorrowRegistrationHelper::sharedInstance(), &MorrowRegistrationHelper::sharedInstance());
}

TEST(MorrowRegistrationHelper, RegistersInOrderAndSearchesOnlyTheNewEntries)
{
    Engines engines;
    MorrowRegistrationHelper registry;
    // An empty registration is allowed and adds nothing.
    registry.registerConnections({});
    EXPECT_TRUE(registry.getRegisteredConnections().isEmpty());

    const auto a = engines.entry(QStringLiteral("A"));
    const auto b = engines.entry(QStringLiteral("B"));
    const auto c = engines.entry(QStringLiteral("C"));
    registry.registerConnections({a, b});
    EXPECT_EQ(engines.searches, (QHash<QString, int>{{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}}));
    // Kept from before the third entry is added, to be compared once the registry has grown.
    const auto before = registry.getRegisteredConnections();

    // Only C may be searched now. A registry that went through its whole list again would leave A
    // and B at 2.
    registry.registerConnections({c});
    // The entries are shared pointers, so this compares identity: the registry must return the
    // very objects it was given, not equal copies.
    EXPECT_EQ(registry.getRegisteredConnections(), (QList<MorrowConnectionRegistrationObjectPtr>{a, b, c}));
    EXPECT_EQ(engines.searches,
              (QHash<QString, int>{{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}, {QStringLiteral("C"), 1}}));
    // A list handed out earlier is a snapshot.
    EXPECT_EQ(before.size(), 2);
    EXPECT_EQ(registry.getRegisteredConnectionTypes(), (QSet<QString>{"A", "B", "C"}));
}

// The list keeps each registration as it came, while the types form a set. Registering one entry
// twice in a single call gives two list items, two searches and one type.
TEST(MorrowRegistrationHelper, DuplicatesStayListedAndSearchTwiceButTypeOnce)
{
    Engines engines;
    MorrowRegistrationHelper registry;
    const auto a = engines.entry(QStringLiteral("A"));
    registry.registerConnections({a, a});
    EXPECT_EQ(registry.getRegisteredConnections().size(), 2);
    EXPECT_EQ(engines.searches.value(QStringLiteral("A")), 2);
    EXPECT_EQ(registry.getRegisteredConnectionTypes(), QSet<QString>{"A"});
}

TEST(MorrowRegistrationHelper, SeparatorsAndClassesWithoutATypeAddNoType)
{
    Engines engines;
    MorrowRegistrationHelper registry;
    const auto separator = std::make_shared<MorrowConnectionRegistrationSeperator>();
    // Both callables are empty here. Asking for the type must give no value, and the search at
    // registration must pass quietly, without calling an empty function.
    const auto untyped = std::make_shared<MorrowConnectionRegistrationObject>(
        MorrowRecentConnectionClass{QStringLiteral("Untyped"), {}}, MorrowConnectionWindowControllerClass{},
        QStringLiteral("Untyped"), MorrowSampleHelperClass{QStringLiteral("Silent"), {}});
    registry.registerConnections({engines.entry(QStringLiteral("A")), separator, untyped,
                                  engines.entry(QStringLiteral("SQLite"), false)});

    const auto entries = registry.getRegisteredConnections();
    // The separator keeps its place in the order and shows as "<Menu>". Code that lists entries
    // has to tell it apart by its class, as the casts below do.
    EXPECT_EQ(displayStrings(entries), (QStringList{"A", "<Menu>", "Untyped", "SQLite"}));
    EXPECT_NE(std::dynamic_pointer_cast<MorrowConnectionRegistrationSeperator>(entries[1]), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<MorrowConnectionRegistrationSeperator>(entries[0]), nullptr);
    EXPECT_FALSE(separator->connectionType().has_value());
    EXPECT_FALSE(untyped->connectionType().has_value());
    EXPECT_EQ(registry.getRegisteredConnectionTypes(), (QSet<QString>{"A", "SQLite"}));
    // SQLite has no helper and the untyped entry's helper has no search function, so A is the only
    // key.
    EXPECT_EQ(engines.searches.keys(), QList<QString>{"A"});

    // Types must disappear together with the entries they came from.
    registry.clearRegisteredConnections();
    EXPECT_TRUE(registry.getRegisteredConnections().isEmpty());
    EXPECT_TRUE(registry.getRegisteredConnectionTypes().isEmpty());
}

TEST(MorrowConnectionRegistrationObject, FieldsAndMenuOptions)
{
    int opened = 0;
    QObject window;
    QObject* seenWindow = nullptr;
    // The action writes to locals of this test by reference, so it may only be performed while
    // they are in scope.
    const MorrowConnectionRegistrationMenuItemPtr open = std::make_shared<MorrowConnectionRegistrationMenuItem>(
        QStringLiteral("Open..."), MorrowSelector{QByteArrayLiteral("onOpenSQLite:"), [&](QObject* represented) {
                                                      ++opened;
                                                      seenWindow = represented;
                                                  }});
    const MorrowConnectionRegistrationMenuItemPtr separator = std::make_shared<MorrowConnectionRegistrationSeperator>();
    MorrowConnectionWindowControllerClass windowClass{QStringLiteral("SQLiteConnectionWindowController"),
                                                      [] { return new QObject; }};
    const MorrowConnectionRegistrationObject entry(MorrowRecentConnectionClass{QStringLiteral("SQLiteRecentConnection"), {}},
                                                   windowClass, QStringLiteral("SQLite"), std::nullopt,
                                                   QList<MorrowConnectionRegistrationMenuItemPtr>{open, separator});

    EXPECT_EQ(entry.displayString(), QStringLiteral("SQLite"));
    EXPECT_EQ(entry.recentConnectionClass().className, QStringLiteral("SQLiteRecentConnection"));
    EXPECT_EQ(entry.connectionWindowControllerClass(), windowClass);
    EXPECT_FALSE(entry.sampleHelperClass().has_value());
    // create() returns a new object that the caller owns; the unique_ptr deletes it at the end of
    // the test.
    std::unique_ptr<QObject> made(entry.connectionWindowControllerClass().create());
    EXPECT_NE(made, nullptr);

    const auto options = entry.menuOptions();
    ASSERT_TRUE(options.has_value());
    // Stops the test on a wrong size, since the at() calls below would be out of range.
    ASSERT_EQ(options->size(), 2);
    EXPECT_EQ(options->at(0)->title(), QStringLiteral("Open..."));
    // The object passed to perform() must reach the action unchanged, which seenWindow records.
    options->at(0)->action().perform(&window);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seenWindow, &window);
    // A separator among the options: empty title, the noop action.
    EXPECT_EQ(options->at(1)->title(), QString());
    EXPECT_EQ(options->at(1)->action().name, QByteArrayLiteral("noop"));
    // Has to be callable like any other action, so a menu need not treat separators as a special
    // case when it performs one.
    options->at(1)->action().perform(&window);

    // A separator built alone has placeholder classes, no menu options and no helper. An absent
    // option list is an empty optional, which differs from a list with no items.
    const MorrowConnectionRegistrationSeperator plain;
    EXPECT_EQ(plain.recentConnectionClass().className, QStringLiteral("NSObject"));
    EXPECT_EQ(plain.connectionWindowControllerClass().className, QStringLiteral("NSObject"));
    EXPECT_FALSE(plain.menuOptions().has_value());
    EXPECT_FALSE(plain.sampleHelperClass().has_value());
}

// Base descriptors end the process when their operation is used without an override. Each
// statement runs in a child process, so the test itself goes on; the expected text is a regular
// expression, hence the escaped parentheses.
TEST(MorrowRegistrationHelperDeathTest, BaseClassOperationsMustBeOverridden)
{
    EXPECT_DEATH(MorrowSampleHelperClass::sampleHelperBase().searchForSampleDatabases(),
                 "Must override searchForSampleDatabases\\(\\)");
    // Nothing calls the search directly here: registering starts it, so a base helper already ends
    // the process inside registerConnections().
    EXPECT_DEATH(
        {
            MorrowRegistrationHelper registry;
            registry.registerConnections({std::make_shared<MorrowConnectionRegistrationObject>(
                MorrowRecentConnectionClass::rootObjectClass(), MorrowConnectionWindowControllerClass::rootObjectClass(),
                QStringLiteral("Base"), MorrowSampleHelperClass::sampleHelperBase())});
        },
        "Must override searchForSampleDatabases\\(\\)");
    EXPECT_DEATH((void)MorrowRecentConnectionClass::savedConnectionBase().connectionType(),
                 "SQLRecentConnection:connectionType must be overridden in a subclass/category");
}
