/*
 * Checks that a new filter has empty texts and zero counts, and that limit and skip texts are
 * taken only as whole numbers, with anything else reported through QBError.
 */
#include "NoSQL/QBNoSQLFilter.h"

#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

namespace {

TEST(QBNoSQLFilter, AFreshFilterIsEmpty)
{
    const QBNoSQLFilter filter;
    EXPECT_TRUE(filter.collectionPath().isEmpty());
    // A null QString is empty too, so isEmpty alone would not show that these texts are non-null.
    for (const QString& text : {filter.sort(), filter.filter(), filter.projection(), filter.userSpecifiedFilter()}) {
        EXPECT_TRUE(text.isEmpty());
        EXPECT_FALSE(text.isNull());
    }
    EXPECT_EQ(filter.limit(), 0u);
    EXPECT_EQ(filter.skip(), 0u);
}

TEST(QBNoSQLFilter, LimitTextMustBeAWholeNumber)
{
    const std::pair<QString, std::optional<quint64>> cases[] = {
        {QStringLiteral("1000"), 1000u}, {QStringLiteral(" 25 "), 25u}, {QStringLiteral(""), 0u},
        {QStringLiteral("abc"), std::nullopt}, {QStringLiteral("-5"), std::nullopt}, {QStringLiteral("+5"), std::nullopt},
        {QStringLiteral("1.5"), std::nullopt}, {QStringLiteral("10x"), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        QBNoSQLFilter filter;
        // None of the accepted texts yields 7, so it shows whether the old limit survived: "10x"
        // must leave 7, while the empty text is accepted and sets 0.
        filter.setLimit(7);
        QBError error;
        EXPECT_EQ(filter.setLimitText(text, &error), expected.has_value()) << text.toStdString();
        EXPECT_EQ(filter.limit(), expected.value_or(7)) << text.toStdString();
        EXPECT_EQ(error.isNull(), expected.has_value()) << text.toStdString();
    }
    QBError error;
    QBNoSQLFilter filter;
    EXPECT_FALSE(filter.setSkipText(QStringLiteral("many"), &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The skip \"many\" is not a whole number of documents."));
}

} // namespace
