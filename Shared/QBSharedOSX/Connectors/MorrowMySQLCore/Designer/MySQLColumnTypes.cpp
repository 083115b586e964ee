/*
 * Holds the one table of MySQL column types and answers questions about them as bit flags. The
 * constants combine the facts that several types share, and table() assigns them to names. The
 * first list holds the types the designer offers, the second holds spellings that are only
 * recognised. typeHas() cuts a catalogue type down to its leading word and then asks the same
 * table.
 */
#include "MySQLColumnTypes.h"

namespace {

using T = MySQLColumnTypes;

constexpr unsigned kNumber = T::Numeric | T::AutoIncrement | T::LoadsAsInserted;
// Kept apart from kNumber so that DECIMAL, DOUBLE and FLOAT do not count as keys that an export
// can split rows on.
constexpr unsigned kWholeNumber = kNumber | T::Integer;
// CHAR, VARCHAR and the TEXT family share these facts. BLOB types and ENUM or SET spell out their
// own flags, since only some of these hold for them.
constexpr unsigned kString = T::Text | T::CharacterSet | T::IndexPrefix | T::LoadsAsInserted;
// The server takes no size after these (TINYTEXT(10) is a syntax error).
constexpr unsigned kOwnSize = T::WithoutSize | T::FixedSize;
constexpr unsigned kDateOrTime = T::LoadsAsInserted;

} // namespace

const MorrowColumnTypeTable& MySQLColumnTypes::table()
{
    // Built on the first call and then shared; a local static is initialised once even when
    // threads race, and does not depend on the order of other static objects.
    static const MorrowColumnTypeTable types(
        {
            {QStringLiteral("BIGINT"), kWholeNumber},
            {QStringLiteral("BIT"), 0},
            // BLOB(n) and TEXT(n) are taken: the server picks the type that holds n.
            {QStringLiteral("BLOB"), WithoutSize | IndexPrefix},
            {QStringLiteral("CHAR"), kString | KeepsSize},
            {QStringLiteral("DATE"), kDateOrTime},
            {QStringLiteral("DATETIME"), kDateOrTime},
            {QStringLiteral("DECIMAL"), kNumber},
            {QStringLiteral("DOUBLE"), kNumber},
            {QStringLiteral("ENUM"), CharacterSet | WithoutSize},
            {QStringLiteral("FLOAT"), kNumber},
            {QStringLiteral("INT"), kWholeNumber | WithoutSize},
            {QStringLiteral("LONGBLOB"), kOwnSize | IndexPrefix},
            {QStringLiteral("LONGTEXT"), kString | kOwnSize},
            {QStringLiteral("MEDIUMBLOB"), kOwnSize | IndexPrefix},
            {QStringLiteral("MEDIUMINT"), kWholeNumber | WithoutSize},
            {QStringLiteral("MEDIUMTEXT"), kString | kOwnSize},
            {QStringLiteral("SET"), CharacterSet | WithoutSize},
            {QStringLiteral("SMALLINT"), kWholeNumber | WithoutSize},
            {QStringLiteral("TEXT"), kString | WithoutSize},
            {QStringLiteral("TIME"), kDateOrTime},
            {QStringLiteral("TIMESTAMP"), kDateOrTime},
            {QStringLiteral("TINYINT"), kWholeNumber | WithoutSize},
            {QStringLiteral("TINYTEXT"), kString | kOwnSize},
            {QStringLiteral("VARCHAR"), kString | KeepsSize},
        },
        {
            {QStringLiteral("INTEGER"), Integer | LoadsAsInserted},
            {QStringLiteral("NUMERIC"), LoadsAsInserted},
            {QStringLiteral("DEC"), LoadsAsInserted},
            {QStringLiteral("REAL"), LoadsAsInserted},
            {QStringLiteral("YEAR"), kDateOrTime},
        });
    return types;
}

bool MySQLColumnTypes::typeHas(QStringView type, Fact fact)
{
    // Counts letters up to the first other character: for "tinyint(1) unsigned" end stops at 7 and
    // "tinyint" is looked up. Text that is empty or starts with a digit gives an empty name.
    const QStringView trimmed = type.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed.at(end).isLetter())
        ++end;
    return has(trimmed.left(end), fact);
}
