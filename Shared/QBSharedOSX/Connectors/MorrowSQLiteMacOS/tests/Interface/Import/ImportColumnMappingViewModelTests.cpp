/*
 * Tests the model behind the import sheet's column mapping in two layers. The first tests build it
 * through fixedModel over tables held in memory, so the matching of names, the choice of table and
 * the parsing of text are checked without a database. The ImportIntoSQLite tests read source data,
 * run the import into a file in a temporary folder and then query that file on their own. Both
 * layers follow one order: give the model its rows and connection, adjust it, call appear to load
 * tables and mappings, then check or import. A response of 1 means a finished import, 0 a
 * cancelled one, and the starting value of -1 stays when a run fails.
 */
#include "Import/SQLiteImportTestSupport.h"

#include <QBSharedOSX/Import/ImportColumnMappingView.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBNull.h>

#include "MorrowTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ImportTest;

namespace {

// Each tuple reads name, type, allows nulls, is primary key, in that order; the two booleans are
// easy to swap since the compiler accepts either order. Columns keep the order of the list, which
// the matching by position depends on.
QBImportTableModelPtr table(const QStringList& path, const QList<std::tuple<QString, QString, bool, bool>>& columns)
{
    auto model = std::make_shared<QBImportTableModel>();
    model->setTablePath(path);
    for (const auto& [name, type, nulls, key] : columns) {
        auto column = std::make_shared<QBImportTableColumnModel>();
        column->setName(name);
        column->setDataTypeDisplay(type);
        column->setAllowsNulls(nulls);
        column->setIsPrimaryKey(key);
        model->addColumn(column);
    }
    return model;
}

// An import helper with fixed tables and types, for the model's own rules.
class FixedImportHelper : public QBDatabaseImportHelper {
public:
    // The base gets no connection, so whatever a test needs from the helper has to come from the
    // overrides below.
    explicit FixedImportHelper(QList<QBImportTableModelPtr> tables)
        : QBDatabaseImportHelper(nullptr)
        , m_tables(std::move(tables))
    {
    }
    // The argument is ignored and the same shared table models come back on every call, which lets
    // a test compare a table by pointer, as ChoosesTheDefaultTable does with alpha.
    QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant&) override { return m_tables; }
    // Gives one name for each detected type, in the same order, so the result can be matched to
    // the fields by index. Numeric becomes integer and any other type becomes text.
    QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types) override
    {
        QStringList names;
        for (const auto& type : types)
            names.append(type.dataType() == QBCSVDataTypeDetectorResult::Numeric ? QStringLiteral("integer")
                                                                                  : QStringLiteral("text"));
        return names;
    }
    // Returns a table with a path and no columns; the columns that the tests find in the creation
    // table are added by the caller.
    QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path) override
    {
        auto model = std::make_shared<QBImportTableModel>();
        model->setTablePath(path);
        return model;
    }

private:
    QList<QBImportTableModelPtr> m_tables;
};

// SQLite connection details that name no file. They hand the model a helper with fixed tables, and
// let a test choose the database name and the quoting of uppercase names.
class FixedDetails : public SQLiteDatabaseConnectionDetails {
public:
    FixedDetails(QList<QBImportTableModelPtr> tables, const QString& database, bool upper)
        : SQLiteDatabaseConnectionDetails(QUrl(), QUrl())
        , m_tables(std::move(tables))
        , m_upper(upper)
    {
        setDatabase(database);
    }
    std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper() override
    {
        // Every call makes a new helper, but the helpers share the table models, so pointers stay
        // comparable between them.
        return std::make_shared<FixedImportHelper>(m_tables);
    }
    // When true, the names proposed for a new table are put in lower case, so that they need no
    // quotes: OrderDate becomes orderdate in ChoosesTheDefaultTable.
    bool quotesUppercaseObjectNames() const override { return m_upper; }

private:
    QList<QBImportTableModelPtr> m_tables;
    bool m_upper;
};

// Builds a model that is ready for appear but has not appeared yet, so a test can still change
// rows, sources or flags before the tables are loaded. With no other arguments there is no default
// table and no database name.
std::unique_ptr<ImportColumnMappingViewModel> fixedModel(const QStringList& fields, const QList<QBImportTableModelPtr>& tables,
                                                         const QStringList& defaultPath = {},
                                                         const QString& database = QString(), bool upper = false)
{
    auto model = std::make_unique<ImportColumnMappingViewModel>(QStringLiteral("CSV"), fields);
    QList<QVariantList> rows;
    QVariantList row;
    // The single row holds each field's position as text, so three fields give the values 0, 1 and
    // 2.
    for (qsizetype i = 0; i < fields.size(); ++i)
        row.append(QStringLiteral("%1").arg(i));
    rows.append(row);
    model->setDataRows(rows);
    model->setDefaultTablePath(defaultPath);
    model->setDbConnectionDetails(std::make_shared<FixedDetails>(tables, database, upper));
    return model;
}

// Writes each mapping as field>column, with a dash for a mapping that has no target. The list
// keeps the model's own order, so a comparison checks the order of the mappings as well as their
// targets.
QStringList mappedNames(const ImportColumnMappingViewModel& model)
{
    QStringList names;
    for (const auto& mapping : model.columnMappings())
        names.append(QStringLiteral("%1>%2").arg(mapping->originalFieldName().value_or(QString()),
                                                 mapping->mappedColumnName().value_or(QStringLiteral("-"))));
    return names;
}

} // namespace

