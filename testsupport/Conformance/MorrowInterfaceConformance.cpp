/*
 * Parameterized tests that run a connector's registered interface operations on details made by
 * its target. SetUp registers the interface and then makes fresh details, which the three test
 * bodies share through m_dbc. Two tests collect lists of problems and pass when these are empty;
 * the third calls the operations and puts the windows they return through a show and close cycle.
 */
#include "MorrowInterfaceConformance.h"
#include "MorrowOverrideCheck.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowController.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

// Shows the window offscreen, lets it lay itself out, then closes and deletes it.
void showOffscreenAndClose(QWidget* window)
{
    // A fatal assertion here leaves only this helper, so the calling test goes on to its next
    // window.
    ASSERT_TRUE(window);
    const QPointer<QWidget> guard(window);
    window->show();
    QCoreApplication::processEvents();
    // Handling events may already have destroyed the window; the guard is then null and neither
    // close nor delete touches it.
    if (guard) {
        EXPECT_TRUE(guard->isVisible());
        guard->close();
        delete guard.data();
    }
}

} // namespace

void MorrowInterfaceConformance::SetUp()
{
    // Checked first, since the tests show real windows and should not open them on a desktop.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    ASSERT_TRUE(target().registerInterface) << "the target has no registration call";
    // Runs again before each test, ahead of makeDetails.
    target().registerInterface();
    m_dbc = target().makeDetails();
    // A fatal failure in SetUp keeps the test body from running, so the tests dereference m_dbc
    // without checking it.
    ASSERT_TRUE(m_dbc) << "the target made no details";
}

TEST_P(MorrowInterfaceConformance, ProvidesEveryRequiredOperation)
{
    const QStringList problems = MorrowInterfaceOperations::problemsOfDetails(*m_dbc, QString::fromStdString(target().name));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// An operation a command reaches and the connector leaves to the kit's base
// would end the program when a user clicks.
TEST_P(MorrowInterfaceConformance, AnswersEveryOperationACommandReaches)
{
    if (!target().answersEveryCommand)
        GTEST_SKIP() << "a stand-in that answers only what its tests use";
    const QStringList missing = MorrowOverrideCheck::missingOverrides(m_dbc);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

TEST_P(MorrowInterfaceConformance, EachOperationMakesItsObjectOffscreen)
{
    using namespace QBSharedDBCOperations;
    const std::shared_ptr<QBDatabaseTreeEntry> root = m_dbc->performClassOperation(createRootDatabaseTreeNode);
    EXPECT_TRUE(root);

    QBDatabaseTreeViewController panel;
    // The helper is given the panel's address, so it is deleted while the panel is still alive.
    QBDatabaseTreeContextHelper* helper = m_dbc->performClassOperation(createDatabaseTreeContextHelper, &panel);
    ASSERT_TRUE(helper);
    delete helper;

    showOffscreenAndClose(m_dbc->performClassOperation(createConnectionWindowController));
    QWidget* createTable =
        m_dbc->performClassOperation(createTableWindowController, MorrowCreateTableWindowController::ColumnList());
    QWidget* designer =
        m_dbc->performClassOperation(createTableDesignerWindowController, target().tablePath, false, QVariantMap());
    // Each window is paired with the target's flag for it: with makesDesignerWindow false, a null
    // designer passes, while with true a null one fails inside the helper.
    for (const auto& [window, made] : {std::pair{createTable, target().makesCreateTableWindow},
                                       std::pair{designer, target().makesDesignerWindow}}) {
        if (made)
            showOffscreenAndClose(window);
        else
            EXPECT_FALSE(window);
    }
}
