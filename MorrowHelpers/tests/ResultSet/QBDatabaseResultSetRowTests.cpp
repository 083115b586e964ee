/*
 * Checks a single row as an ordered list of QVariant cells that also carries a position and a
 * new-row flag. Rows are made by the factories or filled cell by cell, changed, and read back as a
 * whole through asArray. A missing value given to a row is stored as QBNull, whereas reading
 * outside the row gives an invalid QVariant, and the tests keep these two apart. The last test
 * sends many kinds of values through edits, copies and moves and compares type, value and null
 * state.
 */
#include "ResultSet/QBDatabaseResultSetRow.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBRange.h>

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace {
QVariantList cellsOf(const QBDatabaseResultSetRow& row)
{
    return row.asArray();
}
QVariant text(const char* value)
{
    return QString::fromLatin1(value);
}
} // namespace

TEST(QBDatabaseResultSetRow, FactoriesStartAtPositionZeroAndNotNew)
{
    const auto empty = QBDatabaseResultSetRow::rowWithArray({});
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(empty->resultSetRowIndex(), 0u);
    EXPECT_FALSE(empty->isNewRow());

    // A capacity adds no cells: the count stays 0.
    EXPECT_EQ(QBDatabaseResultSetRow::arrayWithCapacity(10)->count(), 0u);
    EXPECT_EQ(QBDatabaseResultSetRow::rowWithResultSetRowIndex(42)->resultSetRowIndex(), 42u);

    const auto row = QBDatabaseResultSetRow::rowWith({1, text("a"), QBNull()});
    EXPECT_EQ(cellsOf(*row), (QVariantList{1, text("a"), QBNull()}));

    // A cell can itself hold a row. The comparison below is by pointer, so the very same row has
    // to come back, not an equal one.
    const auto nested = QBDatabaseResultSetRow::arrayWithCells({row, empty});
    ASSERT_EQ(nested->size(), 2);
    EXPECT_EQ(nested->objectAtIndex(0).value<QBDatabaseResultSetRowPtr>(), row);
}

TEST(QBDatabaseResultSetRow, ReadingPastTheEndGivesNothing)
{
    const auto row = QBDatabaseResultSetRow::rowWithArray({1, 2, 3});
    EXPECT_EQ(row->objectAtIndex(2), QVariant(3));
    // Index 3 equals the count and is the first one outside; negative indexes are answered in the
    // same way.
    EXPECT_FALSE(row->objectAtIndex(3).isValid());
    EXPECT_FALSE(row->objectAt(-1).isValid());
    EXPECT_FALSE(row->objectAtIndexedSubscript(99).isValid());

    const auto empty = QBDatabaseResultSetRow::array();
    EXPECT_FALSE(empty->firstObject().isValid());
    EXPECT_FALSE(empty->lastObject().isValid());
    EXPECT_EQ(row->firstObject(), QVariant(1));
    EXPECT_EQ(row->lastObject(), QVariant(3));
}

TEST(QBDatabaseResultSetRow, MissingValuesAreStoredAsNullAndStayDistinctFromNothing)
{
    QBDatabaseResultSetRow row;
    // Each way in is tried with an invalid QVariant. The row grows from [null] to [null, null, 5],
    // and the insert at the front makes it [null, null, null, 5].
    row.addObject(QVariant());
    row.addObjectsFrom({QVariant(), 5});
    row.insertObject(QVariant(), 0);
    ASSERT_EQ(row.count(), 4u);
    for (qint64 index : {0, 1, 2})
        EXPECT_TRUE(isQBNull(row.objectAtIndex(index))) << index;
    // Replaces the 5, so the fourth cell becomes null as well.
    row.replaceObjectAt(3, QVariant());
    EXPECT_TRUE(isQBNull(row.lastObject()));
    // A NULL cell is a value; past the end is nothing.
    EXPECT_TRUE(row.objectAtIndex(0).isValid());
    EXPECT_FALSE(row.objectAtIndex(4).isValid());
}

TEST(QBDatabaseResultSetRow, SearchAndRemoveByValue)
{
    QBDatabaseResultSetRow row;
    row.addObjectsFrom({text("x"), 7, text("x"), QBNull()});
    EXPECT_EQ(row.indexOfObject(text("x")), 0);
    EXPECT_EQ(row.indexOfObject(QBNull()), 3);
    EXPECT_EQ(row.indexOfObject(text("absent")), QBNotFound);

    // Removes every equal cell, not just the first: [x, 7, x, null] becomes [7, null].
    row.removeObject(text("x"));
    EXPECT_EQ(cellsOf(row), (QVariantList{7, QBNull()}));
    // An invalid QVariant is not turned into QBNull when removing, so the null cell stays.
    row.removeObject(QVariant());
    EXPECT_EQ(row.count(), 2u);

    row.insertObject(text("first"), 0);
    // Index 3 equals the count at this point, which makes the insert an append: [first, 7, null,
    // last]. The removal that follows takes out the 7.
    row.insertObject(text("last"), 3);
    row.removeObjectAt(1);
    EXPECT_EQ(cellsOf(row), (QVariantList{text("first"), QBNull(), text("last")}));
}

