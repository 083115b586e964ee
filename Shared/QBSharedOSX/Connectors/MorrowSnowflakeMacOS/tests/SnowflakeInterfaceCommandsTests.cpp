// The shared interface's commands on Snowflake, against the fake service
// holding a small table of its own: its rows change with the connector's
// UPDATE, INSERT and DELETE texts, and it answers the catalogue queries the
// tree, keys, completion, database switcher, import and designer send.
#include "Conformance/MorrowInterfaceCommands.h"
#include "Conformance/MorrowStandInTable.h"

#include "MorrowSnowflakeMacOSRegistration.h"
#include "SnowflakeTestSupport.h"
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

#include <cstdio>

namespace {

// These three names tie the file together: the catalogue answers report them, answer() picks out
// the statements it handles by the table name, and the target hands them to the shared tests as
// paths. Changing one here changes it in all of those places.
const QString kSnowflakeCommandsTable = QStringLiteral("MORROW_COMMANDS_ITEMS");
const QString kSnowflakeCommandsDatabase = QStringLiteral("SALES");
const QString kSnowflakeCommandsSchema = QStringLiteral("PUBLIC");

using SnowflakeAnswer = FakeSnowflakeServer::Answer;

// The in-test table: ID (an AUTOINCREMENT key), NAME, AMOUNT NUMBER(8,2),
// CREATED DATE, NOTE (default 'fresh') and STAMPED TIMESTAMP_NTZ. Snowflake
// has no triggers.
class SnowflakeCommandsTable {
public:
    // One table for the whole program, built on first use. The target's lambdas capture nothing
    // and reach it through here, and being static it outlives the script that holds its address.
    static SnowflakeCommandsTable& shared()
    {
        static SnowflakeCommandsTable table;
        return table;
    }

