/*
 * Maps filter operators to their display texts and back, and holds the state of one filter
 * condition. fromText walks the list from all() and compares each text(), so an operator is found
 * by its text only when both know it. The setters share one path: an equal value returns early;
 * otherwise aboutToChange goes out while the old value can still be read, the field is stored, and
 * changed follows.
 */
#include "NoSQL/FilterEntryModel.h"

namespace MongoFilterOperators {

QString text(MongoFilterOperator op)
{
    switch (op) {
    case MongoFilterOperator::equals:
        return QStringLiteral("equals");
    case MongoFilterOperator::notEquals:
        return QStringLiteral("not equals");
    case MongoFilterOperator::greaterThan:
        return QStringLiteral("greater than");
    case MongoFilterOperator::greaterOrEqual:
        return QStringLiteral("greater or equal");
    case MongoFilterOperator::lessThan:
        return QStringLiteral("less than");
    case MongoFilterOperator::lessOrEqual:
        return QStringLiteral("less or equal");
    case MongoFilterOperator::contains:
        return QStringLiteral("contains");
    case MongoFilterOperator::beginsWith:
        return QStringLiteral("begins with");
    case MongoFilterOperator::endsWith:
        return QStringLiteral("ends with");
    case MongoFilterOperator::exists:
        return QStringLiteral("exists");
    case MongoFilterOperator::notExists:
        return QStringLiteral("not exists");
    case MongoFilterOperator::isNull:
        return QStringLiteral("is null");
    case MongoFilterOperator::isNotNull:
        return QStringLiteral("is not null");
    }
    // Reached only by a number that is no enumerator, for example one cast from an int.
    return QString();
}

QList<MongoFilterOperator> all()
{
    // The order repeats the enum's declaration. FilterEntryRow selects the menu entry at int(op),
    // so contains, whose number is 6, has to stay the seventh entry here.
    return {MongoFilterOperator::equals,     MongoFilterOperator::notEquals,   MongoFilterOperator::greaterThan,
            MongoFilterOperator::greaterOrEqual, MongoFilterOperator::lessThan, MongoFilterOperator::lessOrEqual,
            MongoFilterOperator::contains,   MongoFilterOperator::beginsWith,  MongoFilterOperator::endsWith,
            MongoFilterOperator::exists,     MongoFilterOperator::notExists,   MongoFilterOperator::isNull,
            MongoFilterOperator::isNotNull};
}

std::optional<MongoFilterOperator> fromText(const QString& value)
{
    for (MongoFilterOperator op : all()) {
        if (text(op) == value)
            return op;
    }
    return std::nullopt;
}

bool takesValue(MongoFilterOperator op)
{
    // Written as exclusions: an operator added to the enum counts as taking a value until it is
    // named here.
    return op != MongoFilterOperator::exists && op != MongoFilterOperator::notExists
        && op != MongoFilterOperator::isNull && op != MongoFilterOperator::isNotNull;
}

} // namespace MongoFilterOperators

FilterEntryModel::FilterEntryModel() = default;
FilterEntryModel::~FilterEntryModel() = default;

void FilterEntryModel::setEnabled(bool value)
{
    // Storing the same value again stays silent, so observers that rebuild the filter text on
    // changed do no needless work.
    if (m_isEnabled == value)
        return;
    Q_EMIT aboutToChange();
    m_isEnabled = value;
    Q_EMIT changed();
}

void FilterEntryModel::setColumnName(const QString& value)
{
    if (m_columnName == value)
        return;
    Q_EMIT aboutToChange();
    m_columnName = value;
    Q_EMIT changed();
}

void FilterEntryModel::setFilterOperator(MongoFilterOperator value)
{
    if (m_filterOperator == value)
        return;
    Q_EMIT aboutToChange();
    m_filterOperator = value;
    Q_EMIT changed();
}

void FilterEntryModel::setValue(const QString& value)
{
    if (m_value == value)
        return;
    Q_EMIT aboutToChange();
    m_value = value;
    Q_EMIT changed();
}

#include "moc_FilterEntryModel.cpp"
