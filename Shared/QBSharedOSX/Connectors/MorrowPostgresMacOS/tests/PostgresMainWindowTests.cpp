// A connection made in the PostgreSQL window opens a main window whose query
// tab runs a SELECT on the test server, writes edited cells back (typed, or
// through the cell's editors) and completes a column name of the table.
#include "ConnectionWindow/PostgresConnectionWindowController.h"
#include "MorrowPostgresMacOSRegistration.h"

#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowPostgresCore/Grid/PostgresEnumTypeHelper.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Editor/QBHighlightableTextView.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Grid/Editing/QBEnumEditorViewController.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/Editing/QBTextEditorWindowController.h>
#include <QBSharedOSX/Popover/QBCellPopover.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsGridChangesViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Records the text of each alert and never calls the completion, so an alert stays unanswered. The
// tests use the list in two ways: to end a wait early when a write is refused, and to check what
// was said.
class PostgresQuietDialogs : public QBDialogProvider {
public:
    PostgresQuietDialogs() { QBDialogProvider::setShared(this); }
    ~PostgresQuietDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion) override { alerts.append(alert.informativeText); }
    QStringList alerts;
};

// Reads the first column of each row, with NULL as an empty string. Errors are not reported here:
// a failed query gives a list without the expected values, and the caller's comparison fails.
QStringList firstColumn(MorrowDatabaseClient& client, const QString& sql)
{
    QStringList values;
    QBError error;
    if (const std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(sql, &error)) {
        while (rows->next(&error))
            values.append(rows->stringForColumnIndex(0).value_or(QString()));
    }
    return values;
}

// Connects the test server's postgres database as the user does in its window.
std::shared_ptr<MorrowDBC> connectFromTheWindow(PostgresConnectionWindowController& sheet)
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_PG");
    sheet.setValues({{FormKey::host, address.section(u':', 0, 0)},
                     {FormKey::port, address.section(u':', 1)},
                     {FormKey::user, qEnvironmentVariable("MORROW_TEST_PG_USER")},
                     {FormKey::database, QStringLiteral("postgres")}});
    // -1 stands for "no answer yet"; the completion overwrites it with the sheet's return code.
    int code = -1;
    // The sheet is begun before the button's action is called, so that the completion is in place
    // when the connection attempt ends.
    sheet.beginSheetModalForWindow(nullptr, [&](int returned) { code = returned; });
    sheet.onConnectAndSave();
    // A timeout and any return code other than save-and-connect both give null, so a caller that
    // gets details knows that the window accepted the connection.
    if (!MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(20)) || code != QBModalResponseSaveAndConnect)
        return nullptr;
    return sheet.dbc();
}

// A connection made as the user makes it in the PostgreSQL window.
class PostgresMainWindow : public ::testing::Test {
protected:
    // Without the server the test fails in CI, where it is expected to run, and is skipped
    // elsewhere. Either way, and also when the connection fails, googletest does not run the test
    // body, so the bodies use dbc without checking it.
    void SetUp() override
    {
        if (MorrowTest::serverAddress("MORROW_TEST_PG").isEmpty()) {
            if (MorrowTest::runningInCI())
                FAIL() << "MORROW_TEST_PG is not set; scripts/test starts this server";
            GTEST_SKIP() << "MORROW_TEST_PG is not set";
        }
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        registerMorrowPostgresCore();
        registerMorrowPostgresUI();
        dbc = connectFromTheWindow(sheet);
        ASSERT_TRUE(dbc);
    }

    // A new window of the controller with a query tab that ran the SELECT;
    // the tab and its first grid once that holds the rows, null otherwise.
    struct RanTab {
        Document* document = nullptr;
        QBQueryTabViewController* tab = nullptr;
        // Stays null if the tab did not finish with the expected number of rows in time, even
        // though document and tab are set; callers check this one.
        QBResultSetViewController* grid = nullptr;
    };
    // Opens a document on dbc, adds a query tab, runs the SELECT and waits up to 20 seconds. The
    // caller must have set SQLDocument's tab factory first, and must keep the controller for as
    // long as it uses the result.
    RanTab runInNewWindow(QBDocumentController& controller, const QString& select, quint64 rows)
    {
        RanTab ran;
        ran.document = controller.newDocument();
        ran.document->openDBC(dbc);
        SQLDocument* sqlDocument = ran.document->addQueryTabWithText(QString(), QStringLiteral("Query 1"), dbc);
        // The cast gives null unless the tab factory made a QBQueryTabViewController, and the
        // function then returns before it shows a window.
        ran.tab = sqlDocument ? qobject_cast<QBQueryTabViewController*>(sqlDocument->tabViewController()) : nullptr;
        if (!ran.tab)
            return ran;
        ran.document->window()->resize(1100, 700);
        ran.document->window()->show();
        ran.tab->setQueryText(select);
        ran.tab->onExecute(QVariant());
        // The wait works on a local pointer, so a grid that appeared but never got its rows is not
        // handed to the caller.
        QBResultSetViewController* grid = nullptr;
        if (MorrowTest::waitUntil(
                [&] {
                    // value(0) gives null while there is no result view yet. The number of rows is
                    // checked as well as the end of the run, so an empty or partly filled grid
                    // does not pass for the result.
                    grid = ran.tab->queryTabResultsViewController()->resultViewHolder().value(0);
                    return grid && !ran.tab->isRunning() && grid->resultSet()->numberOfRows() == rows;
                },
                std::chrono::seconds(20)))
            ran.grid = grid;
        return ran;
    }

