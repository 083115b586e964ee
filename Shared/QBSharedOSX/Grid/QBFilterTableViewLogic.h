#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/QBFilterPredicate.h>
#include <QBSharedOSX/Grid/QBFilterTestCache.h>

#include <MorrowCore/Grid/QBResultGridSort.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class MorrowFilterRow;

// A rule whose test depends on the kind of the cell value, so it is built
// when a cell is tried.
class QBSHARED_EXPORT QBFilterPredicateMetadata {
public:
    QString filterClause;
    QString filterValue;
    QBFilterTestCache tests;
};

// A rule on "any column", with its per-row matched flag.
class QBSHARED_EXPORT QBFilterMatchAnyColumn {
public:
    bool hasMatched = false;
    QString filterClause;
    QString filterValue;
    QBFilterTestCache tests;
};

// The rules of a client-side filter, compiled into tests, and the matching
// of one row. One thread at a time: matching writes per-row scratch state
// (a worker matches with a copy of its own, copyForMatching).
class QBSHARED_EXPORT QBFilterTableViewLogic {
public:
    // A rule: column name, operator title, value.
    using Rule = QStringList;

    // A column's entry: a compiled test or a placeholder.
    struct Entry {
        QBFilterPredicatePtr predicate;
        std::shared_ptr<QBFilterPredicateMetadata> metadata;
    };

    static const QStringList& textOperators();
    static const QStringList& numberOperators();

    void setPredicateValues(const std::optional<QList<Rule>>& rules);
    const std::optional<QList<Rule>>& predicateValues() const { return m_predicateValues; }
    void clear() { m_predicateValues.reset(); }
    bool hasActiveFilter() const { return m_predicateValues && !m_predicateValues->isEmpty(); }
    bool doesRowMatchFilter(const QVariantList& row);
    // The same rules with scratch state of their own.
    QBFilterTableViewLogic copyForMatching() const;
    // A row's test for each worker of a filter (QBResultGridFilterIndex),
    // from these rules as they are now.
    std::function<QBResultGridRowMatcher()> matcherPerWorker() const;

    // The test for one rule on a column of the given data type; the cell
    // value, when given, decides by its kind. Null when none can be built.
    QBFilterPredicatePtr predicateForFilterClause(const QString& clause, const QString& value, qint64 columnType,
                                                  const std::optional<QVariant>& target) const;

    const QStringList& columnNames() const { return m_columnNames; }
    void setColumnNames(const QStringList& names) { m_columnNames = names; }
    const QList<qint64>& columnTypes() const { return m_columnTypes; }
    void setColumnTypes(const QList<qint64>& types) { m_columnTypes = types; }
    bool matchAnyFilters() const { return m_matchAnyFilters; }
    void setMatchAnyFilters(bool value) { m_matchAnyFilters = value; }

    const QList<QList<Entry>>& columnFilters() const { return m_columnFilters; }
    const QList<std::shared_ptr<QBFilterMatchAnyColumn>>& matchAnyColumnFilters() const { return m_matchAnyColumnFilters; }

    // The integer read from the start of a text, as C's strtol does (0 when none).
    static qint64 leadingInteger(const QString& text);
    // The exact number read from the start of a text (0 when none): an
    // integer, or a QBDecimal for a fraction or an exponent.
    static QVariant leadingDecimal(const QString& text);

private:
    QList<QList<Entry>> m_columnFilters;
    QList<std::shared_ptr<QBFilterMatchAnyColumn>> m_matchAnyColumnFilters;
    bool m_matchAnyFilters = false;
    QStringList m_columnNames;
    QList<qint64> m_columnTypes;
    std::optional<QList<Rule>> m_predicateValues;
};