TEST(ImportColumnMappingViewModel, MapsFieldsByKeyOrderAndPosition)
{
    // The columns differ from the fields below in case, in spaces and in underscores: ID against
    // id, Customer Name against customer_name, order_date against OrderDate. Each pair must still
    // match.
    const auto orders = table({QStringLiteral("orders")}, {{QStringLiteral("id"), QStringLiteral("integer"), false, true},
                                                           {QStringLiteral("customer_name"), QStringLiteral("text"), true, false},
                                                           {QStringLiteral("OrderDate"), QStringLiteral("date"), true, false}});
    auto model = fixedModel({QStringLiteral("ID"), QStringLiteral("Customer Name"), QStringLiteral("order_date")}, {orders},
                            {QStringLiteral("orders")});
    ASSERT_TRUE(appear(*model));
    EXPECT_EQ(model->selectedTableID(), QStringLiteral("orders"));
    EXPECT_EQ(mappedNames(*model), (QStringList{QStringLiteral("ID>id"), QStringLiteral("Customer Name>customer_name"),
                                                QStringLiteral("order_date>OrderDate")}));
    // The key flag comes from the target column: the CSV field knows nothing of keys, but id is
    // declared as one in the table.
    EXPECT_TRUE(model->columnMappings().first()->isPrimaryKey());
    EXPECT_TRUE(model->supportsInsertModes());
    EXPECT_EQ(model->insertModeOptions(), (QStringList{QStringLiteral("INSERT"), QStringLiteral("INSERT OR REPLACE")}));

    // Exact names come first; each column goes to one mapping.
    const auto people = table({QStringLiteral("people")}, {{QStringLiteral("first_name"), QStringLiteral("text"), true, false},
                                                           {QStringLiteral("First Name"), QStringLiteral("text"), true, false}});
    // Both fields resemble both columns once case and separators are ignored. If the first field
    // chose first, it could take first_name and leave the exact match without its column; instead
    // first_name is settled first and also moves to the front of the list.
    model = fixedModel({QStringLiteral("first name"), QStringLiteral("first_name")}, {people});
    ASSERT_TRUE(appear(*model));
    EXPECT_EQ(mappedNames(*model), (QStringList{QStringLiteral("first_name>first_name"),
                                                QStringLiteral("first name>First Name")}));

    // By position only when allowed; an unmatched mapping keeps its old target.
    const auto numbered = table({QStringLiteral("numbered")}, {{QStringLiteral("a"), QStringLiteral("text"), true, false},
                                                               {QStringLiteral("b"), QStringLiteral("text"), true, false}});
    // Column0 and Column2 resemble neither a nor b, so with matching by position off they get no
    // target, and the matched b moves ahead of them.
    model = fixedModel({QStringLiteral("Column0"), QStringLiteral("b"), QStringLiteral("Column2")}, {numbered});
    ASSERT_TRUE(appear(*model));
    EXPECT_EQ(mappedNames(*model), (QStringList{QStringLiteral("b>b"), QStringLiteral("Column0>-"),
                                                QStringLiteral("Column2>-")}));
    model->setCanMapToColumnIndex(true);
    // Runs the mapping again with the flag now set. Positions count in the reordered list, where
    // Column0 stands at 1 and Column2 at 2, past the last of the two columns; so a stays unused
    // although it is free.
    model->onTableSelectionChanged();
    // Position 1 would take "b", which is used; position 0 is "b" itself.
    EXPECT_EQ(mappedNames(*model), (QStringList{QStringLiteral("b>b"), QStringLiteral("Column0>-"),
                                                QStringLiteral("Column2>-")}));
    // With no name that matches, nothing is reordered: Column0 at 0 takes a, Column1 at 1 takes b,
    // and Column2 at 2 finds no third column.
    model = fixedModel({QStringLiteral("Column0"), QStringLiteral("Column1"), QStringLiteral("Column2")}, {numbered});
    model->setCanMapToColumnIndex(true);
    ASSERT_TRUE(appear(*model));
    EXPECT_EQ(mappedNames(*model), (QStringList{QStringLiteral("Column0>a"), QStringLiteral("Column1>b"),
                                                QStringLiteral("Column2>-")}));
    const qint64 version = model->mappingVersion();
    model->setMappingTarget(model->columnMappings().at(1), ImportColumnMappingViewModel::skipEntry);
    EXPECT_TRUE(model->columnMappings().at(1)->isSkipped());
    // No column has this name, so the mapping stays skipped instead of pointing at a column that
    // the insert could not fill.
    model->setMappingTarget(model->columnMappings().at(1), QStringLiteral("nothing"));
    EXPECT_TRUE(model->columnMappings().at(1)->isSkipped());
    // Both calls raise the version by one, including the second, which left the mapping as it was.
    EXPECT_EQ(model->mappingVersion(), version + 2);
}

