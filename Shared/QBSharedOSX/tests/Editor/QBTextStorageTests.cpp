/*
 * Checks how QBTextStorage, a text document edited through QTextCursor, splits dotted names and
 * keeps its line index current. Double-clicks and word moves are tried on fixed positions, then at
 * every index of several texts against two helper functions that work the answer out from the
 * whole string. The line index is compared with known line counts, and after edits at the end of
 * the text with an index built afresh. The helpers move and select with cursors of their own and
 * leave the text unchanged.
 */
#include "Editor/QBTextLineIndex.h"
#include "Editor/QBTextStorage.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

TEST(QBTextStorageTest, DoubleClickTakesOnePartOfADottedName)
{
    QBTextStorage storage;
    storage.setPlainText(QStringLiteral("select schema.table.column from x"));
    const auto text = [&storage](QBRange range) { return storage.string().mid(range.location, range.length); };
    // The dots are at 13 and 19, so index 16 gives the five characters from 14 to 18.
    EXPECT_EQ(text(storage.doubleClickAtIndex(16)), QStringLiteral("table"));
    EXPECT_EQ(text(storage.doubleClickAtIndex(9)), QStringLiteral("schema"));
    EXPECT_EQ(text(storage.doubleClickAtIndex(22)), QStringLiteral("column"));
    // A click on a dot takes the dot alone, not a name beside it.
    EXPECT_EQ(storage.doubleClickAtIndex(13), (QBRange{13, 1}));
    EXPECT_EQ(text(storage.doubleClickAtIndex(2)), QStringLiteral("select"));
    // At the very end nothing is searched beyond the text.
    EXPECT_LE(storage.doubleClickAtIndex(storage.length()).end(), storage.length());
}

TEST(QBTextStorageTest, WordMovesStopAtDots)
{
    QBTextStorage storage;
    storage.setPlainText(QStringLiteral("schema.table x"));
    // The dot at 6 is a stop of its own: forward from 0 ends before it, from 6 it is stepped over
    // to 7, and back from 7 returns to 6.
    EXPECT_EQ(storage.nextWordFromIndex(0, true), 6);
    EXPECT_EQ(storage.nextWordFromIndex(6, true), 7);
    EXPECT_EQ(storage.nextWordFromIndex(7, false), 6);
}

namespace {

// Word moves and double-clicks as the storage made them from the whole text.
qint64 textStorageWholeTextWordMove(QBTextStorage& storage, qint64 index, bool forward)
{
    const qint64 total = storage.length();
    // Callers pass -1 and length + 1 too, and setPosition() needs a position inside the document.
    const qint64 from = std::clamp<qint64>(index, 0, total);
    QTextCursor cursor(&storage);
    cursor.setPosition(int(from));
    cursor.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord);
    const qint64 base = cursor.position();
    const QString text = storage.string();
    if (forward) {
        const qint64 dot = text.indexOf(u'.', from);
        // A dot counts only if the cursor's own move reached or passed it. The move then stops
        // before the dot, or just after it when it began there; if that dot is the last character,
        // the position stays.
        if (dot >= 0 && base >= dot)
            return dot == from ? (from + 1 >= total ? from : from + 1) : dot;
        return base;
    }
    // lastIndexOf() takes -1 as the last character, so a move from 0 would search the whole text
    // without this test.
    const qint64 dot = from > 0 ? text.lastIndexOf(u'.', from - 1) : -1;
    // Backward stops just after the dot, or on it when the move began right behind it. In
    // "schema.table x", 12 leads to 7 and 7 leads to 6.
    if (dot >= 0 && base <= dot)
        return dot + 1 == from && from != 0 ? dot : dot + 1;
    return base;
}

QBRange textStorageWholeTextDoubleClick(QBTextStorage& storage, qint64 index)
{
    QTextCursor cursor(&storage);
    cursor.setPosition(int(std::clamp<qint64>(index, 0, storage.length())));
    cursor.select(QTextCursor::WordUnderCursor);
    const QBRange word{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    const QString text = storage.string();
    // The bounds come first because index may be -1 or past the end.
    if (index >= 0 && index < text.size() && text.at(index) == u'.')
        return QBRange{index, 1};
    // The cursor can select a word that does not contain index, for example when index is its end.
    // That word is returned whole, and the loops below can rely on index being inside it.
    if (index < word.location || index >= word.end())
        return word;
    // From index the search goes outwards to the nearest dot on each side and stops at the word's
    // edges. start is the character after the left dot, and end is the right dot itself, so
    // neither dot is in the range.
    qint64 start = word.location;
    for (qint64 i = index - 1; i >= word.location; --i) {
        if (text.at(i) == u'.') {
            start = i + 1;
            break;
        }
    }
    qint64 end = word.end();
    for (qint64 i = index + 1; i < word.end(); ++i) {
        if (text.at(i) == u'.') {
            end = i;
            break;
        }
    }
    return QBRange{start, end - start};
}

} // namespace

