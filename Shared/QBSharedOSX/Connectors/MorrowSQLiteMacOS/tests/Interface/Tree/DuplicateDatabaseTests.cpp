// The duplicate-database sheet and the copy made by the connector's exporters.
#include "Tree/TreeActionsTestSupport.h"

#include <QBSharedOSX/Tree/QBDuplicateDatabaseWindowController.h>

#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowTestSupport.h>

#include <QCheckBox>
#include <QIODevice>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Scripts each table as a copy of itself in the same file (SQLite has one
// database per file): "copy_<name>", with its rows when inserts are asked.
class CopyTableExporter : public MorrowExportObjectLogic {
public:
    CopyTableExporter(QString name, std::shared_ptr<MorrowExportObjectSettings> settings)
        : m_name(std::move(name))
        , m_settings(std::move(settings))
    {
    }
    // Splits the work in two: the table goes into the file as a statement, while the index is
    // appended to postScript, because it can only be made once copy_<name> exists. It reports
    // success without looking at the result of the write.
    bool doExport(QIODevice* file, QStringConverter::Encoding, QStringList& postScript, QBError*) override
    {
        // The WHERE constant decides about the rows: for table a without inserts this gives
        // "CREATE TABLE copy_a AS SELECT * FROM a WHERE 0;", which makes the columns but selects
        // no row, and with inserts WHERE 1 takes them all.
        file->write(QStringLiteral("CREATE TABLE copy_%1 AS SELECT * FROM %1 WHERE %2;\n")
                        .arg(m_name, m_settings->includeInserts() ? QStringLiteral("1") : QStringLiteral("0"))
                        .toUtf8());
        // The index is on id, so each table these tests duplicate needs a column of that name.
        postScript.append(QStringLiteral("CREATE INDEX copy_%1_index ON copy_%1(id);").arg(m_name));
        return true;
    }

private:
    QString m_name;
    std::shared_ptr<MorrowExportObjectSettings> m_settings;
};

// Supplies the two hooks a duplication needs, the create statement and the mappings. Both answers
// come from public members, so a test can replace them between runs.
class CopyingHelper : public QBDatabaseTreeContextHelper {
public:
    using QBDatabaseTreeContextHelper::QBDatabaseTreeContextHelper;
    // The new name is ignored, so "sales_copy" shows up in the alerts but in no table or file.
    QString createDatabaseQueryForNewName(const QString&, const MorrowDBC&) const override { return createSQL; }
    QList<MorrowExportObjectMapping> exportMappersForDuplicateDatabase() const override { return mappings; }
    // SQLite keeps one database per file: the "new database" is a temporary table of the connection.
    QString createSQL = QStringLiteral("CREATE TEMP TABLE created_marker(x INTEGER);");
    // Only "Table" is mapped, so a view in the source gets no exporter. A path of one name, such
    // as {"a"}, joins to plain "a".
    QList<MorrowExportObjectMapping> mappings{
        {QStringLiteral("Table"), [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
                                     const MorrowExportObjectLogic::ProgressBlock&, const std::shared_ptr<MorrowDBC>&) {
             return std::make_shared<CopyTableExporter>(path.join(u'.'), settings);
         }}};
};