TEST(ImportColumnMappingViewModel, ChoosesTheDefaultTable)
{
    const auto sales = table({QStringLiteral("shop"), QStringLiteral("sales")}, {{QStringLiteral("x"), QStringLiteral("int"), true, false}});
    const auto alpha = table({QStringLiteral("shop"), QStringLiteral("Alpha")}, {{QStringLiteral("x"), QStringLiteral("int"), true, false}});
    // The default path holds just a table name in another case. Together with the database name
    // shop it finds shop.sales.
    auto model = fixedModel({QStringLiteral("x")}, {sales, alpha}, {QStringLiteral("Sales")}, QStringLiteral("shop"));
    ASSERT_TRUE(appear(*model));
    EXPECT_EQ(model->selectedTableID(), QStringLiteral("shop.sales"));
    // The model replaces the short path it was given with the full path of the table found, in
    // that table's own spelling.
    EXPECT_EQ(model->defaultTablePath(), (QStringList{QStringLiteral("shop"), QStringLiteral("sales")}));
    EXPECT_EQ(model->tables().first(), alpha); // sorted by display, case ignored

    // A path naming no table (an import into a database) and rows from a
    // file: the table of the file's name there, else a new table, never
    // another table; without a file name the first table.
    const struct {
        // Each row gives the default path, the source name and the ID expected to be selected,
        // which is either the path joined with dots or the ID of the new table.
        QStringList defaultPath;
        const char* sourceName;
        const char* chosen;
    } unnamed[] = {
        {{QStringLiteral("nowhere")}, "", "shop.Alpha"},
        {{QStringLiteral("nowhere")}, "artists", "__new_table__"},
        {{QStringLiteral("shop")}, "artists", "__new_table__"},
        {{QStringLiteral("shop")}, "ALPHA", "shop.Alpha"},
        {{}, "sales", "shop.sales"},
        {{QStringLiteral("archive")}, "sales", "__new_table__"},
    };
    // The path limits where the source name is looked up. ALPHA under shop finds shop.Alpha with
    // case ignored, and sales with no path finds shop.sales, but sales under archive gives a new
    // table because the one named sales lives in shop.
    for (const auto& test : unnamed) {
        SCOPED_TRACE(test.sourceName);
        model = fixedModel({QStringLiteral("x")}, {sales, alpha}, test.defaultPath);
        model->setSourceName(QString::fromLatin1(test.sourceName));
        ASSERT_TRUE(appear(*model));
        EXPECT_EQ(model->selectedTableID(), QString::fromLatin1(test.chosen));
    }
    // These two checks look at the model left by the last row of the loop, so a row added at the
    // end changes what they see. A path that matched no table is kept as given, unlike the
    // replaced one above.
    EXPECT_EQ(model->selectedTable(), model->creationTable());
    EXPECT_EQ(model->defaultTablePath(), QStringList{QStringLiteral("archive")});

    // With no tables at all the model falls back to the new table, and the last argument turns on
    // the lower-casing of proposed names.
    model = fixedModel({QStringLiteral("Id"), QStringLiteral("OrderDate"), QStringLiteral("")}, {}, {}, QString(), true);
    // Replaces the row that fixedModel made. The first field holds 1 and 2, which are detected as
    // numeric and so become integer through the fixed helper; the third starts with a null.
    model->setDataRows({{QStringLiteral("1"), QStringLiteral("x"), QBNull()}, {QStringLiteral("2"), QStringLiteral("y"), QStringLiteral("z")}});
    model->columnMappings().at(2)->setSource(QBImportSourceInfo::constantValue(QStringLiteral("return 1;")));
    ASSERT_TRUE(appear(*model));
    EXPECT_TRUE(model->isNewTableSelected());
    EXPECT_EQ(model->selectedTable(), model->creationTable());
    // A new table has no existing columns to choose from, so the list of targets is empty although
    // the creation table itself has three columns.
    EXPECT_TRUE(model->targetColumnNames().isEmpty());
    // The same list is read again after setAllNulls below, so that call has to change these column
    // models in place rather than build new ones.
    const auto& columns = model->creationTable()->columns();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(0)->name(), QStringLiteral("id"));
    EXPECT_TRUE(columns.at(0)->isPrimaryKey());
    EXPECT_EQ(columns.at(0)->dataTypeDisplay(), QStringLiteral("integer"));
    EXPECT_EQ(columns.at(1)->name(), QStringLiteral("orderdate"));
    // The fallback name uses the index counted from zero, so the third column is column_2.
    EXPECT_EQ(columns.at(2)->name(), QStringLiteral("column_2"));
    EXPECT_TRUE(columns.at(2)->allowsNulls());
    EXPECT_EQ(model->creationTable()->tablePath(), QStringList{QStringLiteral("New table")});

    // Nulls for the whole new table, and not for an existing one.
    model->setAllNulls(false);
    EXPECT_FALSE(columns.at(2)->allowsNulls());
    // The mapping has to report the same as its column in the new table, or the sheet would show
    // one thing and create another.
    EXPECT_FALSE(model->columnMappings().at(2)->allowsNull());
}

