/*
 * Holds the one list of PostgreSQL column types behind names() and has(). Both go through table(),
 * so the offered names and their facts come from the same entries. A type that takes a length
 * carries TakesSize here; the others carry no fact.
 */
#include "PostgresColumnTypes.h"

const MorrowColumnTypeTable& PostgresColumnTypes::table()
{
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid and later calls build nothing; C++ makes this first build safe between threads.
    // The first list sets the designer's order, the second adds spellings that has() knows but
    // names() leaves out: has("varchar", TakesSize) is true, though varchar is not offered.
    static const MorrowColumnTypeTable types({
        {QStringLiteral("bigint")},
        {QStringLiteral("bigserial")},
        {QStringLiteral("bit")},
        {QStringLiteral("bit varying")},
        {QStringLiteral("boolean")},
        {QStringLiteral("box")},
        {QStringLiteral("bytea")},
        {QStringLiteral("character"), TakesSize},
        {QStringLiteral("character varying"), TakesSize},
        {QStringLiteral("cidr")},
        {QStringLiteral("circle")},
        {QStringLiteral("date")},
        {QStringLiteral("double")},
        {QStringLiteral("inet")},
        {QStringLiteral("integer")},
        {QStringLiteral("interval")},
        {QStringLiteral("json")},
        {QStringLiteral("jsonb")},
        {QStringLiteral("line")},
        {QStringLiteral("lseg")},
        {QStringLiteral("macaddr")},
        {QStringLiteral("money")},
        {QStringLiteral("numeric")},
        {QStringLiteral("path")},
        {QStringLiteral("pg_lsn")},
        {QStringLiteral("point")},
        {QStringLiteral("polygon")},
        {QStringLiteral("real")},
        {QStringLiteral("smallint")},
        {QStringLiteral("smallserial")},
        {QStringLiteral("serial")},
        {QStringLiteral("text")},
        {QStringLiteral("time")},
        {QStringLiteral("timestamp")},
        {QStringLiteral("tsquery")},
        {QStringLiteral("tsvector")},
        {QStringLiteral("txid_snapshot")},
        {QStringLiteral("uuid")},
        {QStringLiteral("xml")},
    },
    // Short spellings, known without being offered.
    {{QStringLiteral("char"), TakesSize}, {QStringLiteral("varchar"), TakesSize}});
    return types;
}
