// Renders the export windows at 1280x800 over a main window, light and dark.
#include "Export/ExportTestSupport.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>
#include <QBSharedOSX/Export/MorrowExportProgressWindowController.h>
#include <QBSharedOSX/Export/QBExportCSVViewController.h>
#include <QBSharedOSX/Export/ExportPanelCSVViewController.h>

#include <QBCore/Platform/QBUserDefaults.h>
#include <MorrowTestSupport.h>

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace ExportTest;

namespace {

// The parameter picks the palette: true runs the test dark, false light. The fixture owns the main
// window that save() uses as a backdrop, and puts the application's style and palette back
// afterwards.
class ExportScreenshot : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Only the name is kept, because QApplication::setStyle() deletes the style object it
        // replaces; TearDown() builds a new one from this name.
        m_previousStyle = QApplication::style()->name();
        m_previousPalette = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // The style has to be set first: the light palette is read from whatever style is current
        // by now.
        QApplication::setPalette(GetParam() ? MorrowTest::darkPalette() : QApplication::style()->standardPalette());
        host.reset(makeHostWindow(QStringLiteral("shop.sqlite — Query 1")));
        host->resize(1280, 800);
        host->move(0, 0);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        host.reset();
        QApplication::setStyle(QStyleFactory::create(m_previousStyle));
        QApplication::setPalette(m_previousPalette);
    }
    // The host, dimmed as under a sheet, with the window centred near its top.
    void save(QWidget* window, const QString& name, int top = 60)
    {
        window->setPalette(QApplication::palette());
        window->show();
        // Pending layout and paint events run here, so the grabs below show the window at its
        // final size.
        QApplication::processEvents();
        QImage image = host->grab().toImage();
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(0, 0, 0, 60));
        const QPixmap sheet = window->grab();
        // The window is no child of the host, so the host's grab lacks it and it is drawn in by
        // hand. At a pixel ratio of 1, a 760 wide window on the 1280 wide host starts at x = (1280
        // - 760) / 2 = 260.
        painter.drawPixmap((image.width() - sheet.width()) / 2, top, sheet);
        painter.end();
        const QString folder = QStringLiteral(MORROW_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/QBShared-") + name +
                             (GetParam() ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
        // A failed save returns from this helper only: the test goes on to its next picture, with
        // this window still shown.
        ASSERT_TRUE(image.save(file)) << file.toStdString();
        window->hide();
    }

    std::unique_ptr<QWidget> host;

private:
    QString m_previousStyle;
    QPalette m_previousPalette;
};

} // namespace

TEST_P(ExportScreenshot, ObjectExportWindowProgressAndOptions)
{
    QTemporaryDir folder;
    const QString path = GridTest::makeDatabase(
        folder.path(), QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);"
                                      "CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL);"
                                      "CREATE TABLE order_items (order_id INTEGER, product_id INTEGER, quantity INTEGER);"
                                      "CREATE TABLE products (id INTEGER PRIMARY KEY, title TEXT, price REAL);"
                                      "CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 100;"
                                      "CREATE VIEW customer_totals AS SELECT 1;"));
    auto window = loadedWindow(sqliteDetails(path), sqliteMappings(),
                               MorrowExportWizardDefaultSelectionObject{MorrowExportWizardDefaultSelectionObject::SelectGroup,
                                                                        QStringLiteral("Tables")});
    // Taking one of the four preselected tables out gives the picture a mixed group box. The set
    // is changed behind the model's back, so the model has to be told to reload.
    window->selectedEntries().erase(window->possibleSelectionArray().at(0).entries.at(2));
    window->model()->reloadData();
    window->resize(760, 520);
    save(window.get(), QStringLiteral("ObjectExportWindow"));

    MorrowExportProgressWindowController progress;
    // The numbers agree with each other: 5000 of 12000 rows is 41.67%, and two finished objects of
    // 6 are 33.3%.
    progress.updateProgress(QStringLiteral("Exporting object 3 of 6 (order_items). 5000 of 12000 rows (41.67%)."), 33.3);
    progress.resize(progress.sizeHint());
    save(&progress, QStringLiteral("ObjectExportProgress"), 160);

    // Stored options are dropped before the controller is built, so choices from an earlier run
    // cannot reach the picture.
    QBUserDefaults::standardUserDefaults().removeObjectForKey(QBExportCSVViewController::settingsKey);
    QBExportCSVViewController options;
    // The width is at least 360 and the height stays the hint's: a hint of 300x200 becomes
    // 360x200.
    options.resize(options.sizeHint().expandedTo(QSize(360, 0)));
    save(&options, QStringLiteral("ExportCSVOptions"), 160);

    ExportPanelCSVViewController panel;
    panel.setTableNames({QStringLiteral("customers"), QStringLiteral("orders"), QStringLiteral("order_items"), QStringLiteral("products")});
    // One flag for each table name, in the same order, so order_items is the unchecked one.
    panel.setExportCheckItems({1, 1, 0, 1});
    panel.loadViewIfNeeded();
    panel.resize(420, 360);
    save(&panel, QStringLiteral("ExportPanelCSV"), 160);
}

INSTANTIATE_TEST_SUITE_P(Palettes, ExportScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
