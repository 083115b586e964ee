#include "Model/QBNXOccurrences.h"

#include "QBNXTestSupport.h"

#include <gtest/gtest.h>

TEST(QBNXOccurrences, FindsEveryMatchWithoutOverlapsAndByCase)
{
    EXPECT_EQ(QBNXOccurrences::find(QStringLiteral("ab ab ab"), QStringLiteral("ab")),
              QList<QBNXRange>({{0, 2}, {3, 2}, {6, 2}}));
    EXPECT_EQ(QBNXOccurrences::find(QStringLiteral("aaa"), QStringLiteral("aa")), QList<QBNXRange>({{0, 2}}));
    EXPECT_EQ(QBNXOccurrences::find(QStringLiteral("Ab ab"), QStringLiteral("ab")), QList<QBNXRange>({{3, 2}}));
    EXPECT_TRUE(QBNXOccurrences::find(QStringLiteral("abc"), QString()).isEmpty());
}

TEST(QBNXOccurrences, CanonicallyEquivalentFormsMatchEachOther)
{
    // A precomposed é and an e with a combining acute accent.
    const QString text = QStringLiteral("caf\u00e9 cafe\u0301 cafe");
    const QList<QBNXRange> expected = {{0, 4}, {5, 5}};
    EXPECT_EQ(QBNXOccurrences::find(text, QStringLiteral("caf\u00e9")), expected);
    EXPECT_EQ(QBNXOccurrences::find(text, QStringLiteral("cafe\u0301")), expected);
    // A plain e followed by an accent is not the plain word.
    EXPECT_EQ(QBNXOccurrences::find(text, QStringLiteral("cafe")), QList<QBNXRange>({{11, 4}}));
}
