#include "Model/QBNXDeletionRanges.h"
#include "Model/QBNXTextSource.h"

#include "QBNXTestSupport.h"

#include <gtest/gtest.h>

using Command = QBNXDeletionRanges::Command;

TEST(QBNXDeletionRanges, WhatACaretDeletesForEachCommand)
{
    const QString text = QStringLiteral("select  a.id\r\nfrom t");
    //                                    0123456789012 3 4567890
    const QBNXStringTextSource source(text);
    const struct {
        Command command;
        qint64 caret;
        QBNXRange expected;
    } cases[] = {
        {Command::Backward, 0, {0, 0}},
        {Command::Backward, 5, {4, 1}},
        {Command::Forward, 20, {20, 0}},
        {Command::Forward, 5, {5, 1}},
        // White space, then the word before it.
        {Command::WordBackward, 10, {8, 2}},
        {Command::WordBackward, 8, {0, 8}},
        {Command::WordBackward, 0, {0, 0}},
        // White space, then the word after it, up to the next white space.
        {Command::WordForward, 6, {6, 6}},
        {Command::WordForward, 15, {15, 3}},
        {Command::ToBeginningOfLine, 17, {14, 3}},
        {Command::ToBeginningOfLine, 14, {14, 0}},
        {Command::ToBeginningOfLine, 4, {0, 4}},
        // Up to the line feed, which stays; the carriage return before it goes.
        {Command::ToEndOfLine, 9, {9, 4}},
        {Command::ToEndOfLine, 16, {16, 4}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QBNXDeletionRanges::range(testCase.command, QBNXRange{testCase.caret, 0}, source), testCase.expected)
            << int(testCase.command) << " @" << testCase.caret;
    }
}

TEST(QBNXDeletionRanges, TheCharacterAtZeroIsNeverLookedAtBackwards)
{
    // Scanning back never examines position 0: reaching it deletes from 0, space and all.
    const QString text = QStringLiteral(" ab");
    const QBNXStringTextSource source(text);
    EXPECT_EQ(QBNXDeletionRanges::range(Command::WordBackward, QBNXRange{3, 0}, source), QBNXRange({0, 3}));
}

TEST(QBNXDeletionRanges, SelectionsGoWholeAndSharedTargetsMerge)
{
    const QString text = QStringLiteral("one two\nthree");
    const QBNXStringTextSource source(text);
    // Two carets in one line both deleting to its start delete it once.
    EXPECT_EQ(QBNXDeletionRanges::ranges(Command::ToBeginningOfLine, {{2, 0}, {5, 0}}, source),
              QList<QBNXRange>({{0, 5}}));
    EXPECT_EQ(QBNXDeletionRanges::ranges(Command::Backward, {{0, 3}, {9, 0}}, source),
              QList<QBNXRange>({{0, 3}, {8, 1}}));
    // A word deletion at the start passes a selection there on unchanged.
    EXPECT_EQ(QBNXDeletionRanges::ranges(Command::WordBackward, {{0, 2}, {7, 0}}, source),
              QList<QBNXRange>({{0, 2}, {4, 3}}));
}

TEST(QBNXDeletionRanges, SurrogatePairsAreDeletedWhole)
{
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600");
    const QBNXStringTextSource source(text);
    EXPECT_EQ(QBNXDeletionRanges::range(Command::Backward, QBNXRange{3, 0}, source), QBNXRange({1, 2}));
    EXPECT_EQ(QBNXDeletionRanges::range(Command::Forward, QBNXRange{1, 0}, source), QBNXRange({1, 2}));
}

TEST(QBNXDeletionRanges, ComposedCharactersAroundEachRange)
{
    const QString text = QStringLiteral("ae\u0301bc");
    const QBNXStringTextSource source(text);
    EXPECT_EQ(QBNXDeletionRanges::composedCharacterRanges(false, {{0, 0}, {3, 0}, {4, 1}}, source),
              QList<QBNXRange>({{0, 0}, {1, 2}, {3, 1}}));
    EXPECT_EQ(QBNXDeletionRanges::composedCharacterRanges(true, {{1, 0}, {5, 0}}, source),
              QList<QBNXRange>({{1, 2}, {5, 0}}));
}
