// The update entry at the top of the tree: it comes with an offer of a newer
// build, says which, and goes when the user hides that version.
#include "MorrowScreenshotSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Application/QBUpdateHelper.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryAppUpdate.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBUpgradeCellView.h>

#include <QBCore/Platform/QBUserDefaults.h>
#include <MorrowTestSupport.h>
#include <Scripted/ScriptedClient.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds the version list the update helper parses, keyed by the application's identifier. The
// display version fills both places marked %2, so "5.2" also ends up in the file name of the
// download.
QByteArray entryVersionList(int build, const QString& display)
{
    return QStringLiteral(R"({"com.morrow.bench": {"build": %1, "display": "%2", "downloadURL": "https://localhost/MorrowBench-%2.tar.gz"}})")
        .arg(build)
        .arg(display)
        .toUtf8();
}

// A private update helper the tree reads, running as version 1.2 build 249.
class AppUpdateEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<QBUserDefaults>(folder.filePath(QStringLiteral("defaults.ini")));
        // The helper gets a plain pointer, so the defaults must exist first and outlive it.
        helper.setUserDefaults(defaults.get());
        helper.setUpdateHost(QStringLiteral("localhost"));
        helper.setLocalBuild(QStringLiteral("249"));
        MorrowDatabaseTreeEntryAppUpdate::setUpdateHelper(&helper);
        // The version and the build property belong to the whole application object, so they are
        // kept here and put back in TearDown for the tests that follow.
        previousVersion = QCoreApplication::applicationVersion();
        previousBuild = qApp->property("CFBundleVersion");
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2"));
        qApp->setProperty("CFBundleVersion", QStringLiteral("249"));
    }
    void TearDown() override
    {
        // The tree entry's class holds a pointer to this fixture's helper, which has to be
        // withdrawn before the fixture is destroyed.
        MorrowDatabaseTreeEntryAppUpdate::setUpdateHelper(nullptr);
        QCoreApplication::setApplicationVersion(previousVersion);
        qApp->setProperty("CFBundleVersion", previousBuild);
    }
    // Feeds an offer straight to the helper, with no request to a server.
    void offer(int build, const QString& display)
    {
        helper.processUpdateData(entryVersionList(build, display), {});
        // The panel hears of it on the main thread.
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    }

    LogCapture log;
    // Members are destroyed from the last to the first: the helper goes before the defaults it
    // points to, and those before the folder that holds their file.
    QTemporaryDir folder;
    std::unique_ptr<QBUserDefaults> defaults;
    QBUpdateHelper helper;
    QString previousVersion;
    QVariant previousBuild;
};

} // namespace

