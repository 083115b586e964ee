#include "SQLTableColumn.h"

#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>

#include <algorithm>

SQLTableColumn::~SQLTableColumn() = default;

void SQLTableColumn::setExtra(const QString& value)
{
    m_extra = value;
    m_isAutoIncrement = value.contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
}

const QStringList& SQLTableColumn::mysqlDataTypes()
{
    static const QStringList types = QBArray::sortedIgnoringCase({
        QStringLiteral("CHAR"), QStringLiteral("VARCHAR"), QStringLiteral("TINYTEXT"), QStringLiteral("TEXT"),
        QStringLiteral("BLOB"), QStringLiteral("MEDIUMTEXT"), QStringLiteral("MEDIUMBLOB"),
        QStringLiteral("LONGTEXT"), QStringLiteral("LONGBLOB"), QStringLiteral("TINYINT"),
        QStringLiteral("SMALLINT"), QStringLiteral("MEDIUMINT"), QStringLiteral("INT"), QStringLiteral("BIGINT"),
        QStringLiteral("FLOAT"), QStringLiteral("DOUBLE"), QStringLiteral("DECIMAL"), QStringLiteral("BIT"),
        QStringLiteral("DATE"), QStringLiteral("DATETIME"), QStringLiteral("TIMESTAMP"), QStringLiteral("TIME"),
        QStringLiteral("ENUM"), QStringLiteral("SET"),
    });
    return types;
}

const QStringList& SQLTableColumn::mssqlDataTypes()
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

std::shared_ptr<SQLTableColumn> SQLTableColumn::makeInstance() const
{
    return std::make_shared<SQLTableColumn>();
}

std::shared_ptr<SQLTableColumn> SQLTableColumn::copyWithZone() const
{
    auto copy = makeInstance();
    copy->setColumnName(columnName());
    copy->setColumnDefault(columnDefault());
    copy->setColumnType(columnType());
    copy->setColumnSize(columnSize());
    copy->setExtra(extra());
    copy->setIsPrimaryKey(isPrimaryKey());
    copy->setIsNullable(isNullable());
    copy->setIsAutoIncrement(isAutoIncrement());
    return copy;
}
