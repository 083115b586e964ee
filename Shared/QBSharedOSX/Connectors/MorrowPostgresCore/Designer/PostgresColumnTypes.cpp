#include "PostgresColumnTypes.h"

#include <algorithm>

const QList<PostgresColumnTypes::Type>& PostgresColumnTypes::all()
{
    static const QList<Type> types{
        {QStringLiteral("bigint"), Listed},
        {QStringLiteral("bigserial"), Listed},
        {QStringLiteral("bit"), Listed},
        {QStringLiteral("bit varying"), Listed},
        {QStringLiteral("boolean"), Listed},
        {QStringLiteral("box"), Listed},
        {QStringLiteral("bytea"), Listed},
        {QStringLiteral("character"), Listed | TakesSize},
        {QStringLiteral("character varying"), Listed | TakesSize},
        {QStringLiteral("cidr"), Listed},
        {QStringLiteral("circle"), Listed},
        {QStringLiteral("date"), Listed},
        {QStringLiteral("double"), Listed},
        {QStringLiteral("inet"), Listed},
        {QStringLiteral("integer"), Listed},
        {QStringLiteral("interval"), Listed},
        {QStringLiteral("json"), Listed},
        {QStringLiteral("jsonb"), Listed},
        {QStringLiteral("line"), Listed},
        {QStringLiteral("lseg"), Listed},
        {QStringLiteral("macaddr"), Listed},
        {QStringLiteral("money"), Listed},
        {QStringLiteral("numeric"), Listed},
        {QStringLiteral("path"), Listed},
        {QStringLiteral("pg_lsn"), Listed},
        {QStringLiteral("point"), Listed},
        {QStringLiteral("polygon"), Listed},
        {QStringLiteral("real"), Listed},
        {QStringLiteral("smallint"), Listed},
        {QStringLiteral("smallserial"), Listed},
        {QStringLiteral("serial"), Listed},
        {QStringLiteral("text"), Listed},
        {QStringLiteral("time"), Listed},
        {QStringLiteral("timestamp"), Listed},
        {QStringLiteral("tsquery"), Listed},
        {QStringLiteral("tsvector"), Listed},
        {QStringLiteral("txid_snapshot"), Listed},
        {QStringLiteral("uuid"), Listed},
        {QStringLiteral("xml"), Listed},
        {QStringLiteral("char"), TakesSize},
        {QStringLiteral("varchar"), TakesSize},
    };
    return types;
}

const QStringList& PostgresColumnTypes::names()
{
    static const QStringList list = [] {
        QStringList names;
        for (const Type& type : all())
            if (type.facts & Listed)
                names.append(type.name);
        return names;
    }();
    return list;
}

bool PostgresColumnTypes::has(const QString& name, Fact fact)
{
    const QList<Type>& types = all();
    const auto found = std::find_if(types.cbegin(), types.cend(),
                                    [&](const Type& type) { return type.name.compare(name, Qt::CaseInsensitive) == 0; });
    return found != types.cend() && (found->facts & fact) != 0;
}
