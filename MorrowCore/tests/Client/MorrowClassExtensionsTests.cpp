/*
 * Checks a registry that attaches operations to connection details classes from outside those
 * classes. A lookup starts at the class of the object and climbs through the bases the registry
 * was told of, until it finds an operation of the wanted name, whose signature must then agree.
 * Registration goes through static functions, so what one test registers stays for later ones in
 * the same process. Tests therefore register again what they rely on, or use classes of their own.
 */
#include "Client/MorrowClassExtensions.h"
#include "Client/MorrowDBC.h"

#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Stands for an interface type MorrowCore never sees, such as a tree root.
struct TreeRoot {
    // Points to the details object the maker was called with and does not own it; tests compare it
    // to see which object was passed on.
    MorrowDBC* madeFor;
    QString maker;
};

// The template argument is the full signature. Its first parameter is the details object, which
// performClassOperation fills in, so callers pass only the arguments after it.
constexpr MorrowClassOperation<std::shared_ptr<TreeRoot>(MorrowDBC&)> createRoot{"createRootDatabaseTreeNode"};
constexpr MorrowClassOperation<void(MorrowDBC&, QStringList&)> populatePicker{"populatePickerWithRootEntries:"};

// The returned function keeps its own copy of maker, as it is stored beyond this call. The text
// ends up in each root and shows which registration answered.
std::function<std::shared_ptr<TreeRoot>(MorrowDBC&)> rootMaker(const QString& maker)
{
    return [maker](MorrowDBC& dbc) { return std::make_shared<TreeRoot>(TreeRoot{&dbc, maker}); };
}

// An engine's details, a variant of them (as a platform or server variant
// derives from its engine's class), and a further variant below that.
class EngineDetails : public MorrowDBC {};
class VariantDetails : public EngineDetails {};
class NestedVariantDetails : public VariantDetails {};
// A subclass whose base is never told.
class UntoldDetails : public EngineDetails {};

// Links NestedVariantDetails to VariantDetails, then to EngineDetails, then to MorrowDBC. Several
// tests call this, so telling the registry the same base again has to be harmless. UntoldDetails
// is not linked here, and the checks on an unknown base depend on that.
void registerClasses()
{
    MorrowClassExtensions::registerSubclass<EngineDetails, MorrowDBC>();
    MorrowClassExtensions::registerSubclass<VariantDetails, EngineDetails>();
    MorrowClassExtensions::registerSubclass<NestedVariantDetails, VariantDetails>();
}

} // namespace

TEST(MorrowClassExtensionsTests, ADetailsSubclassFindsItsBaseClassOperations)
{
    registerClasses();
    MorrowClassExtensions::registerOperation<EngineDetails>(createRoot, rootMaker(QStringLiteral("engine")));

    NestedVariantDetails nested;
    // Neither NestedVariantDetails nor VariantDetails has this operation, so the lookup climbs two
    // steps to EngineDetails. The maker still receives the nested object itself, as madeFor shows.
    const auto root = nested.performClassOperation(createRoot);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->madeFor, &nested);
    EXPECT_EQ(root->maker, QStringLiteral("engine"));
    EXPECT_EQ(MorrowClassExtensions::superclass(typeid(NestedVariantDetails)), &typeid(VariantDetails));

    // An operation of the subclass wins for it and its own subclasses; its
    // base keeps its own, and one registered on MorrowDBC serves every class
    // whose bases were told.
    MorrowClassExtensions::registerOperation<MorrowDBC>(
        populatePicker, [](MorrowDBC&, QStringList& entries) { entries.append(QStringLiteral("any")); });
    MorrowClassExtensions::registerOperation<VariantDetails>(
        populatePicker, [](MorrowDBC&, QStringList& entries) { entries.append(QStringLiteral("variant")); });
    EngineDetails engine;
    VariantDetails variant;
    // The list travels by reference and each operation appends to it, so "kept" must still come
    // first at the end.
    QStringList entries{QStringLiteral("kept")};
    engine.performClassOperation(populatePicker, entries);
    variant.performClassOperation(populatePicker, entries);
    nested.performClassOperation(populatePicker, entries);
    // engine climbs to MorrowDBC and adds "any". variant uses its own operation, and nested meets
    // that one before it gets to MorrowDBC, which makes two times "variant".
    EXPECT_EQ(entries, (QStringList{QStringLiteral("kept"), QStringLiteral("any"), QStringLiteral("variant"),
                                    QStringLiteral("variant")}));

    // Registering again replaces.
    MorrowClassExtensions::registerOperation<EngineDetails>(createRoot, rootMaker(QStringLiteral("replaced")));
    EXPECT_EQ(variant.performClassOperation(createRoot)->maker, QStringLiteral("replaced"));

    // A class whose base was never told sees only its own operations.
    UntoldDetails untold;
    // classOperation only looks up, and an absent operation gives an empty result, where
    // performClassOperation would stop the program.
    EXPECT_FALSE(untold.classOperation(createRoot));
    EXPECT_FALSE(MorrowClassExtensions::superclass(typeid(UntoldDetails)));
    // The link stays in the registry from here on, so the checks on an unknown base have to come
    // before it.
    MorrowClassExtensions::registerSubclass<UntoldDetails, EngineDetails>();
    EXPECT_TRUE(untold.classOperation(createRoot));
}

