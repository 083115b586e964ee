// The import review and the export selection at 1280x800 with realistic
// content, in light and dark palettes, for a person to look at.
#include "ConnectionTransfer/MorrowExportConnections.h"
#include "ConnectionTransfer/MorrowImportConnectionsView.h"
#include "ConnectionTransfer/MorrowImportConnectionsViewModel.h"

#include "MorrowScreenshotSupport.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Parameterised by a bool that picks the palette, so each TEST_P below runs once per value. A run
// fails only if its image can't be written; how the sheet looks is not compared with anything.
class TransferScreenshot : public MorrowTest::ScreenshotTest {
protected:
    // The sheet centred near the top of a dimmed 1280x800 window.
    void save(QWidget* sheet, const QString& name)
    {
        // Events are processed after show() so that pending layout and paint work is handled
        // before the sheet's size is read and its content is rendered.
        sheet->show();
        QApplication::processEvents();
        // A new QImage holds uninitialised pixels, so the fill has to cover the whole canvas
        // before anything is blended onto it.
        QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(QApplication::palette().color(QPalette::Window));
        QPainter painter(&canvas);
        // Black at alpha 90 of 255 takes away about 35 percent of the window colour's brightness.
        painter.fillRect(canvas.rect(), QColor(0, 0, 0, 90));
        // Only the horizontal position depends on the sheet: a width of 700 gives x = 290, a width
        // of 620 gives x = 330. A sheet 720 high ends at y = 760, still inside the canvas.
        const QPoint at((1280 - sheet->width()) / 2, 40);
        // This rectangle is one pixel larger on each side and is drawn before the sheet, which
        // then covers all but a thin outline.
        painter.fillRect(QRect(at - QPoint(1, 1), sheet->size() + QSize(2, 2)), QColor(0, 0, 0, 120));
        sheet->render(&painter, at);
        // The painter is ended before the save so that all drawing has reached the canvas and the
        // image is no longer in use as a paint device.
        painter.end();
        EXPECT_TRUE(canvas.save(MorrowTest::screenshotPath(name + suffix())));
    }
};

// Text that doesn't parse, or isn't a JSON object, gives an empty map and no test failure, so a
// typo in an entry shows up only in the picture.
QVariantMap transferEntry(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

} // namespace

TEST_P(TransferScreenshot, ImportReview)
{
    // The third entry below names this group, so the review has one group flagged as new next to
    // an existing one.
    auto staging = std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("Staging"), QStringLiteral("__new__:Staging"), 0);
    staging->setIsNew(true);
    const QList<MorrowImportConnectionGroupPtr> groups = {
        std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("Production"), QStringLiteral("g1"), 4), staging};
    // The entries differ on purpose: a tunnel, a file path, a password, a bare host, and a Redis
    // entry whose type is not in the list of three type names passed after them. Only the first
    // and third name a group.
    MorrowImportConnectionsViewModel model(
        {transferEntry(R"j({"connectionId":"1","alias":"Orders (primary)","type":"PostgreSQL","serverHost":"db1.example.com",
                   "serverPort":5432,"database":"orders","username":"app","sshTunnelDetails":{"sshHost":"bastion"},
                   "groupName":"Production"})j"),
         transferEntry(R"j({"connectionId":"2","alias":"Shop catalogue","type":"SQLite","sqlitePath":"/home/ana/data/shop.sqlite"})j"),
         transferEntry(R"j({"connectionId":"3","alias":"Billing","type":"MySQL","serverHost":"billing.internal","username":"report",
                   "secureDetails":{"password":"hunter2hunter2"},"groupName":"Staging"})j"),
         transferEntry(R"j({"connectionId":"4","alias":"Archive","type":"MySQL","serverHost":"archive.internal"})j"),
         transferEntry(R"j({"connectionId":"5","alias":"Cache","type":"Redis","serverHost":"cache.internal","username":"ops","database":"0"})j")},
        {QStringLiteral("PostgreSQL"), QStringLiteral("SQLite"), QStringLiteral("MySQL")}, groups);
    // The item is a copy, so the Skip decision reaches the model only through setItem().
    MorrowConnectionImportItem skipped = model.items().at(0);
    skipped.decision = MorrowImportDecision::Skip;
    model.setItem(0, skipped);
    // The view gets a pointer to the model, which is declared first and therefore outlives it.
    // Both callbacks are empty because nothing is pressed here.
    MorrowImportConnectionsView view(&model, [](const QList<MorrowImportResultEntry>&) {}, [] {});
    view.resize(700, 720);
    view.rebuild();
    save(&view, QStringLiteral("connection-import-review"));
}

TEST_P(TransferScreenshot, ExportSelection)
{
    // Some texts are left empty to show how rows cope: the third and fourth items have no host,
    // and the last has neither a name nor a host.
    MorrowExportConnectionsViewModel model(
        {MorrowExportConnectionSection(QStringLiteral("g1"), QStringLiteral("Production"),
                                       {MorrowExportConnectionItem(QStringLiteral("p1"), QStringLiteral("Orders (primary)"),
                                                                   QStringLiteral("PostgreSQL"), QStringLiteral("db1.example.com")),
                                        MorrowExportConnectionItem(QStringLiteral("p2"), QStringLiteral("Billing"), QStringLiteral("MySQL"),
                                                                   QStringLiteral("billing.internal")),
                                        MorrowExportConnectionItem(QStringLiteral("p3"), QStringLiteral("warehouse.internal"),
                                                                   QStringLiteral("MSSQL"), QString())}),
         MorrowExportConnectionSection(QStringLiteral("g2"), QStringLiteral("Local"),
                                       {MorrowExportConnectionItem(QStringLiteral("l1"), QStringLiteral("Shop catalogue"),
                                                                   QStringLiteral("SQLite"), QString())}),
         MorrowExportConnectionSection(QStringLiteral("__ungrouped__"), QStringLiteral("Ungrouped"),
                                       {MorrowExportConnectionItem(QStringLiteral("u1"), QString(), QStringLiteral("ClickHouse"),
                                                                   QString())})});
    // The whole Local section is toggled, but only one of Production's three rows. If those rows
    // start out alike, Production ends up partly selected.
    model.toggleSection(model.sections().at(1));
    model.toggleConnection(model.sections().at(0).items().at(0));
    MorrowExportConnectionsView view(&model, [](const QStringList&) {}, [] {});
    view.resize(620, 480);
    view.rebuild();
    save(&view, QStringLiteral("connection-export-selection"));
}

// The generator turns false into Light and true into Dark, giving readable test names. Two tests
// with two values make four runs.
INSTANTIATE_TEST_SUITE_P(Palettes, TransferScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
