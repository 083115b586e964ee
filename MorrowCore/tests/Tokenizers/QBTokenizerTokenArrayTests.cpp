/*
 * Tests the list that holds tokenizer tokens: inserting and removing runs, binary-search style
 * lookup with a comparator, and the two order checks. Tokens are built from a location and a
 * length alone, with kind 0 throughout, because position is what these operations depend on.
 * isSorted permits gaps between tokens, while isSequential demands that each token begin exactly
 * where the previous one ends.
 */
#include "Tokenizers/QBTokenizerTokenArray.h"

#include <gtest/gtest.h>

namespace {

// Token i starts at i × length, so four tokens of length 2 cover 0–2, 2–4, 4–6 and 6–8 with
// neither gap nor overlap.
QList<QBTokenizerTokenPointer> adjacent(int count, qint64 length = 2)
{
    QList<QBTokenizerTokenPointer> tokens;
    for (int i = 0; i < count; ++i)
        tokens.append(std::make_shared<QBTokenizerToken>(0, QBMakeRange(i * length, length)));
    return tokens;
}

QBTokenizerTokenPointer token(qint64 location, qint64 length)
{
    return std::make_shared<QBTokenizerToken>(0, QBMakeRange(location, length));
}

} // namespace

TEST(QBTokenizerTokenArrayTest, RemovesARunByPosition)
{
    // The same list seeds every array in this test, so removing from one array must leave this
    // list and the other arrays untouched.
    const auto tokens = adjacent(4);
    QBTokenizerTokenArray middle(tokens);
    middle.removeObjectsInArray({tokens[1], tokens[2]});
    EXPECT_EQ(middle.tokens(), (QList<QBTokenizerTokenPointer>{tokens[0], tokens[3]}));

    QBTokenizerTokenArray tail(tokens);
    tail.removeObjectsInArray({tokens[2], tokens[3]});
    EXPECT_EQ(tail.tokens(), (QList<QBTokenizerTokenPointer>{tokens[0], tokens[1]}));

    QBTokenizerTokenArray single(tokens);
    single.removeObjectsInArray({tokens[1]});
    EXPECT_EQ(single.count(), 3);

    QBTokenizerTokenArray all(tokens);
    all.removeObjectsInArray(tokens);
    EXPECT_EQ(all.count(), 0);

    QBTokenizerTokenArray unchanged(tokens);
    unchanged.removeObjectsInArray({});
    // Tokens past every entry find no run.
    unchanged.removeObjectsInArray({token(50, 1), token(60, 100)});
    EXPECT_EQ(unchanged.count(), 4);
}

TEST(QBTokenizerTokenArrayTest, ListOperations)
{
    const auto tokens = adjacent(5);
    QBTokenizerTokenArray array;
    EXPECT_EQ(array.description(), QStringLiteral("QBTokenizerTokenArray - no entries"));
    EXPECT_EQ(array.firstObject(), nullptr);
    // Adds the two ends first; the next call inserts the three middle tokens at index 1, which
    // restores the original order.
    array.addObjectsFromArray({tokens[0], tokens[4]});
    array.insertObjects({tokens[1], tokens[2], tokens[3]}, 1);
    EXPECT_EQ(array.tokens(), tokens);
    EXPECT_EQ(array.description(), QStringLiteral("QBTokenizerTokenArray 5 tokens."));
    EXPECT_EQ(array.lastObject(), tokens[4]);

    // Returns a negative, zero or positive result by start position only, so a separately created
    // token can match an entry.
    const auto byLocation = [](const QBTokenizerTokenPointer& a, const QBTokenizerTokenPointer& b) {
        return a->range().location < b->range().location ? -1 : a->range().location > b->range().location ? 1 : 0;
    };
    const QBRange whole = QBMakeRange(0, array.count());
    EXPECT_EQ(array.indexOfObject(tokens[3], whole, 0, byLocation), 3);
    // Position 5 falls between the starts 4 and 6. A plain search finds nothing, while the
    // insertion option returns 3, the index at which the token would keep the order.
    EXPECT_EQ(array.indexOfObject(token(5, 1), whole, 0, byLocation), QBNotFound);
    EXPECT_EQ(array.indexOfObject(token(5, 1), whole, QBTokenizerTokenArray::SearchInsertionIndex, byLocation), 3);
    EXPECT_EQ(array.subarrayWithRange(QBMakeRange(1, 2)), (QList<QBTokenizerTokenPointer>{tokens[1], tokens[2]}));

    // QBNotFound is accepted and removes nothing, so a failed search result can be passed straight
    // in.
    array.removeFromIndex(QBNotFound);
    EXPECT_EQ(array.count(), 5);
    // Removes from the index to the end: entries 3 and 4 go and three remain.
    array.removeFromIndex(3);
    EXPECT_EQ(array.count(), 3);
    array.removeFromIndex(0);
    EXPECT_EQ(array.count(), 0);
}

TEST(QBTokenizerTokenArrayTest, OrderChecks)
{
    EXPECT_TRUE(QBTokenizerTokenArray(adjacent(3)).isSorted());
    EXPECT_TRUE(QBTokenizerTokenArray({token(0, 2), token(5, 2)}).isSorted());
    // In the rejected pairs the second token either shares the first one's start or ends no later
    // than it: 1 + 4 equals 5, and 1 + 2 lies inside 0–5.
    EXPECT_FALSE(QBTokenizerTokenArray({token(0, 2), token(0, 3)}).isSorted());
    EXPECT_FALSE(QBTokenizerTokenArray({token(0, 5), token(1, 4)}).isSorted());
    EXPECT_FALSE(QBTokenizerTokenArray({token(0, 5), token(1, 2)}).isSorted());
    EXPECT_TRUE(QBTokenizerTokenArray().isSorted());

    EXPECT_TRUE(QBTokenizerTokenArray::isSequential(adjacent(4)));
    EXPECT_TRUE(QBTokenizerTokenArray::isSequential({token(3, 1)}));
    // The first token ends at 2. A successor at 3 leaves a gap and one at 1 overlaps, so both are
    // refused.
    EXPECT_FALSE(QBTokenizerTokenArray::isSequential({token(0, 2), token(3, 1)}));
    EXPECT_FALSE(QBTokenizerTokenArray::isSequential({token(0, 2), token(1, 1)}));
}
