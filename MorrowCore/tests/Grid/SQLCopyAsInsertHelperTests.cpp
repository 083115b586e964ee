/*
 * Checks SQL INSERT text built as one statement per row, as batches of many rows per statement,
 * and by streams fed one row at a time in UTF-16 or UTF-8. Callbacks turn values into literals,
 * with an empty optional standing for NULL, and names into quoted names. The helper's text is the
 * reference the streams must match after beginRow, the values, endRow and a closing finish.
 * Progress, stopping and temporary files are checked through the batch form.
 */
#include "Grid/SQLCopyAsInsertHelper.h"
#include "Grid/SQLInsertTextStream.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <type_traits>

#include <gtest/gtest.h>

namespace {

// Returns no literal for an invalid or null value, which the generators write as NULL. Strings are
// quoted with inner quotes doubled, so it's becomes 'it''s'; other types use their plain text, so
// 7 stays 7.
std::optional<QString> literal(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType().id() == QMetaType::QString)
        return u'\'' + value.toString().replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
    return value.toString();
}

QString quoteName(const QString& name)
{
    return u'"' + name + u'"';
}

// Row i holds i and "r" followed by i, so the text of a row tells its position: the row at index
// 1000 reads (1000, 'r1000').
QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows.append({i, QStringLiteral("r%1").arg(i)});
    return rows;
}

const QStringList kHeaders = {QStringLiteral("id"), QStringLiteral("name")};

