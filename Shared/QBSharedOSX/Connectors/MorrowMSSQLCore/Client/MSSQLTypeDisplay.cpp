/*
 * Builds the text shown for a column's type from its name, length, precision and scale.
 * displayForColumnType deals with the special types first and asks columnLengthRequiredForType
 * last, so the order of the tests decides which rule a type gets.
 */
#include "Client/MSSQLTypeDisplay.h"

#include <QStringList>

QString MSSQLTypeDisplay::displayForColumnType(const QString& type, std::optional<qint64> maxLength,
                                               std::optional<qint64> precision, std::optional<qint64> scale)
{
    // Only for comparing; the answer keeps the letter case of the name passed in.
    const QString lower = type.toLower();
    // The list of types without a length does not name sysname, so without this return it would be
    // shown with one.
    if (lower == QLatin1String("sysname"))
        return type;
    if (lower == QLatin1String("datetime2"))
        return QStringLiteral("%1(%2)").arg(type, QString::number(scale.value_or(7)));
    // Missing numbers become SQL Server's own defaults, 18 and 0.
    if (lower == QLatin1String("decimal") || lower == QLatin1String("numeric"))
        return QStringLiteral("%1(%2,%3)").arg(type, QString::number(precision.value_or(18)), QString::number(scale.value_or(0)));
    if (!maxLength)
        return type;
    if (*maxLength == -1) {
        if (lower == QLatin1String("nvarchar") || lower == QLatin1String("varchar") || lower == QLatin1String("binary")
            || lower == QLatin1String("varbinary"))
            return type + QStringLiteral("(max)");
        if (lower == QLatin1String("xml"))
            return type;
    }
    // The length counts bytes, two for each character: 100 becomes 50. -1 is passed through,
    // because halving it would give 0.
    if (lower == QLatin1String("nvarchar") || lower == QLatin1String("nchar"))
        return QStringLiteral("%1(%2)").arg(type, QString::number(*maxLength == -1 ? qint64(-1) : *maxLength / 2));
    if (columnLengthRequiredForType(type))
        return QStringLiteral("%1(%2)").arg(type, QString::number(*maxLength));
    return type;
}

bool MSSQLTypeDisplay::columnLengthRequiredForType(const QString& type)
{
    // Lists the exceptions: a type missing here counts as taking a length, so a new type without
    // one has to be added.
    static const QStringList withoutLength = {
        QStringLiteral("smalldatetime"), QStringLiteral("datetime"), QStringLiteral("date"),
        QStringLiteral("time"), QStringLiteral("bit"), QStringLiteral("int"), QStringLiteral("bigint"),
        QStringLiteral("image"), QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("ntext"),
        QStringLiteral("uniqueidentifier"), QStringLiteral("hierarchyid"), QStringLiteral("money"),
        QStringLiteral("real"), QStringLiteral("geography"), QStringLiteral("sql_variant"),
        QStringLiteral("smallmoney"), QStringLiteral("text"), QStringLiteral("xml"),
    };
    return !withoutLength.contains(type, Qt::CaseInsensitive);
}
