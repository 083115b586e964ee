/*
 * Runs the CSVFILE virtual table module against real files through SQLite's C interface. Each test
 * gets a temporary folder granted in the shared allow list and an in-memory database with the
 * module registered; it writes a CSV file, creates table t over it and compares rows or error
 * texts. The cases cover parsing, encodings, malformed input, limits, access rules and use from a
 * stored schema. The exec and query helpers turn SQLite results into strings, so that errors can
 * be compared word for word.
 */
#include "CSV/CSVFileAllowList.h"
#include "CSV/CSVVirtualTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Value = std::optional<std::string>; // nullopt is SQL NULL
using Row = std::vector<Value>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Doubles each single quote and wraps the text in quotes, so a path such as it's.csv becomes
// 'it''s.csv' and stays one SQL literal.
std::string quotedLiteral(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += '\'';
        quoted += c;
    }
    return quoted + "'";
}

class CsvVirtualTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The module refuses paths without a grant, so the folder must be allowed before a test
        // creates a table.
        CSVFileAllowList::sharedInstance().allowFolder(folder.path());
        db = openDatabase(":memory:");
    }
    void TearDown() override
    {
        // If SetUp stopped early, db is still null, which sqlite3_close accepts as a no-op.
        sqlite3_close(db);
        CSVFileAllowList::sharedInstance().revokeFolder(folder.path());
    }

    // The caller owns the handle and must close it. Modules are registered per connection, so each
    // newly opened handle needs its own registration.
    static sqlite3* openDatabase(const std::string& path)
    {
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sq3_register_virtual_csv(handle), SQLITE_OK);
        return handle;
    }

    std::string write(const QString& name, const QByteArray& content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Returns the name in the file system's encoding, since the path goes into SQL as bytes.
        return QFile::encodeName(path).toStdString();
    }

    // The error message of the statement, empty on success.
    static std::string exec(sqlite3* handle, const std::string& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return {};
        std::string text = message ? message : "error without message";
        // SQLite allocates the message, so it is copied into a string first and then released with
        // sqlite3_free.
        sqlite3_free(message);
        return text;
    }
    std::string exec(const std::string& sql) { return exec(db, sql); }

    // Creates table t over the file with the given module arguments after the path.
    std::string create(const std::string& path, const std::string& moreArguments = {})
    {
        return exec("CREATE VIRTUAL TABLE t USING CSVFILE(" + quotedLiteral(path) + moreArguments + ");");
    }

    // Returns the rows read before the end or an error. With an error pointer, a failure is stored
    // there and the earlier rows are still returned; without one, a failure fails the test.
    static std::vector<Row> query(sqlite3* handle, const std::string& sql, std::string* error = nullptr)
    {
        std::vector<Row> rows;
        sqlite3_stmt* statement = nullptr;
        int result = sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr);
        // The loop goes on while result is SQLITE_OK, so each row resets it below. A failed
        // prepare skips the loop, and the end of the data leaves SQLITE_DONE.
        while (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                if (sqlite3_column_type(statement, i) == SQLITE_NULL)
                    row.emplace_back(std::nullopt);
                else
                    row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
            }
            rows.push_back(row);
            result = SQLITE_OK;
        }
        // The message belongs to the connection and is overwritten by later calls, so it is read
        // before the statement is finalized.
        if (error)
            *error = result == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(handle));
        EXPECT_TRUE(error || result == SQLITE_DONE) << sqlite3_errmsg(handle);
        sqlite3_finalize(statement);
        return rows;
    }
    std::vector<Row> query(const std::string& sql, std::string* error = nullptr) { return query(db, sql, error); }

    std::vector<std::string> columnNames(const std::string& table = "t")
    {
        std::vector<std::string> names;
        // The table name is pasted into the SQL without escaping, so it must not contain a quote.
        for (const Row& row : query("SELECT name FROM pragma_table_info('" + table + "')"))
            names.push_back(*row[0]);
        return names;
    }

    QTemporaryDir folder;
    sqlite3* db = nullptr;
};

