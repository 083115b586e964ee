/*
 * Runs ImportDataProcessor over small in-memory tables and checks the mapped rows, the error and
 * the progress reports of each run. Field columns copy a source value, while expression columns
 * evaluate a script for the row. runImport drives one run to its end and gathers the outcome; its
 * second argument limits how many rows are worked on at a time. A bad field reference ends the run
 * with code 0 or 1, whereas failing expressions are collected by row under code 2 while the
 * remaining rows are still mapped. A failed run delivers an error and no rows.
 */
#include "ImportProcessorTestSupport.h"

#include "Import/ImportError.h"
#include "Import/QBImportColumnMapping.h"
#include <QBCore/Platform/QBNull.h>

#include <algorithm>

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Gives the target column the same name as the source field, so a test can tell columns apart by
// field name alone.
QBImportColumnMappingPtr fieldColumn(const QString& field)
{
    return std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(field), field, QStringLiteral("text"), true,
                                                   std::nullopt);
}

// The script text travels as the constant value of the source info. Passing std::nullopt builds a
// column with no expression, which yields null for each row.
QBImportColumnMappingPtr expressionColumn(const std::optional<QString>& expression,
                                          const QString& name = QStringLiteral("computed"))
{
    return std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::constantValue(expression), name,
                                                   QStringLiteral("text"), true, std::nullopt);
}

} // namespace

TEST(ImportDataProcessor, NoRowsCompletesAtOnceWithAnEmptyListAndNoProgress)
{
    ImportDataProcessor processor({}, {fieldColumn(QStringLiteral("a"))}, {QStringLiteral("a")});
    const ImportRunOutcome outcome = runImport(processor, 4, std::chrono::seconds(2));
    ASSERT_TRUE(outcome.completed);
    // One completion is expected even with no work to do; a caller waiting for it would otherwise
    // hang.
    EXPECT_EQ(outcome.completions, 1);
    ASSERT_TRUE(outcome.rows.has_value());
    EXPECT_TRUE(outcome.rows->isEmpty());
    EXPECT_TRUE(outcome.error.isNull());
    EXPECT_TRUE(outcome.progress.isEmpty());
}

