// Renders the connection window with groups as a list and as a grid, and
// its prompts and connecting sheet, in light and dark palettes.
#include "ConnectionWindow/ConnectionWindowTestSupport.h"

#include "ConnectionWindow/MorrowConnectingWindowController.h"
#include "ConnectionWindow/MorrowConnectionWindowController.h"
#include "ConnectionWindow/MorrowDynamicFieldWindowController.h"
#include "ConnectionWindow/MorrowEditConnectionGroupWindowController.h"
#include "ConnectionWindow/MorrowRemoveConnectionAndMoveChildrenWindowController.h"
#include "ConnectionWindow/QBPasswordExpiredWindowController.h"
#include "ConnectionWindow/QBPasswordRequiredWindowController.h"
#include "ConnectionWindow/QBSSHTunnelRequestPasswordWindowController.h"
#include "ConnectionWindow/QBSSHTunnelWindowController.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportWindowManager.h>
#include <MorrowHelpers/Connections/MorrowConnectionPortTesterResult.h>
#include <QBCore/Archive/QBCkoZip.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

using namespace ConnectionWindowTest;

namespace {

// Draws the connection window, its sheets and its password prompts into image files, each test
// running once for each palette value. SetUp() builds the test stores and has fill() put sample
// connections and groups in them, so a window made in a test body finds content to show. The tests
// share one path: build a window, show it, wait until it is exposed, grab it and hand the image to
// save(). Sheets that hang from the main window go through withSheet() first, which paints both
// into one image. The stores live from SetUp() to TearDown(), so windows created inside a test
// body are gone before them.
class ConnectionWindowScreenshot : public MorrowTest::ScreenshotTest {
protected:
    void SetUp() override
    {
        // The environment check stands first, before the theme, the stores or a window exist.
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        MorrowTest::ScreenshotTest::SetUp();
        // The stores must exist before fill() runs, since it saves connections and groups.
        stores = std::make_unique<TestStores>();
        fill();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp(). reset() does nothing if the stores were
        // never made, so this also holds when SetUp() ended early.
        stores.reset();
        MorrowTest::ScreenshotTest::TearDown();
    }

    // Fills the stores with four connections, A to D, and two groups. A and B go into Production,
    // Archive stays empty, and C and D are put in no group, so one picture holds a filled group,
    // an empty one and loose connections.
    void fill()
    {
        // Connection A carries the most extras at once: a tunnel, SSL, a remembered password and a
        // tab colour. The last argument is its id, which the groups and the tests use to find it
        // again.
        auto orders = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.1"), QStringLiteral("Orders (production)"), QStringLiteral("A"));
        orders->setSshTunnelModel(std::make_shared<MorrowSSHTunnelModel>());
        orders->ssl = true;
        orders->setPassword(QStringLiteral("x"));
        orders->setRememberPassword(true);
        orders->setTabColorHex(QStringLiteral("#d9534f"));
        // B differs from A by a port inside the host text and by being read-only.
        auto reporting = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.1:5433"), QStringLiteral("Reporting replica"), QStringLiteral("B"));
        reporting->setReadOnly(true);
        // C has an empty name, so its entry has to be drawn without one.
        auto local = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.1"), QString(), QStringLiteral("C"));
        auto shop = makeConnection(QStringLiteral("SQLiteRecentConnection"), QString(), QStringLiteral("Shop"), QStringLiteral("D"));
        // filePath() only joins the folder and the name; no database file is created or needed.
        shop->database = QDir::temp().filePath(QStringLiteral("shop.sqlite"));
        // The namespace must be spelled out here: inside the class a bare save() finds the member
        // that writes images, and the call would not compile.
        for (const auto& connection : {orders, reporting, local, shop})
            ConnectionWindowTest::save(connection);
        // The ids listed must match those given to makeConnection() above.
        addGroup(QStringLiteral("Production"), {QStringLiteral("A"), QStringLiteral("B")});
        addGroup(QStringLiteral("Archive"), {});
        // This assignment replaces the whole list of samples, which is kept apart from the
        // connections saved above.
        TestStores::samples() = {makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("127.0.0.1"), QStringLiteral("Sample store"), QStringLiteral("S"))};
    }

    // Writes one picture. Both palette runs pass the same name, so suffix() is the part that can
    // keep their files apart. The ASSERT returns from this helper only: a failed write fails the
    // test, but the test body goes on to its next picture.
    void save(const QImage& image, const QString& name)
    {
        const QString file = MorrowTest::screenshotPath(QStringLiteral("QBShared-") + name + suffix());
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

    // As a member it is built before SetUp() and destroyed after TearDown(), so it spans the whole
    // test.
    ConnectionDialogs dialogs;
    // Held by pointer so that SetUp() and TearDown() decide when the stores begin and end, not the
    // fixture's own lifetime.
    std::unique_ptr<TestStores> stores;
};

} // namespace