// Points the temporary folder at a folder of the test for its lifetime.
class TemporaryFolder {
public:
    // Members are initialised in declaration order, so m_dir is created under the old TMPDIR and
    // the old value is saved before the body redirects the variable. A folder that came after the
    // redirect would have no path to point at.
    TemporaryFolder() : m_previous(qgetenv("TMPDIR")) { qputenv("TMPDIR", m_dir.path().toUtf8()); }
    // The destructor body runs before the members are destroyed, so TMPDIR is put back first and
    // the folder is removed afterwards.
    ~TemporaryFolder() { qputenv("TMPDIR", m_previous); }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace

// Line breaks inside literals stay as they are, in both forms.
TEST(SQLCopyAsInsertHelper, OneStatementPerRow)
{
    SQLCopyAsInsertHelper helper;
    const QList<QVariantList> data = {{1, QStringLiteral("a\r\nb\nc")}, {2, QVariant()}};
    // Statements are separated by a line break, with none after the last. The invalid value in the
    // second row comes out as NULL.
    EXPECT_EQ(helper.generateInsertsForData(data, QStringLiteral("s.t"), kHeaders, literal, quoteName),
              QStringLiteral("INSERT INTO s.t (\"id\", \"name\") VALUES (1, 'a\r\nb\nc');\r\n"
                             "INSERT INTO s.t (\"id\", \"name\") VALUES (2, NULL);"));
    EXPECT_EQ(helper.generateBatchInsertForData(data, QStringLiteral("t"), kHeaders, literal, quoteName),
              QStringLiteral("-- Insert batch #1\r\nINSERT INTO t (\"id\", \"name\") VALUES\r\n"
                             "(1, 'a\r\nb\nc'),\r\n(2, NULL);"));
    // An empty table name gives the placeholder <TABLE>. The column list follows the data rather
    // than the headers: a row of one value names only "id".
    EXPECT_EQ(helper.generateInsertsForData({{7}}, QString(), kHeaders, literal, quoteName),
              QStringLiteral("INSERT INTO <TABLE> (\"id\") VALUES (7);"));
}

TEST(SQLCopyAsInsertHelper, NoDataGivesEmptyText)
{
    SQLCopyAsInsertHelper helper;
    // A single row without values counts as no data, just like a list without rows, since it
    // offers no column to name.
    for (const QList<QVariantList>& data : {QList<QVariantList>(), QList<QVariantList>{{}}}) {
        EXPECT_EQ(helper.generateInsertsForData(data, QStringLiteral("t"), kHeaders, literal, quoteName), QString());
        EXPECT_EQ(helper.generateBatchInsertForData(data, QStringLiteral("t"), kHeaders, literal, quoteName), QString());
    }
}

TEST(SQLCopyAsInsertHelper, ShortRowsGiveNullForMissingValues)
{
    SQLCopyAsInsertHelper helper;
    // The second row has no value for "name", and NULL fills the gap so that it still matches the
    // two-column list.
    EXPECT_EQ(helper.generateInsertsForData({{1, 2}, {3}}, QStringLiteral("t"), kHeaders, literal, quoteName),
              QStringLiteral("INSERT INTO t (\"id\", \"name\") VALUES (1, 2);\r\n"
                             "INSERT INTO t (\"id\", \"name\") VALUES (3, NULL);"));
}

TEST(SQLCopyAsInsertHelper, CellsOfOneRowSplitByAnotherRowFormTwoRows)
{
    SQLCopyAsInsertHelper helper;
    // A change of row from one cell to the next starts a new statement. Row 0 comes back after row
    // 1 and is not joined to its earlier cell, so three cells give three statements. The value
    // text is row then column, so (0, 1) gives 01.
    const QList<QBRowAndCol> cells = {{0, 0}, {1, 1}, {0, 1}};
    const auto value = [](qint64 row, qint64 column) -> std::optional<QString> {
        return QStringLiteral("%1%2").arg(row).arg(column);
    };
    EXPECT_EQ(helper.generateInsertsForCells(cells, QStringLiteral("t"), kHeaders, value, quoteName),
              QStringLiteral("INSERT INTO t (\"id\") VALUES (00);\r\n"
                             "INSERT INTO t (\"name\") VALUES (11);\r\n"
                             "INSERT INTO t (\"name\") VALUES (01);"));
}

TEST(SQLCopyAsInsertHelper, BatchesOf1000RowsEachOpenedByItsNumber)
{
    // Has to exist before the generator runs, so that the temporary file lands where the progress
    // callback can list it.
    TemporaryFolder folder;
    SQLCopyAsInsertHelper helper;
    QList<double> fractions;
    // Proves that the checks in the file loop ran at least once; with no file present during any
    // callback they would pass without testing anything.
    bool sawPrivateFile = false;
    const auto progress = [&](double fraction, const QString& status, bool*) {
        EXPECT_EQ(status, QStringLiteral("Generating inserts"));
        fractions.append(fraction);
        // While batches are written the statements sit in a file only the user can read.
        for (const QString& name : folder.files()) {
            const QFileInfo info(QDir(folder.path()).filePath(name));
            EXPECT_TRUE(name.endsWith(QStringLiteral(".tmp")));
            EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                            | QFileDevice::WriteOther),
                      QFileDevice::Permissions());
            sawPrivateFile = true;
        }
    };
    const QString text =
        helper.generateBatchInsertForData(numberedRows(2500), QString(), kHeaders, literal, quoteName, progress);
    EXPECT_TRUE(sawPrivateFile);
    // The temporary file has to be gone once the text has been returned.
    EXPECT_TRUE(folder.files().isEmpty());

    // The separator is the closing semicolon plus an empty line. The last statement ends in a bare
    // semicolon, so splitting gives exactly one piece per batch.
    const QStringList statements = text.split(QStringLiteral(";\r\n\r\n"));
    ASSERT_EQ(statements.size(), 3);
    const QString head = QStringLiteral("INSERT INTO <TABLE> (\"id\", \"name\") VALUES\r\n");
    const int expectedRows[] = {1000, 1000, 500};
    for (int batch = 0; batch < 3; ++batch) {
        const QString statement = statements.at(batch);
        EXPECT_TRUE(statement.startsWith(QStringLiteral("-- Insert batch #%1\r\n").arg(batch + 1) + head));
        // n rows have n - 1 separators between them, hence the + 1.
        EXPECT_EQ(statement.count(QStringLiteral("),\r\n(")) + 1, expectedRows[batch]);
        // The first row of each batch shows where the split fell: the third batch has index 2 and
        // must contain (2000, 'r2000').
        EXPECT_TRUE(statement.contains(QStringLiteral("(%1, 'r%1')").arg(batch * 1000)));
    }
    EXPECT_TRUE(text.endsWith(QStringLiteral("(2499, 'r2499');")));
    // Must stop the test here when the list is empty, because last() needs an element.
    ASSERT_FALSE(fractions.isEmpty());
    EXPECT_DOUBLE_EQ(fractions.last(), 1.0);
    // Fractions may repeat but never fall, and the final one is exactly 1.
    EXPECT_TRUE(std::is_sorted(fractions.cbegin(), fractions.cend()));
}