TEST(ImportColumnMappingViewModel, BatchSizeAndColumnDefinitions)
{
    // Text that is not a whole number in range gives 0, the same as Automatic. A leading space or
    // a minus sign is refused, a plus sign is accepted. The largest quint64, 18446744073709551615,
    // passes, and one more gives 0 instead of wrapping round.
    const struct {
        QString text;
        quint64 expected;
    } cases[] = {{QStringLiteral("Automatic"), 0}, {QString(), 0},          {QStringLiteral(" 500"), 0},
                 {QStringLiteral("-5"), 0},        {QStringLiteral("abc"), 0}, {QStringLiteral("-0"), 0},
                 {QStringLiteral("500"), 500},     {QStringLiteral("+500"), 500},
                 {QStringLiteral("18446744073709551616"), 0}, {QStringLiteral("18446744073709551615"), 18446744073709551615ull}};
    for (const auto& testCase : cases)
        EXPECT_EQ(ImportColumnMappingViewModel::parsedBatchSize(testCase.text), testCase.expected)
            << testCase.text.toStdString();

    const auto newTable = table({QStringLiteral("New table")}, {{QStringLiteral("Id"), QStringLiteral("integer"), false, true},
                                                                {QStringLiteral("Name"), QStringLiteral("varchar(8)"), true, false},
                                                                {QStringLiteral("<SKIP>"), QStringLiteral("text"), true, false},
                                                                {QStringLiteral("a\"b"), QStringLiteral("text"), false, false}});
    const auto escaper = SQLiteDatabaseConnectionDetails(QUrl(), QUrl()).escaper();
    // The column named <SKIP> is left out, so four columns give three definitions and one key
    // clause at the end. Names are quoted where they need it: Id stays bare, while a"b is wrapped
    // in quotes with its inner quote doubled. The key is a clause of its own, not part of the line
    // for Id.
    EXPECT_EQ(ImportColumnMappingViewModel::columnDefinitions(*newTable, *escaper),
              (QStringList{QStringLiteral("Id integer NOT NULL"), QStringLiteral("Name varchar(8) NULL"),
                           QStringLiteral("\"a\"\"b\" text NOT NULL"), QStringLiteral("PRIMARY KEY (Id)")}));
}

// End to end into SQLite files: reading, NULLs, mapping, the run.
class ImportIntoSQLite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs
        // without its folder.
        ASSERT_TRUE(folder.isValid());
        // An import into a new table goes through a create-table window, so this has to be
        // registered before a test calls performImport.
        registerSQLiteCreateTableWindow();
        databasePath = folder.filePath(QStringLiteral("shop.sqlite"));
    }

    // Makes a model for data read in one go. Default table, source name and truncation are left to
    // the caller, who sets them before appear or before the run.
    std::unique_ptr<ImportColumnMappingViewModel> modelFor(const QString& title, const QBImportSourceData& data,
                                                           const std::shared_ptr<MorrowDBC>& dbc)
    {
        auto model = std::make_unique<ImportColumnMappingViewModel>(title, data.columnNames);
        // The rows pass through the null handling before the model sees them, with the column
        // count as the expected width. A QBNull already in the data stays a null, which the
        // failing run with row 37 depends on.
        model->setDataRows(QBDatabaseImportHelper::processNullsInCSV(data.rows, false, quint64(data.columnNames.size()),
                                                                     nullptr, nullptr));
        model->setDbConnectionDetails(dbc);
        return model;
    }

    // The folder is deleted with its contents when the fixture goes. GoogleTest makes a new
    // fixture for each test, so no test sees another's database.
    QTemporaryDir folder;
    QString databasePath;
};

