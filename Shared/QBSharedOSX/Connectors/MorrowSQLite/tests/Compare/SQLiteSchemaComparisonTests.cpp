/*
 * Checks schema comparison end to end on small SQLite files built in a temporary folder. One test
 * compares two databases that differ in known ways, then rebuilds both scripts from the diff and
 * checks the highlight ranges against it. The other covers equal, empty and unreadable inputs,
 * where the result must hold no differences and an error only for the unreadable one.
 */
#include "Compare/SQLiteSchemaComparison.h"

#include "SQLiteTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = SQLiteSchemaComparison::ObjectDifference::Kind;
using Op = MorrowDiffEntry::Operation;

// Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value. A
// failed open is therefore reported, but the hash is still computed, over no bytes.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Cuts out the text a highlight covers, counted in QString's UTF-16 units: location 2 and length 3
// in "abcdef" give "cde".
QString textAt(const QString& text, const SQLiteSchemaComparison::Highlight& highlight)
{
    return text.mid(highlight.location, highlight.length);
}

} // namespace

TEST(SQLiteSchemaComparison, ListsAddedRemovedAndChangedTablesWithTheirDiff)
{
    QTemporaryDir folder;
    // Each table stands for one case: kept is the same on both sides, changed differs in the type
    // of price, and onlyHere has no counterpart. The index exists on this side alone, so it would
    // show up as a difference if indexes were compared.
    const QString source = SQLiteTest::makeDatabase(folder,
                                                    {
                                                        QStringLiteral("CREATE TABLE kept (id INTEGER PRIMARY KEY)"),
                                                        QStringLiteral("CREATE TABLE changed (id INTEGER, price INTEGER)"),
                                                        QStringLiteral("CREATE TABLE onlyHere (a)"),
                                                        QStringLiteral("CREATE INDEX ignoredIndex ON kept (id)"),
                                                        QStringLiteral("CREATE VIEW v AS SELECT id FROM kept"),
                                                    },
                                                    QStringLiteral("source.db"));
    const QString target = SQLiteTest::makeDatabase(folder,
                                                    {
                                                        QStringLiteral("CREATE TABLE kept (id INTEGER PRIMARY KEY)"),
                                                        QStringLiteral("CREATE TABLE changed (id INTEGER, price REAL)"),
                                                        QStringLiteral("CREATE TABLE onlyThere (b)"),
                                                        QStringLiteral("CREATE VIEW v AS SELECT id FROM kept"),
                                                    },
                                                    QStringLiteral("target.db"));
    // Taken before the comparison opens the file, so the check at the end of the test covers
    // everything done in between.
    const QByteArray targetBefore = fileHash(target);

    // The order of the arguments sets the direction: a table found only in the first database
    // counts as Removed, one found only in the second as Added.
    const auto result = SQLiteSchemaComparison::compare(
        SQLiteTest::detailsFor(source), SQLiteSchemaComparison::detailsForComparedFile(QUrl::fromLocalFile(target)));

    // ASSERT stops the test here on a wrong count, since the at() calls below need three entries.
    // kept and v are equal on both sides and so are not listed.
    ASSERT_EQ(result.objects.size(), 3);
    EXPECT_EQ(result.objects.at(0).name, QStringLiteral("changed"));
    EXPECT_EQ(result.objects.at(0).kind, Kind::Changed);
    // Leaving out the inserts gives back the source text and leaving out the deletes the target
    // text, so the two checks together show that the diff loses nothing.
    EXPECT_EQ(MorrowTextDiff::firstText(result.objects.at(0).diff), result.objects.at(0).sourceSQL);
    EXPECT_EQ(MorrowTextDiff::secondText(result.objects.at(0).diff),
              QStringLiteral("CREATE TABLE changed (id INTEGER, price REAL);\r\n"));
    EXPECT_EQ(result.objects.at(1).name, QStringLiteral("onlyHere"));
    EXPECT_EQ(result.objects.at(1).kind, Kind::Removed);
    EXPECT_EQ(result.objects.at(2).name, QStringLiteral("onlyThere"));
    EXPECT_EQ(result.objects.at(2).kind, Kind::Added);
    // With no source text to match, the whole statement is one insert, line ending included.
    EXPECT_EQ(result.objects.at(2).diff,
              (QList<MorrowDiffEntry>{{Op::Insert, QStringLiteral("CREATE TABLE onlyThere (b);\r\n")}}));

    // The scripts hold tables then views, each "sql;\r\n" and a blank line,
    // and never an index.
    EXPECT_TRUE(result.sourceScript.startsWith(
        QStringLiteral("CREATE TABLE changed (id INTEGER, price INTEGER);\r\n\r\n\r\nCREATE TABLE kept")));
    EXPECT_TRUE(result.sourceScript.endsWith(QStringLiteral("CREATE VIEW v AS SELECT id FROM kept;\r\n\r\n\r\n")));
    EXPECT_FALSE(result.sourceScript.contains(QStringLiteral("ignoredIndex")));
    // The same round trip as for a single object, now over the complete scripts.
    EXPECT_EQ(MorrowTextDiff::firstText(result.diffArray), result.sourceScript);
    EXPECT_EQ(MorrowTextDiff::secondText(result.diffArray), result.targetScript);
    EXPECT_EQ(result.mergedText, MorrowTextDiff::mergedText(result.diffArray));

    // Red in the left and merged views exactly where the diff deletes,
    // green in the right and merged views where it inserts.
    QString leftRed, rightGreen, mergedRed, mergedGreen;
    // The pieces are joined before comparing, so the views may split their ranges differently as
    // long as the marked text and its order agree.
    for (const auto& h : result.leftHighlights)
        leftRed += textAt(result.sourceScript, h);
    for (const auto& h : result.rightHighlights)
        rightGreen += textAt(result.targetScript, h);
    // The merged text holds deleted and inserted text together, so the operation decides where a
    // piece belongs. The parentheses are needed: without them += would bind to mergedGreen alone
    // and deleted text would be dropped.
    for (const auto& h : result.mergedHighlights)
        (h.operation == Op::Delete ? mergedRed : mergedGreen) += textAt(result.mergedText, h);
    EXPECT_EQ(leftRed, mergedRed);
    EXPECT_EQ(rightGreen, mergedGreen);
    // A character diff marks only what differs: both sides have some.
    EXPECT_FALSE(leftRed.isEmpty());
    EXPECT_FALSE(rightGreen.isEmpty());

    EXPECT_EQ(fileHash(target), targetBefore) << "the compared file is only read";
}

