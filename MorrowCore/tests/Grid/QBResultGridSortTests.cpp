#include "Grid/QBResultGridSort.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <numeric>
#include <random>

namespace {

QVariant sortDecimal(const char* text)
{
    return QVariant::fromValue(*QBDecimal::fromString(QString::fromLatin1(text)));
}

struct CompareCase {
    const char* name;
    QVariant a;
    QVariant b;
    int expected;
};

TEST(QBResultGridSortTests, ComparesByTheGridsRules)
{
    const QDateTime early = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    const QDateTime late = QDateTime::fromSecsSinceEpoch(2000, Qt::UTC);
    const CompareCase cases[] = {
        {"null before text", QBNull(), QStringLiteral("a"), -1},
        {"text after null", QStringLiteral("a"), QBNull(), 1},
        {"null equals null", QBNull(), QBNull(), 0},
        {"digit runs by value", QStringLiteral("item2"), QStringLiteral("item10"), -1},
        {"a9 before a10", QStringLiteral("a10"), QStringLiteral("a9"), 1},
        {"case ignored", QStringLiteral("abc"), QStringLiteral("ABC"), 0},
        {"prefix first", QStringLiteral("ab"), QStringLiteral("abc"), -1},
        {"numbers by value", QVariant(qint64(9)), QVariant(qint64(10)), -1},
        {"integer and double", QVariant(qint64(3)), QVariant(2.5), 1},
        {"large integers exact", QVariant(qint64(9007199254740993LL)), QVariant(qint64(9007199254740992LL)), 1},
        {"decimals exact past a double", sortDecimal("12345678901234567890.1234567890"),
         sortDecimal("12345678901234567890.1234567891"), -1},
        {"decimal against integer", sortDecimal("2.50"), QVariant(qint64(2)), 1},
        {"equal decimals of other scale", sortDecimal("2.50"), sortDecimal("2.5"), 0},
        {"NaN after numbers", QVariant(std::numeric_limits<double>::quiet_NaN()), sortDecimal("-1"), 1},
        {"dates by time", QVariant(late), QVariant(early), 1},
        // Mixed kinds go by their texts, case-sensitive and not numeric.
        {"number against text", QVariant(qint64(10)), QStringLiteral("9"), -1},
        {"mixed texts case-sensitive", QVariant(qint64(1)), QStringLiteral("a"), -1},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(QBResultGridCompareValues(c.a, c.b), c.expected) << c.name;
}

QBDatabaseResultSet& fill(QBDatabaseResultSet& set, const QVariantList& values)
{
    set.setColumnNames({QStringLiteral("v")});
    QList<QBDatabaseResultSetRowPtr> rows;
    for (const QVariant& value : values)
        rows.append(QBDatabaseResultSetRow::rowWith({value}));
    set.addRows(rows);
    return set;
}

TEST(QBResultGridSortTests, SortsAnIndexWithNullsFirstAscendingAndLastDescending)
{
    QBDatabaseResultSet set;
    fill(set, {QStringLiteral("item10"), QBNull(), QStringLiteral("item2"), QStringLiteral("Item1")});
    EXPECT_EQ(QBResultGridSortIndex(set, 0, true, 4), (std::vector<quint64>{1, 3, 2, 0}));
    EXPECT_EQ(QBResultGridSortIndex(set, 0, false, 4), (std::vector<quint64>{0, 2, 3, 1}));
    // The rows themselves keep their order.
    EXPECT_EQ(set.cellAt(0, 0).toString(), QStringLiteral("item10"));
    // Only the rows asked for are ordered.
    EXPECT_EQ(QBResultGridSortIndex(set, 0, true, 2), (std::vector<quint64>{1, 0}));
    // A sort given up answers no order rather than half of one.
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(QBResultGridSortIndex(set, 0, true, 4, &cancelled).empty());
}

TEST(QBResultGridSortTests, ColumnsOfOneKindSortAsTheComparisonOrdersThem)
{
    // Integers, doubles with NaN, texts with digit runs and case, each with
    // NULLs and repeats; and a mixed column.
    std::mt19937 random(7);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const std::function<QVariant()> makers[] = {
        [&] { return QVariant(qint64(pick(50)) - 25); },
        [&] { return pick(10) == 0 ? QVariant(std::numeric_limits<double>::quiet_NaN()) : QVariant(double(pick(40)) / 4 - 5); },
        [&] { return QVariant((pick(2) ? QStringLiteral("Item") : QStringLiteral("item")) + QString::number(pick(30))); },
        // Leading zeros, several runs, runs against letters and punctuation, prefixes.
        [&] {
            const QString parts[] = {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("007"),
                                     QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("-"), QStringLiteral("é"),
                                     QStringLiteral("00"), QStringLiteral("z9")};
            QString text;
            for (int part = pick(4); part >= 0; --part)
                text += parts[pick(10)];
            return QVariant(text);
        },
        [&] { return pick(2) ? QVariant(qint64(pick(9))) : QVariant(QString::number(pick(9))); },
    };
    // Every kind in a few hundred rows; texts and the mixed column also in
    // enough rows to be sorted in parts side by side and merged.
    const std::pair<int, int> runs[] = {{0, 400}, {1, 400}, {2, 400}, {3, 400}, {4, 400}, {3, 110000}, {4, 110000}};
    for (const auto& [maker, rows] : runs) {
        const auto& make = makers[maker];
        QVariantList values;
        for (int row = 0; row < rows; ++row)
            values.append(pick(8) == 0 ? QVariant(QBNull()) : make());
        QBDatabaseResultSet set;
        fill(set, values);
        std::vector<quint64> expected(size_t(values.size()));
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](quint64 x, quint64 y) {
            return QBResultGridCompareValues(values.at(qsizetype(x)), values.at(qsizetype(y))) < 0;
        });
        EXPECT_EQ(QBResultGridSortIndex(set, 0, true, quint64(values.size())), expected) << maker << " " << rows;
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(QBResultGridSortIndex(set, 0, false, quint64(values.size())), expected) << maker << " " << rows;
    }
}

TEST(QBResultGridSortTests, AFilterKeepsThePassingRowsInTheGivenOrderAcrossItsParts)
{
    // Enough rows to be tested in parts side by side.
    QVariantList values;
    for (int row = 0; row < 150000; ++row)
        values.append(qint64(row));
    QBDatabaseResultSet set;
    fill(set, values);
    const auto everyThird = [] {
        return QBResultGridRowMatcher([](const QVariantList& row) { return row.first().toLongLong() % 3 == 0; });
    };
    const std::vector<quint64> kept = QBResultGridFilterIndex(set, 150000, nullptr, everyThird);
    ASSERT_EQ(kept.size(), 50000u);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(kept.back(), 149997u);
    const std::vector<quint64> reversed = QBResultGridSortIndex(set, 0, false, 150000);
    const std::vector<quint64> keptReversed = QBResultGridFilterIndex(set, 150000, &reversed, everyThird);
    EXPECT_EQ(keptReversed, std::vector<quint64>(kept.rbegin(), kept.rend()));
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(QBResultGridFilterIndex(set, 150000, nullptr, everyThird, &cancelled).empty());
}

} // namespace
