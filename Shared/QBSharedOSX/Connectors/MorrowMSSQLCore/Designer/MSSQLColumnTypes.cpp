/*
 * Keeps the designer's type names and their length facts in one table, which serves both the Type
 * list and MSSQLAlterTableLogic::typeWithLength.
 */
#include "MSSQLColumnTypes.h"

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A type marked 0 has neither fact, and typeWithLength writes its catalogue length
// unchanged: binary of 50 becomes binary(50). A type marked WithoutLength ignores the length, so
// int of 4 stays int. WideCharacters halves it: nvarchar of 200 becomes nvarchar(100). The aliases
// give the bare names nchar and nvarchar that fact, because the first list holds them only with a
// length attached.
const MorrowColumnTypeTable& MSSQLColumnTypes::table()
{
    // Listed sorted ignoring case; the catalogue names the wide types
    // without a length, as the aliases.
    static const MorrowColumnTypeTable types(
        {
            {QStringLiteral("bigint"), WithoutLength},
            {QStringLiteral("binary"), 0},
            {QStringLiteral("bit"), 0},
            {QStringLiteral("char(1)"), 0},
            {QStringLiteral("char(max)"), 0},
            {QStringLiteral("date"), 0},
            {QStringLiteral("datetime"), 0},
            {QStringLiteral("datetime2"), 0},
            {QStringLiteral("datetimeoffset"), 0},
            {QStringLiteral("decimal"), 0},
            {QStringLiteral("float"), 0},
            {QStringLiteral("hierarchyid"), 0},
            {QStringLiteral("image"), WithoutLength},
            {QStringLiteral("int"), WithoutLength},
            {QStringLiteral("money"), 0},
            {QStringLiteral("nchar(1)"), 0},
            {QStringLiteral("nchar(max)"), 0},
            {QStringLiteral("ntext"), WideCharacters},
            {QStringLiteral("numeric"), 0},
            {QStringLiteral("nvarchar(1)"), 0},
            {QStringLiteral("nvarchar(max)"), 0},
            {QStringLiteral("real"), 0},
            {QStringLiteral("smalldatetime"), 0},
            {QStringLiteral("smallint"), WithoutLength},
            {QStringLiteral("smallmoney"), 0},
            {QStringLiteral("text"), 0},
            {QStringLiteral("time"), 0},
            {QStringLiteral("timestamp"), 0},
            {QStringLiteral("tinyint"), 0},
            {QStringLiteral("uniqueidentifier"), WithoutLength},
            {QStringLiteral("varbinary"), 0},
            {QStringLiteral("varchar(1)"), 0},
            {QStringLiteral("varchar(max)"), 0},
            {QStringLiteral("xml"), WithoutLength},
        },
        {
            {QStringLiteral("nchar"), WideCharacters},
            {QStringLiteral("nvarchar"), WideCharacters},
        });
    return types;
}