TEST(MorrowClassExtensionsTests, AnOperationAskedUnderAnotherSignatureIsNotHandedOut)
{
    class SignatureDetails : public EngineDetails {};
    registerClasses();
    MorrowClassExtensions::registerSubclass<SignatureDetails, EngineDetails>();
    constexpr MorrowClassOperation<std::shared_ptr<TreeRoot>(MorrowDBC&, const QString&)> namedRoot{"namedRoot"};
    // Same name and same parameters as namedRoot, but another result type. A lookup by name alone
    // would hand out a function that returns the wrong kind of pointer.
    constexpr MorrowClassOperation<QObject*(MorrowDBC&, const QString&)> namedWindow{"namedRoot"};
    MorrowClassExtensions::registerOperation<EngineDetails>(namedRoot, [](MorrowDBC& dbc, const QString& name) {
        return std::make_shared<TreeRoot>(TreeRoot{&dbc, name});
    });

    SignatureDetails details;
    QBError error;
    // The entry is found on EngineDetails and then turned down for its signature. The message
    // names the class that holds the entry, not the class of the object that asked.
    EXPECT_FALSE(details.classOperation(namedWindow, &error));
    const QString message = error.localizedDescription();
    EXPECT_TRUE(message.contains(QStringLiteral("EngineDetails:namedRoot is registered as"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("TreeRoot"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("QObject*"))) << qPrintable(message);

    // The right signature, with an argument that converts, still works.
    EXPECT_EQ(details.performClassOperation(namedRoot, "sales")->maker, QStringLiteral("sales"));
}

TEST(MorrowClassExtensionsDeathTest, AMissingOperationStopsAsAnAbstractOne)
{
    class BareDetails : public MorrowDBC {};
    // The pattern starts at the colon, so it does not depend on how the name of this local class
    // is written.
    EXPECT_DEATH(BareDetails().performClassOperation(createRoot),
                 ":createRootDatabaseTreeNode must be overridden in a subclass/category");
    EXPECT_DEATH(MorrowDBC().createDatabaseImportHelper(),
                 "MorrowDBC:createDatabaseImportHelper must be overridden in a subclass/category");

    class MismatchDetails : public MorrowDBC {};
    MorrowClassExtensions::registerOperation<MismatchDetails>(createRoot, rootMaker(QStringLiteral("x")));
    constexpr MorrowClassOperation<int(MorrowDBC&)> wrongRoot{"createRootDatabaseTreeNode"};
    // The ".*" stands for the registered signature, whose spelling depends on the compiler.
    EXPECT_DEATH(MismatchDetails().performClassOperation(wrongRoot), "is registered as .* but was asked for as int");
}

TEST(MorrowClassExtensionsConcurrencyTests, LookupsWhileLibrariesRegister)
{
    registerClasses();
    // Has to come before the readers start, since performClassOperation ends the process when it
    // finds no operation.
    MorrowClassExtensions::registerOperation<EngineDetails>(createRoot, rootMaker(QStringLiteral("engine")));
    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            NestedVariantDetails details;
            while (!done.load()) {
                // Only the object is compared. The maker text can be "engine" or the number of a
                // round, depending on when the lookup happens.
                if (const auto root = details.performClassOperation(createRoot); root && root->madeFor == &details)
                    found.fetch_add(1);
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        // Both registrations run against the lookups of four readers, each of which has to get a
        // whole operation, old or new.
        MorrowClassExtensions::registerOperation<EngineDetails>(createRoot, rootMaker(QString::number(round)));
        MorrowClassExtensions::registerSubclass<NestedVariantDetails, VariantDetails>();
    }
    // The 200 rounds may be over before the readers have really begun, so the test waits for 100
    // finds before it tells them to stop.
    while (found.load() < 100)
        std::this_thread::yield();
    done.store(true);
    for (auto& reader : readers)
        reader.join();
    EXPECT_GE(found.load(), 100);
}