TEST(QBDatabaseResultSetRow, SubscriptSetReplacesAppendsOrRefusesPastTheCount)
{
    auto row = QBDatabaseResultSetRow::rowWithArray({1, 2, 3, 4, 5});
    EXPECT_TRUE(row->setObject(text("b"), 1));
    // An index equal to the count, here 5, appends; a smaller one replaces.
    EXPECT_TRUE(row->setObject(6, 5));
    EXPECT_EQ(row->count(), 6u);
    EXPECT_EQ(cellsOf(*row), (QVariantList{1, text("b"), 3, 4, 5, 6}));

    row->removeObjectAt(5);
    QBError error;
    // Index 7 would leave a gap after five cells, so the call returns false, fills in the error
    // and leaves the row as it was.
    EXPECT_FALSE(row->setObject(8, 7, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Index 7 out of bounds (5)"));
    EXPECT_EQ(row->count(), 5u);
}

TEST(QBDatabaseResultSetRow, CopySharesValuesButNotTheList)
{
    auto source = QBDatabaseResultSetRow::rowWithArray({text("shared"), 2});
    source->setResultSetRowIndex(9);
    source->setIsNewRow(true);

    // Both ways of copying must give a separate row that takes over position and flag.
    for (const QBDatabaseResultSetRowPtr& copy : {source->copy(), source->mutableCopy()}) {
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->resultSetRowIndex(), 9u);
        EXPECT_TRUE(copy->isNewRow());
        EXPECT_EQ(cellsOf(*copy), cellsOf(*source));
        // The source must still count 2 after each pass, or the copy would be sharing its list.
        copy->addObject(3);
        EXPECT_EQ(source->count(), 2u);
    }
}

TEST(QBDatabaseResultSetRow, EnumeratesCellsInOrder)
{
    const auto row = QBDatabaseResultSetRow::rowWithArray({1, 2, 3});
    QVariantList seen;
    for (const QVariant& cell : *row)
        seen.append(cell);
    EXPECT_EQ(seen, (QVariantList{1, 2, 3}));
}

namespace {

// One value of every kind a row keeps in its own way, and one it keeps as is.
QVariantList valuesOfEveryKind()
{
    // -9007199254740993 is -(2^53 + 1), which a double cannot hold, so a detour through double
    // would show. Texts and bytes each appear both empty and null, because the two have to stay
    // distinct.
    return {
        QVariant(qint64(-9007199254740993LL)),
        QVariant(int(-7)),
        QVariant(quint64(18446744073709551615ULL)),
        QVariant(uint(4000000000U)),
        QVariant(0.1),
        QVariant(true),
        QVariant(QString(QLatin1String(""))),
        QVariant(QString()),
        QVariant(QStringLiteral("short")),
        QVariant(QStringLiteral("a text longer than eight bytes")),
        QVariant(QStringLiteral("naïve ✓ 🙂")),
        // A lone surrogate does not survive UTF-8.
        QVariant(QString(QChar(0xD800))),
        QVariant(QByteArray("", 0)),
        QVariant(QByteArray()),
        QVariant(QByteArray("\x00\xff", 2)),
        QVariant(QByteArray(40, '\x01')),
        QBNull(),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QVariantMap{{QStringLiteral("k"), 1}}),
    };
}

// Same type, same value, and for texts and bytes the same null state.
void expectSameCells(const QVariantList& actual, const QVariantList& expected)
{
    // A failed ASSERT leaves only this helper, not the calling test; it keeps at() below from
    // running past a shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype index = 0; index < expected.size(); ++index) {
        // Needed beside the value check, since QVariant treats an int and a qint64 of the same
        // value as equal.
        EXPECT_EQ(actual.at(index).metaType(), expected.at(index).metaType()) << index;
        EXPECT_EQ(actual.at(index), expected.at(index)) << index;
        if (expected.at(index).typeId() == QMetaType::QString) {
            EXPECT_EQ(actual.at(index).toString().isNull(), expected.at(index).toString().isNull()) << index;
        }
        if (expected.at(index).typeId() == QMetaType::QByteArray) {
            EXPECT_EQ(actual.at(index).toByteArray().isNull(), expected.at(index).toByteArray().isNull()) << index;
        }
    }
}

} // namespace

TEST(QBDatabaseResultSetRow, EveryValueReadsBackAsStoredThroughChanges)
{
    const QVariantList values = valuesOfEveryKind();
    // The argument adds no cells: after the loop the row holds exactly the 19 values.
    QBDatabaseResultSetRow row(2);
    for (const QVariant& value : values)
        row.addObject(value);
    expectSameCells(row.asArray(), values);

    // Shifting, removing and replacing keep every other cell intact, texts included.
    QVariantList expected = values;
    row.insertObject(QStringLiteral("inserted long text value"), 0);
    expected.insert(0, QStringLiteral("inserted long text value"));
    // The insert shifted everything by one, so index 10 is now the text "a text longer than eight
    // bytes".
    row.removeObjectAt(10);
    expected.removeAt(10);
    // Rewrites one cell with long texts again and again; its neighbours must come through
    // unchanged.
    for (int round = 0; round < 50; ++round) {
        const QString text = QStringLiteral("replacement number %1 of a long text").arg(round);
        row.replaceObjectAt(3, text);
        expected.replace(3, text);
    }
    row.replaceObjectAt(5, QVariant(QTime(1, 2)));
    expected.replace(5, QVariant(QTime(1, 2)));
    expectSameCells(row.asArray(), expected);

    QBDatabaseResultSetRow copied(row);
    QBDatabaseResultSetRow assigned;
    assigned = row;
    // Changed after both copies were made and before they are compared, so any sharing between the
    // rows would show.
    row.replaceObjectAt(0, 1);
    expectSameCells(copied.asArray(), expected);
    expectSameCells(assigned.asArray(), expected);
    QBDatabaseResultSetRow moved(std::move(copied));
    expectSameCells(moved.asArray(), expected);
    // The row must still be able to grow after giving up its spare room.
    moved.squeeze();
    moved.addObject(QStringLiteral("after squeezing, a long text"));
    expected.append(QStringLiteral("after squeezing, a long text"));
    expectSameCells(moved.asArray(), expected);
}
