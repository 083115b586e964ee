// A connection made in the MySQL connection window opens in a main window
// whose query tab runs against the MariaDB test server; and the window's
// screenshots in both palettes.
#include "ConnectionWindow/MySQLConnectionAdvancedWindowController.h"
#include "ConnectionWindow/MySQLConnectionWindowController.h"
#include "MorrowMySQLMacOSRegistration.h"
#include "MySQLTestSupport.h"
#include "MySQLUITestSupport.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Stands in for the shared dialog provider as long as it lives. An alert is dropped and its
// completion never called, so code that waits for an alert's answer does not go on. An open panel
// is answered at once, inside the call, with openAnswer.
class SilentDialogs : public QBDialogProvider {
public:
    SilentDialogs() { QBDialogProvider::setShared(this); }
    ~SilentDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert&, AlertCompletion) override {}
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions&, OpenCompletion completion) override { completion(openAnswer); }
    // Given to every open panel until a test replaces it; empty at first.
    QStringList openAnswer;
};

// Sets up what the window tests share: the silent dialogs and the connection stores. SetUp asks
// for the keyring alone; a test that needs the database server checks for that itself, so the
// screenshot test can do without it.
class MySQLMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMySQLCore();
        registerMorrowMySQLUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        // Made here and not with the fixture, so that the registration and the keyring check come
        // first.
        m_stores.emplace();
    }

    // Makes the folder when it is missing and gives one file per palette: "mysql-connection-empty"
    // with dark set ends in mysql-connection-empty-dark.png.
    static QString shot(const QString& name, bool dark)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        return QStringLiteral(SCREENSHOT_DIR "/%1-%2.png").arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }

    // Connects the test server as the user does in the window; its details, null when that failed.
    static std::shared_ptr<MorrowDBC> connectFromTheWindow(MySQLConnectionWindowController& sheet)
    {
        MySQLUITest::fillTestServer(sheet, true, true);
        // Means not answered yet; the wait below depends on no real response having this value.
        int code = -1;
        sheet.beginSheetModalForWindow(nullptr, [&](int returned) { code = returned; });
        // The sheet must have begun by now, since the response arrives through the completion
        // given to it.
        sheet.onConnectAndSave();
        // A timeout and any response other than save-and-connect both end as null, which the
        // callers assert on.
        if (!MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(20)) || code != QBModalResponseSaveAndConnect)
            return nullptr;
        return sheet.dbc();
    }

    // A new shown window of the controller with a query tab of the details
    // holding the text; the tab, null when it could not be made.
    static QBQueryTabViewController* openQueryTab(QBDocumentController& controller, const std::shared_ptr<MorrowDBC>& dbc,
                                                  const QString& text, Document** document)
    {
        *document = controller.newDocument();
        (*document)->openDBC(dbc);
        SQLDocument* sqlDocument = (*document)->addQueryTabWithText(QString(), QStringLiteral("Query 1"), dbc);
        // The tab's controller comes from the factory the test sets, so setTabFactory has to run
        // before this function. The cast gives null for a missing controller as well as for one of
        // another class.
        auto* tab = sqlDocument ? qobject_cast<QBQueryTabViewController*>(sqlDocument->tabViewController()) : nullptr;
        // The document has been handed out by this point, even when the tab is null.
        if (!tab)
            return nullptr;
        (*document)->window()->resize(1100, 700);
        (*document)->window()->show();
        tab->setQueryText(text);
        return tab;
    }

    // Declared before the stores, so it is built first and destroyed last: the stores never
    // outlive the silent provider.
    SilentDialogs m_dialogs;
    // Optional because it is filled in SetUp, after the fixture has been constructed.
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST_F(MySQLMainWindowTest, TheConnectedDetailsOpenAMainWindowWhoseQueryTabRuns)
{
    // SetUp looks for the keyring only, so the database server is checked here.
    if (MorrowTest::serverAddress("MORROW_TEST_MYSQL").isEmpty()) {
        // In CI a missing server fails the test, so a broken setup does not pass unnoticed as a
        // skip.
        if (MorrowTest::runningInCI())
            FAIL() << "MORROW_TEST_MYSQL is not set; scripts/test starts this server";
        GTEST_SKIP() << "MORROW_TEST_MYSQL is not set";
    }
    MySQLConnectionWindowController sheet;
    const std::shared_ptr<MorrowDBC> dbc = connectFromTheWindow(sheet);
    ASSERT_TRUE(dbc);

    // The factory is static and shared by the whole process, which is why it is cleared again at
    // the end.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        // The inner scope ends the controller and its document before the factory is cleared, and
        // before the sheet and the details go.
        QBDocumentController controller;
        Document* document = nullptr;
        auto* tab = openQueryTab(controller, dbc, QStringLiteral("SELECT 6 * 7 AS answer, DATABASE() AS db"), &document);
        ASSERT_TRUE(tab);
        // Attached before the query starts, so a finish signalled from inside onExecute is counted
        // too.
        QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);
        tab->onExecute(QVariant());
        // The count is looked at first because wait sees only signals that come after it begins; a
        // query already finished would otherwise wait the full 20 seconds and fail.
        ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
        const auto grids = tab->queryTabResultsViewController()->resultViewHolder();
        // One statement gives one grid.
        ASSERT_EQ(grids.size(), 1);
        EXPECT_EQ(grids.first()->resultSet()->numberOfRows(), 1u);
        // Only the start of the status is compared, so what follows the record count may vary.
        EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished with 1 record"))) << tab->statusText().toStdString();
        document->close();
    }
    SQLDocument::setTabFactory({});
}