TEST_F(AppUpdateEntryTest, ANewerBuildPutsTheEntryOnTopAndHidingTakesItAwayForThatVersion)
{
    QBDatabaseTreeViewController panel;
    QBDatabaseTreeModel* model = panel.treeWrapperViewController()->treeModel();
    // The panel exists before the offer here, so the entry has to arrive through the helper's
    // notice.
    EXPECT_EQ(model->rowCount(), 0);

    offer(250, QStringLiteral("5.2"));
    const QBDatabaseTreeEntryPointer entry = panel.appUpdateEntry();
    ASSERT_TRUE(entry);
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex top = model->index(0, 0);
    EXPECT_EQ(model->entryForIndex(top), entry);
    EXPECT_EQ(top.data(QBDatabaseTreeModel::CellIdentifierRole).toString(), QStringLiteral("QBUpgradeCellView"));
    // The same height as the rectangle used in the cell's layout test below.
    EXPECT_EQ(top.data(Qt::SizeHintRole).toSize().height(), 49);
    EXPECT_FALSE(entry->canHaveChildren());
    // Never saved with the tree, never searched.
    EXPECT_TRUE(panel.databaseTreeDictonaryRepresentation().isEmpty());
    EXPECT_TRUE(panel.rootTreeEntries().isEmpty());

    QVariantMap cell;
    ASSERT_TRUE(entry->prepareCell(&cell));
    EXPECT_EQ(cell.value(QBUpgradeCellView::updateVersionKey()).toString(), QStringLiteral("New version:\t5.2"));
    EXPECT_EQ(cell.value(QBUpgradeCellView::currentVersionKey()).toString(), QStringLiteral("Your version:\t1.2 (249)"));
    // The expected colour is made with the same call, so the rounding of QColor's components is
    // the same on both sides.
    EXPECT_EQ(cell.value(QBUpgradeCellView::textColorKey()).value<QColor>(), QColor::fromRgbF(1, 1, 1, 0.99f));

    // The menu's actions are the panel's to answer.
    std::unique_ptr<QMenu> menu(entry->menu(nullptr));
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction* item : menu->actions()) {
        titles.append(item->text());
        // The action's property holds the name of a command. If the panel did not answer it, the
        // menu item would do nothing.
        EXPECT_TRUE(QBResponderChain::answers(&panel, item->property("action").toByteArray())) << qPrintable(item->text());
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Download"), QStringLiteral("Release notes"), QStringLiteral("Hide")}));

    // A second check of the same offer keeps one entry.
    offer(250, QStringLiteral("5.2"));
    EXPECT_EQ(model->rowCount(), 1);

    ASSERT_TRUE(QBResponderChain::sendAction("appUpdateHide", QVariant(), &panel));
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_FALSE(panel.appUpdateEntry());
    EXPECT_EQ(model->rowCount(), 0);
    // What is remembered is the display version, not the build number.
    EXPECT_EQ(defaults->stringForKey(QBUpdateHelper::hiddenVersionKey()), QStringLiteral("5.2"));

    // Build 251 is newer than the hidden offer's 250 but has the same display version, so it stays
    // hidden. The next offer, 5.3, no longer matches the stored version and shows the entry again.
    offer(251, QStringLiteral("5.2"));
    EXPECT_FALSE(panel.appUpdateEntry());
    offer(260, QStringLiteral("5.3"));
    EXPECT_TRUE(panel.appUpdateEntry());
    // Nothing newer any more: the entry goes.
    helper.setLocalBuild(QStringLiteral("260"));
    // Build 260 is offered to a copy that is itself build 260; an equal build does not count as
    // newer.
    offer(260, QStringLiteral("5.3"));
    EXPECT_FALSE(panel.appUpdateEntry());
}

// The offer comes before the panel exists, so no notice reaches it: the panel has to ask the
// helper for the current offer when it is made.
TEST_F(AppUpdateEntryTest, APanelMadeAfterTheCheckShowsTheOfferAboveItsConnections)
{
    offer(250, QStringLiteral("5.2"));
    QBDatabaseTreeViewController panel;
    ASSERT_TRUE(panel.appUpdateEntry());
    auto dbc = std::make_shared<TestConnectionDetails>(QStringLiteral("update-entry"));
    panel.initializeWithConnectionDetails(dbc);
    QBDatabaseTreeModel* model = panel.treeWrapperViewController()->treeModel();
    // The model counts the update entry as a row, while the root entries and the saved tree leave
    // it out.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->entryForIndex(model->index(0, 0)), panel.appUpdateEntry());
    EXPECT_EQ(panel.rootTreeEntries().size(), 1);
    const QVariantList saved = panel.databaseTreeDictonaryRepresentation();
    ASSERT_EQ(saved.size(), 1);
    // The connection sits in row 1 of the view but is saved with index 0. Saving the view's row
    // would shift the connection once the offer is gone.
    EXPECT_EQ(saved.first().toMap().value(QStringLiteral("index")).toInt(), 0);
    EXPECT_EQ(panel.connections().size(), 1);
}

