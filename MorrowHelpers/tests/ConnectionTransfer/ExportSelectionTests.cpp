/*
 * Checks the export dialog at three levels: the selection model alone, the view that drives it
 * through clicks, and the manager that opens the view as a sheet or a window. The same three
 * sample connections feed each level. The model keeps the selected ids apart from the search
 * filter; the view turns them into labels, check marks and the list for its export callback. The
 * manager passes that list, or nullopt, on to a completion.
 */
#include "ConnectionTransfer/MorrowExportConnections.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// p1 alone has a host, so a search for "example" singles it out. u1 has neither a name nor a host
// and is found through its type.
QList<MorrowExportConnectionSection> sampleSections()
{
    return {MorrowExportConnectionSection(QStringLiteral("g1"), QStringLiteral("Production"),
                                          {MorrowExportConnectionItem(QStringLiteral("p1"), QStringLiteral("Orders"), QStringLiteral("PostgreSQL"),
                                                                      QStringLiteral("db1.example.com")),
                                           MorrowExportConnectionItem(QStringLiteral("p2"), QStringLiteral("Billing"), QStringLiteral("MySQL"), QString())}),
            MorrowExportConnectionSection(QStringLiteral("__ungrouped__"), QStringLiteral("Ungrouped"),
                                          {MorrowExportConnectionItem(QStringLiteral("u1"), QString(), QStringLiteral("SQLite"), QString())})};
}

// A set, because the order in which the ids come is not part of what is checked.
QSet<QString> set(std::initializer_list<const char*> ids)
{
    QSet<QString> result;
    for (const char* id : ids)
        result.insert(QLatin1String(id));
    return result;
}

} // namespace

// selectionState is 0 when none of a section's items is selected, -1 for some and 1 for all.
// Toggling a partly selected section completes it first: with p1 chosen out of p1 and p2, one call
// selects both and the next clears both.
TEST(ExportSelectionModel, SelectionSurvivesFilteringAndSectionsToggle)
{
    MorrowExportConnectionsViewModel model(sampleSections());
    EXPECT_EQ(model.totalCount(), 3);
    const MorrowExportConnectionSection production = model.sections().at(0);
    EXPECT_EQ(model.selectionState(production), 0);
    model.toggleConnection(production.items().at(0));
    EXPECT_EQ(model.selectionState(production), -1);
    model.toggleSection(production);
    EXPECT_EQ(model.selectionState(production), 1);
    model.toggleSection(production);
    EXPECT_EQ(model.selectionState(production), 0);

    // While filtering, a section's checkbox covers only what is shown; Select All covers everything.
    model.setSearchText(QStringLiteral(" EXAMPLE "));
    // The search text is trimmed and matched without regard to case, so " EXAMPLE " finds
    // db1.example.com. The section returned here holds p1 alone, which is why toggling it leaves
    // p2 untouched.
    const QList<MorrowExportConnectionSection> shown = model.filteredSections();
    ASSERT_EQ(shown.size(), 1);
    ASSERT_EQ(shown.at(0).items().size(), 1);
    model.toggleSection(shown.at(0));
    EXPECT_EQ(model.selectedIds(), set({"p1"}));
    // One selected out of three is not yet all, so this call selects the rest; the next one finds
    // everything selected and clears it.
    model.toggleSelectAll();
    EXPECT_EQ(model.selectedIds(), set({"p1", "p2", "u1"}));
    model.toggleSelectAll();
    EXPECT_TRUE(model.selectedIds().isEmpty());
    model.setSearchText(QStringLiteral("sqlite"));  // the type is searched too
    EXPECT_EQ(model.filteredSections().size(), 1);
    model.setSearchText(QStringLiteral("nothing"));
    EXPECT_TRUE(model.filteredSections().isEmpty());
    // With nothing in the list the answer is true, as for any condition on an empty set.
    EXPECT_TRUE(model.areAllSelected({}));

    // Collapsing is recorded only without a filter, and comes back after it.
    model.setSearchText(QString());
    model.setSectionExpanded(false, production);
    EXPECT_TRUE(model.isSectionCollapsed(production));
    model.setSearchText(QStringLiteral("orders"));
    EXPECT_FALSE(model.isSectionCollapsed(production));
    model.setSectionExpanded(true, production);
    // Blank text counts as no filter, so the collapsed state returns here; the request to expand
    // made during the search has left no trace.
    model.setSearchText(QStringLiteral("   "));
    EXPECT_TRUE(model.isSectionCollapsed(production));
}