// A table whose BEFORE triggers put a new row's code in upper case (a
// binary collation tells it from the typed one) and fill a note on every
// write, a column the statement does not name: after Apply the grid shows the row as the mariadb client reads it,
// the new row's key as MariaDB returned it, and the next edit finds it.
TEST_F(MySQLMainWindowTest, AfterApplyTheGridShowsTheRowAsTheTriggersLeftIt)
{
    if (MorrowTest::serverAddress("MORROW_TEST_MYSQL").isEmpty()) {
        if (MorrowTest::runningInCI())
            FAIL() << "MORROW_TEST_MYSQL is not set; scripts/test starts this server";
        GTEST_SKIP() << "MORROW_TEST_MYSQL is not set";
    }
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    // A name of its own keeps runs that share the database apart.
    const QString table = MySQLTest::uniqueName(QStringLiteral("kept"));
    QString failure;
    // Each trigger body is a single SET, so the client can split the text at the semicolons
    // without a DELIMITER. The insert trigger assigns from left to right, so the note sees the
    // code already in upper case: c3 is stored as C3 with the note "seen C3".
    MySQLTest::mariadb({database, QStringLiteral("-e"),
                        QStringLiteral("CREATE TABLE %1 (code VARCHAR(10) COLLATE utf8mb4_bin PRIMARY KEY, "
                                       "title VARCHAR(40) NOT NULL DEFAULT '', note TEXT);"
                                       "CREATE TRIGGER %1_bi BEFORE INSERT ON %1 FOR EACH ROW "
                                       "SET NEW.code = UPPER(NEW.code), NEW.note = CONCAT('seen ', NEW.code);"
                                       "CREATE TRIGGER %1_bu BEFORE UPDATE ON %1 FOR EACH ROW SET NEW.note = CONCAT('seen ', NEW.title);"
                                       "INSERT INTO %1 (code, title) VALUES ('A1', 'apple');")
                            .arg(table)},
                       {}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // Reads through the mariadb client and not the grid's session, so it shows what was committed.
    // CONCAT_WS skips NULL but keeps an empty string, so a row with an empty title reads C3::seen
    // C3.
    const auto inTable = [&] {
        return MySQLTest::mariadb({database, QStringLiteral("-e"),
                                   QStringLiteral("SELECT CONCAT_WS(':', code, title, note) FROM %1 ORDER BY code").arg(table)})
            .trimmed()
            .split(u'\n');
    };

    MySQLConnectionWindowController sheet;
    const std::shared_ptr<MorrowDBC> dbc = connectFromTheWindow(sheet);
    ASSERT_TRUE(dbc);
    // Made after connecting, so the texts it gathers belong to the grid's work alone. The loop
    // below reads them to learn of a refused Apply.
    MySQLUITest::AnsweringDialogs dialogs;
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        QBDocumentController controller;
        Document* document = nullptr;
        auto* tab = openQueryTab(controller, dbc, QStringLiteral("SELECT code, title, note FROM %1 ORDER BY code").arg(table), &document);
        ASSERT_TRUE(tab);
        tab->onExecute(QVariant());
        QBResultSetViewController* grid = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] {
                // The value call gives null while there is no grid yet, where indexing would fail.
                // The pointer found last stays in grid for the rest of the test.
                grid = tab->queryTabResultsViewController()->resultViewHolder().value(0);
                return grid && !tab->isRunning() && grid->resultSet()->numberOfRows() == 1;
            },
            std::chrono::seconds(20)));
        QBResultSetEditController& editing = *grid->editController();
        // The update helper can come later than the rows, and both the Apply and its checks go
        // through it.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, std::chrono::seconds(10)));
        // A new row, then an edit of it; then the table as mariadb lists it
        // and the grid's second row.
        struct Step {
            bool newRow;
            int column;
            QString typed;
            QStringList inTable;
            QString shown;
        };
        // The second step builds on the first. It edits the row just inserted, so the grid must
        // hold the key C3 by then: under the binary collation an UPDATE looking for c3 would find
        // no row. The first step types no title, which leaves the column's empty default between
        // the two colons.
        const QList<Step> steps{
            {true, 0, QStringLiteral("c3"), {QStringLiteral("A1:apple:seen A1"), QStringLiteral("C3::seen C3")},
             QStringLiteral("C3::seen C3")},
            {false, 1, QStringLiteral("fig"), {QStringLiteral("A1:apple:seen A1"), QStringLiteral("C3:fig:seen fig")},
             QStringLiteral("C3:fig:seen fig")},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.typed.toStdString());
            if (step.newRow) {
                editing.onInsertRow();
                // The new row counts as a row of the model before it is saved. It is index 1,
                // below A1, and both steps write there.
                ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->resultsTableView()->model()->rowCount() == 2; },
                                                  std::chrono::seconds(10)));
            }
            // Asked of the view at each use, here and after the Apply, so that a model replaced in
            // between is not read.
            QAbstractItemModel* model = grid->resultsTableView()->model();
            model->setData(model->index(1, step.column), step.typed);
            // Attached before the Apply, for the same reason as the finish spy in the test above.
            QSignalSpy readBack(&editing, &QBResultSetEditController::rowsReadBack);
            editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader());
            ASSERT_TRUE(MorrowTest::waitUntil(
                [&] {
                    // Ends on success, with no update or insert left pending, or on an alert.
                    // Without the second case a refused Apply would run into the timeout, and its
                    // message would not be shown by the assertion below.
                    return (editing.updateHelper()->numberOfUpdates() == 0 && editing.updateHelper()->numberOfInserts() == 0)
                        || !dialogs.informativeTexts.isEmpty();
                },
                std::chrono::seconds(20)));
            ASSERT_TRUE(dialogs.informativeTexts.isEmpty()) << dialogs.informativeTexts.join(u'\n').toStdString();
            // The pending counts can reach zero before the rows have been read again, and the
            // cells compared below are right only after that.
            EXPECT_TRUE(readBack.count() > 0 || readBack.wait(20000));
            EXPECT_EQ(inTable().join(u',').toStdString(), step.inTable.join(u',').toStdString());
            model = grid->resultsTableView()->model();
            QStringList cells;
            // The columns follow the SELECT: code, title, note. Joined with colons they have the
            // same form as a line of inTable.
            for (int column = 0; column < 3; ++column)
                cells.append(model->data(model->index(1, column)).toString());
            EXPECT_EQ(cells.join(u':').toStdString(), step.shown.toStdString());
        }
        document->close();
    }
    SQLDocument::setTabFactory({});
    // Dropped last, once the document that queried the table is closed.
    MySQLTest::mariadb({database, QStringLiteral("-e"), QStringLiteral("DROP TABLE %1").arg(table)});
}

