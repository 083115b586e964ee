/*
 * Makes the sample database in a temporary folder, then opens it read-only and checks its tables,
 * row total and foreign keys by SQL. A second call for the same path must leave the file's
 * modification time alone.
 */
#include "Application/MorrowSampleDatabase.h"
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives -1 when the query fails or has no row. A count(*) is never negative, so a failed query
// cannot pass for an empty result.
qint64 count(SQLiteDatabase& db, const QString& sql)
{
    auto cursor = db.executeQuery(sql);
    return cursor && cursor->next() ? cursor->objectForColumnIndex(0).toLongLong() : -1;
}

} // namespace

TEST(MorrowSampleDatabase, HoldsAFewRelatedTablesWithAFewThousandRowsAndIsMadeOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Samples/Sample Store.sqlite"));
    QBError error;
    ASSERT_TRUE(MorrowSampleDatabase::ensure(path, &error)) << error.localizedDescription().toStdString();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".making")));

    SQLiteDatabase db(path);
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadOnly));
    // The four are the tables summed below, so order_totals must be something other than a table,
    // such as a view.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")), 4);
    const qint64 rows = count(db, QStringLiteral("SELECT (SELECT count(*) FROM customers) + (SELECT count(*) FROM products) "
                                                 "+ (SELECT count(*) FROM orders) + (SELECT count(*) FROM order_items)"));
    EXPECT_GE(rows, 3000);
    EXPECT_LE(rows, 20000);
    // Every reference points at a row that exists.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check")), 0);
    EXPECT_GT(count(db, QStringLiteral("SELECT count(*) FROM order_totals")), 0);
    db.close();

    // An existing file is left as it is.
    const QDateTime modified = QFileInfo(path).lastModified();
    ASSERT_TRUE(MorrowSampleDatabase::ensure(path));
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}