TEST(SQLCopyAsInsertHelper, BatchBoundaries)
{
    SQLCopyAsInsertHelper helper;
    const QString thousand = helper.generateBatchInsertForData(numberedRows(1000), QStringLiteral("t"), kHeaders,
                                                               literal, quoteName);
    // A full batch alone must not open an empty second one.
    EXPECT_EQ(thousand.count(QStringLiteral("-- Insert batch #")), 1);
    const QString more = helper.generateBatchInsertForData(numberedRows(1001), QStringLiteral("t"), kHeaders, literal,
                                                           quoteName);
    // The row at index 1000 is the 1001st, so it stands alone in batch 2.
    EXPECT_TRUE(more.endsWith(QStringLiteral("-- Insert batch #2\r\nINSERT INTO t (\"id\", \"name\") VALUES\r\n"
                                             "(1000, 'r1000');")));
}

// Rows streamed one at a time, the text taken away at any point, read as
// the whole table handed to the helper at once, as UTF-16 and as UTF-8:
// across batch boundaries, with NULLs and line breaks in literals.
TEST(SQLCopyAsInsertHelper, StreamedRowsGiveTheDataFormsText)
{
    SQLCopyAsInsertHelper helper;
    // The streams take names that are already quoted, whereas the helper gets the raw headers and
    // quotes them through its callback.
    const QStringList names = {quoteName(kHeaders.at(0)), quoteName(kHeaders.at(1))};
    // The counts cover a single row, both sides of the 1000-row limit and a run of three batches.
    for (const int count : {1, 2, 999, 1000, 1001, 2500}) {
        QList<QVariantList> data = numberedRows(count);
        data[0][1] = QStringLiteral("a\r\n\u00fcb");
        // With a count of 1 the index is 0, so this NULL replaces the line-break literal set
        // above. From 2 upwards the two rows differ, for example 0 and 1250 for 2500 rows.
        data[count / 2][1] = QVariant();
        for (const bool batched : {false, true}) {
            // The UTF-16 stream and the UTF-8 one, their literals written in place.
            const auto streamed = [&](auto stream, const auto& add) {
                // text() can be cleared through its result, so it yields a reference; decaying it
                // gives a plain string that collects the pieces, QString for one stream and
                // std::string for the other.
                std::decay_t<decltype(stream.text())> text;
                for (const QVariantList& row : std::as_const(data)) {
                    stream.beginRow();
                    for (const QVariant& value : row)
                        add(stream, literal(value));
                    stream.endRow();
                    // Emptying the buffer every seventh row means the stream can't judge from its
                    // contents whether a separator or a batch heading is due. Row 994 is taken
                    // away shortly before the batch boundary, row 1001 just after it.
                    if (stream.rows() % 7 == 0) {
                        text += stream.text();
                        stream.text().clear();
                    }
                }
                // Must come before the last read, so that whatever it adds to the end is still
                // collected.
                stream.finish();
                text += stream.text();
                EXPECT_EQ(stream.rows(), count);
                return text;
            };
            const QString text = streamed(SQLInsertTextStream(QStringLiteral("s.t"), names, batched),
                                          [](SQLInsertTextStream& stream, const std::optional<QString>& value) {
                                              stream.addValue(value);
                                          });
            const std::string bytes = streamed(SQLInsertByteStream(QStringLiteral("s.t"), names, batched),
                                              [](SQLInsertByteStream& stream, const std::optional<QString>& value) {
                                                  // A literal is appended straight to the stream's own
                                                  // buffer as UTF-8, with no addValue call. NULL has
                                                  // no text to append and goes through addValue
                                                  // instead.
                                                  if (value)
                                                      stream.valueText() += value->toStdString();
                                                  else
                                                      stream.addValue(std::nullopt);
                                              });
            const QString whole = batched ? helper.generateBatchInsertForData(data, QStringLiteral("s.t"), kHeaders, literal, quoteName)
                                          : helper.generateInsertsForData(data, QStringLiteral("s.t"), kHeaders, literal, quoteName);
            EXPECT_EQ(text, whole) << count << (batched ? " batched" : " one a row");
            EXPECT_EQ(bytes, whole.toStdString()) << count << (batched ? " batched" : " one a row");
        }
    }
}

