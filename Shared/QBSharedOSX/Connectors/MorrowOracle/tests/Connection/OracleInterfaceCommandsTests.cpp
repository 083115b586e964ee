// The shared interface's commands on Oracle, against the scripted ODBC
// driver holding a small table of its own: its rows change with the
// connector's UPDATE, INSERT and DELETE texts, and it answers the catalogue
// queries the tree, keys, completion and import send.
#include "Conformance/MorrowInterfaceCommands.h"
#include "Conformance/MorrowStandInTable.h"

#include "Connection/OracleDatabaseConnectionDetails.h"
#include "FakeOdbcDriver.h"
#include "MorrowOracleRegistration.h"
#include "OracleTestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Catalogue answers look for this name in exact case, while oracleCommandsAnswer looks for it in
// any case, so the name has to stay as the connector writes it in its catalogue queries.
const QString kOracleCommandsTable = QStringLiteral("MORROW_COMMANDS_ITEMS");
const QString kOracleCommandsSchema = QStringLiteral("SCOTT");

// One table serves the whole process, built on the first call. Its rows outlive a test, so
// serverDetails resets them before handing out a connection. The columns must stand in the same
// order as kOracleCommandsColumns, because oracleCommandsAnswer uses this table's column numbers
// as indexes into that array.
MorrowStandInTable& oracleCommandsTable()
{
    static MorrowStandInTable table{kOracleCommandsTable,
                                    {{QStringLiteral("ID"), MorrowStandInTable::Kind::Integer, QVariant()},
                                     {QStringLiteral("NAME"), MorrowStandInTable::Kind::Text, QVariant()},
                                     {QStringLiteral("AMOUNT"), MorrowStandInTable::Kind::Decimal, QVariant()},
                                     {QStringLiteral("CREATED"), MorrowStandInTable::Kind::Date, QVariant()},
                                     {QStringLiteral("NOTE"), MorrowStandInTable::Kind::Text, QStringLiteral("fresh")},
                                     {QStringLiteral("STAMPED"), MorrowStandInTable::Kind::DateTime, QVariant()}}};
    return table;
}

// The table's columns: name, the driver's type name, whether a number, the catalogue's type.
struct OracleCommandsColumn {
    const char* name;
    const char* type;
    bool numeric;
    const char* shown;
};
// Position carries meaning as well as order: oracleCommandsCatalogue works out the key, the
// nullable columns and the default from where a column stands. Moving or adding an entry means
// changing those tests and oracleCommandsTable with it.
constexpr OracleCommandsColumn kOracleCommandsColumns[] = {{"ID", "NUMBER", true, "NUMBER(10)"},
                                                           {"NAME", "VARCHAR2", false, "VARCHAR2(40)"},
                                                           {"AMOUNT", "NUMBER", true, "NUMBER(8,2)"},
                                                           {"CREATED", "DATE", false, "DATE"},
                                                           {"NOTE", "VARCHAR2", false, "VARCHAR2(20)"},
                                                           {"STAMPED", "TIMESTAMP", false, "TIMESTAMP(6)"}};

// Each column is declared VARCHAR2, so callers pass numbers and flags as text. An empty row list
// still gives a non-empty object, which reaches the driver as a result with no rows; an empty
// object would mean no answer at all.
QJsonObject oracleCommandsRows(const QStringList& names, const QList<QJsonArray>& rows)
{
    QJsonArray columns;
    for (const QString& name : names)
        columns.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("type"), QStringLiteral("VARCHAR2")}});
    QJsonArray all;
    for (const QJsonArray& row : rows)
        all.append(row);
    return QJsonObject{{QStringLiteral("columns"), columns}, {QStringLiteral("rows"), all}};
}

