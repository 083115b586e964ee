/*
 * Holds an error as domain, code and a map of details, and derives a text for users and a shorter
 * one for logs from them.
 */
#include "QBError.h"

QBError::QBError(QString domain, qint64 code, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
{
}

QBError QBError::withDescription(const QString& domain, qint64 code, const QString& description, QVariantMap userInfo)
{
    // Replaces a description the caller's map may already hold.
    userInfo.insert(QBLocalizedDescriptionKey, description);
    return QBError(domain, code, std::move(userInfo));
}

QString QBError::localizedDescription() const
{
    const QVariant description = m_userInfo.value(QBLocalizedDescriptionKey);
    // An entry that is present but empty still counts; only a missing one gets the generic
    // sentence.
    if (description.isValid())
        return description.toString();
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(m_domain, QString::number(m_code));
}

QString QBError::logSummary() const
{
    // Leaves the description out and adds the SQLSTATE only when there is one.
    QString summary = QStringLiteral("%1 error %2").arg(m_domain, QString::number(m_code));
    const QString state = m_userInfo.value(QBSQLStateKey).toString();
    if (!state.isEmpty())
        summary += QStringLiteral(" (SQLSTATE %1)").arg(state);
    return summary;
}

bool QBError::operator==(const QBError& other) const
{
    return m_domain == other.m_domain && m_code == other.m_code && m_userInfo == other.m_userInfo;
}