TEST_F(CsvVirtualTableTest, HeaderNamesColumnsAndRowidIsTheLineOffset)
{
    const std::string path = write(QStringLiteral("a.csv"), "id;name\n1;x\n22;y\n");
    ASSERT_EQ(create(path), "");

    EXPECT_THAT(columnNames(), ElementsAre("id", "name"));
    // The rowid is the byte offset at which the record starts: "id;name\n" takes 8 bytes, and
    // "1;x\n" takes 4 more, which gives 8 and 12.
    EXPECT_THAT(query("SELECT rowid, id, name FROM t"),
        ElementsAre(Row { "8", "1", "x" }, Row { "12", "22", "y" }));
    // Values stay text even when they look like numbers.
    EXPECT_THAT(query("SELECT typeof(id) FROM t"), ElementsAre(Row { "text" }, Row { "text" }));
}

TEST_F(CsvVirtualTableTest, ConnectFailuresReportTheModuleMessage)
{
    const std::string missing = QFile::encodeName(folder.filePath(QStringLiteral("missing.csv"))).toStdString();
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    const std::string folderPath = QFile::encodeName(folder.filePath(QStringLiteral("sub"))).toStdString();
    // Each case holds the module call and the exact error expected. The duplicate header gets as
    // far as the table declaration, where SQLite itself rejects the repeated name.
    struct Case {
        const char* name;
        std::string statement;
        std::string message;
    } cases[] = {
        { "empty file", "CSVFILE(" + quotedLiteral(write(QStringLiteral("empty.csv"), "")) + ")",
            "Invalid or empty CSV file!" },
        { "no argument", "CSVFILE()", "No input file!" },
        { "missing file", "CSVFILE(" + quotedLiteral(missing) + ")",
            "Error opening input file '" + missing + "'. No such file or directory" },
        { "folder", "CSVFILE(" + quotedLiteral(folderPath) + ")",
            "Error opening input file '" + folderPath + "'. Is a directory" },
        { "empty header field", "CSVFILE(" + quotedLiteral(write(QStringLiteral("h.csv"), "a;;b\n1;2;3\n")) + ")",
            "EMPTY column name!" },
        { "duplicate header", "CSVFILE(" + quotedLiteral(write(QStringLiteral("d.csv"), "id;id\n")) + ")",
            "declare_vtab: SQL error: 'CREATE TABLE x( \"id\",\"id\")'!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exec("CREATE VIRTUAL TABLE t USING " + c.statement + ";"), c.message);
        // A failed creation must leave no entry in the schema, or the next case would fail because
        // t already exists.
        EXPECT_TRUE(query("SELECT name FROM sqlite_master WHERE name = 't'").empty());
    }
}

TEST_F(CsvVirtualTableTest, FilesOutsideTheGrantedPlacesAreRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString outsidePath = elsewhere.filePath(QStringLiteral("secret.csv"));
    {
        QFile file(outsidePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("key\nsecret\n");
    }
    const std::string outside = QFile::encodeName(outsidePath).toStdString();
    // The link lies in the granted folder but points out of it.
    const std::string link = QFile::encodeName(folder.filePath(QStringLiteral("link.csv"))).toStdString();
    ASSERT_TRUE(QFile::link(outsidePath, QString::fromStdString(link)));
    // This path begins with the granted folder and then climbs out with "..", so its text alone
    // looks permitted.
    const std::string dotted = QFile::encodeName(folder.path() + QLatin1Char('/')
        + QDir(folder.path()).relativeFilePath(outsidePath)).toStdString();

    for (const std::string& path : { outside, link, dotted }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(create(path), "Error opening input file '" + path + "'. Access to this file has not been granted.");
    }

    // A file the user chose is readable wherever it lives.
    CSVFileAllowList::sharedInstance().allowFile(outsidePath);
    EXPECT_EQ(create(outside), "");
    EXPECT_THAT(query("SELECT key FROM t"), ElementsAre(Row { "secret" }));
    // The fixture revokes only its own folder, so this extra grant has to be withdrawn here.
    CSVFileAllowList::sharedInstance().revokeFile(outsidePath);
}

TEST_F(CsvVirtualTableTest, ACopyOpensOnlyForTheDatabaseThatMadeIt)
{
    // This folder is not granted as a whole: files in it open only for the database recorded as
    // their owner.
    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    CSVFileAllowList::sharedInstance().allowOwnedFilesIn(copies.path());
    const QString copyPath = copies.filePath(QStringLiteral("people-1.csv"));
    {
        QFile file(copyPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("name\nAda\n");
    }
    const QString mine = folder.filePath(QStringLiteral("mine.sqlite"));
    const QString working = folder.filePath(QStringLiteral("working.sqlite"));
    const QString other = folder.filePath(QStringLiteral("other.sqlite"));
    ASSERT_TRUE(CSVFileAllowList::recordOwner(copyPath, mine));
    // A working copy of the owner's file stands for it.
    CSVFileAllowList::sharedInstance().setDatabaseAlias(working, mine);
    const std::string copy = QFile::encodeName(copyPath).toStdString();
    const struct {
        QString database;
        bool opens;
    } cases[] = {{mine, true}, {working, true}, {other, false}, {QStringLiteral(":memory:"), false}};
    // Each database gets its own connection, because the decision depends on which file the
    // connection has open. An in-memory database has no file that could match the owner.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.database.toStdString());
        sqlite3* handle = openDatabase(QFile::encodeName(item.database).toStdString());
        EXPECT_EQ(exec(handle, "CREATE VIRTUAL TABLE t USING CSVFILE(" + quotedLiteral(copy) + ");"),
                  item.opens ? std::string() : "Error opening input file '" + copy + "'. Access to this file has not been granted.");
        sqlite3_close(handle);
    }
    // Nor can a database open the record of the owner itself.
    sqlite3* handle = openDatabase(QFile::encodeName(mine).toStdString());
    const std::string record = QFile::encodeName(CSVFileAllowList::ownerFilePath(copyPath)).toStdString();
    EXPECT_NE(exec(handle, "CREATE VIRTUAL TABLE r USING CSVFILE(" + quotedLiteral(record) + ");"), std::string());
    sqlite3_close(handle);
    // Drops the owned-files folder and the alias as well, which would otherwise stay in the shared
    // list for later tests.
    CSVFileAllowList::sharedInstance().clear();
}

TEST_F(CsvVirtualTableTest, SeparatorAndQuoteArguments)
{
    // In the third module argument the first character is the separator and the second the quote:
    // ',|' reads a,b with |x,y| as one field. In the last case the SQL literal doubles the single
    // quote, so the argument is a tab followed by one quote.
    struct Case {
        const char* content;
        std::string arguments;
    } cases[] = {
        { "a;b\n1;\"x;y\"\n", "" },
        { "a;b\n1;\"x;y\"\n", ", 'UTF-8', ''" },
        { "a,b\n1,\"x,y\"\n", ", 'UTF-8', ','" },
        { "a,b\n1,|x,y|\n", ", 'UTF-8', ',|'" },
        { "a\tb\n1\t'x\ty'\n", ", 'UTF-8', '\t'''" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content + c.arguments);
        exec("DROP TABLE IF EXISTS t;");
        ASSERT_EQ(create(write(QStringLiteral("s.csv"), c.content), c.arguments), "");
        // The second byte of each header is its separator, so content[1] rebuilds the expected
        // value: for "a,b" it gives "x,y".
        EXPECT_THAT(query("SELECT a, b FROM t"), ElementsAre(Row { "1", "x" + std::string(1, c.content[1]) + "y" }));
    }
}

TEST_F(CsvVirtualTableTest, FieldsAreCutAndUnquotedAsWritten)
{
    // The header fixes the width at three columns: missing fields read as NULL, extra ones are
    // ignored, and a field that is present but empty is an empty string. A quote counts as quoting
    // only at the start of a field, so a"b keeps its quote, while """" is one quote character.
    struct Case {
        const char* line;
        Row values;
    } cases[] = {
        { "\"a;b\";2;3\n", { "a;b", "2", "3" } },
        { "\"\"\"hi\"\"\";2;3\n", { "\"hi\"", "2", "3" } },
        { "1;2;\"\"\n", { "1", "2", "" } },
        { "1\n", { "1", std::nullopt, std::nullopt } },
        { "1;2;3;4;5\n", { "1", "2", "3" } },
        { "1;2;3\r\n", { "1", "2", "3" } },
        { ";;\n", { "", "", "" } },
        { "a\"b;c\";d\n", { "a\"b", "c\"", "d" } },
        { "\"x\"\"\";\"\"\"\";\"\"\r\n", { "x\"", "\"", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        exec("DROP TABLE IF EXISTS t;");
        ASSERT_EQ(create(write(QStringLiteral("f.csv"), QByteArray("a;b;c\n") + c.line), ", 'UTF-8'"), "");
        EXPECT_THAT(query("SELECT a, b, c FROM t"), ElementsAre(c.values));
    }
}

TEST_F(CsvVirtualTableTest, QuotedFieldsSpanLines)
{
    const QByteArray text = "id;note\n1;\"first\nsecond;x\"\n2;\"crlf\r\nkept \"\"as is\"\"\"\r\n3;plain\n";
    ASSERT_EQ(create(write(QStringLiteral("m.csv"), text)), "");
    const auto rows = query("SELECT rowid, id, note FROM t");
    // Line breaks inside quotes belong to the record, so its offset counts them: the second record
    // starts at 8 + 19 = 27 and the third at 27 + 26 = 53.
    const size_t second = text.indexOf("2;");
    const size_t third = text.indexOf("3;");
    EXPECT_THAT(rows,
        ElementsAre(Row { "8", "1", "first\nsecond;x" }, Row { std::to_string(second), "2", "crlf\r\nkept \"as is\"" },
            Row { std::to_string(third), "3", "plain" }));
}

// Text the table cannot take as written fails the statement with the line it
// is on; the rows before it are still read.
TEST_F(CsvVirtualTableTest, MalformedTextFailsInsteadOfLosingData)
{
    // Built from a count and a byte, because a C string literal converted to QByteArray would end
    // at the zero byte.
    const QByteArray nul(1, '\0');
    struct Case {
        const char* name;
        QByteArray text;
        std::string message;
    } cases[] = {
        { "NUL byte", "a;b\n1;2\n3;x" + nul + "y\n", "CSVFILE: line 3 holds a NUL byte." },
        { "lone carriage return", "a;b\n1;2\n3\r4;5\n", "CSVFILE: line 3 has a carriage return without a line feed." },
        { "text after a closing quote", "a;b\n1;2\n\"3\"x;4\n",
            "CSVFILE: line 3 has text after the closing quote of a field." },
        { "quote never closed", "a;b\n1;2\n3;\"open\n4;5\n6;7\n",
            "CSVFILE: the quoted field that begins on line 3 is never closed." },
        { "lone quote as the last field", "a;b\n1;2\n3;\"\n", "CSVFILE: the quoted field that begins on line 3 is never closed." },
        { "NUL after a multi-line field", "a;b\n1;2\n\"x\ny\";" + nul + "\n", "CSVFILE: line 4 holds a NUL byte." },
        { "invalid UTF-8", "a;b\n1;2\n3;ab\xFF" "cd\n", "CSVFILE: line 3, field 2 holds bytes that are not valid UTF-8." },
        { "cut UTF-8 sequence", "a;b\n1;2\n3;ab\xC3\n", "CSVFILE: line 3, field 2 holds bytes that are not valid UTF-8." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DROP TABLE IF EXISTS t;");
        // Creation reads no further than it needs for the header, so it succeeds and the fault
        // shows only during the scan.
        ASSERT_EQ(create(write(QStringLiteral("bad.csv"), c.text), ", 'UTF-8'"), "");
        std::string error;
        EXPECT_THAT(query("SELECT a, b FROM t", &error), ElementsAre(Row { "1", "2" }));
        EXPECT_EQ(error, c.message);
        // Every new scan meets the same error again.
        query("SELECT a, b FROM t", &error);
        EXPECT_EQ(error, c.message);
    }

    // A malformed header fails the creation with its reason.
    exec("DROP TABLE IF EXISTS t;");
    // A header field that starts with a quote must still be closed, although its quotes are kept
    // as part of the name.
    EXPECT_EQ(create(write(QStringLiteral("h.csv"), "a;\"b\n1;2\n")), "CSVFILE: the quoted field that begins on line 1 is never closed.");
    EXPECT_EQ(create(write(QStringLiteral("h.csv"), "a\rb\n")), "CSVFILE: line 1 has a carriage return without a line feed.");
}

TEST_F(CsvVirtualTableTest, HeaderFieldsAreAlwaysQuotedNames)
{
    // Quotes in a header stay in the name; nothing in a header reaches the
    // declaration as SQL.
    ASSERT_EQ(create(write(QStringLiteral("h.csv"), "\"id\";Owner's;'x' HIDDEN,'y';a\" INTEGER,\"b\n1;2;3;4\n")), "");
    // Only semicolons split this header. Words such as HIDDEN and INTEGER end up inside the names
    // and do not act as column options or types.
    EXPECT_THAT(columnNames(), ElementsAre("\"id\"", "Owner's", "'x' HIDDEN,'y'", "a\" INTEGER,\"b"));
    EXPECT_THAT(query("SELECT * FROM t"), ElementsAre(Row { "1", "2", "3", "4" }));
}

TEST_F(CsvVirtualTableTest, NinetyNineColumnsAreTheMost)
{
    // Builds unique names, since duplicates would be refused for another reason: header(3) gives
    // "c0;c1;c2\n".
    auto header = [](int count) -> QByteArray {
        QByteArray line;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                line += ';';
            line += 'c';
            line += QByteArray::number(i);
        }
        line += '\n';
        return line;
    };
    ASSERT_EQ(create(write(QStringLiteral("99.csv"), header(99))), "");
    EXPECT_EQ(columnNames().size(), 99u);
    exec("DROP TABLE t;");
    // One column over the limit is refused with an error rather than cut down to 99.
    EXPECT_EQ(create(write(QStringLiteral("100.csv"), header(100))), "Too many columns!");
}

TEST_F(CsvVirtualTableTest, LongLinesAndAnUnterminatedLastLineAreReadWhole)
{
    const std::string longValue(10000, 'v');
    // The last record has no line feed at its end and must still be returned.
    ASSERT_EQ(create(write(QStringLiteral("l.csv"), QByteArray("a;b\n1;") + longValue.c_str() + "\n2;" + "last")), "");
    const auto rows = query("SELECT rowid, a, b FROM t");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Row { "4", "1", longValue }));
    // The header takes 4 bytes; the first record takes 2 for "1;", 10000 for the value and 1 for
    // the line feed, so the second starts at 10007.
    EXPECT_EQ(rows[1], (Row { std::to_string(4 + 2 + longValue.size() + 1), "2", "last" }));

    for (const char* headerOnly : { "a;b\n", "a;b" }) {
        SCOPED_TRACE(headerOnly);
        // Each round drops the table left by the step before it, the first round the one with the
        // long line.
        exec("DROP TABLE t;");
        ASSERT_EQ(create(write(QStringLiteral("h.csv"), headerOnly)), "");
        EXPECT_THAT(columnNames(), ElementsAre("a", "b"));
        EXPECT_TRUE(query("SELECT * FROM t").empty());
    }
}

TEST_F(CsvVirtualTableTest, ValuesAreConvertedToUtf8)
{
    // The default encoding is CP1252.
    ASSERT_EQ(create(write(QStringLiteral("w.csv"), "a\n\xE9t\xE9 \x80\n")), "");
    // In CP1252 byte E9 is é and byte 80 is the euro sign, which take two and three bytes in
    // UTF-8.
    EXPECT_THAT(query("SELECT a FROM t"), ElementsAre(Row { "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC" }));

    // An unknown encoding passes values through; closing the table is fine.
    exec("DROP TABLE t;");
    ASSERT_EQ(create(write(QStringLiteral("u.csv"), "a\n\xE9t\xE9\n"), ", 'NO-SUCH-ENCODING'"), "");
    // The byte E9 comes back unchanged, so the result is not valid UTF-8 here.
    EXPECT_THAT(query("SELECT a FROM t"), ElementsAre(Row { "\xE9t\xE9" }));

    // Bytes the encoding does not know fail the statement; no value is cut short.
    exec("DROP TABLE t;");
    // CP1252 assigns no character to byte 81. The literal is split after it because "cd" would
    // otherwise be read as more hex digits of the escape.
    ASSERT_EQ(create(write(QStringLiteral("b.csv"), "a\nok\nab\x81" "cd\n"), ", 'CP1252'"), "");
    std::string error;
    EXPECT_THAT(query("SELECT a FROM t", &error), ElementsAre(Row { "ok" }));
    EXPECT_EQ(error, "CSVFILE: line 3, field 1 holds bytes that are not valid CP1252.");
}

TEST_F(CsvVirtualTableTest, ScansAreIndependentAndTheTableIsReadOnly)
{
    const std::string path = write(QStringLiteral("s.csv"), "v\n1\n2\n");
    ASSERT_EQ(create(path), "");

    EXPECT_THAT(query("SELECT v FROM t"), ElementsAre(Row { "1" }, Row { "2" }));
    EXPECT_THAT(query("SELECT v FROM t"), ElementsAre(Row { "1" }, Row { "2" }));
    // Joining the table with itself keeps two cursors open on one file. With a shared read
    // position, some of the 2 x 2 = 4 pairs would be missing.
    EXPECT_THAT(query("SELECT a.v, b.v FROM t a, t b ORDER BY 1, 2"),
        ElementsAre(Row { "1", "1" }, Row { "1", "2" }, Row { "2", "1" }, Row { "2", "2" }));

    EXPECT_THAT(exec("INSERT INTO t VALUES ('3');"), HasSubstr("may not be modified"));
    EXPECT_EQ(exec("DROP TABLE t;"), "");
    // Dropping the table removes only its definition; the CSV file belongs to the user and stays.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(CsvVirtualTableTest, StoredSchemaCannotReachFilesThroughTheTable)
{
    const std::string csv = write(QStringLiteral("data.csv"), "v\nhello\n");
    const std::string database = QFile::encodeName(folder.filePath(QStringLiteral("db.sqlite"))).toStdString();
    {
        // The schema is stored in a file and the writer closed, so each reader below has to
        // connect the table anew from the stored definition.
        sqlite3* writer = openDatabase(database);
        ASSERT_EQ(exec(writer,
                      "CREATE VIRTUAL TABLE t USING CSVFILE(" + quotedLiteral(csv) + ");"
                      "CREATE VIEW v AS SELECT v FROM t;"
                      "CREATE TABLE log(x); CREATE TABLE copied(x);"
                      "CREATE TRIGGER tr AFTER INSERT ON log BEGIN INSERT INTO copied SELECT v FROM t; END;"),
            "");
        sqlite3_close(writer);
    }

    // The table itself refuses indirect use, trusted schema or not.
    for (const char* trusted : {"PRAGMA trusted_schema = 1;", "PRAGMA trusted_schema = 0;"}) {
        SCOPED_TRACE(trusted);
        sqlite3* reader = openDatabase(database);
        ASSERT_EQ(exec(reader, trusted), "");
        // A direct SELECT in the caller's own statement is allowed; the same read through the view
        // or the trigger is not.
        EXPECT_THAT(query(reader, "SELECT v FROM t"), ElementsAre(Row { "hello" }));
        std::string error;
        EXPECT_TRUE(query(reader, "SELECT * FROM v", &error).empty());
        EXPECT_THAT(error, HasSubstr("unsafe use of virtual table"));
        EXPECT_THAT(exec(reader, "INSERT INTO log VALUES (1);"), HasSubstr("unsafe use of virtual table"));
        // The failing trigger undoes the whole INSERT, so no copied row remains.
        EXPECT_TRUE(query(reader, "SELECT * FROM copied").empty());
        sqlite3_close(reader);
    }

    // A schema naming a file the user never chose gets nothing from it.
    CSVFileAllowList::sharedInstance().revokeFolder(folder.path());
    // The grant is checked again when a new connection opens the stored table, so having been
    // created under a grant does not help it.
    sqlite3* reader = openDatabase(database);
    std::string error;
    EXPECT_TRUE(query(reader, "SELECT v FROM t", &error).empty());
    EXPECT_THAT(error, HasSubstr("Access to this file has not been granted."));
    sqlite3_close(reader);
}

TEST_F(CsvVirtualTableTest, RegisteringANullHandleIsRefused)
{
    // The call must return an error code instead of using the null handle.
    EXPECT_EQ(sq3_register_virtual_csv(nullptr), SQLITE_MISUSE);
}

} // namespace
