/*
 * Checks the export helper from the choice of separator, ticks and file names to the rows written
 * to disk. Tables are listed from a database in a temporary folder, and dropping one after it was
 * listed shows how reading and exporting report SQLite's error. The streaming test writes the same
 * table twice with each exporter, once as a whole and once in batches, and compares the two files
 * byte for byte. BatchRecorder stands between exportTable and the real exporter to note the
 * batches that pass.
 */
#include "Export/SQLiteDocumentExportHelper.h"

#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableManager.h"
#include "SQLiteTestSupport.h"

#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Export/JSONExporter.h>
#include <MorrowCore/Export/XMLExporter.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SQLiteDocumentExportHelper;

TEST(SQLiteDocumentExportHelper, SeparatorsAndInitialTicks)
{
    // Accepts a separator by its word, in any case, or as the character itself. Unknown text and a
    // null string fall back to the comma.
    const QList<std::pair<QString, QChar>> separators = {
        {QStringLiteral(";"), u';'},         {QStringLiteral("tab"), u'\t'}, {QStringLiteral("Semicolon"), u';'},
        {QStringLiteral("PIPE"), u'|'},      {QStringLiteral("Comma"), u','}, {QString(), u','},
        {QStringLiteral("anything"), u','}, {QStringLiteral("\t"), u'\t'},
    };
    for (const auto& [text, expected] : separators)
        EXPECT_EQ(separatorForText(text), expected) << text.toStdString();

    // The given name ticks every entry that equals it without regard to case, so both Orders and
    // ORDERS are ticked for orders. A null name ticks them all, and the result has one state for
    // each name.
    const QStringList names = {QStringLiteral("Orders"), QStringLiteral("items"), QStringLiteral("ORDERS")};
    EXPECT_EQ(initialCheckStates(names, QStringLiteral("orders")), (QList<bool>{true, false, true}));
    EXPECT_EQ(initialCheckStates(names, QString()), (QList<bool>{true, true, true}));
    EXPECT_EQ(initialCheckStates({}, QStringLiteral("x")), QList<bool>{});
}

TEST(SQLiteDocumentExportHelper, FilesOfTablesStayInTheChosenFolder)
{
    QTemporaryDir folder;
    // Resolves links in the temporary path first, so that the folder comparison below works on one
    // spelling of the path.
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    // The percent sign is encoded too, which keeps names apart: a/b gives a%2Fb.csv, while a table
    // really called a%2Fb gives a%252Fb.csv. Of the dots only a leading one is encoded, which is
    // enough to stop a name from being read as a parent folder. Letters outside ASCII stay as they
    // are.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("orders"), QStringLiteral("orders.csv")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb.csv")},
        {QStringLiteral("a_b"), QStringLiteral("a_b.csv")},
        {QStringLiteral("a%2Fb"), QStringLiteral("a%252Fb.csv")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("%2E.%2F..%2Fetc%2Fpasswd.csv")},
        {QStringLiteral(".."), QStringLiteral("%2E..csv")},
        {QStringLiteral("tab\there"), QStringLiteral("tab%09here.csv")},
        {QStringLiteral("naïve"), QStringLiteral("naïve.csv")},
    };
    for (const auto& [table, fileName] : cases) {
        const QString path = filePathForTable(root, table, QStringLiteral("csv"));
        // Checks name and folder separately: a slash left in the table's name would shorten the
        // file name and lengthen the folder.
        EXPECT_EQ(QFileInfo(path).fileName(), fileName) << table.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), root) << table.toStdString();
    }
}