TEST(QBUpgradeCellViewTests, TheThreeLinesStackAroundTheMiddleOneBesideTheImage)
{
    QFont font = QApplication::font();
    font.setPointSizeF(10);
    QBUpgradeCellView cell(font);
    EXPECT_EQ(QBUpgradeCellView::imageSize(), QSize(32, 32));
    EXPECT_EQ(cell.versionAvailableTextField().text, QStringLiteral("NEW VERSION AVAILABLE"));
    EXPECT_TRUE(cell.versionAvailableTextField().font.bold());
    // One point smaller than the 10-point font handed to the cell.
    EXPECT_DOUBLE_EQ(cell.updateVersionTextField().font.pointSizeF(), 9);
    EXPECT_EQ(cell.updateVersionTextField().color, QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1));
    const QBUpgradeCellView::Layout parts = cell.layout(QRect(0, 0, 300, 49));
    EXPECT_EQ(parts.image.size(), QSize(32, 32));
    // QRect::right() is the last column inside the rectangle, so the edge is right() + 1; the text
    // starts 3 pixels after it.
    EXPECT_EQ(parts.updateVersion.left(), parts.image.right() + 1 + 3);
    // Centres are whole numbers, so an odd and an even height can differ by one.
    EXPECT_NEAR(parts.updateVersion.center().y(), parts.image.center().y(), 1);
    // The lines overlap on purpose: the top one reaches 2 pixels into the middle one, and the
    // bottom one starts 3 pixels before the middle one ends.
    EXPECT_EQ(parts.versionAvailable.bottom() + 1, parts.updateVersion.top() + 2);
    EXPECT_EQ(parts.currentVersion.top(), parts.updateVersion.bottom() + 1 - 3);
    EXPECT_GE(parts.versionAvailable.top(), 0);
    // A rectangle 49 pixels high that starts at 0 has 48 as its last row.
    EXPECT_LE(parts.currentVersion.bottom(), 48);
}

// Adds the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test, and TestWithParam would bring in that base a second time.
class AppUpdateEntryScreenshot : public AppUpdateEntryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AppUpdateEntryScreenshot, TheOfferAboveAnOpenConnection)
{
    const MorrowTest::ScreenshotTheme theme(GetParam());
    // Keeps the connection opened for the picture from being saved as application state.
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
    const QString shop = QStringLiteral("shop");
    auto dbc = scriptedCatalogueDetails(
        QStringLiteral("screenshot-update"),
        {scriptedCatalogueTable(shop, QStringLiteral("customers"), {QStringLiteral("id integer"), QStringLiteral("name text")}),
         scriptedCatalogueTable(shop, QStringLiteral("orders"), {QStringLiteral("id integer"), QStringLiteral("total numeric")})});
    offer(250, QStringLiteral("5.2"));

    QWidget host;
    host.resize(1280, 800);
    auto* layout = new QHBoxLayout(&host);
    // The host owns the tree as its parent, so it is not deleted here.
    auto* tree = new QBDatabaseTreeViewController(&host);
    layout->addWidget(tree);
    layout->addStretch(1);
    tree->setFixedWidth(380);
    // Connected before loading starts, or the signal could be missed and the wait below would run
    // out.
    QSignalSpy listed(tree, &QBDatabaseTreeViewController::connectionLoaded);
    tree->initializeWithConnectionDetails(dbc);
    host.show();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return listed.count() == 1; }, std::chrono::seconds(20)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // Makes sure the picture really shows the offer and not just the connection.
    ASSERT_TRUE(tree->appUpdateEntry());

    EXPECT_TRUE(host.grab().save(
        MorrowTest::screenshotPath(GetParam() ? QStringLiteral("tree_update_entry_dark") : QStringLiteral("tree_update_entry_light"))));
    host.hide();
}

// Runs the test once light and once dark; the parameter also picks the file name, so the second
// picture does not replace the first.
INSTANTIATE_TEST_SUITE_P(Palettes, AppUpdateEntryScreenshot, ::testing::Values(false, true));