class DuplicateDatabase : public TreeActionsFixture {
protected:
    // Runs one duplication to its end. The spy has to exist before the action starts, and the
    // assertion leaves only this method, so a timed-out caller still goes on to its own checks.
    void run(QBDatabaseTreeContextHelper& helper, const std::shared_ptr<MorrowDBC>& dbc, bool includeData)
    {
        QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
        helper.performDuplicateDatabase(dbc, QStringLiteral("sales_copy"), includeData);
        ASSERT_TRUE(finished.wait(15000));
    }
    // SQLite lists temporary tables in a separate schema table, so created_marker does not appear
    // here.
    QStringList tables() { return firstColumn(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")); }
};

} // namespace

TEST(DuplicateDatabaseSheet, ProposesACopyAndRefusesBlankOrUnchangedNames)
{
    RecordingDialogProvider dialogs;
    // The provider is a local object registered by pointer, which is why the test ends by setting
    // the shared one back to null.
    QBDialogProvider::setShared(&dialogs);
    // The second name equals the source only after trimming: " sales " becomes "sales".
    const struct {
        QString typed;
        QString error;
    } cases[] = {{QStringLiteral("   "), QStringLiteral("The database name cannot be empty.")},
                 {QStringLiteral(" sales "), QStringLiteral("The new database name must be different from the source.")}};
    for (const auto& item : cases) {
        QBDuplicateDatabaseWindowController sheet(QStringLiteral("sales"));
        // -1 means that the completion block has not run, so it shows whether the sheet is still
        // open.
        int code = -1;
        sheet.beginSheetModalForWindow(nullptr, [&code](int returnCode) { code = returnCode; });
        EXPECT_EQ(sheet.view()->databaseName(), QStringLiteral("sales_copy"));
        EXPECT_TRUE(sheet.view()->includeData());
        sheet.view()->setDatabaseName(item.typed);
        // Holding the alert leaves it unanswered, so the error message can be read while it is up.
        // Answering it below is what clears the message.
        dialogs.holdAlerts = true;
        sheet.view()->accept();
        EXPECT_EQ(sheet.view()->errorMessage(), item.error);
        ASSERT_FALSE(dialogs.heldAlerts.isEmpty());
        EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Error"));
        dialogs.heldAlerts.takeLast()(QBAlertFirstButtonReturn);
        EXPECT_FALSE(sheet.view()->errorMessage().has_value());
        EXPECT_EQ(code, -1);
    }
    // A name differing only in letter case is another name; Escape cancels.
    QBDuplicateDatabaseWindowController accepted(QStringLiteral("sales"));
    // Shared by the accepted and the cancelled sheet: it goes from -1 to OK and then to Cancel, so
    // each step shows that its own block ran.
    int code = -1;
    accepted.beginSheetModalForWindow(nullptr, [&code](int returnCode) { code = returnCode; });
    accepted.view()->setDatabaseName(QStringLiteral("Sales"));
    accepted.view()->setIncludeData(false);
    accepted.view()->accept();
    EXPECT_EQ(code, QBModalResponseOK);
    EXPECT_EQ(accepted.userEnteredDatabaseName(), QStringLiteral("Sales"));
    EXPECT_FALSE(accepted.includeData());
    QBDuplicateDatabaseWindowController cancelled(QStringLiteral("sales"));
    cancelled.beginSheetModalForWindow(nullptr, [&code](int returnCode) { code = returnCode; });
    cancelled.view()->cancel();
    EXPECT_EQ(code, QBModalResponseCancel);
    QBDialogProvider::setShared(nullptr);
}

TEST(DuplicateDatabaseMappings, TypesMatchOnTheirCommonLengthIgnoringCase)
{
    // The exporter factories can be null because the lookup only compares type names.
    const QList<MorrowExportObjectMapping> mappings{{QStringLiteral("Table"), nullptr},
                                                    {QStringLiteral("View"), nullptr},
                                                    {QStringLiteral("Procedure"), nullptr}};
    // Only the shorter length of the two names is compared. "Tables" against "Table" compares five
    // letters and matches, "BASE TABLE" differs from the first letter on, and an empty type has a
    // common length of 0, so it matches the first mapping.
    const struct {
        QString type;
        QString mapped;
    } cases[] = {{QStringLiteral("TABLE"), QStringLiteral("Table")},  {QStringLiteral("Tables"), QStringLiteral("Table")},
                 {QStringLiteral("PROCEDURE"), QStringLiteral("Procedure")}, {QStringLiteral("BASE TABLE"), QString()},
                 {QString(), QStringLiteral("Table")},  {QStringLiteral("Function"), QString()}};
    for (const auto& item : cases) {
        const MorrowExportObjectMapping* found = QBDatabaseTreeContextHelper::mappingForObjectType(mappings, item.type);
        // No match is a null pointer, written here as an empty string so that one comparison
        // covers both outcomes.
        EXPECT_EQ(found ? found->objectType : QString(), item.mapped) << item.type.toStdString();
    }
}

TEST_F(DuplicateDatabase, CopiesEveryMappedObjectWithOrWithoutRows)
{
    // The second pass opens a database under another name, since a copy_a left by the first would
    // make CREATE TABLE fail.
    for (const bool includeData : {true, false}) {
        auto dbc = openDatabase(QStringLiteral("CREATE TABLE a(id INTEGER); CREATE TABLE b(id INTEGER); CREATE VIEW v AS SELECT id FROM a;"
                                               "INSERT INTO a VALUES (1), (2);"),
                                includeData ? QStringLiteral("with") : QStringLiteral("without"));
        CopyingHelper helper(&panel);
        // The alerts belong to the fixture and outlive a pass, while the check below compares the
        // whole list.
        dialogs.alerts.clear();
        run(helper, dbc, includeData);
        EXPECT_EQ(tables(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("copy_a"), QStringLiteral("copy_b")}));
        EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT count(*) FROM copy_a")).value(0), includeData ? QStringLiteral("2") : QStringLiteral("0"));
        // The source tables have no index, so the two found are copy_a_index and copy_b_index.
        // They show that the post script ran as well.
        EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")).value(0), QStringLiteral("2"));
        EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Duplicate complete / Database 'sales_copy' has been created successfully.")});
    }
}

