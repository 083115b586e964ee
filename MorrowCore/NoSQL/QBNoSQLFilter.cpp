#include "QBNoSQLFilter.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

std::optional<quint64> QBNoSQLFilter::countFromText(const QString& text, const QString& fieldName, QBError* error)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return quint64(0);
    bool ok = false;
    const quint64 value = trimmed.toULongLong(&ok, 10);
    // toULongLong accepts a leading '+' only; a sign of either kind is no count.
    if (!ok || trimmed.startsWith(u'+')) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                   QStringLiteral("The %1 \"%2\" is not a whole number of documents.")
                                                       .arg(fieldName, trimmed)));
        return std::nullopt;
    }
    return value;
}

bool QBNoSQLFilter::setLimitText(const QString& text, QBError* error)
{
    const std::optional<quint64> value = countFromText(text, QStringLiteral("limit"), error);
    if (!value)
        return false;
    m_limit = *value;
    return true;
}

bool QBNoSQLFilter::setSkipText(const QString& text, QBError* error)
{
    const std::optional<quint64> value = countFromText(text, QStringLiteral("skip"), error);
    if (!value)
        return false;
    m_skip = *value;
    return true;
}
