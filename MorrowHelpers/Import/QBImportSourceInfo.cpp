/*
 * Builds the two kinds of import source, a named field or an expression, and describes them as
 * text. Both factories return a new shared object, so changing one source does not affect another.
 */
#include "QBImportSourceInfo.h"

QBImportSourceInfo::QBImportSourceInfo(QBImportSourceType sourceType, std::optional<QString> targetField,
                                       std::optional<QString> expression)
    : m_sourceType(sourceType)
    , m_targetField(std::move(targetField))
    , m_expression(std::move(expression))
{
}

QBImportSourceInfoPtr QBImportSourceInfo::field(const QString& name)
{
    // For the name "amount" the expression is "return $amount;", where "$amount" is the token the
    // script engine replaces with the row's value.
    return std::make_shared<QBImportSourceInfo>(QBImportSourceType::field, name,
                                                QStringLiteral("return $") + name + QLatin1Char(';'));
}

QBImportSourceInfoPtr QBImportSourceInfo::constantValue(const std::optional<QString>& text)
{
    // A missing text stays missing rather than becoming an empty expression.
    return std::make_shared<QBImportSourceInfo>(QBImportSourceType::expression, std::nullopt, text);
}

QString QBImportSourceInfo::description() const
{
    const QString kind = m_sourceType == QBImportSourceType::field ? QStringLiteral("Field") : QStringLiteral("Expression");
    return QStringLiteral("<QBImportSourceInfo: ") + kind + QStringLiteral(", field=\"")
        + m_targetField.value_or(QStringLiteral("<none>")) + QStringLiteral("\", expression=\"")
        + m_expression.value_or(QStringLiteral("<nil>")) + QStringLiteral("\">");
}
