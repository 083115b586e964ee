#include "MSSQLColumnTypes.h"

#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>

#include <QList>

#include <algorithm>

const QStringList& MSSQLColumnTypes::names()
{
    static const QStringList types = QBArray::sortedIgnoringCase({
        QStringLiteral("bigint"), QStringLiteral("numeric"), QStringLiteral("bit"), QStringLiteral("smallint"),
        QStringLiteral("decimal"), QStringLiteral("smallmoney"), QStringLiteral("int"), QStringLiteral("tinyint"),
        QStringLiteral("money"), QStringLiteral("float"), QStringLiteral("real"), QStringLiteral("date"),
        QStringLiteral("datetimeoffset"), QStringLiteral("datetime2"), QStringLiteral("smalldatetime"),
        QStringLiteral("datetime"), QStringLiteral("time"), QStringLiteral("char(1)"), QStringLiteral("varchar(1)"),
        QStringLiteral("text"), QStringLiteral("char(max)"), QStringLiteral("varchar(max)"),
        QStringLiteral("nchar(1)"), QStringLiteral("nvarchar(1)"), QStringLiteral("ntext"),
        QStringLiteral("nchar(max)"), QStringLiteral("nvarchar(max)"), QStringLiteral("binary"),
        QStringLiteral("varbinary"), QStringLiteral("image"), QStringLiteral("timestamp"),
        QStringLiteral("hierarchyid"), QStringLiteral("uniqueidentifier"), QStringLiteral("xml"),
    });
    return types;
}

bool MSSQLColumnTypes::has(const QString& name, Fact fact)
{
    static const QList<std::pair<QString, unsigned>> facts{
        {QStringLiteral("bigint"), WithoutLength},           {QStringLiteral("image"), WithoutLength},
        {QStringLiteral("int"), WithoutLength},              {QStringLiteral("smallint"), WithoutLength},
        {QStringLiteral("uniqueidentifier"), WithoutLength}, {QStringLiteral("xml"), WithoutLength},
        {QStringLiteral("nchar"), WideCharacters},           {QStringLiteral("ntext"), WideCharacters},
        {QStringLiteral("nvarchar"), WideCharacters},
    };
    const auto found = std::find_if(facts.cbegin(), facts.cend(), [&](const auto& entry) {
        return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found != facts.cend() && (found->second & fact) != 0;
}
