// The tree's context actions: generated scripts, the confirm-by-name sheet,
// rename, closing pooled connections, copying names and default queries.
#include "Tree/TreeActionsTestSupport.h"
#include "MorrowSQLiteMacOSRegistration.h"
#include "Tree/SQLiteDatabaseTreeContextHelper.h"

#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/QBConfirmActionByNameWindowController.h>

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowTestSupport.h>
#include "Scripted/ScriptedClient.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A helper of an engine that can rename its databases.
class RenamingHelper : public QBDatabaseTreeContextHelper {
public:
    using QBDatabaseTreeContextHelper::QBDatabaseTreeContextHelper;
    // Only the capability is changed; the prompt, the checks on the answer and the statement are
    // still those of the base helper.
    bool supportsRenameDatabase() const override { return true; }
};

using TreeContextActions = TreeActionsFixture;

} // namespace

TEST_F(TreeContextActions, GeneratedScriptsKeepEveryCommentOnOneLineAndEscapeNames)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER);"));
    // A line break in an alias would end the SQL comment early and leave the rest of the alias to
    // be run as a statement. Each break character becomes one space, so CR LF turns into the two
    // spaces expected below.
    dbc->setAlias(QStringLiteral("shop\r\nhost"));
    const QStringList truncate = QBDatabaseTreeContextHelper::truncateTableScript(*dbc, {QStringLiteral("my \"orders")})
                                     .split(QStringLiteral("\r\n"));
    // Fatal, because the checks below index into the list up to 3.
    ASSERT_EQ(truncate.size(), 4);
    EXPECT_EQ(truncate.at(1), QStringLiteral("-- the table `\"my \"\"orders\"` on host shop  host."));
    // Inside a quoted identifier a double quote is written twice, so my "orders becomes "my
    // ""orders".
    EXPECT_EQ(truncate.at(3), QStringLiteral("TRUNCATE TABLE \"my \"\"orders\";"));

    // The script is split at CR LF only, so the lone line feed inside the name does not add a
    // part.
    const QStringList drop = QBDatabaseTreeContextHelper::dropDatabaseScript(*dbc, QStringLiteral("sales\nx")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(drop.size(), 2);
    EXPECT_EQ(drop.at(0), QStringLiteral("-- WARNING: This will remove the database sales x. It cannot be recovered."));
    // In the statement the line feed stays, since it is part of the name; replacing it would
    // address a different database. Only the comment line flattens it.
    EXPECT_EQ(drop.at(1), QStringLiteral("DROP DATABASE \"sales\nx\";"));

    // The truncate action shows that script in a preview sheet run in a transaction.
    QBDatabaseTreeContextHelper helper(&panel);
    // The type is spelled out so that the variant holds the base entry pointer. Left to deduction,
    // it would hold a pointer to the table type, which is a different type to QVariant.
    helper.confirmTruncateTable(QVariant::fromValue<QBDatabaseTreeEntryPointer>(tableEntry({QStringLiteral("orders")}, dbc)));
    QBSQLPreviewSQLConfirmWindowController* sheet = helper.previewQueryWindowController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Do you really want to truncate the table 'orders'?"));
    EXPECT_EQ(sheet->acceptTitle(), QStringLiteral("Truncate"));
    EXPECT_TRUE(sheet->useTransaction());
}

TEST(ConfirmActionByName, ContinueOnlyForTheExactName)
{
    // The name must match exactly: case counts and blanks are not trimmed. The cases share one
    // sheet, so "Sales" after "sales" also checks that the button is disabled again.
    const struct {
        QString typed;
        bool enabled;
    } cases[] = {{QString(), false}, {QStringLiteral("sales"), true}, {QStringLiteral("Sales"), false},
                 {QStringLiteral("sales "), false}, {QStringLiteral(" sales"), false}};
    QBConfirmActionByNameWindowController sheet(QStringLiteral("Confirm you would like to drop the database 'sales'."),
                                                QStringLiteral("sales"));
    // Checked before any text is set, since the button must start disabled and not merely become
    // so on the first edit.
    EXPECT_FALSE(sheet.continueButton()->isEnabled());
    EXPECT_EQ(sheet.confirmTextField()->placeholderText(), QStringLiteral("sales"));
    for (const auto& item : cases) {
        sheet.confirmTextField()->setText(item.typed);
        EXPECT_EQ(sheet.continueButton()->isEnabled(), item.enabled) << item.typed.toStdString();
    }
}

