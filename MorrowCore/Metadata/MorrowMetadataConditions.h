#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The WHERE conditions of a metadata query and the values they bind: a
// column is compared only when a value is asked for.
class MorrowMetadataConditions {
public:
    // prefix qualifies every column ("metadata_objects.").
    explicit MorrowMetadataConditions(QString prefix = QString())
        : m_prefix(std::move(prefix))
    {
    }

    void add(const QString& condition, const QVariant& value)
    {
        m_conditions << condition;
        m_values << value;
    }

    template <typename T>
    void addEqual(const QString& column, const std::optional<T>& value)
    {
        if (value)
            add(m_prefix + column + QStringLiteral(" = ?"), QVariant::fromValue(*value));
    }

    bool isEmpty() const { return m_conditions.isEmpty(); }
    QString joined() const { return m_conditions.join(QStringLiteral(" AND ")); }
    const QVariantList& values() const { return m_values; }

private:
    QString m_prefix;
    QStringList m_conditions;
    QVariantList m_values;
};
