// Run under ThreadSanitizer as well (scripts/test --tsan).
#include "ImportProcessorTestSupport.h"

#include "Import/QBImportColumnMapping.h"

#include <gtest/gtest.h>

#include <algorithm>

// Pushes 10,000 rows through with a limit of 8 at a time, so rows finish out of order and must
// still land at their source index. The expression assigns the undeclared name seen, which writes
// to the script's global scope on every row.
TEST(ImportDataProcessorConcurrency, ManyRowsWithExpressionsComeBackInSourceOrder)
{
    constexpr int rowCount = 10000;
    QList<QVariantList> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i)
        rows.append({i, QStringLiteral("name %1").arg(i)});
    const QList<QBImportColumnMappingPtr> mappings{
        std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(QStringLiteral("id")), QStringLiteral("id"),
                                                std::nullopt, false, std::nullopt),
        std::make_shared<QBImportColumnMapping>(
            QBImportSourceInfo::constantValue(QStringLiteral("seen = $id; return $name.toUpperCase() + '/' + $$rowIndex;")),
            QStringLiteral("label"), std::nullopt, true, std::nullopt),
    };
    ImportDataProcessor processor(rows, mappings, {QStringLiteral("id"), QStringLiteral("name")});
    const ImportRunOutcome outcome = runImport(processor, 8, std::chrono::minutes(5));
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.completions, 1);
    ASSERT_TRUE(outcome.rows.has_value()) << outcome.error.localizedDescription().toStdString();
    ASSERT_EQ(outcome.rows->size(), rowCount);
    // Misplaced rows are counted and checked once, so a broken order gives one failure and not
    // thousands.
    int misplaced = 0;
    for (int i = 0; i < rowCount; ++i) {
        const QVariantList& row = outcome.rows->at(i);
        // The size is tested first so that at(1) stays in range. Both %1 markers take the same
        // number: row 7 must read "NAME 7/7".
        if (row.size() != 2 || row.at(0).toInt() != i
            || row.at(1).toString() != QStringLiteral("NAME %1/%1").arg(i))
            ++misplaced;
    }
    EXPECT_EQ(misplaced, 0);
    // Reported in steps of rows (or of time), not once per row.
    ASSERT_FALSE(outcome.progress.isEmpty());
    // For 10,000 rows this allows at most 999 reports.
    EXPECT_LT(outcome.progress.size(), rowCount / 10);
    // Posted from several workers, so neighbours may arrive swapped; the last row's value is there.
    EXPECT_DOUBLE_EQ(*std::max_element(outcome.progress.cbegin(), outcome.progress.cend()), 1.0);
}
