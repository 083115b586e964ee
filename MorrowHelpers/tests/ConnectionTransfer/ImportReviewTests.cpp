/*
 * Covers the import of connections: raw maps become sorted items with a target group and a
 * decision, the user changes both in rows, and the chosen entries are handed back. The model holds
 * the items and builds the result, the view shows a row for each item that passes the filter, and
 * the manager presents the view and reports through a completion. After a change the tests let
 * events run and fetch the rows again, since an earlier row pointer may no longer be the one on
 * show.
 */
#include "ConnectionTransfer/MorrowImportConnectionsView.h"
#include "ConnectionTransfer/MorrowImportConnectionsViewModel.h"
#include "ConnectionTransfer/MorrowImportWindowManager.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QKeySequence>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A literal that does not parse gives an empty map, which the model drops without complaint, so a
// typo here shows up as a missing item.
QVariantMap entry(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

// Two existing groups and one still to be created, marked by setIsNew. The number is the count
// that the chooser's menu shows beside a name. The groups are compared as shared pointers and each
// call makes new ones, so a test that compares them has to keep the list it passed in.
QList<MorrowImportConnectionGroupPtr> someGroups()
{
    auto created = std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("Staging"), QStringLiteral("__new__:Staging"), 0);
    created->setIsNew(true);
    return {std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("Work"), QStringLiteral("g-work"), 3),
            std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("Home"), QStringLiteral("g-home"), 1), created};
}

// The value of a type has to match one of these exactly: "mysql" makes an entry invalid.
const QSet<QString> kValidTypes{QStringLiteral("MySQL"), QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")};

QStringList ids(const QList<MorrowConnectionImportItem>& items)
{
    QStringList result;
    for (const MorrowConnectionImportItem& item : items)
        result << item.connectionId;
    return result;
}

} // namespace

// Ten maps give five items and two invalid ones. Three are dropped for want of a usable
// connectionId: one spells the key ConnectionId, one has the number 7 and one is empty. The key of
// the type may be written Type, and a repeated id is kept, so b appears twice.
TEST(ImportReviewModel, ItemsAreMadeSortedAndSplitByType)
{
    const QList<MorrowImportConnectionGroupPtr> groups = someGroups();
    const QList<QVariantMap> connections = {
        entry(R"({"connectionId":"b","alias":"Orders","type":"MySQL","groupName":"  home "})"),
        entry(R"({"connectionId":"a","alias":"Orders","type":"MySQL","groupName":"nowhere"})"),
        entry(R"({"connectionId":"c","type":"PostgreSQL"})"),
        entry(R"({"ConnectionId":"x","type":"MySQL"})"),
        entry(R"({"connectionId":7,"type":"MySQL"})"),
        entry(R"({"connectionId":"d","alias":"Zed","Type":"SQLite","groupName":"STAGING"})"),
        entry(R"({"connectionId":"e","alias":"alpha","type":"mysql"})"),
        entry(R"({"connectionId":"f","alias":"Beta"})"),
        entry(R"({"connectionId":"b","alias":"Orders","type":"MySQL"})"),
        QVariantMap(),
    };
    MorrowImportConnectionsViewModel model(connections, kValidTypes, groups);
    // No name first, then by name (capitals first), equal names by id, equal both in file order.
    EXPECT_EQ(ids(model.items()), (QStringList{"c", "a", "b", "b", "d"}));
    // f has no type and e has one in the wrong case. Capitals sort first here as well, so Beta
    // comes before alpha.
    EXPECT_EQ(ids(model.invalidItems()), (QStringList{"f", "e"}));
    EXPECT_EQ(model.items().at(2).selectedGroup, groups.at(1));  // trimmed, case ignored
    EXPECT_EQ(model.items().at(1).selectedGroup, groups.at(0));  // unknown name: the first group
    // A group that is still to be created is matched by name like the existing ones.
    EXPECT_EQ(model.items().at(4).selectedGroup, groups.at(2));
    // Items start out as Import, so importCount equals total. Invalid entries are counted apart
    // and are not part of total.
    const MorrowImportConnectionsViewModel::Counts counts = model.counts();
    EXPECT_EQ(counts.total, 5);
    EXPECT_EQ(counts.importCount, 5);
    EXPECT_EQ(counts.invalidCount, 2);

    MorrowImportConnectionsViewModel empty({}, kValidTypes, groups);
    EXPECT_TRUE(empty.items().isEmpty());
    EXPECT_EQ(empty.counts().total + empty.counts().invalidCount, 0);
    EXPECT_TRUE(empty.makeImportResult().isEmpty());
    // The raw text of a decision is matched exactly, capital included; anything else gives nullopt
    // and no default.
    EXPECT_EQ(MorrowImportDecisionText::fromRawValue(QStringLiteral("skip")), std::nullopt);
    EXPECT_EQ(MorrowImportDecisionText::fromRawValue(QStringLiteral("Skip")), MorrowImportDecision::Skip);
}

