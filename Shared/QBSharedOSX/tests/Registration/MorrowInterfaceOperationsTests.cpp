/*
 * Tests the check that finds connection types with missing or mismatched interface operations, by
 * running it on scripted details and comparing the problems it returns. Required operations are
 * hidden one at a time on LackingScriptedDBC, a subclass, so that ScriptedDBC keeps its own
 * registrations throughout. The fixture registers the scripted interface and the subclass link
 * first, because both the lookups and the hiding depend on them. At the end the shared conformance
 * suite is run on the same scripted type.
 */
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationSeperator.h>
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include "Conformance/MorrowInterfaceConformance.h"
#include "Scripted/ScriptedClient.h"
#include "Scripted/ScriptedInterface.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Scripted details whose class may lose one operation for a test: what is
// registered on it hides what ScriptedDBC has.
class LackingScriptedDBC : public ScriptedDBC {
public:
    // The copy has to be a LackingScriptedDBC too: operations are looked up by class, so a plain
    // ScriptedDBC copy would still find the operation a test has hidden.
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<LackingScriptedDBC>();
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

// Hides the scripted operation of the key on LackingScriptedDBC while the
// check runs, then gives it back.
template <class Signature>
void withoutInterfaceOperation(const MorrowClassOperation<Signature>& key, const std::function<void()>& check)
{
    // The empty function counts as not registered, yet it is found before the entry of
    // ScriptedDBC. That entry stays as it is, and the last line reads the operation back from it.
    MorrowClassExtensions::registerOperation<LackingScriptedDBC>(key, std::function<Signature>());
    // A failed ASSERT in the check returns from the check's own lambda only, so the operation is
    // still given back and the next key starts from a complete type.
    check();
    // Giving back means registering ScriptedDBC's function on the subclass as well; the subclass
    // keeps an entry of its own from then on, with the same effect as inheriting it.
    MorrowClassExtensions::registerOperation<LackingScriptedDBC>(key, MorrowClassExtensions::operation(typeid(ScriptedDBC), key));
}

QStringList registryProblems()
{
    // The separator stands in the list beside a real type because it has no operations to offer
    // and must add no problem: the tests expect an empty list when the scripted type is complete.
    return MorrowInterfaceOperations::problemsOfRegistrations(
        {std::make_shared<MorrowConnectionRegistrationSeperator>(),
         ScriptedInterface::registration([] { return std::make_shared<LackingScriptedDBC>(); })});
}

class InterfaceOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This runs before each test, so both registrations are repeated within one process and
        // must tolerate that.
        ScriptedInterface::registerInterface();
        MorrowClassExtensions::registerSubclass<LackingScriptedDBC, ScriptedDBC>();
    }
};

} // namespace

TEST_F(InterfaceOperations, TheListNamesEachKeyOnceAndTheKeysTakeTheirNamesFromIt)
{
    QStringList keys;
    for (const MorrowInterfaceOperationInfo& info : kMorrowInterfaceOperations) {
        // The table is indexed by the operation's numeric value, so its entries must stand in enum
        // order; two swapped entries would both fail here.
        EXPECT_EQ(kMorrowInterfaceOperations[std::size_t(info.operation)].operation, info.operation) << info.key;
        keys.append(QString::fromLatin1(info.key));
    }
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), qsizetype(kMorrowInterfaceOperations.size()));
    EXPECT_STREQ(QBSharedDBCOperations::createTableWindowController.name, "createTableWindowController:");
    EXPECT_STREQ(QBSharedDBCOperations::populatePickerWithRootEntries.name, "populatePickerWithRootEntries:");
}

TEST_F(InterfaceOperations, TheScriptedTypePassesTheStartUpCheck)
{
    EXPECT_EQ(registryProblems(), QStringList());
    EXPECT_EQ(MorrowInterfaceOperations::problemsOfDetails(ScriptedDBC(), ScriptedInterface::connectionType), QStringList());
}