TEST_F(ImportIntoSQLite, CSVIntoANewTableWithTypesAndAnExpression)
{
    // The data is shaped to give known column types: unique whole numbers for id, names up to
    // name1001, and prices with one decimal. Row 7 is quoted and holds an apostrophe.
    QByteArray csv = "id,name,price\n";
    for (int i = 1; i <= 1001; ++i)
        csv += QByteArray::number(i) + "," + (i == 7 ? QByteArray("\"O'Brien\"") : "name" + QByteArray::number(i)) + ","
               + QByteArray::number(i) + ".5\n";
    const QString csvPath = writeFile(folder.path(), QStringLiteral("items.csv"), csv);
    QString copy;
    ASSERT_TRUE(QBCSVImportHelper::prepareTempCSV(csvPath, 0, nullptr, &copy));
    // The copy of the user's file stays private.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(QFileInfo(copy).absolutePath()).permissions() & others);
    // The separator is detected from the copy itself, and the first line is taken as column names,
    // so 1001 rows remain and the header is not among them.
    const auto data = QBCSVImportHelper::readCSV(copy, QBCSVImportHelper::seperatorForOption(QStringLiteral("<Auto>"), copy),
                                                 true, nullptr);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->rows.size(), 1001);

    auto model = modelFor(QStringLiteral("CSV"), *data, sqliteDatabase(databasePath));
    ASSERT_TRUE(appear(*model));
    ASSERT_TRUE(model->isNewTableSelected());
    // A second column takes the name through an expression.
    const QBImportColumnMappingPtr shout = model->columnMappings().at(1);
    // The text is run as a script for each row, with $name standing for that row's field, so
    // O'Brien becomes O'BRIEN. The mapping keeps name as its target column.
    shout->setSource(QBImportSourceInfo::constantValue(QStringLiteral("return $name.toUpperCase();")));
    // The source was changed on the mapping itself, not through the model as setMappingTarget
    // does, so the version is raised by hand.
    model->raiseMappingVersion();

    // The create-table sheet proposes the file's name; the user keeps it or not.
    model->setSourceName(QStringLiteral("items"));
    QString proposed;
    // Stands in for the sheet: it notes the proposed name and ends with 0, so no table is created
    // and the model can import again below. It runs before performImport returns, which is why
    // proposed can be checked without waiting.
    model->setPresentCreateTableSheet([&proposed](MorrowCreateTableWindowController* window,
                                                  ImportColumnMappingViewModel::CreateTableCompletion completion) {
        proposed = window->defaultTableName();
        completion(0);
    });
    model->performImport();
    EXPECT_EQ(proposed, QStringLiteral("items"));

    int response = -1;
    ASSERT_TRUE(importAndWait(*model, &response));
    ASSERT_FALSE(model->errorMessage()) << model->errorMessage()->toStdString();
    EXPECT_EQ(response, 1);
    // After the run the model points at the table it has just created, no longer at the creation
    // table.
    EXPECT_FALSE(model->selectedTable()->isCreationTable());
    EXPECT_EQ(model->selectedTable()->tablePath(), QStringList{QStringLiteral("imported")});

    // Joins name, type, not-null flag and key flag into one string per column, so id integer 1 1
    // is a required column that is also the primary key.
    const auto columns = queryFile(databasePath, QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk "
                                                            "FROM pragma_table_info('imported')"));
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(0).first().toString().toLower(), QStringLiteral("id integer 1 1"));
    // The length comes from the longest value in the file: name1001 has 8 characters.
    EXPECT_EQ(columns.at(1).first().toString().toLower(), QStringLiteral("name varchar(8) 1 0"));
    EXPECT_EQ(columns.at(2).first().toString().toLower(), QStringLiteral("price decimal 1 0"));
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT count(*) FROM imported")).first().first().toInt(), 1001);
    // The price was text in the CSV and comes back as the number 7.5, since SQLite gives a decimal
    // column numeric affinity.
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT name, price FROM imported WHERE id = 7")).first(),
              (QVariantList{QStringLiteral("O'BRIEN"), 7.5}));
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT name FROM imported WHERE id = 1001")).first().first(),
              QVariant(QStringLiteral("NAME1001")));

    // A second run into the existing table, the value unchanged this time.
    model = modelFor(QStringLiteral("CSV"), *data, sqliteDatabase(databasePath));
    ASSERT_TRUE(appear(*model));
    // No default path or source name is set on this model, so it selects the one table that
    // exists.
    EXPECT_EQ(model->selectedTableID(), QStringLiteral("imported"));
    // The ids are primary keys that the first run already stored, so without emptying the table
    // first the second run would fail on the first row. It also keeps the count at 1001.
    model->setTruncateBeforeImport(true);
    ASSERT_TRUE(importAndWait(*model, &response));
    EXPECT_EQ(response, 1);
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT name FROM imported WHERE id = 7")).first().first(),
              QVariant(QStringLiteral("O'Brien")));
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT count(*) FROM imported")).first().first().toInt(), 1001);
}

