#include "Designer/MySQLAlterTableLogic.h"

#include <QStringList>

namespace {

bool alterLogicTypeIsOneOf(const QString& type, const QStringList& types)
{
    return types.contains(type, Qt::CaseInsensitive);
}

} // namespace

bool MySQLAlterTableLogic::columnTypeAllowsSize(const QString& type)
{
    static const QStringList withoutSize{
        QStringLiteral("smallint"), QStringLiteral("tinyint"), QStringLiteral("mediumint"), QStringLiteral("int"),
        QStringLiteral("set"),      QStringLiteral("enum"),    QStringLiteral("longblob"),  QStringLiteral("blob"),
        QStringLiteral("text"),     QStringLiteral("mediumtext"), QStringLiteral("longtext")};
    return !type.isNull() && !alterLogicTypeIsOneOf(type, withoutSize);
}

bool MySQLAlterTableLogic::canModifySizeForType(const QString& type)
{
    static const QStringList fixedSize{QStringLiteral("smallblob"), QStringLiteral("mediumblob"),
                                       QStringLiteral("longblob"),  QStringLiteral("smalltext"),
                                       QStringLiteral("tinytext"),  QStringLiteral("mediumtext"),
                                       QStringLiteral("longtext")};
    return type.isNull() || !alterLogicTypeIsOneOf(type, fixedSize);
}
