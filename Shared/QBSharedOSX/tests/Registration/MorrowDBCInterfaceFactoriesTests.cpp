/*
 * Checks that the factories assigned in a MorrowDBCInterfaceFactories become class operations once
 * registerOn has run, and that keys left empty stay unregistered. The factories are registered on
 * one sample class and looked up through it and its subclass. The table designer factory is also
 * called through both, and counts its calls in a local variable.
 */
#include "Registration/MorrowDBCInterfaceFactories.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

namespace {

class FactoriesSampleDetails : public MorrowDBC {};
class FactoriesSampleSubDetails : public FactoriesSampleDetails {};

} // namespace

TEST(MorrowDBCInterfaceFactories, RegistersTheFactoriesGivenAndOnlyThose)
{
    // A type_info does not tell its base class, so this link is what lets a lookup for
    // FactoriesSampleSubDetails reach the operations registered on FactoriesSampleDetails.
    MorrowClassExtensions::registerSubclass<FactoriesSampleSubDetails, FactoriesSampleDetails>();
    int designerCalls = 0;
    MorrowDBCInterfaceFactories factories;
    factories.factory<MorrowInterfaceOperation::ConnectionWindow>() = [](MorrowDBC&) -> ConnectionWindowController* {
        return nullptr;
    };
    factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() = [&](MorrowDBC&, const QStringList& table, bool isNew,
                                                                              const QVariantMap&) -> QBWindowController* {
        // A call with the expected table and flag adds 1, any other adds 100: two right calls give
        // 2, while one wrong call gives at least 100.
        designerCalls += table == QStringList{QStringLiteral("t")} && isNew ? 1 : 100;
        return nullptr;
    };
    factories.registerOn<FactoriesSampleDetails>();

    // Found on the class and on its subclass, with the signature of each key.
    for (const std::type_info* type : {&typeid(FactoriesSampleDetails), &typeid(FactoriesSampleSubDetails)}) {
        QBError error;
        EXPECT_TRUE(MorrowClassExtensions::operation(*type, QBSharedDBCOperations::createConnectionWindowController, &error));
        const auto designer =
            MorrowClassExtensions::operation(*type, QBSharedDBCOperations::createTableDesignerWindowController, &error);
        ASSERT_TRUE(designer);
        FactoriesSampleDetails details;
        designer(details, {QStringLiteral("t")}, true, {});
        EXPECT_TRUE(error.isNull());
        // Left empty: not registered, so the shared interface's default applies.
        EXPECT_FALSE(MorrowClassExtensions::operation(*type, QBSharedDBCOperations::createRootDatabaseTreeNode));
        EXPECT_FALSE(MorrowClassExtensions::operation(*type, QBSharedDBCOperations::createTableWindowController));
    }
    EXPECT_EQ(designerCalls, 2);
}
