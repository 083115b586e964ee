// A CSV file picked in the import panel goes through the column mapping
// window into a table on the PostgreSQL test server.
#include "MorrowPostgresMacOSRegistration.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Import/ImportColumnMappingView.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Import/ImportColumnMappingWindowController.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Answers the open panel with the CSV file and every alert with its first button.
class PostgresImportDialogs : public QBDialogProvider {
public:
    // The object installs itself as the shared provider and takes itself out again when destroyed,
    // so no pointer to it is left behind. It has to exist before the code under test opens a
    // dialog.
    PostgresImportDialogs() { QBDialogProvider::setShared(this); }
    ~PostgresImportDialogs() override { QBDialogProvider::setShared(nullptr); }
    // The text is recorded before the alert is answered, so the test can demand at the end that no
    // alert came up. The answer is given before this call returns.
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.informativeText);
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    using QBDialogProvider::beginOpenPanel;
    // The panel is answered with openAnswer before this call returns, so the test must fill
    // openAnswer first. The accessory view is deleted here because no real panel takes it over.
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion) override
    {
        delete options.accessoryView;
        completion(openAnswer);
    }
    QStringList alerts;
    QStringList openAnswer;
};

// Reads the first given number of columns of each row as text. SQL NULL becomes <NULL>, which
// keeps it apart from an empty string. A failed query gives a test failure and the rows read so
// far, or none.
QList<QStringList> rowsOf(MorrowDatabaseClient& client, const QString& sql, int columns)
{
    QList<QStringList> rows;
    QBError error;
    if (const std::shared_ptr<DatabaseResultSet> set = client.executeQuery(sql, &error)) {
        // next reports into the same error as executeQuery, so the one check after the loop covers
        // both running the query and reading it.
        while (set->next(&error)) {
            QStringList row;
            for (int column = 0; column < columns; ++column)
                row.append(set->stringForColumnIndex(column).value_or(QStringLiteral("<NULL>")));
            rows.append(row);
        }
    }
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    return rows;
}

} // namespace

TEST(PostgresImportWindow, ACSVFileImportedThroughTheWindowLandsInATable)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    PostgresImportDialogs dialogs;

    const QString address = MorrowTest::serverAddress("MORROW_TEST_PG");
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The address is split at its first colon: localhost:5432 gives the host localhost and the
    // port 5432.
    dbc->setHost(address.section(u':', 0, 0));
    dbc->setPort(quint16(address.section(u':', 1).toUInt()));
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_USER"));
    dbc->setDatabase(QStringLiteral("postgres"));

    // Id128 prints the UUID as hex digits without braces or hyphens, so the name needs no quoting
    // in SQL, and its 12 digits keep runs on the same server apart.
    const QString table = QStringLiteral("import_e2e_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // A client apart from the import's own makes the table, reads the result and drops the table.
    std::shared_ptr<MorrowDatabaseClient> admin = dbc->createNewClient();
    QBError error;
    ASSERT_TRUE(admin->connect(&error)) << error.localizedDescription().toStdString();
    admin->executeQuery(
        QStringLiteral("CREATE TABLE public.%1 (id integer PRIMARY KEY, name text, price numeric(8,2), note text)").arg(table),
        &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();

    // Quotes, a comma inside a field, non-ASCII text and an empty field.
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("items.csv"));
    {
        // The inner scope closes the file, which writes its buffer out before the helper reads it.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Row 2 has a quoted comma and an empty last field; row 3 writes each quote inside its
        // quoted field twice, so the field reads say "hi".
        file.write("id,name,price,note\n1,ada,9.50,first\n2,\"O'Brien, Ltd\",10,\n3,Zoë,0.25,\"say \"\"hi\"\"\"\n");
    }
    dialogs.openAnswer = {csv};

    QWidget host;
    host.resize(900, 600);
    host.show();
    QBCSVImportHelper helper(dbc, &host);
    // A counter rather than a flag, so that a second completion would show as 2.
    int finished = 0;
    bool success = false;
    QBError failure;
    helper.showCSVImportDialogDefaultTablePath(QStringList{QStringLiteral("public"), table},
                                               [&](bool ok, const QString&, const QBError& returned) {
                                                   ++finished;
                                                   success = ok;
                                                   failure = returned;
                                               });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return helper.importTableColumnMappingWindowController() != nullptr; },
                                      std::chrono::seconds(10)));
    ImportColumnMappingWindowController* window = helper.importTableColumnMappingWindowController();
    ImportColumnMappingViewModel* model = window->viewModel();
    // The window fills its lists of tables and types in the background, and the selected table can
    // be judged once both are there.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->isLoadingTables() && !model->isLoadingTypes(); },
                                      std::chrono::seconds(20)));
    ASSERT_TRUE(model->isExistingTableSelected()) << model->selectedTableID().toStdString();
    EXPECT_EQ(model->selectedTable()->tablePath(), (QStringList{QStringLiteral("public"), table}));
    // QPushButton::click does nothing on a disabled button, so the button is checked before it is
    // clicked.
    QPushButton* import = window->contentView()->importButton();
    ASSERT_TRUE(import->isEnabled());
    import->click();
    // The run has begun: neither Return, on the default button, nor a
    // second start of the model sends the rows again.
    ASSERT_TRUE(model->isImporting());
    // These checks follow the click without any wait: the buttons must be off by the time the
    // click returns, before the events below are sent.
    EXPECT_FALSE(import->isEnabled());
    EXPECT_FALSE(window->contentView()->generateButton()->isEnabled());
    EXPECT_FALSE(window->contentView()->cancelButton()->isEnabled());
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Enter);
    // Direct calls get past the disabled buttons, so the model itself has to turn them down. A
    // second run would send ids 1 to 3 again, against the primary key, or call the completion
    // twice.
    model->performImport();
    model->generateScript();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return finished > 0; }, std::chrono::seconds(30)))
        << (model->errorMessage() ? model->errorMessage()->toStdString() : std::string());
    EXPECT_TRUE(success) << failure.localizedDescription().toStdString();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();

    // The price 10 comes back as 10.00 because the column has two decimals. The empty note of row
    // 2 must be an empty string: a NULL would read as <NULL> and fail the comparison.
    EXPECT_EQ(rowsOf(*admin, QStringLiteral("SELECT id, name, price, note FROM public.%1 ORDER BY id").arg(table), 4),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("ada"), QStringLiteral("9.50"), QStringLiteral("first")},
                                  {QStringLiteral("2"), QStringLiteral("O'Brien, Ltd"), QStringLiteral("10.00"), QString()},
                                  {QStringLiteral("3"), QStringLiteral("Zoë"), QStringLiteral("0.25"), QStringLiteral("say \"hi\"")}}));

    admin->executeQuery(QStringLiteral("DROP TABLE public.%1").arg(table), &error);
    admin->disconnect();
}