TEST(ImportReviewModel, FiltersCountAndResults)
{
    const QList<MorrowImportConnectionGroupPtr> groups = someGroups();
    MorrowImportConnectionsViewModel model({entry(R"({"connectionId":"1","alias":"Billing","type":"MySQL","groupId":"old","group":"Old"})"),
                                            entry(R"({"connectionId":"2","alias":"Shop","type":"MySQL","groupName":"Staging"})"),
                                            entry(R"({"connectionId":"3","alias":"Billing copy","type":"Other"})")},
                                           kValidTypes, groups);
    model.setSearchText(QStringLiteral("   "));
    // Blank text is no search, so both items stay listed.
    EXPECT_FALSE(model.isSearching());
    EXPECT_EQ(model.filteredItemIndices(), (QList<qsizetype>{0, 1}));
    model.setSearchText(QStringLiteral(" BILL "));
    // Billing is item 0 and Shop item 1; " BILL " is trimmed and matched without regard to case,
    // which leaves 0. The same text filters the invalid list, where "Billing copy" remains.
    EXPECT_EQ(model.filteredItemIndices(), QList<qsizetype>{0});
    EXPECT_EQ(ids(model.filteredInvalidItems()), QStringList{"3"});
    // Skip All reaches hidden rows; counts ignore the filter.
    model.setDecisionForAll(MorrowImportDecision::Skip);
    EXPECT_EQ(model.counts().skipCount, 2);
    EXPECT_TRUE(model.makeImportResult().isEmpty());
    model.setDecisionForAll(MorrowImportDecision::Import);
    EXPECT_EQ(model.counts().importCount, model.counts().total);

    // The search for BILL is still set, so getting two entries shows that the result ignores the
    // filter as well.
    const QList<MorrowImportResultEntry> result = model.makeImportResult();
    ASSERT_EQ(result.size(), 2);
    // The entry has no groupName, so it falls to the first group. Its own groupId and group, "old"
    // and "Old", are overwritten; left alone, they would contradict the group chosen in the
    // review.
    EXPECT_EQ(result.at(0).entryDetails().value(QStringLiteral("groupId")).toString(), QStringLiteral("g-work"));
    EXPECT_EQ(result.at(0).entryDetails().value(QStringLiteral("group")).toString(), QStringLiteral("Work"));
    // A group to be created passes on its provisional id, and connectionGroup returns the very
    // object that was offered, from which the receiver can tell that it is new.
    EXPECT_EQ(result.at(1).entryDetails().value(QStringLiteral("groupId")).toString(), QStringLiteral("__new__:Staging"));
    EXPECT_EQ(result.at(1).entryDetails().value(QStringLiteral("groupName")).toString(), QStringLiteral("Staging"));
    EXPECT_EQ(result.at(1).connectionGroup(), groups.at(2));

    // Without groups nothing has a target and nothing is returned.
    MorrowImportConnectionsViewModel ungrouped({entry(R"({"connectionId":"1","type":"MySQL"})")}, kValidTypes, {});
    // The decision is Import by default, so it is the missing target that keeps this entry out of
    // the result.
    EXPECT_EQ(ungrouped.items().at(0).selectedGroup, nullptr);
    EXPECT_TRUE(ungrouped.makeImportResult().isEmpty());
}

