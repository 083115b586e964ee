/*
 * Holds the catalogue's description of one function or procedure, derives its bare argument types
 * and converts it to and from a QVariantMap. The map's keys are shared by the two conversion
 * methods and must change together.
 */
#include "Tree/SnowflakeProgrammabilityObject.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>
#include <QVariantMap>

SnowflakeProgrammabilityObject::SnowflakeProgrammabilityObject(const QStringList& path, qint32 type, const QString& arguments,
                                                               const QString& returns, const QString& language,
                                                               const QString& definition)
    : m_path(path), m_type(type), m_arguments(arguments), m_returns(returns), m_language(language),
      m_definition(definition.trimmed())
{
}

// Walks the text once, counting open parentheses. "(A NUMBER(38,0), B VARCHAR)" loses its outer
// pair, the comma in "38,0" is met at depth 1 and kept, the next one at depth 0 ends the argument,
// and the result is "(NUMBER(38,0), VARCHAR)".
QString SnowflakeProgrammabilityObject::argumentTypes() const
{
    QString inner = m_arguments.trimmed();
    if (inner.startsWith(u'(') && inner.endsWith(u')'))
        inner = inner.mid(1, inner.size() - 2);
    // Arguments split at top-level commas: NUMBER(38,0) keeps its own.
    QStringList types;
    QString current;
    int depth = 0;
    const auto flush = [&] {
        const QString argument = current.trimmed();
        if (!argument.isEmpty()) {
            const qsizetype space = argument.indexOf(u' ');
            // Everything after the first space is the type; an argument without a space is taken
            // whole as a type.
            types.append(space < 0 ? argument : argument.mid(space + 1).trimmed());
        }
        current.clear();
    };
    for (const QChar c : std::as_const(inner)) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0)
            flush();
        else
            current.append(c);
    }
    // No comma follows the last argument, so it is added here. An empty list adds nothing and
    // gives "()".
    flush();
    return u'(' + types.join(QStringLiteral(", ")) + u')';
}

// Null texts are written as empty strings, so the difference between null and empty is lost in the
// map.
QVariantMap SnowflakeProgrammabilityObject::dictionaryRepresentation() const
{
    return {{QStringLiteral("path"), m_path},
            {QStringLiteral("type"), quint32(m_type)},
            {QStringLiteral("arguments"), m_arguments.isNull() ? QString(QLatin1String("")) : m_arguments},
            {QStringLiteral("dataType"), m_returns.isNull() ? QString(QLatin1String("")) : m_returns},
            {QStringLiteral("language"), m_language.isNull() ? QString(QLatin1String("")) : m_language},
            {QStringLiteral("definition"), m_definition.isNull() ? QString(QLatin1String("")) : m_definition}};
}

// Missing keys give an empty path, type 0 and empty texts rather than a failure.
SnowflakeProgrammabilityObject SnowflakeProgrammabilityObject::fromDictionaryRepresentation(const QVariantMap& dictionary)
{
    const auto textOf = [&](const char* key) {
        return dictionary.value(QString::fromLatin1(key), QString(QLatin1String(""))).toString();
    };
    return SnowflakeProgrammabilityObject(dictionary.value(QStringLiteral("path")).toStringList(),
                                          dictionary.value(QStringLiteral("type")).toInt(), textOf("arguments"),
                                          textOf("dataType"), textOf("language"), textOf("definition"));
}
