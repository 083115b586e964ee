/*
 * Tells whether an Oracle type name has a fact by looking up its base name in a case-sensitive
 * table, built on first use and shared from then on. TIMESTAMP names are matched by prefix before
 * the lookup, as they have no entry in the table.
 */
#include "OracleColumnTypes.h"

const MorrowColumnTypeTable& OracleColumnTypes::table()
{
    // The names as the catalogue and the driver write them, upper case.
    static const MorrowColumnTypeTable types(
        {
            {QStringLiteral("NUMBER"), Number},
            {QStringLiteral("FLOAT"), Number},
            {QStringLiteral("BINARY_FLOAT"), Number},
            {QStringLiteral("BINARY_DOUBLE"), Number},
            {QStringLiteral("DECIMAL"), Number},
            {QStringLiteral("NUMERIC"), Number},
            {QStringLiteral("INTEGER"), Number},
            {QStringLiteral("DOUBLE"), Number},
            {QStringLiteral("REAL"), Number},
            {QStringLiteral("VARCHAR2"), Text},
            {QStringLiteral("NVARCHAR2"), Text},
            {QStringLiteral("CHAR"), Text},
            {QStringLiteral("NCHAR"), Text},
            {QStringLiteral("VARCHAR"), Text},
            {QStringLiteral("CLOB"), Text},
            {QStringLiteral("NCLOB"), Text},
            {QStringLiteral("LONG"), Text},
            {QStringLiteral("DATE"), Moment},
        },
        {}, Qt::CaseSensitive);
    return types;
}

bool OracleColumnTypes::has(QStringView type, Fact fact)
{
    // TIMESTAMP(6), TIMESTAMP WITH TIME ZONE and the like.
    if (fact == Moment && type.startsWith(u"TIMESTAMP"))
        return true;
    // The name is cut at the first bracket, so NUMBER(8,2) is looked up as NUMBER; trimming also
    // lets CHAR (10) match CHAR. A name without a bracket is used whole.
    const qsizetype open = type.indexOf(u'(');
    return table().has((open < 0 ? type : type.first(open)).trimmed(), fact);
}