// Sorted by name the rows are Capital, Local, Nameless path and Remote, so rows 0 to 3 are the
// entries with ids 4, 1, 3 and 2. Mongo has a type that is not in the valid set and becomes the
// one invalid row.
TEST(ImportReviewView, RowsFollowDecisionsFilterAndMissingFiles)
{
    QTemporaryDir folder;
    const QString located = folder.filePath(QStringLiteral("found.sqlite"));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind. That
    // is enough to satisfy the row's check for a missing file.
    QFile(located).open(QIODevice::WriteOnly);
    const QList<MorrowImportConnectionGroupPtr> groups = someGroups();
    MorrowImportConnectionsViewModel model(
        {entry(R"({"connectionId":"1","alias":"Local","type":"SQLite","sqlitePath":"/nowhere/shop.sqlite"})"),
         entry(R"({"connectionId":"2","alias":"Remote","type":"MySQL","serverHost":"h","serverPort":3306,"database":"d","username":"u"})"),
         entry(R"({"connectionId":"3","alias":"Nameless path","type":"SQLite"})"),
         entry(R"({"connectionId":"4","alias":"Capital","Type":"SQLite"})"),
         entry(R"({"connectionId":"5","alias":"Mongo","type":"Redis","serverHost":"r"})")},
        kValidTypes, groups);
    QStringList panelMessages;
    std::optional<QString> panelAnswer = located;
    // Answers at once in place of a panel that would wait for a user. panelAnswer is captured by
    // reference and read on each call, so resetting it later plays a cancelled panel.
    MorrowImportRow::setLocatePanel([&](QWidget*, const QString& title, const QString& message, auto answer) {
        EXPECT_EQ(title, QStringLiteral("Locate SQLite database"));
        panelMessages << message;
        answer(panelAnswer);
    });
    bool accepted = false;
    MorrowImportConnectionsView view(&model, [&](const QList<MorrowImportResultEntry>&) { accepted = true; }, [] {});
    view.resize(700, 500);
    ASSERT_EQ(view.rows().size(), 4);
    ASSERT_EQ(view.invalidRows().size(), 1);
    EXPECT_EQ(view.sectionCountLabel()->text(), QStringLiteral("4 Connections"));
    // The wording stays plural for a count of one.
    EXPECT_EQ(view.invalidHeaderLabel()->text(), QStringLiteral("1 Invalid Connections"));

    // "Type" with a capital counts for the type test but not for the file check.
    EXPECT_EQ(view.rows().at(0)->warningLabel(), nullptr);
    // Valid for use up to the click on its Locate button; after the refresh the row is fetched
    // from the view again.
    MorrowImportRow* local = view.rows().at(1);
    ASSERT_NE(local->warningLabel(), nullptr);
    EXPECT_EQ(local->warningLabel()->text(), QStringLiteral("SQLite file not found: /nowhere/shop.sqlite"));
    ASSERT_NE(local->locateButton(), nullptr);
    EXPECT_EQ(view.rows().at(2)->warningLabel()->text(), QStringLiteral("SQLite file path missing."));
    // Server, port, database and username.
    EXPECT_EQ(view.rows().at(3)->fieldRows().size(), 4);  // two lines of two
    EXPECT_EQ(view.rows().at(3)->groupPicker()->text(), QStringLiteral("Work"));

    local->locateButton()->click();
    // The message names the last component of the missing path, not the whole path.
    EXPECT_EQ(panelMessages, QStringList{"Select the file for shop.sqlite"});
    QApplication::processEvents();
    // The chosen path is written into the item's data in the model, so the warning and the button
    // are gone once the row is refreshed.
    EXPECT_EQ(model.items().at(1).data.value(QStringLiteral("sqlitePath")).toString(), located);
    EXPECT_EQ(view.rows().at(1)->warningLabel(), nullptr);
    EXPECT_EQ(view.rows().at(1)->locateButton(), nullptr);
    panelAnswer.reset();
    view.rows().at(2)->locateButton()->click();
    // This entry has no path, hence no file name to ask for, and the message is empty. The
    // cancelled panel must leave the data without a sqlitePath key.
    EXPECT_EQ(panelMessages.last(), QString());
    EXPECT_FALSE(model.items().at(2).data.contains(QStringLiteral("sqlitePath")));

    // Skipping hides the chooser, the warning and the fields, but keeps the group.
    view.rows().at(2)->decisionChip()->choose(MorrowImportDecision::Skip);
    QApplication::processEvents();
    EXPECT_EQ(view.rows().at(2)->groupPicker(), nullptr);
    EXPECT_EQ(view.rows().at(2)->warningLabel(), nullptr);
    EXPECT_EQ(model.items().at(2).selectedGroup, groups.at(0));
    EXPECT_EQ(view.rows().at(2)->decisionChip()->text(), QStringLiteral("Skip"));

    view.rows().at(3)->groupPicker()->choose(groups.at(2));
    QApplication::processEvents();
    // The suffix comes from the isNew flag and is not part of the group's name.
    EXPECT_EQ(view.rows().at(3)->groupPicker()->text(), QStringLiteral("Staging (new)"));

    view.skipAllButton()->click();
    QApplication::processEvents();
    // With every item skipped the button has nothing left to do and says so in its tooltip, while
    // Import All still does.
    EXPECT_FALSE(view.skipAllButton()->isEnabled());
    EXPECT_EQ(view.skipAllButton()->toolTip(), QStringLiteral("All connections are already skipped"));
    EXPECT_TRUE(view.importAllButton()->isEnabled());

    view.filterField()->setText(QStringLiteral("zzz"));
    QApplication::processEvents();
    EXPECT_TRUE(view.rows().isEmpty());
    // This label exists while a search finds nothing; once the text is blank again it is null and
    // the four rows are back.
    ASSERT_NE(view.noMatchLabel(), nullptr);
    EXPECT_EQ(view.noMatchLabel()->text(), QStringLiteral("No connections match \"zzz\""));
    view.filterField()->setText(QStringLiteral("  "));
    QApplication::processEvents();
    EXPECT_EQ(view.rows().size(), 4);
    EXPECT_EQ(view.noMatchLabel(), nullptr);
    // Return in the filter imports nothing.
    QTest::keyClick(view.filterField(), Qt::Key_Return);
    // All items are skipped by now, but an import with an empty result would still call the
    // callback, so accepted would give it away.
    EXPECT_FALSE(accepted);
    // The panel lambda refers to locals of this test, so it is removed before they go out of
    // scope.
    MorrowImportRow::setLocatePanel(nullptr);
}