TEST(ExportSelectionView, HeaderFooterRowsAndTheEmptySelectionAlert)
{
    QWidget host;
    host.show();
    MorrowExportConnectionsViewModel model(sampleSections());
    QStringList exported;
    // The host owns the view as its Qt parent, so the test does not delete it.
    auto* view = new MorrowExportConnectionsView(&model, [&](const QStringList& ids) { exported = ids; }, [] {}, &host);
    view->resize(620, 480);
    EXPECT_EQ(view->selectAllButton()->text(), QStringLiteral("Select All"));
    EXPECT_EQ(view->footerLabel()->text(), QStringLiteral("0 of 3 selected"));
    // With nothing selected the view raises its alert flag, which is then cleared by hand for the
    // steps that follow.
    view->exportSelection();
    EXPECT_TRUE(view->showEmptySelectionAlert());
    EXPECT_TRUE(exported.isEmpty());
    view->setShowEmptySelectionAlert(false);

    // A click anywhere on a row toggles it.
    QWidget* row = view->rowWidget(QStringLiteral("g1"), QStringLiteral("p2"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 5, row->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(model.selectedIds(), set({"p2"}));
    // One of the two rows in g1 is selected, which is drawn as a minus. The symbol property tells
    // the marks apart without comparing pixels.
    EXPECT_EQ(view->sectionCheckbox(QStringLiteral("g1"))->property("symbol").toString(), QStringLiteral("minus.square.fill"));
    EXPECT_EQ(view->footerLabel()->text(), QStringLiteral("1 of 3 selected"));

    view->selectAllButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(view->selectAllButton()->text(), QStringLiteral("Deselect All"));
    EXPECT_EQ(view->sectionCheckbox(QStringLiteral("g1"))->property("symbol").toString(), QStringLiteral("checkmark.square.fill"));

    // Hidden selected rows are still exported.
    view->filterField()->setText(QStringLiteral("orders"));
    QApplication::processEvents();
    EXPECT_EQ(view->shownSectionIds(), QStringList{"g1"});
    view->exportButton()->click();
    // The filter leaves p1 as the one row on show, while the selection still holds the three ids
    // from Select All.
    EXPECT_EQ(QSet<QString>(exported.cbegin(), exported.cend()), set({"p1", "p2", "u1"}));

    MorrowExportConnectionsViewModel empty({});
    MorrowExportConnectionsView emptyView(&empty, [](const QStringList&) {}, [] {});
    EXPECT_FALSE(emptyView.selectAllButton()->isEnabled());
    EXPECT_EQ(emptyView.footerLabel()->text(), QStringLiteral("0 of 0 selected"));
    // Here too the type is matched without regard to case, and MariaDB shares the MySQL image.
    EXPECT_EQ(MorrowExportConnectionItem(QStringLiteral("x"), QString(), QStringLiteral("MARIADB"), QString()).typeIconName(),
              QStringLiteral("DatabaseTree-Server-MySQL"));
    EXPECT_EQ(MorrowExportConnectionItem(QStringLiteral("x"), QString(), QStringLiteral("ClickHouse"), QString()).typeIconName(),
              QStringLiteral("DatabaseTree-Server-ClickHouse"));
}

// One manager serves three presentations in turn, so calls has to climb by exactly one for each.
// The optional separates an export, which brings ids, from a cancel, which brings nullopt.
TEST(ExportWindowManager, CompletesOnceWithTheIdsOrNone)
{
    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    MorrowExportWindowManager manager;
    int calls = 0;
    std::optional<QStringList> received;
    const auto completion = [&](const std::optional<QStringList>& ids) {
        ++calls;
        received = ids;
    };
    manager.presentExportWindowWith(sampleSections(), &parent, completion);
    ASSERT_NE(manager.sheetWindow(), nullptr);
    EXPECT_EQ(manager.sheetWindow()->windowTitle(), QStringLiteral("Export Connections"));
    // The item is built afresh and is not one that the model holds, so selecting it cannot depend
    // on object identity.
    manager.viewModel()->toggleConnection(sampleSections().at(1).items().at(0));
    manager.view()->exportButton()->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, QStringList{"u1"});
    // The sheet is already let go when the click returns, so the manager can present again at
    // once.
    EXPECT_EQ(manager.sheetWindow(), nullptr);

    manager.presentExportWindowWith(sampleSections(), &parent, completion);
    // Escape typed in the filter field cancels the whole sheet. received still held u1 from the
    // export, so its being empty afterwards shows that the completion was given nullopt.
    QTest::keyClick(manager.view()->filterField(), Qt::Key_Escape);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(received.has_value());

    // A window of its own: closing it by its title bar reports nothing until closeWindow.
    manager.presentExportWindowWith(sampleSections(), nullptr, completion);
    // Without a parent the view gets a window instead of a sheet, and the title gains the
    // application's name.
    ASSERT_NE(manager.window(), nullptr);
    EXPECT_EQ(manager.window()->windowTitle(), QStringLiteral("Export Connections - Morrow"));
    manager.window()->close();
    EXPECT_EQ(calls, 2);
    // The window is already closed on screen, but the presentation lasts until this call, which
    // delivers the nullopt.
    manager.closeWindow();
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(received.has_value());
}
