/*
 * Pairs an import source with a target column and describes the pair as text. matchTo() compares
 * names in a normalized form and stores the target's name and type; isSkipped() then reads the
 * stored name. The source pointer may be null, and both matching and description allow for that.
 */
#include "QBImportColumnMapping.h"

namespace {

// Reduces a name to the form used for comparison: "Order_ID" and "order id" both become "orderid".
QString normalizedName(QString name)
{
    name.remove(QLatin1Char(' '));
    name.remove(QLatin1Char('_'));
    return name.toLower();
}

} // namespace

// The original field name is read from m_source, not from the parameter, which has already been
// moved from. This relies on m_source being declared before m_originalFieldName.
QBImportColumnMapping::QBImportColumnMapping(QBImportSourceInfoPtr source, std::optional<QString> mappedColumnName,
                                             std::optional<QString> mappedColumnType, bool allowsNull,
                                             std::optional<QString> expressionPreviewValue)
    : m_source(std::move(source))
    , m_inferredType(QStringLiteral("varchar(255)"))
    , m_originalFieldName(m_source ? m_source->targetField() : std::nullopt)
    , m_expressionPreviewValue(std::move(expressionPreviewValue))
    , m_mappedColumnName(std::move(mappedColumnName))
    , m_mappedColumnType(std::move(mappedColumnType))
    , m_allowsNull(allowsNull)
{
}

QBImportColumnMapping::QBImportColumnMapping(QBImportSourceInfoPtr source)
    : QBImportColumnMapping(std::move(source), std::nullopt, std::nullopt, true, std::nullopt)
{
}

bool QBImportColumnMapping::isSkipped() const
{
    // The marker is compared with its case, so a column named "<SKIP>" would not count as skipped.
    return !m_mappedColumnName || *m_mappedColumnName == QStringLiteral("<skip>");
}

void QBImportColumnMapping::matchTo(const QStringList& names, const std::optional<QStringList>& types)
{
    // Clearing both first means that every early return, and a loop without a match, leaves the
    // column skipped with no stale type.
    m_mappedColumnName.reset();
    m_mappedColumnType.reset();
    const std::optional<QString> field = m_source ? m_source->targetField() : std::nullopt;
    // A source without a field name, such as a constant, cannot be matched by name.
    if (!field || field->isEmpty())
        return;
    const QString wanted = normalizedName(*field);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (normalizedName(names.at(i)) != wanted)
            continue;
        // Keeps the target's own spelling, not the normalized one.
        m_mappedColumnName = names.at(i);
        // A type list shorter than the names gives no type for the positions it lacks.
        if (types && i < types->size())
            m_mappedColumnType = types->at(i);
        return;
    }
}

QString QBImportColumnMapping::description() const
{
    // A mapping without a source is described as a field whose source is "<nil>".
    const bool isField = !m_source || m_source->sourceType() == QBImportSourceType::field;
    std::optional<QString> sourceText;
    if (m_source)
        sourceText = isField ? m_source->targetField() : m_source->expression();
    const QString separator = QStringLiteral(",\n  ");
    QString text = QStringLiteral("<QBImportColumnMapping:\n  sourceType=")
        + (isField ? QStringLiteral("FIELD") : QStringLiteral("CONSTANT")) + separator + QStringLiteral("source=")
        + sourceText.value_or(QStringLiteral("<nil>")) + separator + QStringLiteral("originalColumnName=")
        + m_originalFieldName.value_or(QStringLiteral("<none>")) + separator + QStringLiteral("mappedColumnName=")
        + m_mappedColumnName.value_or(QStringLiteral("<SKIP>")) + separator + QStringLiteral("mappedColumnType=")
        + m_mappedColumnType.value_or(QStringLiteral("<SKIP>")) + separator + QStringLiteral("inferredType=")
        + m_inferredType + separator + QStringLiteral("allowsNull=")
        + (m_allowsNull ? QStringLiteral("true") : QStringLiteral("false")) + separator + QStringLiteral("preview=")
        + m_expressionPreviewValue.value_or(QStringLiteral("<none>")) + QStringLiteral(">");
    // The pair goes first so that a Windows line end becomes one space, not two. The separators'
    // own line breaks are flattened here too.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}