TEST(SQLiteDocumentExportHelper, RowsOfATableOrItsError)
{
    QTemporaryDir folder;
    const QString path = SQLiteTest::makeDatabase(folder, {
                                                              QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"),
                                                              QStringLiteral("CREATE TABLE empty (c)"),
                                                              QStringLiteral("INSERT INTO t VALUES (1, NULL), (2, 'x')"),
                                                          });
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto tables = SQLiteTableManager::tablesForDatabase(dbc);
    ASSERT_EQ(tables.size(), 2);
    // Picks the tables by name, so the test does not depend on the order in which they are listed.
    const auto table = tables.at(1)->name() == QStringLiteral("t") ? tables.at(1) : tables.at(0);
    const auto empty = tables.at(1)->name() == QStringLiteral("t") ? tables.at(0) : tables.at(1);

    QList<QVariantList> rows;
    QStringList headers;
    ASSERT_TRUE(dataForTableExport(dbc, table, &rows, &headers));
    EXPECT_EQ(headers, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_EQ(rows.size(), 2);
    // SQL NULL must arrive as QBNull, so that an exporter can tell it from an empty string.
    EXPECT_TRUE(isQBNull(rows.at(0).at(1)));
    EXPECT_EQ(rows.at(1).at(1).toString(), QStringLiteral("x"));

    // Reuses the lists filled by the call before, so the helper has to clear them. Headers come
    // back empty as well, although the table has a column c: a table without rows gives no
    // headers.
    ASSERT_TRUE(dataForTableExport(dbc, empty, &rows, &headers));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(headers.isEmpty());

    // Works on the same database file again. The table object outlives the table it describes, so
    // the next read reaches SQLite and fails there.
    SQLiteTest::makeDatabase(folder, {QStringLiteral("DROP TABLE t")});
    QBError error;
    EXPECT_FALSE(dataForTableExport(dbc, table, &rows, &headers, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no such table")));
}

namespace {

// Notes the size of every batch its exporter is handed.
template <typename Exporter>
class BatchRecorder : public Exporter {
public:
    // Wraps the batch source and leaves the writing to the real exporter, so the file is the one
    // that exporter would write by itself. The size is noted after next() has filled the batch,
    // and the final call, which returns false, adds nothing.
    bool exportBatches(const QBExporter::BatchSource& next, const QStringList& headers, qint64 rowCount, const QUrl& url,
                       const QBExporter::ProgressBlock& progress, QBError* error) override
    {
        return Exporter::exportBatches(
            [&](QList<QVariantList>* batch, QBError* readError) {
                const bool more = next(batch, readError);
                if (more)
                    sizes.append(batch->size());
                return more;
            },
            headers, rowCount, url, progress, error);
    }
    QList<qsizetype> sizes;
};

// Gives an empty array for a file that cannot be opened, the same as for an empty file, so callers
// first assert that the export succeeded.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Exports the table once through exportData and once through exportTable, then compares the files.
// The table must have ten rows, as the expected batch sizes are fixed. A failed ASSERT leaves this
// function but not the calling test; the trace names the format at fault.
template <typename Exporter>
void expectStreamedAsWhole(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const std::shared_ptr<SQLiteTable>& table,
                           const QTemporaryDir& folder, const char* format)
{
    SCOPED_TRACE(format);
    QList<QVariantList> rows;
    QStringList headers;
    ASSERT_TRUE(dataForTableExport(dbc, table, &rows, &headers));
    QVariantList whole;
    // Wraps each row in a QVariant so that it is added as one element. Appending the bare list
    // would pick the overload that adds its values one by one and would lose the row boundaries.
    for (const QVariantList& row : rows)
        whole.append(QVariant(row));
    const QString expected = folder.filePath(QStringLiteral("whole.") + QLatin1String(format));
    const QString streamed = folder.filePath(QStringLiteral("streamed.") + QLatin1String(format));
    ASSERT_TRUE(Exporter().exportData(whole, headers, QUrl::fromLocalFile(expected), {}));
    BatchRecorder<Exporter> recorder;
    QBError error;
    ASSERT_TRUE(exportTable(dbc, table, recorder, QUrl::fromLocalFile(streamed), &error, 3)) << error.localizedDescription().toStdString();
    // Ten rows at three a batch give 3, 3, 3 and a last batch of 1; an empty batch after it would
    // show up here as a 0.
    EXPECT_EQ(recorder.sizes, (QList<qsizetype>{3, 3, 3, 1}));
    EXPECT_EQ(fileBytes(streamed), fileBytes(expected));
}

} // namespace

TEST(SQLiteDocumentExportHelper, TablesStreamInBatchesAndWriteWhatAWholeExportWrites)
{
    QTemporaryDir folder;
    // Fills ten rows with characters the formats must escape: commas and quotes for CSV, quotes
    // for JSON, angle brackets and ampersands for XML. Row 5 holds a NULL, and dividing by 4.0
    // gives fractions such as 0.25.
    const QString path = SQLiteTest::makeDatabase(folder, {
        QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT, c REAL)"),
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10) "
                       "INSERT INTO t SELECT x, CASE WHEN x = 5 THEN NULL ELSE 'v,\"' || x || '<&>' END, x / 4.0 FROM n"),
    });
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto tables = SQLiteTableManager::tablesForDatabase(dbc);
    ASSERT_EQ(tables.size(), 1);
    expectStreamedAsWhole<CSVExporter>(dbc, tables.first(), folder, "csv");
    expectStreamedAsWhole<JSONExporter>(dbc, tables.first(), folder, "json");
    expectStreamedAsWhole<XMLExporter>(dbc, tables.first(), folder, "xml");

    // A table gone by the time of the export fails and leaves the old file.
    const QString target = folder.filePath(QStringLiteral("streamed.csv"));
    // Remembers the CSV file written by the streaming check above. The failing export aims at the
    // same path, so opening the target for writing before the first read succeeds would empty it
    // and fail the last comparison.
    const QByteArray before = fileBytes(target);
    SQLiteTest::makeDatabase(folder, {QStringLiteral("DROP TABLE t")});
    CSVExporter exporter;
    QBError error;
    EXPECT_FALSE(exportTable(dbc, tables.first(), exporter, QUrl::fromLocalFile(target), &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no such table"))) << error.localizedDescription().toStdString();
    EXPECT_EQ(fileBytes(target), before);
}