    // Members are built in this order and destroyed in reverse, so the stores and the dialog
    // provider are in place before the connection window and outlast it.
    MorrowTest::CurrentTestConnectionStores stores;
    PostgresQuietDialogs dialogs;
    PostgresConnectionWindowController sheet;
    std::shared_ptr<MorrowDBC> dbc;
};

} // namespace

TEST_F(PostgresMainWindow, AConnectionFromTheWindowRunsASelectWritesAnEditedCellBackAndCompletesAColumn)
{

    const QString table = QStringLiteral("window_e2e_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // The checks read through a client of their own, so they see what was committed on the server
    // and not what the grid believes.
    std::shared_ptr<MorrowDatabaseClient> admin = dbc->createNewClient();
    QBError error;
    ASSERT_TRUE(admin->connect(&error)) << error.localizedDescription().toStdString();
    // One check after both statements is enough: if the table is not created, the INSERT fails as
    // well.
    admin->executeQuery(QStringLiteral("CREATE TABLE public.%1 (id integer PRIMARY KEY, name text)").arg(table), &error);
    admin->executeQuery(QStringLiteral("INSERT INTO public.%1 VALUES (1, 'ada'), (2, 'bob')").arg(table), &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();

    // A new profile completes; this program's preferences start without it.
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    // The preferences object is shared by the whole program, so the earlier setting is kept here
    // and put back at the end.
    const bool completed = preferences.enableAutocomplete();
    preferences.setEnableAutocomplete(true);
    // The factory is static and outlives the test. It has to be set before a query tab is added
    // and is emptied again below.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        // The controller lives in an inner scope, so it is gone before the factory is emptied and
        // the table dropped.
        QBDocumentController controller;
        const RanTab ran = runInNewWindow(controller, QStringLiteral("SELECT * FROM public.%1 ORDER BY id").arg(table), 2);
        ASSERT_TRUE(ran.grid);
        Document* document = ran.document;
        QBQueryTabViewController* tab = ran.tab;
        QBResultSetViewController* grid = ran.grid;
        QBResultSetEditController& editing = *grid->editController();
        // The helper that collects edits is not there as soon as the rows are. A value typed
        // before it exists would have nowhere to be recorded.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, std::chrono::seconds(10)));
        QAbstractItemModel* model = grid->resultsTableView()->model();
        // Row 0 is the row with id 1 because the SELECT sorts by id; column 1 is name.
        model->setData(model->index(0, 1), QStringLiteral("Ada Lovelace"));
        // The edit must be pending first; otherwise the wait for zero updates below would end at
        // once without anything having been written.
        ASSERT_EQ(editing.updateHelper()->numberOfUpdates(), 1u);
        editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader());
        // The wait also ends on an alert, so a refused write shows its message at once and not as
        // a bare timeout.
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return editing.updateHelper()->numberOfUpdates() == 0 || !dialogs.alerts.isEmpty(); }, std::chrono::seconds(10)));
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
        EXPECT_EQ(firstColumn(*admin, QStringLiteral("SELECT name FROM public.%1 WHERE id = 1").arg(table)),
                  QStringList{QStringLiteral("Ada Lovelace")});

        // One session from run to run, on details without a password too: a
        // transaction begun in one run is there in the next.
        const auto runAndWait = [&](const QString& text) {
            tab->setQueryText(text);
            tab->onExecute(QVariant());
            return MorrowTest::waitUntil([&] { return !tab->isRunning(); }, std::chrono::seconds(20));
        };
        // A temporary table exists only in the session that made it, and this one is created
        // inside an open transaction. The INSERT of the next run can find it only in that same
        // session, and the ROLLBACK then removes it together with its row.
        ASSERT_TRUE(runAndWait(QStringLiteral("BEGIN; CREATE TEMP TABLE tab_session (x int)")));
        ASSERT_TRUE(runAndWait(QStringLiteral("INSERT INTO tab_session VALUES (1)")));
        EXPECT_FALSE(tab->statusText().contains(QStringLiteral("error"))) << tab->statusText().toStdString();
        ASSERT_TRUE(runAndWait(QStringLiteral("ROLLBACK")));

        // The tab loads the server's catalogue in the background.
        const std::shared_ptr<QBAutocompleteHelper> catalogue = dbc->sharedAutocompleteHelper();
        ASSERT_TRUE(catalogue);
        // The catalogue arrives bit by bit in the background, so the wait is for the one entry the
        // test needs.
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] {
                const QBDatabaseAutocompleteEntryList columns = catalogue->columnsForDatabaseConnectionDetails(tab->dbc(), {});
                // The parent's name is compared too, because many tables have a column called name
                // and another table's entry would end the wait too early.
                return std::any_of(columns.cbegin(), columns.cend(), [&](const QBDatabaseAutocompleteEntryPtr& column) {
                    return column->entryName() == QLatin1String("name") && column->entryParent()
                           && column->entryParent()->entryName() == table;
                });
            },
            std::chrono::seconds(20)));
        // In an active window the list may take the activation when it shows
        // (the offscreen platform does so): that must not end the session.
        document->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()));
        QBTextView* editor = tab->queryTextView();
        const QString typed = QStringLiteral("SELECT * FROM public.%1 WHERE na").arg(table);
        editor->setString(typed);
        // An empty selection at the end of the text puts the caret right after "na", the part to
        // be completed.
        editor->setSelectedRange(QBNXRange{typed.size(), 0});
        editor->setFocus();
        editor->complete();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editor->isAutocompleteWindowVisible(); }, std::chrono::seconds(20)));
        // The list is checked again after 200 ms of events, since a change of activation caused by
        // showing it could close it a moment after it appeared.
        MorrowTest::pumpEvents(std::chrono::milliseconds(200));
        ASSERT_TRUE(editor->isAutocompleteWindowVisible());
        // "name" is one of the server's unreserved keywords: it goes in as
        // typed, as the server reads it bare.
        EXPECT_EQ(editor->completionsWindow()->insertionStringForSelectedCompletion(), QStringLiteral("name"));
        // Return goes to the editor, not to the list, as it does for a user whose focus stays in
        // the text. It must replace the typed "na" with "name" and add no line break.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(editor, &enter);
        EXPECT_EQ(editor->string(), QStringLiteral("SELECT * FROM public.%1 WHERE name").arg(table));
        document->close();
    }
    // An empty factory is put back so that this test's tabs do not carry over into others.
    SQLDocument::setTabFactory({});
    preferences.setEnableAutocomplete(completed);
    admin->executeQuery(QStringLiteral("DROP TABLE public.%1").arg(table), &error);
    admin->disconnect();
}