// A group's name is shown as written: an "&" in it marks no mnemonic, in
// the chooser or in its menu, and choosing that group chooses it.
TEST(ImportReviewView, GroupNamesWithAnAmpersandAreShownAsWritten)
{
    auto created = std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("Ops & Dev"), QStringLiteral("__new__:Ops & Dev"), 0);
    created->setIsNew(true);
    const QList<MorrowImportConnectionGroupPtr> groups{
        std::make_shared<MorrowImportConnectionGroup>(QStringLiteral("R&D"), QStringLiteral("g-rd"), 2), created};
    MorrowImportConnectionsViewModel model(
        {entry(R"({"connectionId":"1","alias":"A","type":"MySQL","serverHost":"h","groupName":"R&D"})")}, kValidTypes, groups);
    MorrowImportConnectionsView view(&model, [](const QList<MorrowImportResultEntry>&) {}, [] {});
    ASSERT_EQ(view.rows().size(), 1);
    GroupBadgePicker* picker = view.rows().at(0)->groupPicker();
    ASSERT_NE(picker, nullptr);
    // Undoes the doubling by which Qt draws a literal ampersand. "R&&D" has no mnemonic and
    // appears as R&D, whereas "R&D" would underline the D and make Alt+D its shortcut. The check
    // on the mnemonic comes first, because the replacement would hide a single ampersand.
    const auto shown = [](const QString& text) {
        EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty()) << qPrintable(text);
        return QString(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
    };
    EXPECT_EQ(shown(picker->text()), QStringLiteral("R&D"));
    QStringList items;
    for (QAction* action : picker->menu()->actions()) {
        if (!action->isSeparator())
            items << shown(action->text());
    }
    // In a menu, the text after a tab goes into the shortcut column, which sets the count 2 apart
    // from the name. The new group shows its suffix instead of a count.
    EXPECT_EQ(items, (QStringList{QStringLiteral("R&D\t2"), QStringLiteral("Ops & Dev (new)")}));

    picker->choose(groups.at(1));
    QApplication::processEvents();
    EXPECT_EQ(shown(view.rows().at(0)->groupPicker()->text()), QStringLiteral("Ops & Dev (new)"));
    const QList<MorrowImportResultEntry> result = model.makeImportResult();
    ASSERT_EQ(result.size(), 1);
    // The choice is the group object and not its displayed text, so neither the doubled ampersand
    // nor the suffix can reach the result.
    EXPECT_EQ(result.first().connectionGroup(), groups.at(1));
}