// Takes four pictures in each palette: the form empty, filled and after a failed connection, then
// the advanced sheet. The steps build on one another within a pass, so their order decides what
// each picture shows.
TEST_F(MySQLMainWindowTest, Screenshot_TheConnectionWindowAndItsAdvancedSheetInBothPalettes)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QStringList paths;
    for (const QString& name : {QStringLiteral("client-key.pem"), QStringLiteral("client-cert.pem"), QStringLiteral("ca.pem")}) {
        QFile file(files.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One header line and no key material: the files only have to exist so that their paths
        // can fill the form.
        file.write("-----BEGIN CERTIFICATE-----\n");
        paths.append(file.fileName());
    }
    // The palette belongs to the whole application, so it is put back after the loop; later tests
    // in the process would otherwise run in the dark one.
    const QPalette previous = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? MorrowTest::darkPalette() : MorrowTest::lightPalette());
        // Made after the palette is set, and anew in each pass, so that the first picture shows an
        // untouched form.
        MySQLConnectionWindowController window;
        window.show();
        // Lets the event loop lay out and paint the window before it is grabbed; the later waits
        // do the same.
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mysql-connection-empty"), dark)));

        window.setValues({{FormKey::alias, QStringLiteral("Orders")},
                          {FormKey::host, QStringLiteral("db.example.com")},
                          {FormKey::port, QStringLiteral("3307")},
                          {FormKey::user, QStringLiteral("ann")},
                          {FormKey::password, QStringLiteral("secret")},
                          {FormKey::database, QStringLiteral("shop")},
                          {FormKey::rememberPassword, true}});
        window.tlsModeBox()->setCurrentIndex(1);
        // The indexes follow the order in which the files were written above: client key, client
        // certificate, CA.
        for (const auto& [key, path] : {std::pair{QStringLiteral("sslDetails.sslClientKeyFilePath"), paths.at(0)},
                                        std::pair{QStringLiteral("sslDetails.sslClientCertificateFilePath"), paths.at(1)},
                                        std::pair{QStringLiteral("sslDetails.sslCACertificateFilePath"), paths.at(2)}}) {
            // Has to be set before onChooseFile, because the panel is answered within that call.
            m_dialogs.openAnswer = {path};
            window.onChooseFile(key);
        }
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mysql-connection-filled"), dark)));

        // A failed trial: a port nothing listens on.
        window.lineEdit(FormKey::host)->setText(QStringLiteral("127.0.0.1"));
        window.lineEdit(FormKey::port)->setText(QStringLiteral("1"));
        window.tlsModeBox()->setCurrentIndex(2);
        window.onConnectAndSave();
        // Waits for the attempt to end, whatever its outcome, so the picture does not catch the
        // window while it is still connecting.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window.isConnecting(); }, std::chrono::seconds(20)));
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(shot(QStringLiteral("mysql-connection-failed"), dark)));

        window.onAdvancedPreferences();
        MySQLConnectionAdvancedWindowController* sheet = window.advancedWindowController();
        ASSERT_TRUE(sheet);
        // The text must match the entry exactly: findText gives -1 for an unknown one, and the box
        // would then show no choice.
        sheet->timezonePopupButton()->setCurrentIndex(sheet->timezonePopupButton()->findText(QStringLiteral("(GMT +05:30) Asia/Kolkata")));
        QTest::qWait(100);
        EXPECT_TRUE(sheet->grab().save(shot(QStringLiteral("mysql-advanced-sheet"), dark)));
        // The sheet is closed before the window that opened it.
        sheet->onCancel();
        window.onCancel();
    }
    QApplication::setPalette(previous);
}