// Recognises a query by a fragment of its text, and the first match wins, so a new test has to
// stand ahead of any broader one that its query would also satisfy. No value means the text is not
// a known catalogue query and may be a statement on the table itself.
std::optional<QJsonObject> oracleCommandsCatalogue(const QString& sql)
{
    const QString table = kOracleCommandsTable;
    const QString schema = kOracleCommandsSchema;
    if (sql.contains(QStringLiteral("'CURRENT_SCHEMA'")))
        return oracleCommandsRows({QStringLiteral("SCHEMA_NAME")}, {QJsonArray{schema}});
    if (sql.contains(QStringLiteral("DISTINCT OWNER")))
        return oracleCommandsRows({QStringLiteral("OWNER")}, {QJsonArray{schema}});
    // Completion's columns.
    if (sql.contains(QStringLiteral("a.DATA_LENGTH, o.OBJECT_TYPE"))) {
        QList<QJsonArray> rows;
        for (const OracleCommandsColumn& column : kOracleCommandsColumns)
            rows.append(QJsonArray{schema, table, column.name, column.type, "22", "TABLE"});
        return oracleCommandsRows({QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"),
                                   QStringLiteral("DATA_LENGTH"), QStringLiteral("OBJECT_TYPE")},
                                  rows);
    }
    // The import's tables and columns.
    if (sql.contains(QStringLiteral("AS DATA_TYPE_DISPLAY"))) {
        QList<QJsonArray> rows;
        int position = 0;
        for (const OracleCommandsColumn& column : kOracleCommandsColumns) {
            // Here position counts from 0 and is raised after the row is built: ID (0) is the key,
            // ID and NAME (0 and 1) are not nullable, and AMOUNT onwards (2 and up) are.
            rows.append(QJsonArray{schema, table, column.name, column.shown, position >= 2 ? "1" : "0", position == 0 ? "1" : "0"});
            ++position;
        }
        return oracleCommandsRows({QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"),
                                   QStringLiteral("DATA_TYPE_DISPLAY"), QStringLiteral("IS_NULLABLE"), QStringLiteral("IS_PRIMARY_KEY")},
                                  rows);
    }
    // The table's columns in the tree and for the grid's edits.
    if (sql.contains(QStringLiteral("c.DATA_DEFAULT")) && sql.contains(table)) {
        QList<QJsonArray> rows;
        int position = 0;
        for (const OracleCommandsColumn& column : kOracleCommandsColumns) {
            // Raised before use, unlike in the import's loop, because COLUMN_ID counts from 1. The
            // tests below shift by one accordingly: "> 2" again starts at AMOUNT, and 5 is NOTE.
            ++position;
            rows.append(QJsonArray{column.name, column.type, "22", QString::number(position), position > 2 ? "1" : "0",
                                   position == 1 ? "1" : "0", position == 5 ? QJsonValue("'fresh'") : QJsonValue()});
        }
        return oracleCommandsRows({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("DATA_LENGTH"),
                                   QStringLiteral("COLUMN_ID"), QStringLiteral("IS_NULLABLE"), QStringLiteral("IS_PRIMARY_KEY"),
                                   QStringLiteral("DATA_DEFAULT")},
                                  rows);
    }
    if (sql.startsWith(QStringLiteral("SELECT cc.COLUMN_NAME")) && sql.contains(QStringLiteral("CONSTRAINT_TYPE = 'P'")))
        return oracleCommandsRows({QStringLiteral("COLUMN_NAME")}, {QJsonArray{"ID"}});
    // No foreign keys.
    if (sql.startsWith(QStringLiteral("SELECT b.CONSTRAINT_NAME")))
        return oracleCommandsRows({QStringLiteral("CONSTRAINT_NAME")}, {});
    if (sql.contains(QStringLiteral("FROM all_tables")))
        return oracleCommandsRows({QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME")}, {QJsonArray{schema, table}});
    if (sql.contains(QStringLiteral("OBJECT_TYPE IN ('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE')")))
        return oracleCommandsRows({QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME"), QStringLiteral("OBJECT_TYPE")},
                                  {QJsonArray{schema, table, "TABLE"}});
    return std::nullopt;
}

// Turns one statement into the driver's JSON: a result set, a row count or an error. An empty
// object means there is no answer, which oracleCommandsRespond passes on as a null pointer.
QJsonObject oracleCommandsAnswer(const QString& sql)
{
    // Catalogue queries go first because some of them name the table too, such as the one for the
    // tree's columns, and would otherwise be run as statements on it.
    if (std::optional<QJsonObject> known = oracleCommandsCatalogue(sql))
        return *known;
    if (!sql.contains(kOracleCommandsTable, Qt::CaseInsensitive))
        return {};
    const std::optional<QList<MorrowStandInTable::Result>> results = oracleCommandsTable().run(sql);
    // One text must give exactly one result, since the answer has room for a single result set or
    // count. A text the table cannot run, or one that yields several results, ends here.
    if (!results || results->size() != 1) {
        // Named so that a text the connector changed is found at once.
        std::fprintf(stderr, "Oracle stand-in cannot answer: %s\n", qPrintable(sql));
        return {};
    }
    const MorrowStandInTable::Result& result = results->first();
    // Whatever the table objects to is reported as Oracle's invalid number error, with the table's
    // own words after the code.
    if (!result.error.isEmpty()) {
        QJsonObject error;
        error.insert(QStringLiteral("state"), QStringLiteral("22018"));
        error.insert(QStringLiteral("native"), 1722);
        error.insert(QStringLiteral("message"), QString(QStringLiteral("ORA-01722: ") + result.error));
        return QJsonObject{{QStringLiteral("error"), error}};
    }
    // INSERT, UPDATE and DELETE have no columns to describe, so the answer is just the number of
    // rows they touched.
    if (!result.selects)
        return QJsonObject{{QStringLiteral("rowCount"), result.affected}};
    QJsonArray columns;
    // The numbers are positions in the full table, not in the result: a query for NAME and NOTE
    // would give 1 and 4, and the names and types are looked up from there.
    for (int column : result.columns)
        columns.append(QJsonObject{{QStringLiteral("name"), QString::fromLatin1(kOracleCommandsColumns[column].name)},
                                   {QStringLiteral("type"), QString::fromLatin1(kOracleCommandsColumns[column].type)},
                                   {QStringLiteral("numeric"), kOracleCommandsColumns[column].numeric}});
    QJsonArray rows;
    for (const QVariantList& row : result.rows) {
        QJsonArray values;
        for (const QVariant& value : row) {
            // Null is tested first because a null QVariant turned into text would be an empty
            // string, and the two could no longer be told apart in the result.
            if (value.isNull())
                values.append(QJsonValue());
            else if (value.typeId() == QMetaType::QDate)
                values.append(value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
            else if (value.typeId() == QMetaType::QDateTime)
                values.append(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            else
                values.append(value.toString());
        }
        rows.append(values);
    }
    return QJsonObject{{QStringLiteral("columns"), columns}, {QStringLiteral("rows"), rows}};
}

// The C entry point the fake driver calls for each statement. The text it returns is allocated
// with malloc and is not kept or freed here, so it belongs to the caller from then on.
char* oracleCommandsRespond(const char* sql)
{
    const QJsonObject answer = oracleCommandsAnswer(QString::fromUtf8(sql));
    if (answer.isEmpty())
        return nullptr;
    const QByteArray json = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    // The extra byte is for the terminating zero. QByteArray keeps one after its data, so copying
    // size + 1 bytes brings it along.
    char* copy = static_cast<char*>(std::malloc(size_t(json.size()) + 1));
    std::memcpy(copy, json.constData(), size_t(json.size()) + 1);
    return copy;
}

// The driver in place of Oracle's while a test runs.
std::unique_ptr<OracleTest::FakeDriver>& oracleCommandsDriver()
{
    static std::unique_ptr<OracleTest::FakeDriver> driver;
    return driver;
}

// Reaches the driver through its shared library, as RTLD_LOCAL keeps its symbols out of the global
// scope and the setter has to be found with dlsym. The handle is given back at the end, so the
// responder stays set only as long as something else keeps the library loaded. A null responder
// takes the present one away.
void oracleCommandsRespondWith(MorrowFakeOdbcResponderFunction responder)
{
    void* library = dlopen(MORROW_FAKE_ODBC_DRIVER, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    if (auto set = reinterpret_cast<MorrowFakeOdbcSetResponderFunction>(dlsym(library, MORROW_FAKE_ODBC_RESPONDER)))
        set(responder);
    dlclose(library);
}

// The target is built when the tests are registered, before any of them runs. Anything that
// touches the table or the driver therefore sits in the lambdas, which run when the suite calls
// them.
MorrowInterfaceCommandsTarget oracleCommandsTarget()
{
    MorrowInterfaceCommandsTarget target;
    target.name = "Oracle";
    target.registerInterface = [] { registerMorrowOracle(); };
    target.serverDetails = []() -> std::shared_ptr<MorrowDBC> {
        const QString fresh = QStringLiteral("fresh");
        // Each row starts at NAME; the ID is not given. The columns sort differently: by AMOUNT
        // the order is banana, apple, date, cherry, and by CREATED it is apple, cherry, banana,
        // date. Amounts compared as text would also show, since "10.00" comes before "2.50" that
        // way.
        oracleCommandsTable().reset(
            {{QStringLiteral("apple"), QStringLiteral("2.50"), QDate(2024, 1, 5), fresh, QDateTime(QDate(2024, 1, 5), QTime(8, 0))},
             {QStringLiteral("banana"), QStringLiteral("0.25"), QDate(2024, 3, 10), fresh, QDateTime(QDate(2024, 3, 10), QTime(14, 30))},
             {QStringLiteral("cherry"), QStringLiteral("10.00"), QDate(2024, 2, 20), fresh, QDateTime(QDate(2024, 2, 20), QTime(23, 15))},
             {QStringLiteral("date"), QStringLiteral("5.75"), QDate(2024, 4, 1), fresh, QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});
        // The driver is kept in the static pointer because the details returned below are used
        // after this lambda has ended. It is made before the responder is set, and cleanUp undoes
        // the two in reverse.
        oracleCommandsDriver() = std::make_unique<OracleTest::FakeDriver>();
        oracleCommandsRespondWith(&oracleCommandsRespond);
        return oracleCommandsDriver()->details();
    };
    target.cleanUp = [] {
        oracleCommandsRespondWith(nullptr);
        oracleCommandsDriver().reset();
    };
    target.tablePath = {kOracleCommandsSchema, kOracleCommandsTable};
    target.treePath = {QStringLiteral("Tables"), kOracleCommandsTable};
    target.hasDesigner = false;
    // The stand-in keeps the one table.
    target.makesAnotherTable.clear();
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Oracle, MorrowInterfaceCommands, ::testing::Values(oracleCommandsTarget()),
                         MorrowInterfaceCommands::targetName);
