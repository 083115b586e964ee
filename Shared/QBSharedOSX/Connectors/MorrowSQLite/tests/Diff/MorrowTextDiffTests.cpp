/*
 * Diffs pairs of texts with MorrowTextDiff and checks the entry list from both sides: it must
 * rebuild each input, and its entries must come in a fixed order. Where a case gives an exact
 * list, describe() turns the entries into one string to compare. The other tests limit how much of
 * a changed type is marked and tell a null text, which gives no list, from an empty one, which
 * gives an empty list.
 */
#include "Diff/MorrowTextDiff.h"

#include <gtest/gtest.h>

namespace {

using DiffOp = MorrowDiffEntry::Operation;

// Writes a list as one string so that a single assertion compares all of it: replacing b by c
// after a reads =[a]-[b]+[c]. Both arguments go into one arg() call, so a percent sign inside an
// entry's text is not taken for a placeholder.
QString describe(const QList<MorrowDiffEntry>& entries)
{
    QString text;
    for (const MorrowDiffEntry& entry : entries)
        text += QStringLiteral("%1[%2]").arg(entry.operation == DiffOp::Delete   ? QStringLiteral("-")
                                             : entry.operation == DiffOp::Insert ? QStringLiteral("+")
                                                                             : QStringLiteral("="),
                                             entry.text);
    return text;
}

} // namespace

TEST(MorrowTextDiff, EntriesRebuildBothTextsAndKeepDeletionsFirst)
{
    struct Case {
        QString first;
        QString second;
        // A null string means that no exact list is required and the general checks alone apply.
        // An empty literal is not null, so the case of two empty texts is still compared and must
        // give no entries.
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("same"), QStringLiteral("same"), QStringLiteral("=[same]")},
        {QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral("new"), QStringLiteral("+[new]")},
        {QStringLiteral("old"), QStringLiteral(""), QStringLiteral("-[old]")},
        // A changed column type: only the changed characters, deletion first.
        {QStringLiteral("a INTEGER,"), QStringLiteral("a TEXT,"), QString()},
        {QStringLiteral("CREATE TABLE t (a)"), QStringLiteral("CREATE TABLE t (a, b)"),
         QStringLiteral("=[CREATE TABLE t (a]+[, b]=[)]")},
        // Characters outside the basic plane stay whole.
        {QStringLiteral("x\U0001F600y"), QStringLiteral("x\U0001F601y"), QStringLiteral("=[x]-[\U0001F600]+[\U0001F601]=[y]")},
    };
    for (const Case& c : cases) {
        const auto entries = MorrowTextDiff::diff(c.first, c.second);
        ASSERT_TRUE(entries.has_value());
        EXPECT_EQ(MorrowTextDiff::firstText(*entries), c.first);
        EXPECT_EQ(MorrowTextDiff::secondText(*entries), c.second);
        if (!c.expected.isNull()) {
            EXPECT_EQ(describe(*entries), c.expected) << c.first.toStdString() << " -> " << c.second.toStdString();
        }
        // Starts at 1 because each step compares an entry with the one before it; a list of zero
        // or one entries runs no step.
        for (qsizetype i = 1; i < entries->size(); ++i) {
            EXPECT_FALSE(entries->at(i).operation == entries->at(i - 1).operation) << "runs are merged";
            EXPECT_FALSE(entries->at(i).operation == DiffOp::Delete && entries->at(i - 1).operation == DiffOp::Insert)
                << "deletions come first";
            EXPECT_FALSE(entries->at(i).text.isEmpty());
        }
    }
}

TEST(MorrowTextDiff, ChangedTypeMarksOnlyTheChangedCharacters)
{
    const auto entries = MorrowTextDiff::diff(QStringLiteral("price INTEGER"), QStringLiteral("price REAL"));
    ASSERT_TRUE(entries.has_value());
    // Adds up deleted and inserted characters alike. Keeping one E leaves 6 of INTEGER and 3 of
    // REAL, so 9 is the most that may be marked.
    qsizetype changed = 0;
    for (const MorrowDiffEntry& entry : *entries)
        if (entry.operation != DiffOp::Equal)
            changed += entry.text.size();
    // "INTEGER" and "REAL" share E: at most their two lengths minus it.
    EXPECT_LE(changed, 7 + 4 - 2);
    EXPECT_EQ(entries->first(), (MorrowDiffEntry{DiffOp::Equal, QStringLiteral("price ")}));
}

TEST(MorrowTextDiff, MissingTextGivesNoList)
{
    // Null on either side gives no list at all, so callers must test the optional before they read
    // entries from it.
    EXPECT_FALSE(MorrowTextDiff::diff(QString(), QStringLiteral("x")).has_value());
    EXPECT_FALSE(MorrowTextDiff::diff(QStringLiteral("x"), QString()).has_value());
}