// Each required operation taken away is reported by the type and the key;
// an optional one may be missing.
TEST_F(InterfaceOperations, AMissingRequiredOperationIsReportedByTypeAndKey)
{
    using namespace QBSharedDBCOperations;
    // Builds the check without running it: the returned lambda asks for the problems only when
    // withoutInterfaceOperation calls it, while the operation is hidden. It keeps the key as a
    // pointer, which is fine for the string literals passed below.
    const auto expectReported = [](const char* key) {
        return [key] {
            const QStringList problems = registryProblems();
            // Exactly one problem shows that hiding one key does not make others fail, and
            // stopping here keeps first() off an empty list.
            ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
            EXPECT_EQ(problems.first(),
                      QStringLiteral("Connection type \"Scripted\" (LackingScriptedDBC): the interface operation \"%1\" "
                                     "is required but not registered.")
                          .arg(QString::fromLatin1(key)));
        };
    };
    withoutInterfaceOperation(createRootDatabaseTreeNode, expectReported("createRootDatabaseTreeNode"));
    withoutInterfaceOperation(createDatabaseTreeContextHelper, expectReported("createDatabaseTreeContextHelper:"));
    withoutInterfaceOperation(createConnectionWindowController, expectReported("createConnectionWindowController"));
    withoutInterfaceOperation(createTableWindowController, expectReported("createTableWindowController:"));
    withoutInterfaceOperation(createTableDesignerWindowController, expectReported("createTableDesignerWindowController"));
    // Given back, the type passes again.
    EXPECT_EQ(registryProblems(), QStringList());
}

TEST_F(InterfaceOperations, AnOperationUnderAnotherSignatureIsReportedEvenWhenOptional)
{
    // A class of its own keeps the wrong registration away from the types the other tests use, as
    // it is not taken back.
    class MismatchedScriptedDBC : public ScriptedDBC {};
    MorrowClassExtensions::registerSubclass<MismatchedScriptedDBC, ScriptedDBC>();
    // The name is the picker's real key and only the signature differs, so the compiler accepts
    // the registration and the mismatch can show only when the check runs.
    constexpr MorrowClassOperation<int(MorrowDBC&)> wrongPicker{
        morrowInterfaceOperationKey(MorrowInterfaceOperation::PickerEntries)};
    MorrowClassExtensions::registerOperation<MismatchedScriptedDBC>(wrongPicker, [](MorrowDBC&) { return 1; });
    const QStringList problems = MorrowInterfaceOperations::problemsOfDetails(MismatchedScriptedDBC(), QStringLiteral("Odd"));
    ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.first().startsWith(
        QStringLiteral("Connection type \"Odd\" (MismatchedScriptedDBC): the interface operation "
                       "\"populatePickerWithRootEntries:\" does not match its key: ")))
        << problems.first().toStdString();
}

TEST_F(InterfaceOperations, ATypeWhoseSavedConnectionsMakeNoDetailsIsReported)
{
    // With a null pointer there is no details object whose class could be named, so the expected
    // message names ScriptedRecentConnection instead.
    const QStringList problems = MorrowInterfaceOperations::problemsOfRegistrations(
        {ScriptedInterface::registration([] { return std::shared_ptr<MorrowDBC>(); })});
    EXPECT_EQ(problems, QStringList{QStringLiteral("Connection type \"Scripted\" (ScriptedRecentConnection): its saved "
                                                   "connections make no connection details.")});
}

// The target carries functions for registering and for making details, so nothing is registered or
// built until the suite calls them.
INSTANTIATE_TEST_SUITE_P(Scripted, MorrowInterfaceConformance,
                         ::testing::Values(MorrowInterfaceConformanceTarget{
                             .name = "Scripted",
                             .registerInterface = &ScriptedInterface::registerInterface,
                             .makeDetails = [] { return std::shared_ptr<MorrowDBC>(ScriptedDBC::make(QStringLiteral("conformance"))); },
                             .tablePath = {QStringLiteral("sales"), QStringLiteral("public"), QStringLiteral("orders")},
                             .answersEveryCommand = false}),
                         MorrowInterfaceConformance::targetName);
