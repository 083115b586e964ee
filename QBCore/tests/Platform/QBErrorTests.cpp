/*
 * Checks how an error builds its description and null state, and that an explicit null value
 * differs from an absent one.
 */
#include "Platform/QBError.h"
#include "Platform/QBNull.h"

#include <gtest/gtest.h>

TEST(QBError, DescriptionComesFromInformationMap)
{
    const QBError error = QBError::withDescription(QStringLiteral("com.morrow.bench.test"), 7, QStringLiteral("Broken."));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(error.code(), 7);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Broken."));
    EXPECT_EQ(error.userInfo().value(QBLocalizedDescriptionKey).toString(), QStringLiteral("Broken."));

    const QBError bare(QStringLiteral("dom"), 3);
    // With no description in its map, the error falls back to a text made of its domain and code.
    EXPECT_TRUE(bare.localizedDescription().contains(QStringLiteral("dom error 3")));
    EXPECT_TRUE(QBError().isNull());
}

TEST(QBNull, NullIsDistinctFromNoValue)
{
    EXPECT_TRUE(isQBNull(QBNull()));
    EXPECT_FALSE(isQBNull(QVariant()));
    // Zero and a null string are ordinary values, not the null marker.
    EXPECT_FALSE(isQBNull(QVariant(0)));
    EXPECT_FALSE(isQBNull(QVariant(QString())));
}