TEST(SQLiteSchemaComparison, IdenticalEmptyAndUnreadableSides)
{
    QTemporaryDir folder;
    const QString one = SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE t (a TEXT)")},
                                                 QStringLiteral("one.db"));
    const QString copy = folder.filePath(QStringLiteral("copy.db"));
    // A byte copy guarantees equal schemas under a different file name.
    ASSERT_TRUE(QFile::copy(one, copy));
    const QString emptyA = SQLiteTest::makeDatabase(folder, {}, QStringLiteral("emptyA.db"));
    const QString emptyB = SQLiteTest::makeDatabase(folder, {}, QStringLiteral("emptyB.db"));
    const QString notSQLite = folder.filePath(QStringLiteral("notes.txt"));
    {
        // The inner scope closes the file, so its text is flushed to disk before a comparison
        // opens it.
        QFile file(notSQLite);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some words, not a database\n");
    }
    const auto compare = [](const QString& a, const QString& b) {
        return SQLiteSchemaComparison::compare(SQLiteTest::detailsFor(a),
                                               SQLiteSchemaComparison::detailsForComparedFile(QUrl::fromLocalFile(b)));
    };

    const auto same = compare(one, copy);
    // Without inserts or deletes the merged text is just the source script, and no view has
    // anything to mark.
    EXPECT_TRUE(same.objects.isEmpty());
    EXPECT_EQ(same.mergedText, same.sourceScript);
    EXPECT_TRUE(same.mergedHighlights.isEmpty() && same.leftHighlights.isEmpty() && same.rightHighlights.isEmpty());

    const auto empty = compare(emptyA, emptyB);
    // Two empty scripts give an empty list, not one entry with empty text.
    EXPECT_TRUE(empty.diffArray.isEmpty());
    EXPECT_TRUE(empty.mergedText.isEmpty() && empty.sourceScript.isEmpty() && empty.targetScript.isEmpty());

    // Not a database, on either side: no empty schema to compare with, but
    // the error, naming the side and the file; nothing shows as removed.
    for (const bool sourceUnreadable : {false, true}) {
        // The readable side holds table t. If the text file passed for an empty database, t would
        // be listed as Removed in the first round and as Added in the second.
        const auto unreadable = sourceUnreadable ? compare(notSQLite, one) : compare(one, notSQLite);
        EXPECT_FALSE(unreadable.error.isNull());
        EXPECT_TRUE(unreadable.error.localizedDescription().startsWith(
            sourceUnreadable ? QStringLiteral("The schema of the first database") : QStringLiteral("The schema of the second database")))
            << unreadable.error.localizedDescription().toStdString();
        EXPECT_TRUE(unreadable.error.localizedDescription().contains(QStringLiteral("notes.txt")));
        EXPECT_TRUE(unreadable.objects.isEmpty());
        EXPECT_TRUE(unreadable.diffArray.isEmpty() && unreadable.mergedHighlights.isEmpty());
    }
    // A database without tables is a valid input, so empty must not carry an error either.
    EXPECT_TRUE(same.error.isNull() && empty.error.isNull());
}