TEST_F(ImportIntoSQLite, JSONAndXMLImportTheSameRowsAsCSV)
{
    // The three sources carry the same two rows, with quantities as text in each. The label with a
    // comma and an apostrophe tests the CSV quoting and the escaping on the way into the database.
    const QString csvPath = writeFile(folder.path(), QStringLiteral("p.csv"), "code,label,qty\nA1,Widget,3\nB2,\"O'Brien, Ltd\",10\n");
    const QString jsonPath = writeFile(folder.path(), QStringLiteral("p.json"),
                                       R"([{"code":"A1","label":"Widget","qty":"3"},{"code":"B2","label":"O'Brien, Ltd","qty":"10"}])");
    const QString xmlPath = writeFile(folder.path(), QStringLiteral("p.xml"),
                                      "<rows><r code=\"A1\" label=\"Widget\" qty=\"3\"/><r code=\"B2\" label=\"O'Brien, Ltd\" qty=\"10\"/></rows>");
    const auto dbc = sqliteDatabase(databasePath, {QStringLiteral("CREATE TABLE csv_rows (code text, label text, qty integer)"),
                                                   QStringLiteral("CREATE TABLE json_rows (code text, label text, qty integer)"),
                                                   QStringLiteral("CREATE TABLE xml_rows (code text, label text, qty integer)")});
    const struct {
        QString title;
        std::optional<QBImportSourceData> data;
        QString table;
    } sources[] = {
        {QStringLiteral("CSV"), QBCSVImportHelper::readCSV(csvPath, ',', true, nullptr), QStringLiteral("csv_rows")},
        {QStringLiteral("JSON"), QBCSVImportHelper::readJSON(jsonPath), QStringLiteral("json_rows")},
        {QStringLiteral("XML"), QBCSVImportHelper::readXML(xmlPath, nullptr), QStringLiteral("xml_rows")},
    };
    for (const auto& source : sources) {
        ASSERT_TRUE(source.data) << source.title.toStdString();
        auto model = modelFor(source.title, *source.data, dbc);
        // The file holds three tables with the same columns, so the target has to be named for
        // each source.
        model->setDefaultTablePath({source.table});
        ASSERT_TRUE(appear(*model));
        ASSERT_EQ(model->selectedTableID(), source.table);
        int response = -1;
        ASSERT_TRUE(importAndWait(*model, &response));
        EXPECT_EQ(response, 1) << source.title.toStdString();
    }
    // The quantities are expected as integers: the text 3 and 10 is converted by the integer
    // affinity of the qty column.
    const QList<QVariantList> expected = {{QStringLiteral("A1"), QStringLiteral("Widget"), 3},
                                          {QStringLiteral("B2"), QStringLiteral("O'Brien, Ltd"), 10}};
    for (const auto& source : sources)
        EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT code, label, qty FROM %1 ORDER BY code").arg(source.table)), expected)
            << source.title.toStdString();
}

// Read in two passes, as the import windows read them: the rows come from
// the second reading, in batches; when it fails part way (the file broken
// behind the stamp the first reading took), nothing of the run stays.
TEST_F(ImportIntoSQLite, StreamedJSONAndXMLImportEveryRowOrNone)
{
    // The row with id -1 marks the state before a run. Generated ids start at 0, so it cannot be
    // mistaken for imported data.
    const auto dbc = sqliteDatabase(databasePath, {QStringLiteral("CREATE TABLE json_rows (id integer, label text)"),
                                                   QStringLiteral("CREATE TABLE xml_rows (id integer, label text)"),
                                                   QStringLiteral("INSERT INTO json_rows VALUES (-1, 'kept')"),
                                                   QStringLiteral("INSERT INTO xml_rows VALUES (-1, 'kept')")});
    const int count = 25000;
    QByteArray json = "[";
    QByteArray xml = "<rows>\n";
    for (int row = 0; row < count; ++row) {
        // The comma goes in front of every record but the first, which keeps the array valid
        // without a trailing comma.
        json += (row ? ",\n" : "\n") + QByteArray(R"({"id": )") + QByteArray::number(row) + R"(, "label": "L)"
                + QByteArray::number(row) + "\"}";
        xml += "<r id=\"" + QByteArray::number(row) + "\" label=\"L" + QByteArray::number(row) + "\"/>\n";
    }
    json += "\n]\n";
    xml += "</rows>\n";
    const struct {
        QString title;
        QByteArray bytes;
        QString table;
    } sources[] = {{QStringLiteral("JSON"), json, QStringLiteral("json_rows")},
                   {QStringLiteral("XML"), xml, QStringLiteral("xml_rows")}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.title.toStdString());
        const QString path = writeFile(folder.path(), QStringLiteral("rows.") + source.title.toLower(), source.bytes);
        // The intact run comes first and the broken one reuses its file and table, so the table is
        // put back to the single kept row in between.
        for (const bool broken : {false, true}) {
            QBError error;
            std::optional<QBImportSourceData> data = source.title == QLatin1String("JSON")
                                                         ? QBCSVImportHelper::readJSONFirstPass(path, nullptr, &error)
                                                         : QBCSVImportHelper::readXMLFirstPass(path, nullptr, &error);
            ASSERT_TRUE(data) << error.localizedDescription().toStdString();
            if (broken) {
                // The last record's colon or quote becomes a stray byte; size and time stay.
                const QDateTime modified = QFileInfo(path).lastModified();
                QByteArray bytes = source.bytes;
                const bool isJSON = source.title == QLatin1String("JSON");
                // Counted from the start of the last match, the colon of "label": is at offset 7
                // and the quote after label= is at offset 6. One byte replaces one byte, so the
                // size does not change, and the records before the last one still read well.
                bytes[bytes.lastIndexOf(isJSON ? "\"label\":" : "label=") + (isJSON ? 7 : 6)] = '#';
                QFile file(path);
                // ReadWrite opens the file without truncating it, so the bytes are overwritten in
                // place.
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.write(bytes);
                ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
            }
            auto model = std::make_unique<ImportColumnMappingViewModel>(source.title, data->columnNames);
            model->setDataRows(data->rows);
            // The rows set just before come from the first pass; the stream supplies those that
            // are imported, together with the count and the types that the first pass found.
            model->setRowStream(data->rowStream, data->rowCount, data->types);
            model->setDbConnectionDetails(dbc);
            model->setDefaultTablePath({source.table});
            ASSERT_TRUE(appear(*model));
            ASSERT_EQ(model->selectedTableID(), source.table);
            model->setTruncateBeforeImport(true);
            int response = -1;
            ASSERT_TRUE(importAndWait(*model, &response));
            if (!broken) {
                ASSERT_FALSE(model->errorMessage()) << model->errorMessage()->toStdString();
                EXPECT_EQ(response, 1);
                // For 25000 rows the ids 0 to 24999 add up to 312487500. Count and sum together
                // would show a lost row hidden by a repeated one.
                EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT count(*), sum(id) FROM %1").arg(source.table)),
                          (QList<QVariantList>{{count, qint64(count) * (count - 1) / 2}}));
                EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT label FROM %1 WHERE id = 24999").arg(source.table)),
                          (QList<QVariantList>{{QStringLiteral("L24999")}}));
                // The table as it was, for the failing run.
                for (const QString& statement : {QStringLiteral("DELETE FROM %1"), QStringLiteral("INSERT INTO %1 VALUES (-1, 'kept')")})
                    queryFile(databasePath, statement.arg(source.table));
                continue;
            }
            ASSERT_TRUE(model->errorMessage());
            EXPECT_EQ(response, -1);
            EXPECT_TRUE(model->errorMessage()->contains(source.title == QLatin1String("JSON") ? QStringLiteral("JSON text is not valid")
                                                                                              : QStringLiteral("XML file is malformed")))
                << model->errorMessage()->toStdString();
            // The run had emptied the table and was reading up to the last record when it failed.
            // The kept row is back and no other row is there, so the deletion and the inserts were
            // undone together.
            EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT id, label FROM %1").arg(source.table)),
                      (QList<QVariantList>{{-1, QStringLiteral("kept")}}));
        }
    }
}