// The cell editors the grid opens on Space: the pick list of an enum column
// (by keys: Down, Return) and the text window of a json cell; what they
// accept is a pending edit that the grid writes back like a typed one.
TEST_F(PostgresMainWindow, AnEnumCellsPickListAndAJsonCellsTextWindowWriteTheirValuesBack)
{

    // The table and its enum type share one suffix, so both names are new on the server for each
    // run.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString table = QStringLiteral("cell_editors_%1").arg(suffix);
    const QString type = QStringLiteral("mood_%1").arg(suffix);
    std::shared_ptr<MorrowDatabaseClient> admin = dbc->createNewClient();
    QBError error;
    ASSERT_TRUE(admin->connect(&error)) << error.localizedDescription().toStdString();
    // The type is created first because the table's mood column uses it. The order of its labels,
    // sad, calm, glad, is checked in the pick list below.
    admin->executeQuery(QStringLiteral("CREATE TYPE public.%1 AS ENUM ('sad', 'calm', 'glad')").arg(type), &error);
    admin->executeQuery(
        QStringLiteral("CREATE TABLE public.%1 (id integer PRIMARY KEY, mood public.%2, doc json)").arg(table, type), &error);
    admin->executeQuery(QStringLiteral("INSERT INTO public.%1 VALUES (1, 'sad', '{\"a\": 1}')").arg(table), &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The connection's enum types, as the tree reads them once connected.
    PostgresEnumTypeHelper::requestEnumTypesForDatabaseConnection(dbc, true);
    // The types are fetched in the background, and the list may be null until they arrive. The
    // wait is for this test's own type, since a list read earlier would not contain it.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            const auto types = PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*dbc);
            return types && std::any_of(types->cbegin(), types->cend(),
                                        [&](const PostgresEnumTypeHelperDetails& t) { return t.typeName == type; });
        },
        std::chrono::seconds(20)));

    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        QBDocumentController controller;
        Document* document = controller.newDocument();
        document->openDBC(dbc);
        SQLDocument* sqlDocument = document->addQueryTabWithText(QString(), QStringLiteral("Query 1"), dbc);
        ASSERT_TRUE(sqlDocument);
        auto* tab = qobject_cast<QBQueryTabViewController*>(sqlDocument->tabViewController());
        ASSERT_TRUE(tab);
        document->window()->resize(1100, 700);
        document->window()->show();
        document->window()->activateWindow();
        // Key presses and the focus widget, both used below, depend on an active window, so the
        // test waits for activation before it does anything with the grid.
        ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()));
        tab->setQueryText(QStringLiteral("SELECT * FROM public.%1").arg(table));
        tab->onExecute(QVariant());
        QBResultSetViewController* grid = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] {
                grid = tab->queryTabResultsViewController()->resultViewHolder().value(0);
                return grid && !tab->isRunning() && grid->resultSet()->numberOfRows() == 1;
            },
            std::chrono::seconds(20)));
        QBResultSetEditController& editing = *grid->editController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, std::chrono::seconds(10)));
        QBResultsTableView* table_ = grid->resultsTableView();
        table_->setFocus();
        // The selection starts on the id cell and one Right key moves it to mood, which shows that
        // the grid follows the keyboard before the editor is opened from there.
        table_->selectRowColumn(0, 0);
        QTest::keyClick(table_, Qt::Key_Right);
        ASSERT_EQ(table_->keyboardSelectedRowAndCell(), QBRowAndCol(0, 1));

        // The enum's labels in the server's order, the cell's own chosen.
        QTest::keyClick(table_, Qt::Key_Space);
        // The popover is looked up again at each try, as the grid has none until the editor opens.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->editorPopover() && grid->editorPopover()->isVisible(); }));
        auto* list = grid->editorPopover()->findChild<QBEnumEditorViewController*>();
        ASSERT_TRUE(list);
        // The row numbers prove the order: in the type's order row 2 is glad, while sorted by name
        // (calm, glad, sad) it would be sad. Row 0 is current because the cell holds sad.
        ASSERT_EQ(list->enumTableView()->rowCount(), 3);
        EXPECT_EQ(list->enumTableView()->item(2, 0)->text(), QStringLiteral("glad"));
        EXPECT_EQ(list->enumTableView()->currentRow(), 0);
        // The keys go to whatever has the focus, and that must be the list itself; a popover that
        // opened without taking the focus would fail here.
        QWidget* keys = QApplication::focusWidget();
        ASSERT_EQ(keys, list->enumTableView());
        // Down moves from row 0, sad, to row 1, calm, and Return accepts it and closes the
        // popover.
        QTest::keyClick(keys, Qt::Key_Down);
        QTest::keyClick(keys, Qt::Key_Return);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !grid->editorPopover(); }));
        // The grid shows the chosen label before anything is written to the server; it is still a
        // pending edit.
        EXPECT_EQ(grid->cellDataRowForIndex(0, 1).toString(), QStringLiteral("calm"));

        // The json cell's text window: an edited text is the cell's new value.
        QTest::keyClick(table_, Qt::Key_Right);
        QTest::keyClick(table_, Qt::Key_Space);
        QBTextEditorWindowController* text = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            // The editor is looked for among the children of the grid's window, and it must be
            // visible too, since it may exist before it is shown.
            text = grid->window()->findChild<QBTextEditorWindowController*>();
            return text && text->isVisible();
        }));
        EXPECT_EQ(text->text(), QStringLiteral("{\"a\": 1}"));
        // Everything is selected first, so the typed text replaces the old value instead of being
        // added to it.
        text->textView()->selectAll();
        QTest::keyClicks(text->textView(), QStringLiteral("{\"a\": 2}"));
        text->onAccept();
        EXPECT_EQ(grid->cellDataRowForIndex(0, 2).toString(), QStringLiteral("{\"a\": 2}"));

        // Both edits belong to one row, yet they count as two: updates are counted by cell.
        ASSERT_EQ(editing.updateHelper()->numberOfUpdates(), 2u);
        editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader());
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return editing.updateHelper()->numberOfUpdates() == 0 || !dialogs.alerts.isEmpty(); },
            std::chrono::seconds(10)));
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
        // Both values are joined into one column because firstColumn reads no more than that. A
        // json column keeps its text as given, so the space after the colon is still there.
        EXPECT_EQ(firstColumn(*admin, QStringLiteral("SELECT mood::text || ' ' || doc::text FROM public.%1").arg(table)),
                  QStringList{QStringLiteral("calm {\"a\": 2}")});
        document->close();
    }
    SQLDocument::setTabFactory({});
    // The table goes first, because PostgreSQL does not drop a type that a column still uses.
    admin->executeQuery(QStringLiteral("DROP TABLE public.%1; DROP TYPE public.%2").arg(table, type), &error);
    admin->disconnect();
}

