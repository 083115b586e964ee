#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QVariantMap>

// Key of the localized description inside an error's information map.
inline const QString QBLocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
inline const QString QBUnderlyingErrorKey = QStringLiteral("NSUnderlyingError");
inline const QString QBLocalizedFailureReasonErrorKey = QStringLiteral("NSLocalizedFailureReason");
// Key of the SQLSTATE a database server gave with an error.
inline const QString QBSQLStateKey = QStringLiteral("SQLSTATE");

// The one error value of the system: a domain, a code, a description and an
// information map. A default-constructed error is "no error".
class QBCORE_EXPORT QBError {
public:
    QBError() = default;
    QBError(QString domain, qint64 code, QVariantMap userInfo = {});

    static QBError withDescription(const QString& domain, qint64 code, const QString& description,
                                   QVariantMap userInfo = {});

    bool isNull() const { return m_domain.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    const QString& domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QVariantMap& userInfo() const { return m_userInfo; }
    // The description in the information map, else a generic text naming domain and code.
    QString localizedDescription() const;
    // What a log keeps of the error: its domain, code and SQLSTATE, never its
    // text, which servers fill with parts of the statement and its values.
    QString logSummary() const;

    bool operator==(const QBError& other) const;

private:
    QString m_domain;
    qint64 m_code = 0;
    QVariantMap m_userInfo;
};

// Sets *error when the caller asked for it.
inline void QBSetError(QBError* error, const QBError& value)
{
    if (error)
        *error = value;
}

Q_DECLARE_METATYPE(QBError)
