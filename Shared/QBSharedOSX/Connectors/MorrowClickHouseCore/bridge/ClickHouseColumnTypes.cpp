/*
 * Sorts ClickHouse type names into the facts of the header and reads the type inside wrappers.
 * baseTypeName asks the table about each outer name and goes inward while that name is a wrapper;
 * the header's has looks up the facts of what remains.
 */
#include "ClickHouseColumnTypes.h"

const MorrowColumnTypeTable& ClickHouseColumnTypes::table()
{
    // Built on the first call, which C++ guards against threads racing here, and constant from
    // then on, so lookups need no lock.
    static const MorrowColumnTypeTable types(
        {
            {QStringLiteral("Int8"), Integer},
            {QStringLiteral("Int16"), Integer},
            {QStringLiteral("Int32"), Integer},
            {QStringLiteral("Int64"), Integer},
            {QStringLiteral("Int128"), Integer},
            {QStringLiteral("Int256"), Integer},
            {QStringLiteral("UInt8"), Integer},
            {QStringLiteral("UInt16"), Integer},
            {QStringLiteral("UInt32"), Integer},
            {QStringLiteral("UInt64"), Integer},
            {QStringLiteral("UInt128"), Integer},
            {QStringLiteral("UInt256"), Integer},
            {QStringLiteral("Float32"), Float | SinglePrecision},
            {QStringLiteral("Float64"), Float},
            {QStringLiteral("Decimal"), Decimal},
            {QStringLiteral("Decimal32"), Decimal},
            {QStringLiteral("Decimal64"), Decimal},
            {QStringLiteral("Decimal128"), Decimal},
            {QStringLiteral("Decimal256"), Decimal},
            {QStringLiteral("Date"), Day},
            {QStringLiteral("Date32"), Day},
            {QStringLiteral("DateTime"), DateTime},
            {QStringLiteral("DateTime64"), DateTime64},
            {QStringLiteral("Bool"), Bool},
            {QStringLiteral("Enum8"), Enumeration},
            {QStringLiteral("Enum16"), Enumeration},
            {QStringLiteral("Array"), Array},
            {QStringLiteral("Map"), Map},
            {QStringLiteral("Tuple"), Tuple},
            {QStringLiteral("Nullable"), Wrapper | Nullable},
            {QStringLiteral("LowCardinality"), Wrapper},
        },
        {}, Qt::CaseSensitive);
    return types;
}

QString ClickHouseColumnTypes::baseTypeName(QStringView type)
{
    type = type.trimmed();
    // "LowCardinality(Nullable(Int8))" becomes "Nullable(Int8)", then "Int8", which has no
    // parenthesis and is answered. Each turn shortens the text, so the loop ends.
    for (;;) {
        const qsizetype open = type.indexOf(u'(');
        const QStringView head = (open < 0 ? type : type.first(open)).trimmed();
        // A wrapper without its closing parenthesis is not opened: "Nullable(Int8" answers
        // "Nullable".
        if (open < 0 || !type.endsWith(u')') || !(factsOf(head) & Wrapper))
            return head.toString();
        // Both parentheses go: of the 14 characters of "Nullable(Int8)", with open at 8, the 4
        // from position 9 stay.
        type = type.sliced(open + 1, type.size() - open - 2).trimmed();
    }
}
