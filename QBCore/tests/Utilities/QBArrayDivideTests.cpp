/*
 * Checks that dividing a list keeps every element in order, by joining the chunks again, and that
 * the chunk sizes are as expected.
 */
#include "Utilities/QBArrayDivide.h"

#include <gtest/gtest.h>

namespace {

QList<qsizetype> chunkSizes(qsizetype length, qsizetype parts)
{
    QList<int> list;
    for (int index = 0; index < length; ++index)
        list.append(index);
    QList<qsizetype> sizes;
    QList<int> joined;
    for (const QList<int>& chunk : QBArrayDivide(list, parts)) {
        sizes.append(chunk.size());
        joined.append(chunk);
    }
    EXPECT_EQ(joined, list);
    return sizes;
}

TEST(QBArrayDivide, CutsIntoConsecutiveChunksWithTheRemainderLast)
{
    // 12 / 5 gives chunks of 2, and the last also takes the 2 left over; 3 items make three
    // chunks, none empty.
    EXPECT_EQ(chunkSizes(12, 5), (QList<qsizetype>{2, 2, 2, 2, 4}));
    EXPECT_EQ(chunkSizes(3, 5), (QList<qsizetype>{1, 1, 1}));
    EXPECT_EQ(chunkSizes(10, 5), (QList<qsizetype>{2, 2, 2, 2, 2}));
    EXPECT_TRUE(chunkSizes(0, 5).isEmpty());
}

} // namespace
