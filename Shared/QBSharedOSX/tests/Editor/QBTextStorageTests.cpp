#include "Editor/QBTextLineIndex.h"
#include "Editor/QBTextStorage.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>

#include <gtest/gtest.h>

TEST(QBTextStorageTest, DoubleClickTakesOnePartOfADottedName)
{
    QBTextStorage storage;
    storage.setPlainText(QStringLiteral("select schema.table.column from x"));
    const auto text = [&storage](QBRange range) { return storage.string().mid(range.location, range.length); };
    EXPECT_EQ(text(storage.doubleClickAtIndex(16)), QStringLiteral("table"));
    EXPECT_EQ(text(storage.doubleClickAtIndex(9)), QStringLiteral("schema"));
    EXPECT_EQ(text(storage.doubleClickAtIndex(22)), QStringLiteral("column"));
    EXPECT_EQ(storage.doubleClickAtIndex(13), (QBRange{13, 1}));
    EXPECT_EQ(text(storage.doubleClickAtIndex(2)), QStringLiteral("select"));
    // At the very end nothing is searched beyond the text.
    EXPECT_LE(storage.doubleClickAtIndex(storage.length()).end(), storage.length());
}

TEST(QBTextStorageTest, WordMovesStopAtDots)
{
    QBTextStorage storage;
    storage.setPlainText(QStringLiteral("schema.table x"));
    EXPECT_EQ(storage.nextWordFromIndex(0, true), 6);
    EXPECT_EQ(storage.nextWordFromIndex(6, true), 7);
    EXPECT_EQ(storage.nextWordFromIndex(7, false), 6);
}

TEST(QBTextStorageTest, KeepsItsLineIndexThroughEdits)
{
    QBTextStorage storage;
    storage.setPlainText(QStringLiteral("a\nb\n"));
    EXPECT_EQ(storage.lineIndex().lineCount(), 3);
    QTextCursor cursor(&storage);
    cursor.setPosition(1);
    cursor.insertText(QString(QChar(0x2028)) + QStringLiteral("c\n"));
    EXPECT_EQ(storage.lineIndex().lineCount(), 5);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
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
        if (storage.lineIndex().lineCount() != fresh.lineCount() || storage.lineIndex().length() != fresh.length())
            return false;
        for (qint64 line = 0; line < fresh.lineCount(); ++line) {
            if (storage.lineIndex().firstCharacterOfLine(line) != fresh.firstCharacterOfLine(line))
                return false;
        }
        return true;
    };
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
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
            cursor.mergeCharFormat(bold);
        },
        [&] {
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