TEST(ImportDataProcessor, CopiesFieldsInMappingOrderAndDropsSkippedColumns)
{
    auto skipped = fieldColumn(QStringLiteral("b"));
    // The target name "<skip>" marks a column to leave out. It has to be set before the processor
    // is built, since the mappings are already filtered when columnMappings() is read below.
    skipped->setMappedColumnName(QStringLiteral("<skip>"));
    // Two fields named a: the later one wins.
    const QStringList fields{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    ImportDataProcessor processor({{1, 2, 3}, {4, 5, 6}},
                                  {fieldColumn(QStringLiteral("b")), skipped, fieldColumn(QStringLiteral("a"))}, fields);
    EXPECT_EQ(processor.columnMappings().size(), 2);
    const ImportRunOutcome outcome = runImport(processor, 2);
    ASSERT_TRUE(outcome.rows.has_value());
    // Output follows the mappings, not the source. From {1, 2, 3}, b is index 1 and gives 2, and a
    // resolves to its last position, index 2, and gives 3.
    EXPECT_EQ(*outcome.rows, (QList<QVariantList>{{2, 3}, {5, 6}}));

    ImportDataProcessor allSkipped({{1}, {2}}, {skipped}, fields);
    const ImportRunOutcome empty = runImport(allSkipped, 2);
    ASSERT_TRUE(empty.rows.has_value());
    // With all columns skipped the row count is still kept: two source rows give two empty lists,
    // not an empty result.
    EXPECT_EQ(*empty.rows, (QList<QVariantList>{{}, {}}));
}

TEST(ImportDataProcessor, FieldErrorsStopTheRunWithTheirMessages)
{
    const QStringList fields{QStringLiteral("id"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                             QStringLiteral("email")};
    QList<QVariantList> rows;
    for (int i = 0; i < 18; ++i)
        rows.append({i, 1, 2, 3, QStringLiteral("x@example.com")});
    // Only the last of the 18 rows is short: it has indexes 0 to 3, while email is at index 4. The
    // row number in the message counts from zero.
    rows[17] = {17, 1, 2, 3};
    ImportDataProcessor shortRow(rows, {fieldColumn(QStringLiteral("id")), fieldColumn(QStringLiteral("email"))}, fields);
    const ImportRunOutcome outcome = runImport(shortRow, 4);
    EXPECT_FALSE(outcome.rows.has_value());
    EXPECT_EQ(outcome.error.domain(), QStringLiteral("com.morrow.import"));
    EXPECT_EQ(outcome.error.code(), 1);
    EXPECT_EQ(outcome.error.localizedDescription(), QStringLiteral("Invalid index 4 for column 'email' in row 17."));

    ImportDataProcessor missing(rows, {fieldColumn(QStringLiteral("phone"))}, fields);
    const ImportRunOutcome missingOutcome = runImport(missing, 4);
    EXPECT_FALSE(missingOutcome.rows.has_value());
    // An unknown column has its own code, 0, apart from the 1 of a short row. It is found before
    // rows are mapped, so no progress is reported.
    EXPECT_EQ(missingOutcome.error.code(), 0);
    EXPECT_EQ(missingOutcome.error.localizedDescription(), QStringLiteral("Column 'phone' not found in source data."));
    EXPECT_TRUE(missingOutcome.progress.isEmpty());

    // A field source with neither a name nor a value; the message then falls back to "<unknown>"
    // as the column name.
    auto unnamed = std::make_shared<QBImportColumnMapping>(
        std::make_shared<QBImportSourceInfo>(QBImportSourceType::field, std::nullopt, std::nullopt),
        QStringLiteral("x"), std::nullopt, true, std::nullopt);
    ImportDataProcessor noName(rows, {unnamed}, fields);
    EXPECT_EQ(runImport(noName, 1).error.localizedDescription(),
              QStringLiteral("Column '<unknown>' not found in source data."));
}

TEST(ImportDataProcessor, ExpressionResultsBecomeColumnValues)
{
    const QStringList fields{QStringLiteral("status"), QStringLiteral("amount")};
    ImportDataProcessor processor(
        {{QStringLiteral("pending"), 12.5}, {QStringLiteral("O'Brien"), 1}},
        {expressionColumn(QStringLiteral("return $status.toUpperCase() + $amount;")),
         expressionColumn(QStringLiteral("return true;")), expressionColumn(QStringLiteral("return '12';")),
         expressionColumn(QStringLiteral("return $amount * 2;")), expressionColumn(QStringLiteral("var x = 1;")),
         expressionColumn(std::nullopt), expressionColumn(QStringLiteral("return $status;")),
         expressionColumn(QStringLiteral("return $$rowIndex;")), expressionColumn(QStringLiteral("return [1, 2];"))},
        fields);
    const ImportRunOutcome outcome = runImport(processor, 2);
    ASSERT_TRUE(outcome.rows.has_value()) << outcome.error.localizedDescription().toStdString();
    ASSERT_EQ(outcome.rows->size(), 2);
    const QVariantList& first = outcome.rows->at(0);
    // One value for each expression, in mapping order. The checks below go by these positions, so
    // inserting an expression shifts them.
    ASSERT_EQ(first.size(), 9);
    EXPECT_EQ(first.at(0), QVariant(QStringLiteral("PENDING12.5")));
    // The type is checked apart from the value, because toBool() would also accept a number or a
    // text.
    EXPECT_EQ(first.at(1).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(first.at(1).toBool());
    // A text that looks like a number stays text; only the script's own type decides.
    EXPECT_EQ(first.at(2).metaType().id(), QMetaType::QString);
    EXPECT_EQ(first.at(2), QVariant(QStringLiteral("12")));
    EXPECT_EQ(first.at(3).toDouble(), 25.0);
    // A script that ends without a return and a column without an expression both become null, not
    // an invalid QVariant.
    EXPECT_TRUE(isQBNull(first.at(4)));
    EXPECT_TRUE(isQBNull(first.at(5)));
    // $$rowIndex counts from zero: 0 for the first row and 1 for the second.
    EXPECT_EQ(first.at(7).toInt(), 0);
    EXPECT_EQ(first.at(8), QVariant(QStringLiteral("1,2")));
    EXPECT_EQ(outcome.rows->at(1).at(6), QVariant(QStringLiteral("O'Brien")));
    EXPECT_EQ(outcome.rows->at(1).at(7).toInt(), 1);
}

TEST(ImportDataProcessor, AFailingExpressionIsReportedWithItsRowWhileTheOtherRowsMap)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 10; ++i)
        rows.append({i, QStringLiteral("name")});
    // Row 6 is short: its expression names a field it lacks.
    rows[6] = {6};
    // Fails in two ways: row 3 throws on purpose, and in row 6 $name has no value to be replaced
    // with, so the script meets an unknown name. The other eight rows return normally.
    const QString expression = QStringLiteral("if ($id === 3) throw new Error('bad row'); return $name + $id;");
    ImportDataProcessor processor(rows, {expressionColumn(expression)}, {QStringLiteral("id"), QStringLiteral("name")});
    const ImportRunOutcome outcome = runImport(processor, 3);
    EXPECT_FALSE(outcome.rows.has_value());
    EXPECT_EQ(outcome.error.code(), 2);
    // The error's own description is that of the lowest failing row, 3, although three rows may
    // run at once. The thrown message is kept apart as the failure reason.
    EXPECT_EQ(outcome.error.localizedDescription(),
              QStringLiteral("Failed to evaluate expression '") + expression + QStringLiteral("' in row 3."));
    EXPECT_EQ(outcome.error.userInfo().value(QBLocalizedFailureReasonErrorKey), QStringLiteral("Error: bad row"));
    EXPECT_EQ(outcome.error.userInfo().value(ImportFailedRowCountKey).toLongLong(), 2);
    const QStringList messages = outcome.error.userInfo().value(ImportRowErrorsKey).toStringList();
    // The per-row messages include the first failure as well, in row order, so index 1 belongs to
    // row 6. The size is asserted before indexing.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).startsWith(QStringLiteral("Failed to evaluate expression '") + expression
                                          + QStringLiteral("' in row 6. ReferenceError")))
        << messages.at(1).toStdString();
    // Every other row was mapped: the reports reach 8 of 10. Workers crossing
    // steps together share one report, so there may be fewer than 8.
    ASSERT_FALSE(outcome.progress.isEmpty());
    // Failed rows do not count as progress, so the highest report is 8 / 10 and 1.0 is not
    // reached.
    EXPECT_DOUBLE_EQ(*std::max_element(outcome.progress.cbegin(), outcome.progress.cend()), 0.8);
    EXPECT_LE(outcome.progress.size(), 8);
}

