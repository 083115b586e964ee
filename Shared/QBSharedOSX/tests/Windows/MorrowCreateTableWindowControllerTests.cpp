/*
 * Checks that a create-table window can be made through an operation registered for a connection
 * class, without the caller knowing the window's class. The factory is registered first, then
 * called through the details, and it passes on the columns and the details. The window is expected
 * to hold its own copy of those details, of the same class. The rest checks its plain settings.
 */
#include "Windows/MorrowCreateTableWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/MorrowTableColumnModel.h>

#include <gtest/gtest.h>

namespace {

class SampleDetails : public MorrowDBC {
public:
    // The window's copy is checked for this class and for the host, so both depend on this method.
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<SampleDetails>();
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

// Answers with a fixed path, which gives the last check a known value.
class SampleCreateTableWindow : public MorrowCreateTableWindowController {
public:
    QStringList createdTablePath() const override { return {QStringLiteral("main"), QStringLiteral("invoices")}; }
};

} // namespace

TEST(MorrowCreateTableWindowController, IsMadeByTheConnectorsFactoryWithTheColumnsAndACopyOfTheDetails)
{
    // Has to come before performClassOperation, which looks the factory up by the class of the
    // details.
    MorrowClassExtensions::registerOperation<SampleDetails>(
        QBSharedDBCOperations::createTableWindowController,
        [](MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns) -> MorrowCreateTableWindowController* {
            auto* window = new SampleCreateTableWindow;
            window->setDefaultColumns(columns);
            // shared_from_this works only for details owned by a shared pointer, hence make_shared
            // below.
            window->setDbc(dbc.shared_from_this());
            return window;
        });
    auto details = std::make_shared<SampleDetails>();
    details->setHost(QStringLiteral("db.example.org"));
    auto column = std::make_shared<MorrowTableColumnModel>();
    column->setColumnName(QStringLiteral("id"));
    column->setIsPrimaryKey(true);

    // The factory returns a bare pointer from new; the unique pointer takes it over and deletes
    // the window at the end.
    std::unique_ptr<MorrowCreateTableWindowController> window(
        details->performClassOperation(QBSharedDBCOperations::createTableWindowController,
                                       MorrowCreateTableWindowController::ColumnList{column}));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->defaultColumns().size(), 1);
    EXPECT_EQ(window->defaultColumns().first()->columnName(), QStringLiteral("id"));
    ASSERT_NE(window->dbc(), nullptr);
    EXPECT_NE(window->dbc(), details); // its own copy
    EXPECT_EQ(window->dbc()->host(), QStringLiteral("db.example.org"));
    EXPECT_NE(dynamic_cast<SampleDetails*>(window->dbc().get()), nullptr);

    EXPECT_FALSE(window->actuallyCreatesTable());
    window->setDefaultSchema(QStringLiteral("main"));
    window->setActuallyCreatesTable(true);
    EXPECT_TRUE(window->actuallyCreatesTable());
    EXPECT_EQ(window->defaultSchema(), QStringLiteral("main"));
    // No table has been created, so the parameters are still an invalid QVariant.
    EXPECT_FALSE(window->createdTableParameters().isValid());
    EXPECT_EQ(window->createdTablePath(), (QStringList{QStringLiteral("main"), QStringLiteral("invoices")}));
}
