#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QStringList>
#include <QVariantMap>

// One user-defined function (type 0) or stored procedure (type 1) of a
// schema as the catalogue describes it; the body is kept trimmed.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeProgrammabilityObject {
public:
    SnowflakeProgrammabilityObject(const QStringList& path, qint32 type, const QString& arguments, const QString& returns,
                                   const QString& language, const QString& definition);

    const QStringList& objectPath() const { return m_path; }
    qint32 type() const { return m_type; }
    // As the catalogue writes it: "(A NUMBER, B VARCHAR)".
    const QString& arguments() const { return m_arguments; }
    const QString& returns() const { return m_returns; }
    const QString& language() const { return m_language; }
    const QString& definition() const { return m_definition; }
    // The argument types alone, "(NUMBER, VARCHAR)": what tells overloads apart.
    QString argumentTypes() const;

    QVariantMap dictionaryRepresentation() const;
    static SnowflakeProgrammabilityObject fromDictionaryRepresentation(const QVariantMap& dictionary);

private:
    QStringList m_path;
    qint32 m_type;
    QString m_arguments;
    QString m_returns;
    QString m_language;
    QString m_definition;
};