// A table whose BEFORE trigger keeps a search column (with a GIN index over
// it): after Apply the grid shows the row as the server holds it, the
// trigger's value included.
TEST_F(PostgresMainWindow, AfterApplyTheGridShowsTheRowAsTheTriggerLeftIt)
{
    const QString table = QStringLiteral("kept_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    std::shared_ptr<MorrowDatabaseClient> admin = dbc->createNewClient();
    QBError error;
    ASSERT_TRUE(admin->connect(&error)) << error.localizedDescription().toStdString();
    // Each statement has %1 replaced everywhere by the table's name, which also names the
    // function, the trigger and the index. The trigger is created before the INSERT, so the first
    // two rows get their search value from it as well.
    for (const QString& statement :
         {QStringLiteral("CREATE TABLE public.%1 (code text PRIMARY KEY, title text, search tsvector)"),
          QStringLiteral("CREATE FUNCTION public.%1_keep() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                         "NEW.search := to_tsvector('simple', coalesce(NEW.title, '')); "
                         "RETURN NEW; END$$"),
          QStringLiteral("CREATE TRIGGER %1_keep BEFORE INSERT OR UPDATE ON public.%1 FOR EACH ROW "
                         "EXECUTE FUNCTION public.%1_keep()"),
          QStringLiteral("CREATE INDEX %1_search ON public.%1 USING gin (search)"),
          QStringLiteral("INSERT INTO public.%1 (code, title) VALUES ('A1', 'apple'), ('B2', 'pear')")}) {
        admin->executeNonQuery(statement.arg(table), &error);
        ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    }

    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        QBDocumentController controller;
        const RanTab ran =
            runInNewWindow(controller, QStringLiteral("SELECT code, title, search FROM public.%1 ORDER BY code").arg(table), 2);
        ASSERT_TRUE(ran.grid);
        Document* document = ran.document;
        QBResultSetViewController* grid = ran.grid;
        QBResultSetEditController& editing = *grid->editController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, std::chrono::seconds(10)));
        QAbstractItemModel* model = grid->resultsTableView()->model();
        // The simple configuration lower-cases words and does no stemming, so "green kiwi" becomes
        // 'green':1 'kiwi':2, each word with its position.
        model->setData(model->index(0, 1), QStringLiteral("green kiwi"));
        // The spy is set up before the apply, so a signal sent while the test is still waiting for
        // the update count is not missed.
        QSignalSpy readBack(&editing, &QBResultSetEditController::rowsReadBack);
        editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader());
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return editing.updateHelper()->numberOfUpdates() == 0 || !dialogs.alerts.isEmpty(); },
            std::chrono::seconds(10)));
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
        // The count is looked at first because wait sees only signals that come after it is
        // called; one that had already arrived would otherwise end in a timeout.
        EXPECT_TRUE(readBack.count() > 0 || readBack.wait(10000));
        EXPECT_EQ(firstColumn(*admin, QStringLiteral("SELECT search::text FROM public.%1 WHERE code = 'A1'").arg(table)),
                  QStringList{QStringLiteral("'green':1 'kiwi':2")});
        // Nobody typed into column 2. Its new text can only come from reading the row back after
        // the write.
        EXPECT_EQ(model->data(model->index(0, 2)).toString(), QStringLiteral("'green':1 'kiwi':2"));
        document->close();
    }
    SQLDocument::setTabFactory({});
    // Dropping the table removes its trigger, and with it the dependency that would keep the
    // function from being dropped.
    admin->executeNonQuery(QStringLiteral("DROP TABLE public.%1").arg(table), &error);
    admin->executeNonQuery(QStringLiteral("DROP FUNCTION public.%1_keep()").arg(table), &error);
    admin->disconnect();
}