// Takes the same window twice, first as a list and then as a grid, with A marked online and B
// selected, so the status and the selection show on different entries.
TEST_P(ConnectionWindowScreenshot, WindowWithGroupsAsListAndGrid)
{
    MorrowConnectionWindowController window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Segment 0 is the list and 1 the grid. Setting it here makes the first picture independent of
    // the style the window opens with.
    window.onListStyleSegmentedControl(0);
    // Reachability results as the tester brings them.
    for (const MorrowListSectionPtr& section : window.connectionModels())
        for (const QVariant& value : section->entries())
            if (auto model = value.value<MorrowConnectionModelPtr>(); model && model->connectionId() == QStringLiteral("A"))
                window.recentConnectionChanged(model, std::make_shared<MorrowConnectionPortTesterResult>(
                                                          QStringLiteral("127.0.0.1"), true, 5432, MorrowConnectionResultStatus::online,
                                                          QStringLiteral("127.0.0.1:5432"), QBError()));
    // Lets queued events and repaints run before an entry is selected.
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    window.connectionsListView()->selectConnectionModelById(QStringLiteral("B"));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    save(window.grab().toImage(), QStringLiteral("connection-window-list"));
    // The switch keeps the selection.
    window.onListStyleSegmentedControl(1);
    // B is not selected again here; the grid picture shows whether the selection came across.
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    save(window.grab().toImage(), QStringLiteral("connection-window-grid"));
    // The list style is put back, so the test leaves the window in the style it set at the start.
    window.onListStyleSegmentedControl(0);
    window.endSheetWithReturnCode(0);
}

// The window with a sheet drawn where it hangs: centred under the title.
QImage withSheet(QWidget& window, QWidget& sheet)
{
    // A grab holds only the window itself. A sheet is a window of its own, so it has to be painted
    // on top by hand.
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    // Black at alpha 60 of 255 darkens the window by about a quarter.
    painter.fillRect(image.rect(), QColor(0, 0, 0, 60));
    // A sheet 700 wide on a window 1280 wide starts at x = (1280 - 700) / 2 = 290, with its top at
    // y = 0.
    const QPoint at((window.width() - sheet.width()) / 2, 0);
    // A darker rectangle leaves a line one pixel wide at the left, right and bottom of the sheet.
    // For a 700x640 sheet at x = 290 it is 702x641 and starts at 289. It must be painted before
    // the sheet, which then covers all but that edge.
    painter.fillRect(QRect(at - QPoint(1, 0), sheet.size() + QSize(2, 1)), QColor(0, 0, 0, 110));
    sheet.render(&painter, at);
    return image;
}

// Draws the tunnel sheet without a model, then with every field below filled, and last the log of
// a key that failed its check.
TEST_P(ConnectionWindowScreenshot, SSHTunnelSheet)
{
    ConnectionDialogs dialogs;
    // With no model passed, the sheet shows its disabled state.
    QBSSHTunnelWindowController empty(nullptr);
    empty.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
    save(empty.grab().toImage(), QStringLiteral("ssh-tunnel-disabled"));

    // The model is filled before the controller is built from it, so the sheet opens with the
    // values in place.
    auto model = std::make_shared<MorrowSSHTunnelModel>();
    model->setSshHost(QStringLiteral("bastion.example.com"));
    model->setSshUsername(QStringLiteral("deploy"));
    model->setSshPassword(QStringLiteral("secret"));
    model->setRememberPassword(true);
    // A port other than SSH's usual 22 shows that the sheet displays the model's value.
    model->setSshPort(2222);
    // Only the path text matters here; the test creates no key. The long file name also shows how
    // the field copes with little room.
    model->setSshPrivateKeyPath(QDir::home().filePath(QStringLiteral(".ssh/id_ed25519_production_bastion")));
    model->setSshPrivateKeyPassword(QStringLiteral("phrase"));
    QBSSHTunnelWindowController filled(model);
    filled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&filled));
    save(filled.grab().toImage(), QStringLiteral("ssh-tunnel"));
    // The log window is asked for only after this call, which gives it its text.
    filled.showValidationLog(QStringLiteral("<ckoSshKey>\n  <error>Wrong passphrase for the private key.</error>\n</ckoSshKey>"));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    save(filled.logWindow()->grab().toImage(), QStringLiteral("ssh-key-log"));
}