    // The table anew, answered by the fake until release().
    void reset()
    {
        // Snowflake reads a backslash's escapes in a string.
        m_table.setReadsBackslashEscapes(true);
        const QString fresh = QStringLiteral("fresh");
        // Each row gives NAME to STAMPED and leaves ID to the table. Sorting by name, by amount
        // and by date gives three different orders, so a sort on the wrong column shows. 10.00
        // also exposes amounts compared as text, which would put it before 2.50. The catalogue's
        // fixed row count of "4" matches these rows.
        m_table.reset({{QStringLiteral("apple"), QStringLiteral("2.50"), QDate(2024, 1, 5), fresh, QDateTime(QDate(2024, 1, 5), QTime(8, 0))},
                       {QStringLiteral("banana"), QStringLiteral("0.25"), QDate(2024, 3, 10), fresh, QDateTime(QDate(2024, 3, 10), QTime(14, 30))},
                       {QStringLiteral("cherry"), QStringLiteral("10.00"), QDate(2024, 2, 20), fresh, QDateTime(QDate(2024, 2, 20), QTime(23, 15))},
                       {QStringLiteral("date"), QStringLiteral("5.75"), QDate(2024, 4, 1), fresh, QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});
        // From here on the fake passes statements to answer(). The lambda holds this object's
        // address, so the script may stay only as long as the object lives.
        SnowflakeTest::server().setScript([this](const QString& sql) { return answer(sql); });
    }
    // An empty function takes the script off again, so the shared server no longer answers from
    // this table.
    static void release() { SnowflakeTest::server().setScript({}); }

private:
    static SnowflakeAnswer rows(const QList<FakeSnowflakeServer::Column>& columns, const QList<QJsonArray>& rows)
    {
        SnowflakeAnswer made;
        made.columns = columns;
        made.rows = rows;
        return made;
    }
    // For results where only the column names matter: each column is described by its name alone
    // and its other fields keep their defaults.
    static SnowflakeAnswer texts(const QStringList& columns, const QList<QJsonArray>& given)
    {
        QList<FakeSnowflakeServer::Column> described;
        for (const QString& column : columns)
            described.append({column});
        return rows(described, given);
    }
    static const QList<FakeSnowflakeServer::Column>& columns()
    {
        // The position in this list is the column's number everywhere: typeNames() and m_table
        // follow the same order, and a SELECT's result refers to columns by it. The two numbers
        // are scale, then precision, so AMOUNT's 2, 8 is NUMBER(8,2). A new column has to be added
        // to all three lists, and the column numbers tested in catalogue() checked.
        static const QList<FakeSnowflakeServer::Column> all{{QStringLiteral("ID"), QStringLiteral("fixed"), 0, 38},
                                                            {QStringLiteral("NAME"), QStringLiteral("text")},
                                                            {QStringLiteral("AMOUNT"), QStringLiteral("fixed"), 2, 8},
                                                            {QStringLiteral("CREATED"), QStringLiteral("date")},
                                                            {QStringLiteral("NOTE"), QStringLiteral("text")},
                                                            {QStringLiteral("STAMPED"), QStringLiteral("timestamp_ntz"), 9}};
        return all;
    }
    // Snowflake's type names, for the catalogue.
    static const QStringList& typeNames()
    {
        // One name for each entry of columns(), read with the same index; a shorter list would be
        // read past its end.
        static const QStringList names{QStringLiteral("NUMBER(38,0)"), QStringLiteral("VARCHAR(40)"), QStringLiteral("NUMBER(8,2)"),
                                       QStringLiteral("DATE"), QStringLiteral("VARCHAR(20)"), QStringLiteral("TIMESTAMP_NTZ(9)")};
        return names;
    }

    // Recognises the connector's catalogue queries by fragments of their text and gives fixed
    // answers. The first match wins, so narrower tests must stay ahead of broader ones. Most
    // fragments are matched with their case, so a query spelt differently falls through to
    // nullopt, meaning that this is not a catalogue query.
    std::optional<SnowflakeAnswer> catalogue(const QString& sql) const
    {
        const QString table = kSnowflakeCommandsTable;
        const QString schema = kSnowflakeCommandsSchema;
        const QString database = kSnowflakeCommandsDatabase;
        if (sql.startsWith(QStringLiteral("SELECT CURRENT_VERSION()")))
            return texts({QStringLiteral("CURRENT_VERSION()")}, {QJsonArray{"8.40.1"}});
        if (sql.contains(QStringLiteral("FROM information_schema.tables"))) {
            // The queries on information_schema.tables are told apart by what else they mention.
            // The BASE TABLE filter is tried first, then table_catalog, and whatever is left gets
            // the plain list of schema, name and type.
            if (sql.contains(QStringLiteral("table_type = 'BASE TABLE'")))
                return texts({QStringLiteral("schema"), QStringLiteral("name"), QStringLiteral("rows"), QStringLiteral("bytes"),
                              QStringLiteral("comment")},
                             {QJsonArray{schema, table, "4", "2048", QJsonValue()}});
            if (sql.contains(QStringLiteral("table_catalog")))
                return texts({QStringLiteral("table_schema"), QStringLiteral("table_type"), QStringLiteral("table_catalog"),
                              QStringLiteral("table_name")},
                             {QJsonArray{schema, "BASE TABLE", database, table}});
            return texts({QStringLiteral("schema"), QStringLiteral("name"), QStringLiteral("type")}, {QJsonArray{schema, table, "BASE TABLE"}});
        }
        // Completion's and the import's columns.
        if (sql.contains(QStringLiteral("FROM information_schema.columns")) && sql.contains(QStringLiteral("ordinal_position"))
            && !sql.contains(QStringLiteral("TABLE_NAME ="))) {
            // The import asks for is_nullable and completion does not. The extra value in each row
            // and the extra name in the header must be added together, or the two would no longer
            // line up.
            const bool forImport = sql.contains(QStringLiteral("is_nullable"));
            QList<QJsonArray> described;
            for (int column = 0; column < columns().size(); ++column) {
                // section() keeps what stands before the first bracket: NUMBER(38,0) becomes
                // NUMBER, while DATE, having no bracket, stays whole.
                QJsonArray row{schema, table, columns().at(column).name, typeNames().at(column).section(u'(', 0, 0)};
                // ID and NAME are the columns that refuse nulls. The DESCRIBE answer below says
                // the same with column >= 2.
                if (forImport)
                    row.append(column == 0 || column == 1 ? "NO" : "YES");
                described.append(row);
            }
            QStringList names{QStringLiteral("table_schema"), QStringLiteral("table_name"), QStringLiteral("column_name"), QStringLiteral("data_type")};
            if (forImport)
                names.append(QStringLiteral("is_nullable"));
            return texts(names, described);
        }
        // This query filters on one table, which is why the branch above leaves out texts with
        // TABLE_NAME =. Its rows start with the database, unlike those of the branch above.
        if (sql.contains(QStringLiteral("from information_schema.columns where TABLE_NAME = '%1'").arg(table))) {
            QList<QJsonArray> described;
            for (const FakeSnowflakeServer::Column& column : columns())
                described.append(QJsonArray{database, schema, table, column.name});
            return texts({QStringLiteral("table_catalog"), QStringLiteral("table_schema"), QStringLiteral("table_name"), QStringLiteral("column_name")},
                         described);
        }
        // The designer's and the grid's columns.
        if (sql.contains(QStringLiteral("DESCRIBE TABLE")) && sql.contains(table)) {
            // The same description goes out in two shapes. Wrapped in EXECUTE IMMEDIATE it has
            // eight columns with true and false; plain DESCRIBE TABLE has seven, with a kind and Y
            // or N.
            const bool described = sql.startsWith(QStringLiteral("EXECUTE IMMEDIATE"));
            QList<QJsonArray> out;
            for (int column = 0; column < columns().size(); ++column) {
                // Column 4 is NOTE, the only one with a default. The inner quotes belong to the
                // value, since a default is reported as a SQL expression; m_table holds the same
                // default without them.
                const QJsonValue fallback = column == 4 ? QJsonValue("'fresh'") : QJsonValue();
                if (described)
                    out.append(QJsonArray{columns().at(column).name, typeNames().at(column), QJsonValue(), QJsonValue(), QJsonValue(),
                                          column >= 2 ? "true" : "false", column == 0 ? "true" : "false", fallback});
                else
                    out.append(QJsonArray{columns().at(column).name, typeNames().at(column), "COLUMN", column >= 2 ? "Y" : "N", fallback,
                                          column == 0 ? "Y" : "N", "N"});
            }
            // The names must follow the order in which the loop above filled each row.
            if (described)
                return texts({QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("max_length"), QStringLiteral("precision"),
                              QStringLiteral("scale"), QStringLiteral("null?"), QStringLiteral("primary key"), QStringLiteral("default")},
                             out);
            return texts({QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("kind"), QStringLiteral("null?"), QStringLiteral("default"),
                          QStringLiteral("primary key"), QStringLiteral("unique key")},
                         out);
        }
        if (sql.startsWith(QStringLiteral("SHOW PRIMARY KEYS IN TABLE")) && sql.contains(table))
            return texts({QStringLiteral("created_on"), QStringLiteral("database_name"), QStringLiteral("schema_name"), QStringLiteral("table_name"),
                          QStringLiteral("column_name"), QStringLiteral("key_sequence"), QStringLiteral("constraint_name")},
                         {QJsonArray{"2024-01-01", database, schema, table, "ID", "1", "PK_ITEMS"}});
        // No foreign keys, and no indexes below: the header is sent without rows, so the caller
        // gets a successful, empty result and not an unanswered query.
        if (sql.startsWith(QStringLiteral("SHOW IMPORTED KEYS")))
            return texts({QStringLiteral("fk_name"), QStringLiteral("fk_schema_name"), QStringLiteral("fk_table_name"), QStringLiteral("pk_schema_name"),
                          QStringLiteral("pk_table_name"), QStringLiteral("update_rule"), QStringLiteral("delete_rule"),
                          QStringLiteral("fk_column_name"), QStringLiteral("pk_column_name")},
                         {});
        if (sql.startsWith(QStringLiteral("SHOW INDEXES")))
            return texts({QStringLiteral("created_on"), QStringLiteral("name"), QStringLiteral("is_unique"), QStringLiteral("columns"), QStringLiteral("table")},
                         {});
        // The one catalogue answer that depends on the current rows: it turns to false once the
        // last row is deleted.
        if (sql.startsWith(QStringLiteral("SELECT EXISTS (SELECT 1 FROM")) && sql.contains(table))
            return texts({QStringLiteral("EXISTS")}, {QJsonArray{m_table.isEmpty() ? "false" : "true"}});
        // No views, functions or procedures.
        for (const char* none : {"FROM information_schema.views", "FROM information_schema.functions", "FROM information_schema.procedures"})
            if (sql.contains(QLatin1String(none)))
                return texts({QStringLiteral("schema"), QStringLiteral("name")}, {});
        // Transaction statements are acknowledged and nothing more: m_table is not touched, so a
        // ROLLBACK does not bring back earlier rows. The whole trimmed text has to match, in any
        // case, so a longer statement that merely begins with BEGIN is not caught here.
        for (const char* done : {"START TRANSACTION", "BEGIN", "COMMIT", "ROLLBACK"})
            if (sql.trimmed().compare(QLatin1String(done), Qt::CaseInsensitive) == 0)
                return texts({QStringLiteral("status")}, {QJsonArray{"Statement executed successfully."}});
        return std::nullopt;
    }

    std::optional<SnowflakeAnswer> answer(const QString& sql)
    {
        // The catalogue goes first because queries such as DESCRIBE TABLE also contain the table's
        // name and would otherwise be run as statements on its rows.
        if (std::optional<SnowflakeAnswer> known = catalogue(sql))
            return known;
        // A statement that doesn't name the table is passed over silently; the message below is
        // kept for statements that do name it and still can't be run.
        if (!sql.contains(kSnowflakeCommandsTable, Qt::CaseInsensitive))
            return std::nullopt;
        // An answer carries one result, so a text that gives none or several counts as not
        // understood.
        const std::optional<QList<MorrowStandInTable::Result>> results = m_table.run(sql);
        if (!results || results->size() != 1) {
            // Named so that a text the connector changed is found at once.
            std::fprintf(stderr, "Snowflake stand-in cannot answer: %s\n", qPrintable(sql));
            return std::nullopt;
        }
        const MorrowStandInTable::Result& result = results->first();
        SnowflakeAnswer made;
        if (!result.error.isEmpty()) {
            made.errorCode = QStringLiteral("100038");
            made.errorMessage = result.error;
            made.sqlState = QStringLiteral("22018");
        } else if (result.selects) {
            // result.columns holds positions in columns(), so selecting NAME, ID gives 1, 0 and
            // the header follows the order of the SELECT with the right types.
            for (int column : result.columns)
                made.columns.append(columns().at(column));
            for (const QVariantList& row : result.rows) {
                // Values travel as text. A date is its days since 1970, so 2024-01-05 becomes
                // 19727; 08:00 on that day becomes 1704441600.000000000. Reading the time as UTC
                // keeps the test machine's time zone from shifting it.
                QJsonArray values;
                for (const QVariant& value : row) {
                    // Nulls are tested before types, because a null QVariant can still have the
                    // type QDate or QDateTime and would then be converted as if it held a value.
                    if (value.isNull())
                        values.append(QJsonValue());
                    else if (value.typeId() == QMetaType::QDate)
                        values.append(QString::number(QDate(1970, 1, 1).daysTo(value.toDate())));
                    // A wall-clock time goes as its seconds from 1970 read in UTC.
                    else if (value.typeId() == QMetaType::QDateTime)
                        values.append(QStringLiteral("%1.000000000")
                                          .arg(QDateTime(value.toDate(), value.toTime(), Qt::UTC).toSecsSinceEpoch()));
                    else
                        values.append(value.toString());
                }
                made.rows.append(values);
            }
        } else {
            // Writes return the number of rows they affected in place of rows.
            made = SnowflakeTest::ScriptedAnswers::changed(result.affected);
        }
        return made;
    }

    // Lists the columns in the order of columns(), each with its kind and its default. An INSERT
    // that leaves out NOTE gets fresh; the other columns have no default value here.
    MorrowStandInTable m_table{kSnowflakeCommandsTable,
                               {{QStringLiteral("ID"), MorrowStandInTable::Kind::Integer, QVariant()},
                                {QStringLiteral("NAME"), MorrowStandInTable::Kind::Text, QVariant()},
                                {QStringLiteral("AMOUNT"), MorrowStandInTable::Kind::Decimal, QVariant()},
                                {QStringLiteral("CREATED"), MorrowStandInTable::Kind::Date, QVariant()},
                                {QStringLiteral("NOTE"), MorrowStandInTable::Kind::Text, QStringLiteral("fresh")},
                                {QStringLiteral("STAMPED"), MorrowStandInTable::Kind::DateTime, QVariant()}}};
};

// Describes Snowflake to the shared command tests. Building it only stores names and functions;
// the server is first needed when serverDetails is called, so the target can be made while the
// tests are still being registered.
MorrowInterfaceCommandsTarget snowflakeCommandsTarget()
{
    MorrowInterfaceCommandsTarget target;
    target.name = "Snowflake";
    target.registerInterface = [] {
        registerMorrowSnowflakeCore();
        registerMorrowSnowflakeUI();
    };
    // Returns null when the fake service isn't ready. Otherwise each call starts over with the
    // four original rows, so changes made through earlier details don't carry over. The database
    // is set to the one the catalogue answers report.
    target.serverDetails = []() -> std::shared_ptr<MorrowDBC> {
        if (!SnowflakeTest::server().ready())
            return nullptr;
        SnowflakeCommandsTable::shared().reset();
        auto details = SnowflakeTest::details();
        details->setDatabase(kSnowflakeCommandsDatabase);
        return details;
    };
    // The counterpart of serverDetails: it takes off the script that reset() installed.
    target.cleanUp = [] { SnowflakeCommandsTable::release(); };
    target.tablePath = {kSnowflakeCommandsDatabase, kSnowflakeCommandsSchema, kSnowflakeCommandsTable};
    // The last step is schema and table joined by a dot, PUBLIC.MORROW_COMMANDS_ITEMS, whereas
    // tablePath keeps the names apart.
    target.treePath = {QStringLiteral("{database}"), QStringLiteral("Tables"), kSnowflakeCommandsSchema + u'.' + kSnowflakeCommandsTable};
    target.databaseTreePath = {QStringLiteral("{database}")};
    // The stand-in keeps the one table.
    target.makesAnotherTable.clear();
    return target;
}

} // namespace

// Runs the shared suite with this one target; targetName supplies the name of the test instance.
INSTANTIATE_TEST_SUITE_P(Snowflake, MorrowInterfaceCommands, ::testing::Values(snowflakeCommandsTarget()),
                         MorrowInterfaceCommands::targetName);
