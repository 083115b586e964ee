// Renders the import windows at 1280x800 on a main window, light and dark.
#include "Import/SQLiteImportTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Import/ExportProgressView.h>
#include <QBSharedOSX/Import/ExportProgressWindowController.h>
#include <QBSharedOSX/Import/ImportColumnMappingTable.h>
#include <QBSharedOSX/Import/ImportColumnMappingView.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Import/ImportColumnMappingWindowController.h>
#include <QBSharedOSX/Import/ImportPanelCSVViewController.h>

#include <MorrowHelpers/Import/QBImportSourceInfo.h>

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ImportTest;

namespace {

// The parameter is true for the dark palette and false for the light one. Style and palette belong
// to the whole application, so the fixture keeps the earlier ones and puts them back; otherwise
// tests run later in the same process would inherit Fusion and these colours.
class ImportScreenshot : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The style is kept by name, not by pointer: setStyle() takes over the new style and
        // deletes the one it replaces, so a kept pointer would dangle. TearDown() makes a new
        // style from the name.
        m_previousStyle = QApplication::style()->name();
        m_previousPalette = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // Fusion has to be set first, because the light case asks the style now in use for its
        // standard palette.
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
    QImage compose(QWidget* window, int top = 60)
    {
        // Pending layout and queued updates are handled first; otherwise the grab could show the
        // state before the caller's last change.
        QApplication::processEvents();
        QImage image = host->grab().toImage();
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(0, 0, 0, 60));
        const QPixmap sheet = window->grab();
        // At a pixel ratio of 1, a window 920 wide on the 1280 wide host starts at (1280 - 920) /
        // 2 = 180.
        painter.drawPixmap((image.width() - sheet.width()) / 2, top, sheet);
        return image;
    }

    // Name and palette make the file name, such as QBShared-import-mapping-dark.png, so the two
    // runs of a test don't overwrite each other. A failed ASSERT_TRUE returns from this function
    // alone: the test is marked failed, but its body goes on to the next picture.
    void save(const QImage& image, const QString& name)
    {
        const QString folder = QStringLiteral(MORROW_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/QBShared-") + name +
                             (GetParam() ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

    // The windows given this host are locals of the test body and are gone before TearDown()
    // resets the pointer, so none of them outlives it.
    std::unique_ptr<QWidget> host;

private:
    QString m_previousStyle;
    QPalette m_previousPalette;
};

QList<QVariantList> customerRows()
{
    return {{QStringLiteral("1"), QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.org"), QStringLiteral("2024-01-05"), QStringLiteral("120.50")},
            {QStringLiteral("2"), QStringLiteral("Brian O'Brien"), QStringLiteral("brian@example.org"), QStringLiteral("2024-02-11"), QStringLiteral("75.00")},
            {QStringLiteral("3"), QStringLiteral("Chen Wei"), QStringLiteral("chen@example.org"), QStringLiteral("2024-03-19"), QStringLiteral("310.25")}};
}

} // namespace

TEST_P(ImportScreenshot, ColumnMappingWindow)
{
    QTemporaryDir folder;
    const auto dbc = sqliteDatabase(folder.filePath(QStringLiteral("shop.sqlite")),
                                    {QStringLiteral("CREATE TABLE customers (id integer primary key, full_name varchar(64) not null, "
                                                    "email varchar(128), signup_date date, balance decimal)"),
                                     QStringLiteral("CREATE TABLE orders (id integer primary key, customer_id integer)")});
    // The 415 rows repeat three customers, so ID 1 comes 139 times. That can't clash with the
    // primary key, as nothing is imported here; the rows are there for the window to show.
    QList<QVariantList> rows;
    for (int i = 0; i < 415; ++i)
        rows.append(customerRows().at(i % 3));
    const QStringList fields = {QStringLiteral("ID"), QStringLiteral("Full Name"), QStringLiteral("e-mail"),
                                QStringLiteral("signup_date"), QStringLiteral("balance")};
    // A fresh window per pass keeps the new-table choice and the edited source out of the other
    // picture.
    for (const bool newTable : {false, true}) {
        ImportColumnMappingWindowController window(QStringLiteral("CSV"), fields, host.get());
        window.setDataRows(rows);
        window.setDbConnectionDetails(dbc);
        window.setDefaultTablePath({QStringLiteral("customers")});
        window.resize(920, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitLoaded(*window.viewModel()));
        if (newTable) {
            window.viewModel()->setSelectedTableID(ImportColumnMappingViewModel::newTableID);
            for (const auto& mapping : window.viewModel()->columnMappings()) {
                if (mapping->originalFieldName() == QStringLiteral("e-mail"))
                    mapping->setSource(QBImportSourceInfo::constantValue(QStringLiteral("return $e-mail.toLowerCase();")));
            }
            window.viewModel()->raiseMappingVersion();
        }
        window.contentView()->mappingTable()->setSelectedRowID(1);
        save(compose(&window), newTable ? QStringLiteral("import-mapping-new-table") : QStringLiteral("import-mapping"));
        window.hide();
    }
}

TEST_P(ImportScreenshot, ColumnMappingWhileImportingAndTheSourceEditor)
{
    QTemporaryDir folder;
    const auto dbc = sqliteDatabase(folder.filePath(QStringLiteral("shop.sqlite")),
                                    {QStringLiteral("CREATE TABLE customers (id integer primary key, name text, email text, "
                                                    "signup date, balance decimal)")});
    ImportColumnMappingWindowController window(QStringLiteral("CSV"),
                                               {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("email"),
                                                QStringLiteral("signup"), QStringLiteral("balance")},
                                               host.get());
    window.setDataRows(customerRows());
    window.setDbConnectionDetails(dbc);
    window.resize(920, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitLoaded(*window.viewModel()));

    // The source editor of the second row, in expression mode.
    window.viewModel()->columnMappings().at(1)->setSource(QBImportSourceInfo::constantValue(QStringLiteral("return $name.toUpperCase();")));
    window.contentView()->mappingTable()->setPopoverRowID(1);
    QWidget* popover = window.contentView()->mappingTable()->popover();
    ASSERT_NE(popover, nullptr);
    MorrowTest::pumpEvents(std::chrono::milliseconds(400));
    // compose() draws just the host and this window. The popover is a widget of its own, so it is
    // painted on afterwards.
    QImage withPopover = compose(&window);
    {
        // The painter has its own block because it must end before the image is saved. The max()
        // keeps the left edge in the picture should the popover be wider than the image.
        QPainter painter(&withPopover);
        painter.drawPixmap(QPoint(std::max(0, (withPopover.width() - popover->width()) / 2), 200), popover->grab());
    }
    save(withPopover, QStringLiteral("import-source-editor"));
    window.contentView()->mappingTable()->setPopoverRowID(std::nullopt);

    // The overlay of a running import, as the model shows it.
    ImportColumnMappingView* view = window.contentView();
    // No import runs here: the overlay is laid over the whole view by hand, raised above its
    // siblings and filled with fixed values.
    view->progressOverlay()->setGeometry(view->rect());
    view->progressOverlay()->show();
    view->progressOverlay()->raise();
    view->progressTitle()->setText(QStringLiteral("Importing into customers"));
    view->progressLabel()->setText(QStringLiteral("62% complete."));
    view->progressBar()->setValue(62);
    save(compose(&window), QStringLiteral("import-mapping-progress"));
}

TEST_P(ImportScreenshot, ExportProgressWindowAndCSVOptions)
{
    // The program's icon, as the application sets one.
    QPixmap icon(128, 128);
    // A new pixmap has undefined contents until it is filled, and the corners outside the rounded
    // square have to be transparent.
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2f, 0x6f, 0xd0));
        painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
        painter.setBrush(QColor(255, 255, 255, 235));
        // Three ellipses 22 high start at 30, 52 and 74, so they touch and end at 96, inside the
        // square that ends at 120.
        for (int disc = 0; disc < 3; ++disc)
            painter.drawEllipse(QRectF(34, 30 + disc * 22, 60, 22));
    }
    QApplication::setWindowIcon(QIcon(icon));
    ExportProgressWindowController progress(QStringLiteral("Exporting table \"orders\" to orders.csv — 18,204 of 52,000 rows written"),
                                            host.get());
    // setProgress() queues its change, so the events are run once before the window is first
    // shown.
    progress.setProgress(35);
    QCoreApplication::processEvents();
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    save(compose(&progress, 200), QStringLiteral("export-progress"));
    progress.progressState()->cancel();
    save(compose(&progress, 200), QStringLiteral("export-progress-cancelling"));
    progress.hide();

    ImportPanelCSVViewController options;
    options.resize(options.sizeHint().expandedTo(QSize(420, 0)));
    options.setAutoFillBackground(true);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    save(compose(&options, 200), QStringLiteral("import-csv-options"));
    QApplication::setWindowIcon(QIcon());
}

// Gives test names such as Palettes/ImportScreenshot.ColumnMappingWindow/Dark instead of a bare
// index at the end.
INSTANTIATE_TEST_SUITE_P(Palettes, ImportScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
