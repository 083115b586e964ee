#include "MySQLColumnTypes.h"

namespace {

using T = MySQLColumnTypes;

constexpr unsigned kNumber = T::Numeric | T::AutoIncrement;
constexpr unsigned kString = T::Text | T::CharacterSet | T::IndexPrefix;

} // namespace

const MorrowColumnTypeTable& MySQLColumnTypes::table()
{
    static const MorrowColumnTypeTable types({
        {QStringLiteral("BIGINT"), kNumber},
        {QStringLiteral("BIT"), 0},
        {QStringLiteral("BLOB"), WithoutSize | IndexPrefix},
        {QStringLiteral("CHAR"), kString | KeepsSize},
        {QStringLiteral("DATE"), 0},
        {QStringLiteral("DATETIME"), 0},
        {QStringLiteral("DECIMAL"), kNumber},
        {QStringLiteral("DOUBLE"), kNumber},
        {QStringLiteral("ENUM"), CharacterSet | WithoutSize},
        {QStringLiteral("FLOAT"), kNumber},
        {QStringLiteral("INT"), kNumber | WithoutSize},
        {QStringLiteral("LONGBLOB"), WithoutSize | FixedSize | IndexPrefix},
        {QStringLiteral("LONGTEXT"), kString | WithoutSize | FixedSize},
        {QStringLiteral("MEDIUMBLOB"), FixedSize | IndexPrefix},
        {QStringLiteral("MEDIUMINT"), kNumber | WithoutSize},
        {QStringLiteral("MEDIUMTEXT"), kString | WithoutSize | FixedSize},
        {QStringLiteral("SET"), CharacterSet | WithoutSize},
        {QStringLiteral("SMALLINT"), kNumber | WithoutSize},
        {QStringLiteral("TEXT"), kString | WithoutSize},
        {QStringLiteral("TIME"), 0},
        {QStringLiteral("TIMESTAMP"), 0},
        {QStringLiteral("TINYINT"), kNumber | WithoutSize},
        {QStringLiteral("TINYTEXT"), kString | FixedSize},
        {QStringLiteral("VARCHAR"), kString | KeepsSize},
    });
    return types;
}