TEST_F(DuplicateDatabase, FailuresSayHowFarItGot)
{
    // copy_b is already taken, so the statement that copies b fails.
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE a(id INTEGER); CREATE TABLE b(id INTEGER); CREATE TABLE copy_b(id INTEGER);"));
    CopyingHelper helper(&panel);
    run(helper, dbc, true);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().informativeText.startsWith(
        QStringLiteral("The database 'sales_copy' was created and partially imported. Error: ")))
        << dialogs.alerts.first().informativeText.toStdString();
    // The server's message is said once, under a title that names the failure.
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Duplicate failed"));
    // The statements before the failing one stay.
    EXPECT_TRUE(tables().contains(QStringLiteral("copy_a")));

    // A failed create stops at once; the source is untouched.
    dialogs.alerts.clear();
    // The connection's file already holds table a, so this create statement fails before anything
    // is exported.
    helper.createSQL = QStringLiteral("CREATE TABLE a(id INTEGER);");
    run(helper, dbc, true);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().messageText.contains(QStringLiteral("already exists"))) << dialogs.alerts.first().messageText.toStdString();

    // Nothing to copy: the new database stays and the user is told.
    auto empty = openDatabase(QString(), QStringLiteral("empty"));
    dialogs.alerts.clear();
    // A new helper brings back the default create statement, which was replaced on the other one.
    CopyingHelper fresh(&panel);
    run(fresh, empty, true);
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral(
                                "Duplicate complete / Database 'sales_copy' was created but the source database had no objects to copy.")});
}

TEST_F(DuplicateDatabase, AConnectorWithoutMappersOnlyBeeps)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE a(id INTEGER);"));
    QBDatabaseTreeContextHelper helper(&panel);
    LogCapture log;
    // Called directly and not through run(), which would wait for an action that does not start
    // here.
    helper.performDuplicateDatabase(dbc, QStringLiteral("sales_copy"), true);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("No export mappers available for duplicate database.")));
    // No progress window means that no background work was begun, and the table list below shows
    // that nothing was created.
    EXPECT_EQ(helper.progressWindowController(), nullptr);
    EXPECT_EQ(tables(), QStringList{QStringLiteral("a")});
}