// Tables whose BEFORE trigger changes a row's key as it is written (a
// number moved on, a code put in upper case): after Apply the grid shows the
// key the server holds, as psql reads it, so that the next edit of that row
// finds it and changes it.
TEST_F(PostgresMainWindow, AfterApplyTheGridShowsTheKeyATriggerGaveTheRowAndTheNextEditFindsIt)
{
    // Each step: a cell (row, column) typed, or new rows from that row on
    // (column -1, one for each typed text) whose second cell is typed; then
    // the table as psql lists it and the grid's rows of that step, their
    // cells joined with ':'.
    struct Step {
        int row;
        int column;
        // An edit step has one text here. A step with new rows has one for each row, and its
        // length is also the number of grid rows compared afterwards.
        QStringList typed;
        QString inTable;
        QString shown;
    };
    // columns, trigger and rows are pieces of SQL put into CREATE TABLE, CREATE TRIGGER and
    // INSERT. The trigger clause also decides, through moves below, what the trigger does to the
    // key.
    struct KeyCase {
        const char* name;
        QString columns;
        QString trigger;
        QString rows;
        QList<Step> steps;
    };
    // In the first case id 1 becomes 1001 with the first edit and 2001 with the second, which
    // works only if the grid looks for 1001. In the second, c3 is stored as C3. In the third the
    // trigger already moves apple to 1001, and the serial numbers 2 and 3 become 1002 and 1003.
    // There the grid lists 1003 before 1002, so fig typed into its row 1 must reach 1003, although
    // the other new row has the same title.
    const QList<KeyCase> cases{
        {"a number moved on by every UPDATE",
         QStringLiteral("id integer PRIMARY KEY, title text"),
         QStringLiteral("BEFORE UPDATE"),
         QStringLiteral("(id, title) VALUES (1, 'apple'), (2, 'pear')"),
         {{0, 1, {QStringLiteral("kiwi")}, QStringLiteral("2:pear,1001:kiwi"), QStringLiteral("1001:kiwi")},
          {0, 1, {QStringLiteral("lime")}, QStringLiteral("2:pear,2001:lime"), QStringLiteral("2001:lime")}}},
        {"a code put in upper case",
         QStringLiteral("id text PRIMARY KEY, title text"),
         QStringLiteral("BEFORE INSERT OR UPDATE"),
         QStringLiteral("(id, title) VALUES ('A1', 'apple'), ('B2', 'pear')"),
         {{0, 0, {QStringLiteral("c3")}, QStringLiteral("B2:pear,C3:apple"), QStringLiteral("C3:apple")},
          {0, 1, {QStringLiteral("kiwi")}, QStringLiteral("B2:pear,C3:kiwi"), QStringLiteral("C3:kiwi")}}},
        {"new rows' numbers moved on, two rows given the same values",
         QStringLiteral("id serial PRIMARY KEY, title text"),
         QStringLiteral("BEFORE INSERT"),
         QStringLiteral("(title) VALUES ('apple')"),
         {{1, -1, {QStringLiteral("plum"), QStringLiteral("plum")}, QStringLiteral("1001:apple,1002:plum,1003:plum"),
           QStringLiteral("1003:plum,1002:plum")},
          {1, 1, {QStringLiteral("fig")}, QStringLiteral("1001:apple,1002:plum,1003:fig"), QStringLiteral("1003:fig")}}},
    };
    // The choice hangs on the exact text of the trigger clause: BEFORE INSERT OR UPDATE gives
    // upper case, and any other clause adds 1000. A new case with a text key therefore needs that
    // clause, as adding a number to text fails.
    const auto moves = [](const QString& trigger) {
        return trigger == QStringLiteral("BEFORE INSERT OR UPDATE") ? QStringLiteral("NEW.id := upper(NEW.id);")
                                                                    : QStringLiteral("NEW.id := NEW.id + 1000;");
    };
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.name);
        const QString table = QStringLiteral("moved_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        QString failure;
        // psql runs the -c commands in the order given. The trigger exists before the INSERT, so
        // BEFORE INSERT triggers act on the starting rows too.
        PostgresTest::psql(QStringLiteral("postgres"),
                           {QStringLiteral("-c"), QStringLiteral("CREATE TABLE public.%1 (%2)").arg(table, keyCase.columns),
                            QStringLiteral("-c"),
                            QStringLiteral("CREATE FUNCTION public.%1_move() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN %2 "
                                           "RETURN NEW; END$$")
                                .arg(table, moves(keyCase.trigger)),
                            QStringLiteral("-c"),
                            QStringLiteral("CREATE TRIGGER %1_move %2 ON public.%1 FOR EACH ROW EXECUTE FUNCTION public.%1_move()")
                                .arg(table, keyCase.trigger),
                            QStringLiteral("-c"), QStringLiteral("INSERT INTO public.%1 %2").arg(table, keyCase.rows)},
                           &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const auto inTable = [&] {
            // The whole table becomes one line, such as 2:pear,1001:kiwi. Integer keys sort as
            // numbers and text keys as text.
            return PostgresTest::psql(QStringLiteral("postgres"),
                                      {QStringLiteral("-c"),
                                       QStringLiteral("SELECT string_agg(id || ':' || title, ',' ORDER BY id) FROM public.%1").arg(table)})
                .trimmed();
        };
        {
            QBDocumentController controller;
            // The rows are counted by their opening brackets, less the one of the column list:
            // (id, title) VALUES (1, 'apple'), (2, 'pear') has three, so two rows. A value with a
            // bracket in it would upset the count.
            const quint64 rows = keyCase.rows.count(u'(') - 1;
            const RanTab ran = runInNewWindow(controller, QStringLiteral("SELECT id, title FROM public.%1 ORDER BY id").arg(table), rows);
            ASSERT_TRUE(ran.grid);
            QBResultSetEditController& editing = *ran.grid->editController();
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, std::chrono::seconds(10)));
            // The steps of a case share one grid, so the second step starts from the key that the
            // first one left in it. That is the point of having two.
            for (const Step& step : keyCase.steps) {
                SCOPED_TRACE(step.typed.join(u',').toStdString());
                // For an edit this loop runs once. For new rows each pass adds a row and fills it,
                // so all of them are pending together and go out in one apply.
                for (int row = step.row; row < step.row + step.typed.size(); ++row) {
                    if (step.column < 0) {
                        editing.onInsertRow();
                        // The model has to have the new row before its index is asked for; setData
                        // on an index that does not exist changes nothing.
                        ASSERT_TRUE(MorrowTest::waitUntil([&] { return ran.grid->resultsTableView()->model()->rowCount() > row; },
                                                          std::chrono::seconds(10)));
                    }
                    QAbstractItemModel* model = ran.grid->resultsTableView()->model();
                    // In a new row the title, column 1, is typed and the id left alone, so that
                    // the server's default supplies the number.
                    model->setData(model->index(row, step.column < 0 ? 1 : step.column), step.typed.at(row - step.row));
                }
                // A new spy for each step, so that a signal from the step before does not count
                // for this one.
                QSignalSpy readBack(&editing, &QBResultSetEditController::rowsReadBack);
                // Every second step goes through the preview, whose editor
                // hands its statements back with its own line breaks.
                if (&step - keyCase.steps.constData() == 1) {
                    ASSERT_TRUE(ran.grid->changesViewController());
                    ran.grid->changesViewController()->previewAndApplyButton()->click();
                    QBSQLPreviewSQLConfirmWindowController* confirm = editing.sqlConfirmWindow();
                    ASSERT_TRUE(confirm);
                    confirm->windowDidLoad();
                    // The preview enables its button when it is ready to be accepted, so the test
                    // waits for that before accepting.
                    ASSERT_TRUE(MorrowTest::waitUntil([&] { return confirm->acceptButton()->isEnabled(); }));
                    confirm->onAccept();
                } else {
                    editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader());
                }
                // A step leaves either updates or inserts pending, so both counts have to reach
                // zero, or an alert has to appear.
                ASSERT_TRUE(MorrowTest::waitUntil(
                    [&] {
                        return (editing.updateHelper()->numberOfUpdates() == 0 && editing.updateHelper()->numberOfInserts() == 0)
                            || !dialogs.alerts.isEmpty();
                    },
                    std::chrono::seconds(20)));
                // An alert stops the test here, because the next step would start from a row whose
                // state is unknown.
                ASSERT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
                // The counts can reach zero before the new keys have been read back, so the grid
                // is compared after the signal.
                EXPECT_TRUE(readBack.count() > 0 || readBack.wait(20000));
                EXPECT_EQ(inTable().toStdString(), step.inTable.toStdString());
                const QAbstractItemModel* model = ran.grid->resultsTableView()->model();
                QStringList shown;
                // The rows typed into are read again by position, so an edited row has to keep its
                // place in the grid even though its key now sorts elsewhere.
                for (int row = step.row; row < step.row + step.typed.size(); ++row)
                    shown.append(model->data(model->index(row, 0)).toString() + u':' + model->data(model->index(row, 1)).toString());
                EXPECT_EQ(shown.join(u',').toStdString(), step.shown.toStdString());
            }
            ran.document->close();
        }
        PostgresTest::psql(QStringLiteral("postgres"),
                           {QStringLiteral("-c"), QStringLiteral("DROP TABLE public.%1").arg(table), QStringLiteral("-c"),
                            QStringLiteral("DROP FUNCTION public.%1_move()").arg(table)});
    }
    SQLDocument::setTabFactory({});
}