// Wide rows (a document, an image's literal) end a batch once its text has
// reached batchTextSize, in every form alike: a thousand of them in one
// statement would pass what a server takes in a packet. Sizes are those of
// the UTF-8 the script is written in.
TEST(SQLCopyAsInsertHelper, WideRowsEndTheirBatchByItsSize)
{
    SQLCopyAsInsertHelper helper;
    const QStringList names = {quoteName(kHeaders.at(0)), quoteName(kHeaders.at(1))};
    // The second character takes two bytes in UTF-8 but one UTF-16 unit. Its rows are 150000
    // characters long and still 300000 bytes, so a size counted in characters would fit more than
    // four rows into a batch and fail here.
    for (const QString& unit : {QStringLiteral("a"), QStringLiteral("\u00fc")}) {
        SCOPED_TRACE(unit.toStdString());
        QList<QVariantList> data;
        // 300 kB of UTF-8 a row: four rows reach the bound, the fifth opens a batch.
        for (int row = 0; row < 10; ++row)
            data.append({row, unit.repeated(300000 / int(unit.toUtf8().size()))});
        const QString whole = helper.generateBatchInsertForData(data, QStringLiteral("t"), kHeaders, literal, quoteName);
        const QStringList statements = whole.split(QStringLiteral(";\r\n\r\n"));
        // Ten rows split into batches of 4, 4 and 2.
        ASSERT_EQ(statements.size(), 3);
        for (int batch = 0; batch < 3; ++batch) {
            EXPECT_TRUE(statements.at(batch).startsWith(QStringLiteral("-- Insert batch #%1\r\n").arg(batch + 1)));
            EXPECT_EQ(statements.at(batch).count(QStringLiteral("),\r\n(")) + 1, batch < 2 ? 4 : 2);
        }
        SQLInsertByteStream bytes(QStringLiteral("t"), names, true);
        SQLInsertTextStream text(QStringLiteral("t"), names, true);
        for (const QVariantList& row : std::as_const(data)) {
            bytes.beginRow();
            text.beginRow();
            for (const QVariant& value : row) {
                // The optional can be dereferenced directly because the data holds only numbers
                // and strings, which always have a literal.
                bytes.valueText() += literal(value)->toStdString();
                text.addValue(literal(value));
            }
            bytes.endRow();
            text.endRow();
        }
        bytes.finish();
        text.finish();
        EXPECT_EQ(text.text(), whole);
        EXPECT_EQ(bytes.text(), whole.toStdString());
    }
    // Narrow rows still go a thousand to a batch.
    EXPECT_EQ(helper.generateBatchInsertForData(numberedRows(2000), QStringLiteral("t"), kHeaders, literal, quoteName)
                  .count(QStringLiteral("-- Insert batch #")),
              2);
}

TEST(SQLCopyAsInsertHelper, RowsWithDifferentColumnsFormGroupsNumberedFromOne)
{
    SQLCopyAsInsertHelper helper;
    // Rows 0 and 2 have both columns, row 1 only the second.
    const QList<QBRowAndCol> cells = {{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}};
    const auto value = [](qint64 row, qint64) -> std::optional<QString> {
        return row == 1 ? std::nullopt : std::optional<QString>(QString::number(row));
    };
    // Rows 0 and 2 share one statement although row 1 lies between them, and row 1 follows in a
    // group of its own whose batch number starts again at 1. Its missing value is written as NULL.
    EXPECT_EQ(helper.generateBatchInsertStatement(cells, QStringLiteral("t"), kHeaders, value, quoteName),
              QStringLiteral("-- Insert batch #1\r\nINSERT INTO t (\"id\", \"name\") VALUES\r\n(0, 0),\r\n(2, 2);\r\n\r\n"
                             "-- Insert batch #1\r\nINSERT INTO t (\"name\") VALUES\r\n(NULL);"));
}

TEST(SQLCopyAsInsertHelper, AStopRequestGivesEmptyText)
{
    TemporaryFolder folder;
    SQLCopyAsInsertHelper helper;
    // Stops at the very first call and at a later one. Five rows still lead to an eighth call, so
    // progress is reported more often than once per row, and a stop that late must discard the
    // text as well.
    for (int stopAt : {1, 8}) {
        int calls = 0;
        const auto progress = [&](double, const QString&, bool* stop) {
            if (++calls == stopAt)
                *stop = true;
        };
        EXPECT_EQ(helper.generateBatchInsertForData(numberedRows(5), QStringLiteral("t"), kHeaders, literal, quoteName,
                                                    progress),
                  QString());
        // Equality also shows that progress is not called again once a stop has been requested.
        EXPECT_EQ(calls, stopAt);
    }
    // Stopping early must not leave the temporary file behind.
    EXPECT_TRUE(folder.files().isEmpty());
}