TEST_F(TreeContextActions, DropAsksForTheNameThenPreviewsWithoutTheDatabaseSelected)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE t(id INTEGER);"));
    dbc->setDatabase(QStringLiteral("sales"));
    auto entry = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    entry->setDbc(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    helper.confirmDeleteDatabase(QVariant::fromValue<QBDatabaseTreeEntryPointer>(entry));
    QBConfirmActionByNameWindowController* confirm = helper.confirmActionByNameWindowController();
    ASSERT_NE(confirm, nullptr);
    // The full name has to be entered first, as it is what enables the sheet's continue button.
    confirm->confirmTextField()->setText(QStringLiteral("sales"));
    confirm->onAccept();
    // Gives work queued by the accept a chance to run before the preview sheet is looked up.
    QApplication::processEvents();
    QBSQLPreviewSQLConfirmWindowController* sheet = helper.previewQueryWindowController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Do you really want to drop the database 'sales'?"));
    // The preview's connection has no database selected, while the entry's own still has "sales",
    // so the two cannot be the same object. Engines such as PostgreSQL refuse to drop the database
    // that the session is connected to.
    EXPECT_TRUE(sheet->dbc()->database().isEmpty());
    EXPECT_EQ(dbc->database(), QStringLiteral("sales"));
}

TEST_F(TreeContextActions, RenameIsOfferedOnlyWhereTheEngineCanAndIgnoresUnchangedNames)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE t(id INTEGER);"));
    dbc->setDatabase(QStringLiteral("sales"));
    auto entry = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    entry->setDbc(dbc);
    const QVariant sender = QVariant::fromValue<QBDatabaseTreeEntryPointer>(entry);

    // The base statement is not every engine's: without the connector's word nothing is offered.
    QBDatabaseTreeContextHelper plain(&panel);
    plain.confirmRenameDatabase(sender);
    // The refusal is silent: not even the prompt for a new name comes up.
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    RenamingHelper helper(&panel);
    helper.confirmRenameDatabase(sender);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Rename database 'sales'"));
    // In order: the same name, the same name once trimmed, nothing left after trimming, and a good
    // name answered with the second button. None of them may lead to a statement.
    const struct {
        int response;
        QString typed;
    } ignored[] = {{QBAlertFirstButtonReturn, QStringLiteral("sales")},
                   {QBAlertFirstButtonReturn, QStringLiteral(" sales \n")},
                   {QBAlertFirstButtonReturn, QStringLiteral("   ")},
                   {QBAlertSecondButtonReturn, QStringLiteral("archive")}};
    for (const auto& item : ignored) {
        // The answer is passed straight to the handler, so no dialog has to be operated.
        helper.renameDatabaseAnswered(dbc, item.response, item.typed);
        // This holds only while no rename has been accepted, so the accepted answer has to come
        // after the loop.
        EXPECT_EQ(helper.previewQueryWindowController(), nullptr) << item.typed.toStdString();
    }
    // Blanks around the name are trimmed: " archive " is previewed as 'archive'.
    helper.renameDatabaseAnswered(dbc, QBAlertFirstButtonReturn, QStringLiteral(" archive "));
    ASSERT_NE(helper.previewQueryWindowController(), nullptr);
    EXPECT_EQ(helper.previewQueryWindowController()->titleText(), QStringLiteral("Rename database 'sales' to 'archive'?"));
    // Unlike the truncate preview, this one is not run in a transaction.
    EXPECT_FALSE(helper.previewQueryWindowController()->useTransaction());
    // Names are quoted only where needed: sales stays bare, while the space in my archive calls
    // for quotes.
    EXPECT_EQ(helper.renameDatabaseQueryForDBC(*dbc, QStringLiteral("my archive")),
              QStringLiteral("ALTER DATABASE sales RENAME TO \"my archive\";"));
}

