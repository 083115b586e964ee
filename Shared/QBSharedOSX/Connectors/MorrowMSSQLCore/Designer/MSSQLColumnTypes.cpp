#include "MSSQLColumnTypes.h"

#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>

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
