#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

// The comparison one filter condition applies. Its text is its display text
// and its identity.
enum class MongoFilterOperator {
    equals,
    notEquals,
    greaterThan,
    greaterOrEqual,
    lessThan,
    lessOrEqual,
    contains,
    beginsWith,
    endsWith,
    exists,
    notExists,
    isNull,
    isNotNull,
};

namespace MongoFilterOperators {
QBSHARED_EXPORT QString text(MongoFilterOperator op);
// Exact, case-sensitive; none for any other text.
QBSHARED_EXPORT std::optional<MongoFilterOperator> fromText(const QString& text);
// In menu order.
QBSHARED_EXPORT QList<MongoFilterOperator> all();
// False for the four whose condition ignores the value.
QBSHARED_EXPORT bool takesValue(MongoFilterOperator op);
} // namespace MongoFilterOperators

// One condition of the filter builder. Tells its observers before and after
// each change. Main thread only.
class QBSHARED_EXPORT FilterEntryModel : public QObject {
    Q_OBJECT

public:
    FilterEntryModel();
    ~FilterEntryModel() override;

    QUuid id() const { return m_id; }
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool value);
    QString columnName() const { return m_columnName; }
    void setColumnName(const QString& value);
    MongoFilterOperator filterOperator() const { return m_filterOperator; }
    void setFilterOperator(MongoFilterOperator value);
    QString value() const { return m_value; }
    void setValue(const QString& value);

Q_SIGNALS:
    void aboutToChange();
    void changed();

private:
    const QUuid m_id = QUuid::createUuid();
    bool m_isEnabled = true;
    QString m_columnName;
    MongoFilterOperator m_filterOperator = MongoFilterOperator::equals;
    QString m_value;
};

using FilterEntryPointer = std::shared_ptr<FilterEntryModel>;