TEST_F(TreeContextActions, ClosingARootsConnectionsReleasesItsChildrensPoolsToo)
{
    auto server = std::make_shared<ScriptedServer>();
    // The two details share a scripted server but have different ids, and their idle connections
    // are counted separately.
    auto rootDetails = ScriptedDBC::make(QStringLiteral("close-root"), server);
    auto childDetails = ScriptedDBC::make(QStringLiteral("close-child"), server);
    childDetails->setDatabase(QStringLiteral("sales"));
    for (const auto& details : {std::static_pointer_cast<MorrowDBC>(rootDetails), std::static_pointer_cast<MorrowDBC>(childDetails)}) {
        // Runs one query through the pool, which leaves its connection there idle. The callback
        // has nothing to do, since only the connection matters.
        runOnWorker([details] {
            QBError error;
            MorrowDatabaseConnectionPool::executeQuery([](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) {},
                                                       QStringLiteral("warm"), details, &error);
        });
        // Proves that there is something to close; without it, the zero counts at the end could
        // pass with pools that were never filled.
        ASSERT_EQ(MorrowDatabaseConnectionPool::idleConnectionCount(*details), 1);
    }
    auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
    root->setDbc(rootDetails);
    auto child = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    child->setDbc(childDetails);
    child->setDisplayName(QStringLiteral("sales"));
    // Only the root is selected, so the child's pool can be reached only by going through the
    // root's children.
    showAndSelect(root, {child}, root);

    QBDatabaseTreeContextHelper helper(&panel);
    // The empty variant names no entry, so the helper falls back to the tree's selection, here the
    // root.
    helper.closeOpenConnections(QVariant());
    EXPECT_EQ(MorrowDatabaseConnectionPool::idleConnectionCount(*rootDetails), 0);
    EXPECT_EQ(MorrowDatabaseConnectionPool::idleConnectionCount(*childDetails), 0);
}

TEST_F(TreeContextActions, CopyNameAndDefaultQueryWorkOnTheirEntries)
{
    auto dbc = ScriptedDBC::make(QStringLiteral("copy-name"));
    auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
    root->setDbc(dbc);
    auto table = tableEntry({QStringLiteral("main"), QStringLiteral("orders")}, dbc);
    showAndSelect(root, {table}, table);
    QBDatabaseTreeContextHelper helper(&panel);
    // Given no entry, the helper copies the display name of the selected one, the table.
    helper.onCopyDisplayToClipboard(QVariant());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("main.orders"));

    // Set up before the call, so that the message is caught.
    LogCapture log;
    // The root is not an entry with an SQL object type, so the action ends in a log message and
    // not in a window.
    helper.onSetDefaultQueryMenuItem(QVariant::fromValue<QBDatabaseTreeEntryPointer>(root));
    EXPECT_TRUE(log.hasMessage(QStringLiteral(
        "QBDatabaseTreeContextHelper:onSetDefaultQueryMenuItem: - entry does not conform to QBDatabaseTreeEntryHasSQLObjectTypeProtocol.")));
    QStringList shownFor;
    // The factory is static and the lambda refers to a local list, so it has to be reset before
    // that list goes out of scope.
    QBDatabaseTreeContextHelper::setSetDefaultQueryWindowFactory([&shownFor](const QStringList& objectPath, const std::shared_ptr<MorrowDBC>&) {
        shownFor = objectPath;
        return new QBWindowController;
    });
    helper.onSetDefaultQueryMenuItem(QVariant::fromValue<QBDatabaseTreeEntryPointer>(table));
    QBDatabaseTreeContextHelper::setSetDefaultQueryWindowFactory(nullptr);
    EXPECT_EQ(shownFor, (QStringList{QStringLiteral("main"), QStringLiteral("orders")}));
    ASSERT_NE(helper.setDefaultQueryWindowController(), nullptr);
    // The factory made this window without a parent, so the test frees it.
    delete helper.setDefaultQueryWindowController();
}

TEST_F(TreeContextActions, TheTreeMakesOneDefaultHelperPerEntryOwnedByThePanel)
{
    auto dbc = ScriptedDBC::make(QStringLiteral("helper-made"));
    auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
    root->setDbc(dbc);
    // Showing the root also gives it the panel's delegate, through which its helper is made.
    showAndSelect(root, {}, root);
    QObject* made = root->contextHelper();
    ASSERT_NE(qobject_cast<QBDatabaseTreeContextHelper*>(made), nullptr);
    // As a child of the panel, the helper is freed by Qt together with it, so the test must not
    // delete it.
    EXPECT_EQ(made->parent(), &panel);
    // Asking a second time returns the same object and does not make another.
    EXPECT_EQ(root->contextHelper(), made);
}