TEST(ImportDataProcessor, AnEndlessExpressionFailsOnlyItsRow)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 6; ++i)
        rows.append(QVariantList{i});
    ImportDataProcessor processor(rows, {expressionColumn(QStringLiteral("if ($id == 4) while (true) {} return $id;"))},
                                  {QStringLiteral("id")});
    // The limit applies to each evaluation, so the five quick rows are not affected by the one
    // that loops.
    processor.setTimeLimit(0.3);
    QElapsedTimer elapsed;
    elapsed.start();
    const ImportRunOutcome outcome = runImport(processor, 2);
    // A generous bound in milliseconds: it tells an interrupted loop from an endless one without
    // depending on machine speed.
    EXPECT_LT(elapsed.elapsed(), 20000);
    EXPECT_FALSE(outcome.rows.has_value());
    EXPECT_EQ(outcome.error.code(), 2);
    EXPECT_TRUE(outcome.error.localizedDescription().endsWith(QStringLiteral("' in row 4.")));
    // A timeout has no script error to quote, so the reason names the limit that was set.
    EXPECT_EQ(outcome.error.userInfo().value(QBLocalizedFailureReasonErrorKey),
              QStringLiteral("The expression did not finish within 0.3 seconds."));
    EXPECT_EQ(outcome.error.userInfo().value(ImportFailedRowCountKey).toLongLong(), 1);
    // The other five rows were mapped: the reports reach 5 of 6. Workers
    // crossing steps together share one report, so there may be fewer than 5.
    ASSERT_FALSE(outcome.progress.isEmpty());
    EXPECT_DOUBLE_EQ(*std::max_element(outcome.progress.cbegin(), outcome.progress.cend()), 5.0 / 6.0);
    EXPECT_LE(outcome.progress.size(), 5);
}

TEST(ImportDataProcessor, OneAtATimeProgressRisesInStepsAndRunsRepeat)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 4; ++i)
        rows.append(QVariantList{i});
    ImportDataProcessor processor(rows, {fieldColumn(QStringLiteral("id")), expressionColumn(QStringLiteral("return $id * 10;"))},
                                  {QStringLiteral("id")});
    // The second run over the same processor must give the same rows and progress, so a run may
    // not leave state behind in it.
    for (int run = 0; run < 2; ++run) {
        const ImportRunOutcome outcome = runImport(processor, 1);
        EXPECT_EQ(outcome.completions, 1);
        ASSERT_TRUE(outcome.rows.has_value());
        EXPECT_EQ(outcome.rows->at(3).at(1).toInt(), 30);
        // With one row at a time the reports come in a fixed order, so the whole list can be
        // compared. Quarters are exact in binary, which makes plain equality work here.
        EXPECT_EQ(outcome.progress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    }
    // Below 1 runs one row at a time as well.
    EXPECT_EQ(runImport(processor, 0).progress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
}