TEST_F(ImportIntoSQLite, AFailedRunLeavesTheTableAsItWasAndNamesTheRow)
{
    const auto dbc = sqliteDatabase(databasePath, {QStringLiteral("CREATE TABLE t (id integer primary key, v text not null)"),
                                                   QStringLiteral("INSERT INTO t VALUES (100, 'kept')")});
    QBImportSourceData data;
    data.columnNames = {QStringLiteral("id"), QStringLiteral("v")};
    // The null in row 37 breaks the not null rule of v after 36 good rows, so there is earlier
    // work to undo. The message counts rows from 1, as this loop does.
    for (int i = 1; i <= 50; ++i)
        data.rows.append({QString::number(i), i == 37 ? QBNull() : QVariant(QStringLiteral("v%1").arg(i))});
    auto model = modelFor(QStringLiteral("CSV"), data, dbc);
    ASSERT_TRUE(appear(*model));
    ASSERT_EQ(model->selectedTableID(), QStringLiteral("t"));
    model->setTruncateBeforeImport(true);
    int response = -1;
    ASSERT_TRUE(importAndWait(*model, &response));
    ASSERT_TRUE(model->errorMessage());
    EXPECT_EQ(response, -1);
    EXPECT_TRUE(model->errorMessage()->contains(QStringLiteral("Row 37"))) << model->errorMessage()->toStdString();
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT id, v FROM t")),
              (QList<QVariantList>{{100, QStringLiteral("kept")}}));

    // Every mapping skipped: the engine's error, and the sheet stays.
    for (const auto& mapping : model->columnMappings())
        model->setMappingTarget(mapping, std::nullopt);
    // Clears the error of the run before, so the check below can only see the one this run sets.
    model->setErrorMessage(std::nullopt);
    ASSERT_TRUE(importAndWait(*model, &response));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("All columns marked as skipped. No data will be imported."));
}

// Cancel during a run stops it: the sheet ends with cancel at once, and the
// table keeps what it had (emptied in the same transaction or not). The
// overlay that covers the sheet's buttons has a Cancel of its own.
TEST_F(ImportIntoSQLite, CancelDuringARunStopsItAndLeavesTheTableAsItWas)
{
    const auto dbc = sqliteDatabase(databasePath, {QStringLiteral("CREATE TABLE t (id integer, v text)"),
                                                   QStringLiteral("INSERT INTO t VALUES (-1, 'kept')")});
    QBImportSourceData data;
    data.columnNames = {QStringLiteral("id"), QStringLiteral("v")};
    // Enough rows that the run is still going when the first progress arrives and Cancel is
    // clicked. With far fewer it could end first, and the assertion on isImporting would stop the
    // test.
    for (int i = 1; i <= 400000; ++i)
        data.rows.append({QString::number(i), QStringLiteral("v%1").arg(i)});
    for (const bool truncate : {false, true}) {
        SCOPED_TRACE(truncate);
        auto model = modelFor(QStringLiteral("CSV"), data, dbc);
        // The view keeps a plain pointer to the model. It is declared after the model and so is
        // destroyed before it.
        ImportColumnMappingView view(model.get());
        ASSERT_TRUE(appear(*model));
        ASSERT_EQ(model->selectedTableID(), QStringLiteral("t"));
        model->setTruncateBeforeImport(truncate);
        QList<int> responses;
        // Collects every code instead of the last one, so a second completion after the cancel
        // would show up.
        model->setOnComplete([&responses](int code) { responses.append(code); });
        bool progressed = false;
        // Stays true once progress has been seen, even if a later change reports zero again.
        QObject::connect(model.get(), &ImportColumnMappingViewModel::changed, model.get(),
                         [&] { progressed = progressed || model->importProgress() > 0; });
        model->performImport();
        // Also ends when the import stops early, so a run that fails at once does not wait out the
        // 60 seconds; the next assertion tells the two cases apart.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return progressed || !model->isImporting(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(model->isImporting()) << "the run ended before it could be cancelled";
        // The view is never shown here, so isVisible would be false. isVisibleTo asks whether the
        // button would show if the view did.
        ASSERT_TRUE(view.progressCancelButton()->isVisibleTo(&view));
        view.progressCancelButton()->click();
        // The sheet is told at once, within the click, while the run itself may still be winding
        // down.
        EXPECT_EQ(responses, QList<int>{0});
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->isImporting(); }, std::chrono::seconds(60)));
        // Gives a late completion from the stopped run time to arrive, so that the list with a
        // single 0 below means something.
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        EXPECT_EQ(responses, QList<int>{0});
        EXPECT_FALSE(model->errorMessage());
        EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT id, v FROM t")),
                  (QList<QVariantList>{{-1, QStringLiteral("kept")}}));
    }
}