// Reading only the text a word move or a double-click can reach answers as
// reading the whole text did, at every index of texts with dots, line
// breaks, runs of dots and a dot at either end.
TEST(QBTextStorageTest, WordMovesAndDoubleClicksReadOnlyWhatTheyReach)
{
    const QString texts[] = {
        QStringLiteral("select s.t.c from x.y where a.b = 1;"),
        QStringLiteral(".lead\nmid..dle\n\ntrail."),
        QStringLiteral("no dots at all\nhere"),
        QStringLiteral("a.b\n.\n..\nc"),
    };
    for (const QString& text : texts) {
        QBTextStorage storage;
        storage.setPlainText(text);
        // Starts before the text and ends past it, so clamping is compared as well.
        for (qint64 index = -1; index <= storage.length() + 1; ++index) {
            for (const bool forward : {true, false})
                EXPECT_EQ(storage.nextWordFromIndex(index, forward), textStorageWholeTextWordMove(storage, index, forward))
                    << text.toStdString() << " at " << index << (forward ? " forward" : " backward");
            EXPECT_EQ(storage.doubleClickAtIndex(index), textStorageWholeTextDoubleClick(storage, index))
                << text.toStdString() << " at " << index;
        }
    }
}

TEST(QBTextStorageTest, KeepsItsLineIndexThroughEdits)
{
    QBTextStorage storage;
    storage.setPlainText(QStringLiteral("a\nb\n"));
    EXPECT_EQ(storage.lineIndex().lineCount(), 3);
    QTextCursor cursor(&storage);
    cursor.setPosition(1);
    cursor.insertText(QString(QChar(0x2028)) + QStringLiteral("c\n"));
    // The text is now a, U+2028, "c\n", "\nb\n": four breaks and therefore five lines.
    EXPECT_EQ(storage.lineIndex().lineCount(), 5);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // An emptied document still has one line.
    EXPECT_EQ(storage.lineIndex().lineCount(), 1);
}

// Edits at the end of the text, where the document counts its final block
// break in the change, keep the index as a fresh reading of the text has it.
TEST(QBTextStorageTest, EditsAtTheEndKeepTheLineIndex)
{
    QBTextStorage storage;
    storage.setPlainText(QStringLiteral("select 1;\nselect 2;"));
    QTextCursor cursor(&storage);
    const auto matchesAFreshReading = [&storage] {
        const QBTextLineIndex fresh(storage.string());
        // The line count is compared before the starts are read, so each line asked for exists in
        // both indexes.
        if (storage.lineIndex().lineCount() != fresh.lineCount() || storage.lineIndex().length() != fresh.length())
            return false;
        for (qint64 line = 0; line < fresh.lineCount(); ++line) {
            if (storage.lineIndex().firstCharacterOfLine(line) != fresh.firstCharacterOfLine(line))
                return false;
        }
        return true;
    };
    // The edits build on one another in this order. The first three append "\n", "x" and "\n\n";
    // the fourth removes the last three characters, which leaves "select 2;\n" at the end for the
    // two after it.
    const std::function<void()> edits[] = {
        [&] { cursor.movePosition(QTextCursor::End); cursor.insertBlock(); },
        [&] { cursor.movePosition(QTextCursor::End); cursor.insertText(QStringLiteral("x")); },
        [&] { cursor.movePosition(QTextCursor::End); cursor.insertText(QStringLiteral("\n\n")); },
        [&] {
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
            cursor.removeSelectedText();
        },
        [&] {
            // A change of format leaves the characters alone, so the line starts must come out as
            // they were.
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
            cursor.mergeCharFormat(bold);
        },
        [&] {
            // Moving without KeepAnchor also drops the selection left by the edit before. The last
            // four characters, " 2;\n", are then replaced, so one break goes and another comes in
            // the same change.
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 4);
            cursor.insertText(QStringLiteral("two\nlines"));
        },
    };
    int step = 0;
    for (const auto& edit : edits) {
        edit();
        EXPECT_TRUE(matchesAFreshReading()) << step << ": " << storage.string().toStdString();
        ++step;
    }
}
