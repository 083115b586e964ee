#include "Editor/QBTextStorage.h"

#include <QTextCursor>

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