// Opens the export sheet, closes it, then imports an archive the test writes itself. Only one of
// the two sheets hangs from the window at a time.
TEST_P(ConnectionWindowScreenshot, ExportAndImportSheets)
{
    ConnectionDialogs dialogs;
    MorrowConnectionWindowController window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.onExportConnections();
    QDialog* exportSheet = window.exportManager()->sheetWindow();
    ASSERT_NE(exportSheet, nullptr);
    // first() below needs at least one section, which the connections saved by fill() are there to
    // provide.
    const auto sections = window.exportManager()->viewModel()->sections();
    // Toggling one section makes the picture differ from the state the sheet opens in.
    window.exportManager()->viewModel()->toggleSection(sections.first());
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    save(withSheet(window, *exportSheet), QStringLiteral("connection-window-export"));
    window.exportManager()->closeWindow();

    // The folder and both files in it are deleted when this object goes out of scope.
    QTemporaryDir folder;
    const QString json = folder.filePath(QStringLiteral("connections.json"));
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The delimiter j is needed because the text holds a bracket followed by a quote, in "Orders
    // (production)", which would end a plain raw string early. The three entries differ on
    // purpose: one with a tunnel and a group, one that is only a file path, and one with neither
    // port nor group.
    file.write(R"j([{"connectionId":"1","type":"PostgreSQL","alias":"Orders (production)","serverHost":"db1.example.com","serverPort":5432,
                    "username":"app","database":"orders","groupName":"Production","sshTunnelDetails":{"sshHost":"bastion"}},
                   {"connectionId":"2","type":"SQLite","alias":"Shop","sqlitePath":"/home/ana/shop.sqlite","groupName":"Laptop"},
                   {"connectionId":"3","type":"Oracle","alias":"Ledger","serverHost":"ledger.example.com","username":"fin"}])j");
    // Closing flushes the buffered text to disk; the archive is made from the file, so it must be
    // complete by now.
    file.close();
    const QString archive = folder.filePath(QStringLiteral("connections.morrow"));
    // The import is given a zip archive holding the JSON, not the JSON file itself.
    ASSERT_TRUE(QBCkoZip().createZip(QUrl::fromLocalFile(archive), {QUrl::fromLocalFile(json)}, std::nullopt, nullptr));
    window.importConnectionsFromFile(archive);
    QDialog* importSheet = window.importManager()->sheetWindow();
    ASSERT_NE(importSheet, nullptr);
    // A fixed size keeps this picture from depending on the sheet's own size hint.
    importSheet->resize(700, 640);
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    save(withSheet(window, *importSheet), QStringLiteral("connection-window-import"));
    window.importManager()->closeWindow();
    window.endSheetWithReturnCode(0);
}

// Shows each small window in turn. They all stay open until the test ends, but grab() draws just
// the widget it is called on, so their overlapping on screen does not matter.
TEST_P(ConnectionWindowScreenshot, ConnectingSheetAndPrompts)
{
    // This connection is not saved to the stores; it only supplies the text and the tunnel for the
    // sheet.
    auto connection = makeConnection(QStringLiteral("PostgresRecentConnection"), QStringLiteral("db.internal.example.com"), QStringLiteral("Orders (production)"));
    connection->setSshTunnelModel(std::make_shared<MorrowSSHTunnelModel>());
    // The callback is empty, so the sheet has something to call and nothing follows from it.
    MorrowConnectingWindowController connecting(std::make_shared<MorrowConnectionModel>(connection), [] {});
    connecting.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&connecting));
    save(connecting.grab().toImage(), QStringLiteral("connecting-sheet"));

    QBSSHTunnelRequestPasswordWindowController password(
        QStringLiteral("The SSH host at bastion.example.com is requesting a password. Please enter a valid password for the user deploy."));
    password.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&password));
    save(password.grab().toImage(), QStringLiteral("ssh-password"));

    // Two fields show how the window stacks several questions from one host.
    MorrowDynamicFieldWindowController prompts({MorrowFieldDetails(QStringLiteral("Password:")),
                                                MorrowFieldDetails(QStringLiteral("Verification code:"))},
                                               QStringLiteral("Prompts"));
    prompts.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompts));
    save(prompts.grab().toImage(), QStringLiteral("ssh-prompts"));

    QBPasswordRequiredWindowController required;
    required.setIcon(MorrowConnectionWindowController::imageNamed(QStringLiteral("AppIcon")));
    required.setInfoString(QStringLiteral("A password may be required to connect to 'Orders (production)'. Please enter a valid password."));
    required.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&required));
    save(required.grab().toImage(), QStringLiteral("password-required"));

    QBPasswordExpiredWindowController expired;
    expired.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&expired));
    save(expired.grab().toImage(), QStringLiteral("password-expired"));

    // The last argument numbers the groups 0, 1 and 2, in the order in which they are listed
    // below.
    auto archive = std::make_shared<MorrowConnectionGroup>(QStringLiteral("a"), QStringLiteral("Archive"), 2);
    // One entry makes the group non-empty, so there is a connection to move when it is removed.
    MorrowConnectionGroupEntry entry;
    entry.setConnectionId(QStringLiteral("A"));
    archive->addGroupEntry(entry);
    MorrowRemoveConnectionAndMoveChildrenWindowController remove(
        archive, {std::make_shared<MorrowConnectionGroup>(QStringLiteral("my-connections"), QStringLiteral("My connections"), 0),
                  std::make_shared<MorrowConnectionGroup>(QStringLiteral("p"), QStringLiteral("Production"), 1), archive});
    remove.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&remove));
    save(remove.grab().toImage(), QStringLiteral("remove-group"));

    MorrowEditConnectionGroupWindowController group(std::make_shared<MorrowConnectionGroup>(QStringLiteral("g"), QStringLiteral("Production"), 1));
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    save(group.grab().toImage(), QStringLiteral("connection-group"));
}

// Each test runs twice, with false named Light and true named Dark, so a single palette can be
// picked by name in a test filter.
INSTANTIATE_TEST_SUITE_P(Palettes, ConnectionWindowScreenshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
