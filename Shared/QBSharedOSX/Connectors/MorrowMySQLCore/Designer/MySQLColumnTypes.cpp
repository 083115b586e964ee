#include "MySQLColumnTypes.h"

#include <algorithm>

namespace {

using T = MySQLColumnTypes;

constexpr unsigned kNumber = T::Numeric | T::AutoIncrement;
constexpr unsigned kString = T::Text | T::CharacterSet | T::IndexPrefix;

} // namespace

const QList<MySQLColumnTypes::Type>& MySQLColumnTypes::all()
{
    static const QList<Type> types{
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
    };
    return types;
}

const QStringList& MySQLColumnTypes::names()
{
    static const QStringList list = [] {
        QStringList names;
        for (const Type& type : all())
            names.append(type.name);
        return names;
    }();
    return list;
}

bool MySQLColumnTypes::has(const QString& name, Fact fact)
{
    const QList<Type>& types = all();
    const auto found = std::find_if(types.cbegin(), types.cend(),
                                    [&](const Type& type) { return type.name.compare(name, Qt::CaseInsensitive) == 0; });
    return found != types.cend() && (found->facts & fact) != 0;
}

bool MySQLColumnTypes::isKnown(const QString& name)
{
    return names().contains(name, Qt::CaseInsensitive);
}
