/*
 * Looks tests up under one integer packed from column type and value kind, and calls make only on
 * a miss. The map is changed without a lock, so one thread at a time may use a cache.
 */
#include "QBFilterTestCache.h"

#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

bool QBFilterTestCache::isText(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString;
}

QBFilterPredicatePtr QBFilterTestCache::testFor(qint64 columnType, const QVariant& value,
                                                const std::function<QBFilterPredicatePtr()>& make)
{
    // The kinds in the order predicateForFilterClause looks at them.
    const qint64 kind = isQBNull(value) ? 0 : isText(value) ? 1 : QBVariant::isNumber(value) ? 2 : 3;
    // Kinds run from 0 to 3, so pairs never share a key: type 3 with a number gives 3 * 4 + 2 =
    // 14.
    const qint64 key = columnType * 4 + kind;
    if (const auto found = m_tests.constFind(key); found != m_tests.cend())
        return *found;
    QBFilterPredicatePtr test = make();
    // A null test is stored too, so make isn't called again for that pair.
    m_tests.insert(key, test);
    return test;
}
