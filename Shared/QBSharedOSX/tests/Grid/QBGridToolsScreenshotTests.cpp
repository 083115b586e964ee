/*
 * Renders the grid with its filter and changes bars, then with its find bar, then the viewer for
 * binary data, and saves a picture of each in a light and a dark pass. One grid per pass is taken
 * through the states in order, so each picture depends on the calls before it. The results popover
 * follows once, after both passes. The checks ask whether a picture could be saved and whether the
 * popover finished loading; how the pictures look is left to the person viewing them.
 */
#include "Grid/GridTestSupport.h"

#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>
#include <QBSharedOSX/Grid/MorrowPopoverResultsViewController.h>
#include <QBSharedOSX/Grid/MorrowPreviewImageWindowController.h>
#include <QBSharedOSX/Grid/QBFilterTableViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Grid/QBSearchTableViewController.h>

#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "Scripted/ScriptedClient.h"
#include "Grid/MorrowFilterRow.h"
#include "Grid/MorrowFilterRow.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace GridTest;

namespace {


// Builds 40 rows by formula, so the pictures have the same content on each run. Row 0 is 1000, Ada
// Lovelace, 12.5 and day 01; row 28 is back at day 01 because the day wraps after 28, which keeps
// it valid in March.
QList<QVariantList> orders()
{
    QList<QVariantList> rows;
    const QStringList names{QStringLiteral("Ada Lovelace"), QStringLiteral("Grace Hopper"), QStringLiteral("Alan Turing"),
                            QStringLiteral("Edsger Dijkstra"), QStringLiteral("Barbara Liskov")};
    for (int i = 0; i < 40; ++i)
        rows.append({QVariant(qint64(1000 + i)), names[i % names.size()], QVariant(12.5 * (i + 1)),
                     QStringLiteral("2024-03-%1 10:15:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
    return rows;
}

} // namespace

TEST(QBGridToolsScreenshotTests, BarsViewerAndPopover)
{
    for (const bool dark : {false, true}) {
        // Made before the widgets of the pass, so that they are built and drawn while the theme is
        // in place.
        const MorrowTest::ScreenshotTheme theme(dark);
        // The suffix keeps the dark pass from overwriting the light pass's files.
        const QString suffix = dark ? QStringLiteral("-dark") : QString();
        auto grid = showGrid(makeResultSet({QStringLiteral("id"), QStringLiteral("customer"), QStringLiteral("total"),
                                            QStringLiteral("ordered_at")},
                                           orders(), true));
        grid->showFilterView();
        auto* editor = grid->filterViewController()->filterViewController();
        MorrowFilterRow* first = editor->filterRows().first().get();
        first->filterValueTextField()->setText(QStringLiteral("Ada"));
        // Adds a second condition, so the picture shows the bar with more than one row.
        editor->addFilterRow(first);
        // Pending edits are put in directly, without an edit controller. The arguments are the new
        // value, the old value, the column and the row, so the old values must be those of row 0
        // in orders().
        auto pending = std::make_shared<QBResultSetUpdateValueHelper>(grid->resultSet(), nullptr, QStringList{QStringLiteral("orders")});
        pending->setCellValue(QStringLiteral("Ada King"), QStringLiteral("Ada Lovelace"), 1, 0);
        pending->setCellValue(QVariant(99.5), QVariant(12.5), 2, 0);
        grid->setPendingChangesHelper(pending);
        grid->addChangesViewController();
        // Bars and table are laid out by the event loop; a grab without this pause could catch the
        // old layout.
        MorrowTest::pumpEvents(std::chrono::milliseconds(150));
        EXPECT_TRUE(grid->grab().save(MorrowTest::screenshotPath(QStringLiteral("grid-filter-bar") + suffix)));

        grid->onFind();
        grid->searchController()->searchField()->setText(QStringLiteral("Hopper"));
        // Setting the text from code is followed by an explicit search, which moves the selection
        // to the first Hopper in row 1.
        grid->searchController()->onSearchForward();
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        EXPECT_TRUE(grid->grab().save(MorrowTest::screenshotPath(QStringLiteral("grid-find-bar") + suffix)));

        QImage picture(240, 160, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before anything is painted on it.
        picture.fill(QColor(70, 130, 180));
        {
            // The block ends the painter before the image is saved, since an image should not be
            // read while a painter is active on it.
            QPainter painter(&picture);
            painter.setBrush(QColor(250, 200, 60));
            painter.drawEllipse(QPoint(120, 80), 50, 50);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        MorrowPreviewImageWindowController viewer;
        // The read-only flag and the data are set before windowDidLoad, so the viewer sets itself
        // up with both already known.
        viewer.setIsReadOnly(true);
        viewer.setData(png);
        viewer.windowDidLoad();
        viewer.resize(560, 420);
        viewer.show();
        MorrowTest::pumpEvents(std::chrono::milliseconds(30));
        EXPECT_TRUE(viewer.grab().save(MorrowTest::screenshotPath(QStringLiteral("binary-viewer") + suffix)));
    }

    // The nested lists are the column names, the column types, the primary key and the rows, in
    // that order.
    auto dbc = GridTest::scriptedTable(QStringLiteral("customers"),
                                       {{QStringLiteral("id"), QStringLiteral("name")},
                                        {QStringLiteral("integer"), QStringLiteral("text")},
                                        {QStringLiteral("id")},
                                        {{qint64(1), QStringLiteral("Ada")}, {qint64(2), QStringLiteral("Grace")}}});
    MorrowPopoverResultsViewController popover({QStringLiteral("main"), QStringLiteral("customers")},
                                               std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("SELECT * FROM customers")),
                                               dbc);
    popover.resize(480, 300);
    popover.show();
    // Loading begins without a further call. The assertion is fatal because a picture of a popover
    // that is still loading would be of no use.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !popover.isLoading(); }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(popover.grab().save(MorrowTest::screenshotPath(QStringLiteral("popover-results"))));
}
