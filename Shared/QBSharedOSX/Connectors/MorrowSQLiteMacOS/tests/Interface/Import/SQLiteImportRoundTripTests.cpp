// A table out through the program's CSV and JSON exports and back through
// its import, compared with the source as the sqlite3 shell prints both.
#include "Import/SQLiteImportTestSupport.h"

#include "MorrowTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each column a case under its declared type.
const QList<ImportTest::RoundTripColumn>& sqliteRoundTripColumns()
{
    // The values are written as SQL expressions, hence the quotes inside the texts. 9e999 is past
    // the largest double and is stored as infinity; 9007199254740993 is 2^53 + 1, which a double
    // would round to 9007199254740992; -9223372036854775808 is the least 64-bit integer. The texts
    // that look like NULL, a number or inf show whether a format turns them into something else on
    // the way.
    static const QList<ImportTest::RoundTripColumn> columns{
        {QStringLiteral("r"), QStringLiteral("REAL"),
         {QStringLiteral("9e999"), QStringLiteral("-9e999"), QStringLiteral("0.1"), QStringLiteral("1e-300"),
          QStringLiteral("1.7976931348623157e308"), QStringLiteral("-2.5")}},
        {QStringLiteral("d"), QStringLiteral("double"), {QStringLiteral("9e999"), QStringLiteral("0.25")}},
        {QStringLiteral("n"), QStringLiteral("NUMERIC"),
         {QStringLiteral("1.50"), QStringLiteral("9007199254740993"), QStringLiteral("-9e999")}},
        {QStringLiteral("i"), QStringLiteral("INTEGER"),
         {QStringLiteral("9007199254740993"), QStringLiteral("-9223372036854775808")}},
        {QStringLiteral("t"), QStringLiteral("TEXT"),
         {QStringLiteral("'NULL'"), QStringLiteral("''"), QStringLiteral("'inf'"), QStringLiteral("'-0'"),
          QStringLiteral("'1.50'"), QStringLiteral("'Zoë 😀'"), QStringLiteral("'a' || char(0) || 'b'"),
          QStringLiteral("'line\nbreak'")}},
        {QStringLiteral("b"), QStringLiteral("BLOB"), {QStringLiteral("x'00ff41'"), QStringLiteral("x''")}},
    };
    return columns;
}

// The sqlite3 shell's lines for the statement: empty and the error output in *failure when it failed.
QStringList sqliteShellLines(const QString& path, const QString& statement, QString* failure)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path, statement});
    // A shell that cannot be started fails here as well as one that runs past 30 seconds, so both
    // give this message.
    if (!shell.waitForFinished(30000)) {
        *failure = QStringLiteral("sqlite3 did not finish");
        return {};
    }
    *failure = QString::fromUtf8(shell.readAllStandardError());
    // The shell ends its output with a line feed, so the split leaves an empty last entry. A text
    // holding a line feed spreads its row over two entries, so an index in this list is a line and
    // not a row id.
    return QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n');
}

} // namespace

TEST(SQLiteImportRoundTrip, ExportedRowsImportBackAsTheyWere)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("round.sqlite"));
    QStringList shown{QStringLiteral("id")};
    // quote() gives the value, typeof() the storage class and the cast its length in bytes. The
    // length is needed for the text with a zero byte: quote() stops there, so 'a' || char(0) ||
    // 'b' prints as 'a' and its 3 bytes tell it from a plain a.
    for (const ImportTest::RoundTripColumn& column : sqliteRoundTripColumns())
        shown.append(QStringLiteral("quote(%1), typeof(%1), length(CAST(%1 AS BLOB))").arg(column.name));
    // The first statement has to be the CREATE TABLE of source: the copies are made from it by
    // changing the name, which gives them the same declared types and so the same affinities.
    QStringList statements =
        ImportTest::roundTripStatements(QStringLiteral("source"), QStringLiteral("id INTEGER PRIMARY KEY"), sqliteRoundTripColumns());
    // The copies as the source is declared.
    for (const QString& copy : {QStringLiteral("json_copy"), QStringLiteral("csv_copy")})
        statements.append(QString(statements.first()).replace(QStringLiteral("CREATE TABLE source"), QStringLiteral("CREATE TABLE ") + copy));
    const std::shared_ptr<MorrowDBC> dbc = ImportTest::sqliteDatabase(path, statements);

    const auto rows = [&](const QString& table) {
        QString failure;
        const QStringList lines =
            sqliteShellLines(path, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(shown.join(QStringLiteral(", ")), table),
                             &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return lines;
    };
    const QStringList source = rows(QStringLiteral("source"));
    // Failed reads would give short lists that compare equal, so the source must be seen to hold
    // lines before anything is compared with it.
    ASSERT_GT(source.size(), 10);

    const ImportTest::RoundTripFormat formats[] = {{MorrowTableExport::Format::JSON, QStringLiteral("json_copy")},
                                                   {MorrowTableExport::Format::CSV, QStringLiteral("csv_copy")}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.table.toStdString());
        QTemporaryDir exportFolder;
        const QString failure = ImportTest::exportThenImport(dbc, {QStringLiteral("source")}, {format.table}, format.format,
                                                             exportFolder.path());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QStringList copy = rows(format.table);
        // The loop below reads copy at the indexes of source, so the sizes must agree first.
        ASSERT_EQ(copy.size(), source.size());
        for (qsizetype row = 0; row < source.size(); ++row) {
            // For CSV the cell 'NULL'|text|4 is expected back as NULL|null| with nothing after it:
            // the length of NULL is NULL, which the shell prints as empty.
            QString expected = source.at(row);
            // CSV has no NULL of its own: the export writes NULL as the text
            // NULL, which the import reads as NULL.
            if (format.format == MorrowTableExport::Format::CSV)
                expected.replace(QStringLiteral("'NULL'|text|4"), QStringLiteral("NULL|null|"));
            EXPECT_EQ(copy.at(row).toStdString(), expected.toStdString());
        }
    }
}