// A panel keeps one helper per kind: the entries of one connector share it,
// another connector's entries have their own, another panel has its own. The
// shared helper acts on the entry it is given, or the one selected, never on
// the one it served before.
TEST_F(TreeContextActions, ThePanelKeepsOneHelperPerKindThatActsOnEachEntry)
{
    // The SQLite entry's own helper comes from the connector's interface.
    registerMorrowSQLiteUI();
    auto scripted = ScriptedDBC::make(QStringLiteral("helper-kinds"));
    auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
    root->setDbc(scripted);
    auto orders = tableEntry({QStringLiteral("main"), QStringLiteral("orders")}, scripted);
    auto people = tableEntry({QStringLiteral("main"), QStringLiteral("people")}, scripted);
    // This table hangs under the scripted root but has a SQLite connection of its own, so the
    // helper it gets must follow from the entry and not from its root.
    auto file = tableEntry({QStringLiteral("main"), QStringLiteral("t")}, openDatabase(QStringLiteral("CREATE TABLE t(a);")));
    showAndSelect(root, {orders, people, file}, orders);

    auto* shared = qobject_cast<QBDatabaseTreeContextHelper*>(orders->contextHelper());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(people->contextHelper(), shared);
    // Entries of different types, a root and a table, share the helper as long as their connection
    // is of the same kind.
    EXPECT_EQ(root->contextHelper(), shared);
    QObject* own = file->contextHelper();
    EXPECT_NE(qobject_cast<SQLiteDatabaseTreeContextHelper*>(own), nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->parent(), &panel);

    shared->onCopyDisplayToClipboard(QVariant());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("main.orders"));
    QBDatabaseTreeWrapperViewController& wrapper = *panel.treeWrapperViewController();
    // Moves the selection without touching the helper. A helper that remembered its first entry
    // would copy main.orders again.
    wrapper.databaseOutlineView()->selectionModel()->select(wrapper.treeModel()->indexForEntry(people.get()),
                                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    shared->onCopyDisplayToClipboard(QVariant());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("main.people"));

    QList<QStringList> shownFor;
    QBDatabaseTreeContextHelper::setSetDefaultQueryWindowFactory([&shownFor](const QStringList& objectPath, const std::shared_ptr<MorrowDBC>&) {
        shownFor.append(objectPath);
        return new QBWindowController;
    });
    for (const auto& entry : {orders, people}) {
        // Each round makes a new window without a parent, so the previous one is freed first; in
        // the first round there is none.
        delete shared->setDefaultQueryWindowController();
        // The selection is still on people, so getting the path of orders in the first round shows
        // that an entry passed in takes precedence over the selected one.
        shared->onSetDefaultQueryMenuItem(QVariant::fromValue<QBDatabaseTreeEntryPointer>(entry));
    }
    QBDatabaseTreeContextHelper::setSetDefaultQueryWindowFactory(nullptr);
    EXPECT_EQ(shownFor, (QList<QStringList>{{QStringLiteral("main"), QStringLiteral("orders")},
                                            {QStringLiteral("main"), QStringLiteral("people")}}));
    delete shared->setDefaultQueryWindowController();

    // Another panel showing entries of the same kind makes its own.
    QBDatabaseTreeViewController otherPanel;
    auto otherRoot = QBDatabaseTreeEntry::create<SearchableRoot>();
    otherRoot->setDbc(scripted);
    // This root is never shown in the second panel: the delegate alone ties it to that panel. The
    // connection is the same as before, so only the panel can account for a different helper.
    otherRoot->setDelegate(otherPanel.treeWrapperViewController()->entryDelegate(), true);
    QObject* other = otherRoot->contextHelper();
    ASSERT_NE(qobject_cast<QBDatabaseTreeContextHelper*>(other), nullptr);
    EXPECT_NE(other, shared);
    EXPECT_EQ(other->parent(), &otherPanel);
}
