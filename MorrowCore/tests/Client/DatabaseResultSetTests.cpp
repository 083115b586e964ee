/*
 * Runs the accessors of a result set over small cursors held in memory. The base class is expected
 * to end the process when a primitive operation is left to it, and the death test matches the
 * message. One subclass then steps over a single row to tell the end of the rows from an error.
 * Another answers the primitives from two lists, so that the accessors derived from them can be
 * compared with the object at each index.
 */
#include "Client/DatabaseResultSet.h"

#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

#include <functional>

TEST(DatabaseResultSetDeathTest, EveryPrimitiveOperationOfTheBaseRaises)
{
    // The text is the operation expected in the message and not always the method that is called.
    // It ends in a colon where the operation takes an argument, as in "next:".
    const std::pair<const char*, std::function<void(DatabaseResultSet&)>> operations[] = {
        {"next:", [](DatabaseResultSet& r) { r.next(); }},
        {"columnNames", [](DatabaseResultSet& r) { r.columnNames(); }},
        {"columnTypes", [](DatabaseResultSet& r) { r.columnTypes(); }},
        {"numberOfAffectedRows", [](DatabaseResultSet& r) { r.numberOfAffectedRows(); }},
        {"objectForColumnIndex:", [](DatabaseResultSet& r) { r.objectForColumnIndex(0); }},
        // A derived accessor reaches the primitive it is made from.
        {"columnNames", [](DatabaseResultSet& r) { r.columnCount(); }},
        {"objectForColumnIndex:", [](DatabaseResultSet& r) { r.stringForColumnIndex(0); }},
    };
    for (const auto& [name, call] : operations) {
        // EXPECT_DEATH searches the error output for this text as a pattern; "next:" gives
        // "DatabaseResultSet:next: must be overridden in a subclass/category".
        const std::string expected =
            std::string("DatabaseResultSet:") + name + " must be overridden in a subclass/category";
        // The statement runs in a child process, which also builds the object, so the loop in the
        // parent goes on to the next entry.
        EXPECT_DEATH(
            {
                DatabaseResultSet resultSet;
                call(resultSet);
            },
            expected)
            << name;
    }
}

namespace {

// One row, then the end or an error.
class OneRowResultSet : public DatabaseResultSet {
public:
    explicit OneRowResultSet(bool failAtEnd) : m_failAtEnd(failAtEnd) {}
    bool next(QBError* error = nullptr) override
    {
        // The counter goes up at every call: the first finds 0 and answers true, and later ones
        // fall through to the end or the error.
        if (m_rows++ == 0)
            return true;
        // The return value is false at a plain end and at an error alike, so a caller can tell
        // them apart only by the error, which is filled only when a pointer was given.
        if (m_failAtEnd && error)
            *error = QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("connection lost"));
        return false;
    }

private:
    bool m_failAtEnd;
    int m_rows = 0;
};

} // namespace

TEST(DatabaseResultSetTests, BoxedNextTellsTheEndFromAnError)
{
    OneRowResultSet ending(false);
    EXPECT_EQ(ending.boxedNext(), std::optional<bool>(true));
    // A false inside the optional means that the rows have ended, while the empty optional
    // expected further down means that next failed with an error.
    EXPECT_EQ(ending.boxedNext(), std::optional<bool>(false));

    OneRowResultSet failing(true);
    QBError error;
    EXPECT_EQ(failing.boxedNext(&error), std::optional<bool>(true));
    EXPECT_EQ(failing.boxedNext(&error), std::nullopt);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("connection lost"));
}

namespace {

// One row of values, answered only through the primitive accessors, as the
// simplest connector cursor is written.
class PrimitiveOnlyResultSet : public DatabaseResultSet {
public:
    PrimitiveOnlyResultSet(QStringList names, QVariantList row) : m_names(std::move(names)), m_row(std::move(row)) {}
    // Answers true once. The assignment inside the condition enters the row, and later calls find
    // m_onRow set and answer false. The flag is not cleared, so the row can still be read after
    // that.
    bool next(QBError* = nullptr) override { return !m_onRow && (m_onRow = true); }
    QStringList columnNames() override { return m_names; }
    QVariantList columnTypes() override { return {}; }
    qint64 numberOfAffectedRows() override { return -1; }
    QVariant objectForColumnIndex(quint64 index) override
    {
        // Gives an invalid QVariant before the first next and for an index past the row. The index
        // is cast to the signed type only after the range check has passed.
        return m_onRow && index < quint64(m_row.size()) ? m_row.at(qsizetype(index)) : QVariant();
    }

private:
    QStringList m_names;
    QVariantList m_row;
    bool m_onRow = false;
};

} // namespace