// Tables the grid finds rows of otherwise than by a primary key, or not at
// all, and a generated column: it is read back as the server computed it,
// and a value typed into it is refused in the server's words; a table with
// only a unique index changes the one row its values name; a table without
// either refuses to change one of two identical rows, saying why, and
// changes neither (psql reads the table).
TEST_F(PostgresMainWindow, AnEditOfARowTheGridCannotTellApartIsRefusedAndAGeneratedColumnIsReadBack)
{
    // The grid's columns and the first row's cell typed into ("y", or "5"
    // in the generated number); then the table as psql lists it, the
    // alert's words (none when the edit is kept) and the first row's cells
    // (when it is).
    struct FoundCase {
        const char* name;
        QString definition;
        QString rows;
        QString columns;
        // Column 2 is total in the cases that have it; the code below relies on this and types 5
        // there instead of y.
        int column;
        // An SQL expression, worked out for each row and joined with commas, that gives the text
        // compared with inTable.
        QString listed;
        QString inTable;
        // Part of the expected message. Left empty, it means the edit must go through without any
        // alert.
        QString alert;
        QString shown;
    };
    // In the first case a price of 3 gives a total of 6, and editing the title must leave y:6 next
    // to the untouched x:8. In the second the generated column itself is typed into, and the
    // server refuses. With a unique index alone, a:x becomes a:y and b:x stays. In the last, both
    // rows match the old values a and x, so the edit finds two rows and neither may change.
    const QList<FoundCase> cases{
        {"a generated column",
         QStringLiteral("(id integer PRIMARY KEY, title text, price numeric, total numeric GENERATED ALWAYS AS (price * 2) STORED)"),
         QStringLiteral("(id, title, price) VALUES (1, 'x', 3), (2, 'x', 4)"), QStringLiteral("id, title, total"), 1,
         QStringLiteral("title || ':' || total"), QStringLiteral("y:6,x:8"), QString(), QStringLiteral("1:y:6")},
        {"a generated column typed into",
         QStringLiteral("(id integer PRIMARY KEY, title text, price numeric, total numeric GENERATED ALWAYS AS (price * 2) STORED)"),
         QStringLiteral("(id, title, price) VALUES (1, 'x', 3), (2, 'x', 4)"), QStringLiteral("id, title, total"), 2,
         QStringLiteral("title || ':' || total"), QStringLiteral("x:6,x:8"), QStringLiteral("can only be updated to DEFAULT"),
         QString()},
        {"a unique index alone", QStringLiteral("(id text NOT NULL UNIQUE, title text)"),
         QStringLiteral("(id, title) VALUES ('a', 'x'), ('b', 'x')"), QStringLiteral("id, title"), 1,
         QStringLiteral("id || ':' || title"), QStringLiteral("a:y,b:x"), QString(), QStringLiteral("a:y")},
        {"two identical rows, no key", QStringLiteral("(id text, title text)"),
         QStringLiteral("(id, title) VALUES ('a', 'x'), ('a', 'x')"), QStringLiteral("id, title"), 1,
         QStringLiteral("id || ':' || title"), QStringLiteral("a:x,a:x"),
         QStringLiteral("2 rows matched instead of one, so nothing was changed"), QString()},
    };
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    for (const FoundCase& found : cases) {
        SCOPED_TRACE(found.name);
        // The recorder serves the whole test, so the alert expected in one case has to be cleared
        // before the next; it would end that case's wait at once.
        dialogs.alerts.clear();
        const QString table = QStringLiteral("found_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        QString failure;
        PostgresTest::psql(QStringLiteral("postgres"),
                           {QStringLiteral("-c"), QStringLiteral("CREATE TABLE public.%1 %2").arg(table, found.definition),
                            QStringLiteral("-c"), QStringLiteral("INSERT INTO public.%1 %2").arg(table, found.rows)},
                           &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        {
            QBDocumentController controller;
            // Each case inserts two rows, hence the fixed 2. Sorting by id makes the first row the
            // one the case describes.
            const RanTab ran =
                runInNewWindow(controller, QStringLiteral("SELECT %1 FROM public.%2 ORDER BY id").arg(found.columns, table), 2);
            ASSERT_TRUE(ran.grid);
            QBResultSetEditController& editing = *ran.grid->editController();
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, std::chrono::seconds(10)));
            QAbstractItemModel* model = ran.grid->resultsTableView()->model();
            model->setData(model->index(0, found.column), found.column == 2 ? QStringLiteral("5") : QStringLiteral("y"));
            QSignalSpy readBack(&editing, &QBResultSetEditController::rowsReadBack);
            editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader());
            // A kept edit ends the wait by leaving no updates pending, a refused one by its alert.
            ASSERT_TRUE(MorrowTest::waitUntil(
                [&] { return editing.updateHelper()->numberOfUpdates() == 0 || !dialogs.alerts.isEmpty(); }, std::chrono::seconds(20)));
            if (found.alert.isEmpty()) {
                EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
            } else {
                // Exactly one alert is expected. The size is asserted first because first() must
                // not be called on an empty list.
                ASSERT_EQ(dialogs.alerts.size(), 1);
                EXPECT_TRUE(dialogs.alerts.first().contains(found.alert)) << dialogs.alerts.first().toStdString();
                // A refused edit stays pending in the grid; it is neither dropped nor counted as
                // written.
                EXPECT_EQ(editing.updateHelper()->numberOfUpdates(), 1u);
            }
            // The table is read in the refused cases too, where it must still hold the starting
            // values.
            EXPECT_EQ(PostgresTest::psql(QStringLiteral("postgres"),
                                         {QStringLiteral("-c"), QStringLiteral("SELECT string_agg(%1, ',' ORDER BY id) FROM public.%2")
                                                                    .arg(found.listed, table)})
                          .trimmed()
                          .toStdString(),
                      found.inTable.toStdString());
            if (!found.shown.isEmpty()) {
                // A row found by its key is read back; one found by its values shows them.
                if (found.columns.contains(QLatin1String("total")))
                    EXPECT_TRUE(readBack.count() > 0 || readBack.wait(20000));
                model = ran.grid->resultsTableView()->model();
                QStringList cells;
                // The cells are those of the SELECT, not of the table: the first case gives 1:y:6,
                // with total last and price left out.
                for (int column = 0; column < model->columnCount(); ++column)
                    cells.append(model->data(model->index(0, column)).toString());
                EXPECT_EQ(cells.join(u':').toStdString(), found.shown.toStdString());
            }
            ran.document->close();
        }
        PostgresTest::psql(QStringLiteral("postgres"), {QStringLiteral("-c"), QStringLiteral("DROP TABLE public.%1").arg(table)});
    }
    SQLDocument::setTabFactory({});
}
