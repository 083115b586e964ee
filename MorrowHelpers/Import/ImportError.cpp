/*
 * Builds the import's row errors as plain values with their English text filled in, and converts
 * them to QBError for the completion. The factories only fill the struct and throw nothing, so the
 * caller has to return or store the result.
 */
#include "ImportError.h"

std::optional<ImportErrorCode> ImportErrorCodeFromRawValue(qint64 rawValue)
{
    // A new enumerator needs a higher bound here, or its raw value, say 4, yields nothing.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return static_cast<ImportErrorCode>(rawValue);
}

ImportError ImportError::missingColumn(const QString& name)
{
    return {ImportErrorCode::missingColumn, QStringLiteral("Column '") + name + QStringLiteral("' not found in source data."),
            QString()};
}

ImportError ImportError::invalidColumnIndex(const QString& column, qint64 index, qint64 row)
{
    return {ImportErrorCode::invalidColumnIndex,
            QStringLiteral("Invalid index ") + QString::number(index) + QStringLiteral(" for column '") + column
                + QStringLiteral("' in row ") + QString::number(row) + QStringLiteral("."),
            QString()};
}

ImportError ImportError::evaluationFailed(const QString& expression, qint64 row, const QString& reason)
{
    // The reason stays out of the message, so nsError() can give it its own key and finishRun()
    // can append it after a space.
    return {ImportErrorCode::evaluationFailed,
            QStringLiteral("Failed to evaluate expression '") + expression + QStringLiteral("' in row ")
                + QString::number(row) + QStringLiteral("."),
            reason};
}

ImportError ImportError::typeConversionFailed(const QString& reason)
{
    return {ImportErrorCode::typeConversionFailed, QStringLiteral("Type conversion failed: ") + reason + QStringLiteral("."),
            QString()};
}

QBError ImportError::nsError() const
{
    QVariantMap userInfo{{QBLocalizedDescriptionKey, message}};
    if (!failureReason.isEmpty())
        userInfo.insert(QBLocalizedFailureReasonErrorKey, failureReason);
    return QBError(ImportErrorDomain, static_cast<qint64>(code), userInfo);
}