TEST(DatabaseResultSetTests, DerivedAccessorsFollowTheObjectAtEachIndex)
{
    // A zero with two decimals: its string has to keep both of them, while its truth value has to
    // be false.
    const QBDecimal decimal = *QBDecimal::fromString(QStringLiteral("0.00"));
    // What the accessors should answer for one stored value. An empty optional or an invalid
    // QVariant means that there is no answer.
    struct Case {
        QVariant value;
        std::optional<QString> string;
        std::optional<QString> trimmed;
        QVariant truth;
        QVariant number;
    };
    // Text gives a number when its trimmed form is an integer, so "  12 \n" gives 12 and "-007"
    // gives -7. "yes" is true but has no number. Bytes keep their spaces even in the trimmed form
    // and come back unchanged as the number. QBNull is false, with neither string nor number.
    const QList<Case> cases = {
        {QBNull(), std::nullopt, std::nullopt, false, QVariant()},
        {qint64(42), QStringLiteral("42"), QStringLiteral("42"), true, qint64(42)},
        {qint64(0), QStringLiteral("0"), QStringLiteral("0"), false, qint64(0)},
        {-2.5, QStringLiteral("-2.5"), QStringLiteral("-2.5"), true, -2.5},
        {QVariant::fromValue(decimal), QStringLiteral("0.00"), QStringLiteral("0.00"), false,
         QVariant::fromValue(decimal)},
        {QStringLiteral("  12 \n"), QStringLiteral("  12 \n"), QStringLiteral("12"), true, qlonglong(12)},
        {QStringLiteral("17"), QStringLiteral("17"), QStringLiteral("17"), true, qlonglong(17)},
        {QStringLiteral("-007"), QStringLiteral("-007"), QStringLiteral("-007"), true, qlonglong(-7)},
        {QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000"), false, qlonglong(0)},
        {QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes"), true, QVariant()},
        {QStringLiteral(" True"), QStringLiteral(" True"), QStringLiteral("True"), true, QVariant()},
        {QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no"), false, QVariant()},
        {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), false, QVariant()},
        {QByteArray(" ab "), QStringLiteral(" ab "), QStringLiteral(" ab "), false, QByteArray(" ab ")},
    };
    for (const Case& c : cases) {
        const QString label = c.value.toString();
        // The value sits in the second of two columns of one name: the
        // by-name forms answer for the first.
        PrimitiveOnlyResultSet cursor({QStringLiteral("v"), QStringLiteral("w"), QStringLiteral("v")},
                                      {c.value, c.value, QStringLiteral("later")});
        // The cursor has to enter its row first, because until then every index reads as an
        // invalid value.
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.columnCount(), 3u);
        EXPECT_EQ(cursor.stringForColumnIndex(1), c.string) << label.toStdString();
        // "v" names the columns at index 0 and index 2. Index 2 holds "later", so getting the
        // value of the case shows that the first match is used.
        EXPECT_EQ(cursor.stringForColumn(QStringLiteral("v")), c.string) << label.toStdString();
        EXPECT_EQ(cursor.trimmedStringForColumnIndex(1), c.trimmed) << label.toStdString();
        EXPECT_EQ(cursor.boolForColumnIndex(1), c.truth) << label.toStdString();
        EXPECT_EQ(cursor.boolForColumn(QStringLiteral("v")), c.truth) << label.toStdString();
        EXPECT_EQ(cursor.numberForColumnIndex(1), c.number) << label.toStdString();
        EXPECT_EQ(cursor.numberForColumn(QStringLiteral("w")), c.number) << label.toStdString();
        EXPECT_EQ(cursor.objectForColumn(QStringLiteral("w")), c.value) << label.toStdString();
    }

    // A name that is not there, an index past the columns, and no row yet.
    PrimitiveOnlyResultSet cursor({QStringLiteral("v")}, {qint64(1)});
    // Without a row, even the truth value is invalid, whereas a QBNull read from a row gives
    // false. Callers can so tell "nothing to read" from a database null.
    EXPECT_FALSE(cursor.stringForColumnIndex(0).has_value());
    EXPECT_FALSE(cursor.boolForColumnIndex(0).isValid());
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.indexOfColumn(QStringLiteral("v")), std::optional<quint64>(0));
    EXPECT_EQ(cursor.indexOfColumn(QStringLiteral("missing")), std::nullopt);
    EXPECT_FALSE(cursor.objectForColumn(QStringLiteral("missing")).isValid());
    EXPECT_FALSE(cursor.stringForColumn(QStringLiteral("missing")).has_value());
    EXPECT_FALSE(cursor.boolForColumn(QStringLiteral("missing")).isValid());
    EXPECT_FALSE(cursor.numberForColumn(QStringLiteral("missing")).isValid());
    EXPECT_FALSE(cursor.numberForColumnIndex(3).isValid());
}