TEST_F(ImportIntoSQLite, AFailedImportIntoANewTableRemovesTheTableAndSaysSo)
{
    QStringList announced;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    // Returns an observation that is kept in a named variable for the length of the test. The word
    // is copied into the callback because the parameter is gone when watch returns, while
    // announced is shared by reference between both observers.
    const auto watch = [&](const QString& name, const QString& word) {
        return QBNotificationObservation(center, center.addObserver(name, [&announced, word](const QBNotification& note) {
            if (const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(note.object))
                announced.append(word + u' ' + object->objectPath().join(u'.'));
        }));
    };
    const QBNotificationObservation added = watch(MorrowDatabaseNotificationHelper::objectAddedNotificationName(), QStringLiteral("added"));
    const QBNotificationObservation removed =
        watch(MorrowDatabaseNotificationHelper::objectRemovedNotificationName(), QStringLiteral("removed"));

    QBImportSourceData data;
    data.columnNames = {QStringLiteral("id"), QStringLiteral("name")};
    // Both rows have the id 1. The first column becomes the primary key of the new table, so the
    // second row fails after the table has been created.
    data.rows = {{QStringLiteral("1"), QStringLiteral("a")}, {QStringLiteral("1"), QStringLiteral("b")}};
    auto model = modelFor(QStringLiteral("CSV"), data, sqliteDatabase(databasePath));
    ASSERT_TRUE(appear(*model));
    ASSERT_TRUE(model->isNewTableSelected());
    int response = -1;
    ASSERT_TRUE(importAndWait(*model, &response));
    EXPECT_EQ(response, -1);
    ASSERT_TRUE(model->errorMessage());
    EXPECT_TRUE(model->errorMessage()->contains(QStringLiteral("UNIQUE"))) << model->errorMessage()->toStdString();
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'imported'")).first().first().toInt(), 0);
    // The selection returns to the creation table, since the table it had moved to no longer
    // exists.
    EXPECT_TRUE(model->selectedTable()->isCreationTable());
    // Waits for the notifications instead of reading the list at once. The addition was already
    // announced when the run failed, so the removal has to follow it, or listeners would keep a
    // table that is gone.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return announced.size() == 2; }));
    EXPECT_EQ(announced, (QStringList{QStringLiteral("added imported"), QStringLiteral("removed imported")}));
}

TEST_F(ImportIntoSQLite, GeneratedScriptsEscapeEveryValueAndLeaveTheDataAlone)
{
    // The table is called odd "name and its column v"al; in SQL the inner quotes are doubled. Both
    // names must be quoted in the same way in the generated script.
    const auto dbc = sqliteDatabase(databasePath, {QStringLiteral("CREATE TABLE \"odd \"\"name\" (\"v\"\"al\" text)"),
                                                   QStringLiteral("INSERT INTO \"odd \"\"name\" VALUES ('kept')")});
    QBImportSourceData data;
    data.columnNames = {QStringLiteral("v\"al")};
    // The value has an apostrophe, closing brackets, a semicolon and a comment marker, so it comes
    // through whole only if it is written as one escaped string.
    data.rows = {{QStringLiteral("O'Brien')); DROP TABLE x; --")}};
    auto model = modelFor(QStringLiteral("CSV"), data, dbc);
    ASSERT_TRUE(appear(*model));
    model->setTruncateBeforeImport(true);
    model->setOnComplete([](int) {});
    EXPECT_EQ(model->columnMappings().first()->mappedColumnName(), QStringLiteral("v\"al"));
    model->generateScript();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->isImporting(); }, std::chrono::seconds(20)));
    ASSERT_FALSE(model->errorMessage());
    ASSERT_TRUE(model->generatedSQLURL().endsWith(QStringLiteral("-import.sql")));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The script holds the user's data, so its folder must not be readable or searchable by group
    // or others, as with the CSV copy.
    EXPECT_FALSE(QFileInfo(QFileInfo(model->generatedSQLURL()).absolutePath()).permissions() & others);
    QFile script(model->generatedSQLURL());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    // The deletion has to come before the inserts, or the script would remove the rows it had just
    // added. indexOf gives -1 for missing text, so the two checks also fail when either statement
    // is absent.
    const qsizetype deletion = text.indexOf(QStringLiteral("DELETE FROM \"odd \"\"name\";"));
    EXPECT_GE(deletion, 0) << text.toStdString();
    EXPECT_LT(deletion, text.indexOf(QStringLiteral("INSERT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("'O''Brien'')); DROP TABLE x; --'"))) << text.toStdString();
    // Generating writes a file and leaves the table alone, even with truncation switched on.
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT * FROM \"odd \"\"name\"")), (QList<QVariantList>{{QStringLiteral("kept")}}));
    // Running the script does what importing would.
    executeInFile(databasePath, text);
    // The kept row is gone and the value reads back exactly as in the source, so the doubled
    // apostrophes exist in the script and not in the data.
    EXPECT_EQ(queryFile(databasePath, QStringLiteral("SELECT * FROM \"odd \"\"name\"")),
              (QList<QVariantList>{{QStringLiteral("O'Brien')); DROP TABLE x; --")}}));

    // A new table cannot be scripted.
    model->setSelectedTableID(ImportColumnMappingViewModel::newTableID);
    model->generateScript();
    // The error is there as soon as generateScript returns, so this case needs no waiting.
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Generating SQL is currently not supported when creating a new table."));
}
