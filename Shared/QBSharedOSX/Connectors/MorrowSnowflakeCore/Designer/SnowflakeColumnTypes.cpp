/*
 * Holds the list of column type names with a set of fact bits for each, and answers whether a type
 * as the server writes it has a given fact. The lookup cuts the text down to its first word and
 * leaves the match to the shared table.
 */
#include "SnowflakeColumnTypes.h"

// Built once, on the first call, and shared from then on. New types go in lower case at their
// place in the list; 0 means no fact.
const MorrowColumnTypeTable& SnowflakeColumnTypes::table()
{
    static const MorrowColumnTypeTable types({
        {QStringLiteral("number"), Number},       {QStringLiteral("decimal"), Number},    {QStringLiteral("numeric"), Number},
        {QStringLiteral("int"), Number},          {QStringLiteral("integer"), Number},    {QStringLiteral("bigint"), Number},
        {QStringLiteral("smallint"), Number},     {QStringLiteral("tinyint"), Number},    {QStringLiteral("byteint"), Number},
        {QStringLiteral("float"), Number},        {QStringLiteral("double"), Number},     {QStringLiteral("real"), Number},
        {QStringLiteral("varchar"), 0},           {QStringLiteral("char"), 0},            {QStringLiteral("string"), 0},
        {QStringLiteral("text"), 0},              {QStringLiteral("binary"), 0},          {QStringLiteral("varbinary"), 0},
        {QStringLiteral("boolean"), 0},           {QStringLiteral("date"), 0},            {QStringLiteral("datetime"), 0},
        {QStringLiteral("time"), 0},              {QStringLiteral("timestamp"), 0},       {QStringLiteral("timestamp_ltz"), 0},
        {QStringLiteral("timestamp_ntz"), 0},     {QStringLiteral("timestamp_tz"), 0},    {QStringLiteral("variant"), 0},
        {QStringLiteral("object"), 0},            {QStringLiteral("array"), 0},           {QStringLiteral("geography"), 0},
        {QStringLiteral("geometry"), 0},
    });
    return types;
}

bool SnowflakeColumnTypes::has(const QString& type, Fact fact)
{
    // The bracket is cut first and the space second, so "decimal (10, 2)" becomes "decimal " and
    // then "decimal".
    return table().has(type.section(u'(', 0, 0).section(u' ', 0, 0).trimmed(), fact);
}
