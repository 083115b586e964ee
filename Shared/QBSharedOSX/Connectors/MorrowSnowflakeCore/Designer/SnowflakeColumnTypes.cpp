#include "SnowflakeColumnTypes.h"

#include <algorithm>

const QList<SnowflakeColumnTypes::Type>& SnowflakeColumnTypes::all()
{
    static const QList<Type> types{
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
    };
    return types;
}

const QStringList& SnowflakeColumnTypes::names()
{
    static const QStringList list = [] {
        QStringList names;
        for (const Type& type : all())
            names.append(type.name);
        return names;
    }();
    return list;
}

bool SnowflakeColumnTypes::has(const QString& type, Fact fact)
{
    const QString name = type.section(u'(', 0, 0).section(u' ', 0, 0).trimmed();
    const QList<Type>& types = all();
    const auto found = std::find_if(types.cbegin(), types.cend(),
                                    [&](const Type& known) { return known.name.compare(name, Qt::CaseInsensitive) == 0; });
    return found != types.cend() && (found->facts & fact) != 0;
}