// Each presentation starts with calls at 0, so each must complete exactly once. An import delivers
// a list, which may be empty; a cancel delivers nullopt.
TEST(ImportWindowManager, CompletesOnceAfterTheSheetCloses)
{
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    const QVariantList file = {QVariant(entry(R"({"connectionId":"1","alias":"A","type":"MySQL"})")), QVariant(5),
                               QVariant(entry(R"({"connectionId":"2","alias":"B","type":"MySQL"})"))};
    MorrowImportWindowManager manager;
    int calls = 0;
    std::optional<QList<MorrowImportResultEntry>> received;
    const auto completion = [&](const std::optional<QList<MorrowImportResultEntry>>& entries) {
        ++calls;
        received = entries;
    };

    manager.presentImportWindowWith(file, kValidTypes, someGroups(), &parent, completion);
    ASSERT_NE(manager.sheetWindow(), nullptr);
    EXPECT_EQ(manager.sheetWindow()->windowTitle(), QStringLiteral("Import Connections"));
    // The 5 between the two maps is not a connection and is dropped, so three values give two
    // items.
    EXPECT_EQ(manager.viewModel()->items().size(), 2);
    manager.view()->importButton()->click();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->size(), 2);
    EXPECT_EQ(manager.sheetWindow(), nullptr);

    calls = 0;
    manager.presentImportWindowWith(file, kValidTypes, someGroups(), &parent, completion);
    manager.viewModel()->setDecisionForAll(MorrowImportDecision::Skip);
    manager.view()->onImport();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(received.has_value());
    // Importing with everything skipped is still an import: the list is there but empty, unlike
    // after a cancel.
    EXPECT_TRUE(received->isEmpty());

    calls = 0;
    manager.presentImportWindowWith(file, kValidTypes, someGroups(), &parent, completion);
    // As in the export sheet, Escape in the filter field cancels the presentation.
    QTest::keyClick(manager.view()->filterField(), Qt::Key_Escape);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(received.has_value());

    calls = 0;
    manager.presentImportWindowWith(file, kValidTypes, someGroups(), &parent, completion);
    manager.cancelImport();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(received.has_value());

    // Idle: nothing to close, nothing called.
    calls = 0;
    // The last presentation has already been cancelled, so neither call may run its completion a
    // second time.
    manager.closeWindow();
    manager.cancelImport();
    EXPECT_EQ(calls, 0);

    // On its own window when there is no parent.
    manager.presentImportWindowWith(file, kValidTypes, someGroups(), completion);
    ASSERT_NE(manager.window(), nullptr);
    EXPECT_EQ(manager.window()->windowTitle(), QStringLiteral("Import Connections - Morrow"));
    // Closing through the manager while a presentation is open counts as a cancel.
    manager.closeWindow();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(received.has_value());
}

// A manager destroyed with its sheet still open must drop the completion, since the caller's
// captured state may be gone by then. The inner block ends the manager's life while the parent
// widget lives on.
TEST(ImportWindowManager, ReleasedManagerCallsNothing)
{
    QWidget parent;
    parent.show();
    int calls = 0;
    QPointer<MorrowImportConnectionsView> view;
    {
        MorrowImportWindowManager manager;
        manager.presentImportWindowWith({QVariant(entry(R"({"connectionId":"1","type":"MySQL"})"))}, kValidTypes, someGroups(),
                                        &parent, [&](const auto&) { ++calls; });
        view = manager.view();
    }
    QApplication::processEvents();
    // QPointer turns null if the view was destroyed along with the manager. If the view is still
    // there, importing from it must have no effect, so the test holds in either case.
    if (view)
        view->onImport();
    EXPECT_EQ(calls, 0);
}
