#include "Grid/QBResultGridSort.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Whether the caller gave the work up; looked at between its steps.
struct StopFlag {
    const std::atomic<bool>* flag = nullptr;
    bool operator()() const { return flag && flag->load(std::memory_order_relaxed); }
};

enum class Kind { Null, Number, Text, Date, Other };

Kind kindOf(const QVariant& value)
{
    if (QBVariant::isNumber(value))
        return Kind::Number;
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        return Kind::Null;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return Kind::Date;
    default:
        return Kind::Other;
    }
}

template <typename T>
int order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

qint64 secondsOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay(Qt::UTC).toSecsSinceEpoch();
    return value.toDateTime().toSecsSinceEpoch();
}

QString descriptionOf(const QVariant& value)
{
    if (QBVariant::isNumber(value))
        return QBVariant::toDisplayString(value);
    if (value.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("<%1>").arg(QString::fromLatin1(value.toByteArray().toHex()));
    return value.toString();
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

int QBResultGridCompareTexts(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    const qsizetype na = a.size();
    const qsizetype nb = b.size();
    while (i < na && j < nb) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Compare the digit runs by value: skip leading zeros, then length, then digits.
            qsizetype si = i;
            qsizetype sj = j;
            while (si < na && a[si] == QLatin1Char('0'))
                ++si;
            while (sj < nb && b[sj] == QLatin1Char('0'))
                ++sj;
            qsizetype ei = si;
            qsizetype ej = sj;
            while (ei < na && isDigit(a[ei]))
                ++ei;
            while (ej < nb && isDigit(b[ej]))
                ++ej;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k) {
                if (a[si + k] != b[sj + k])
                    return a[si + k] < b[sj + k] ? -1 : 1;
            }
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    return order(na - i, nb - j);
}

int QBResultGridCompareValues(const QVariant& a, const QVariant& b)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    if (ka == Kind::Null && kb != Kind::Null)
        return -1;
    if (kb == Kind::Null && ka != Kind::Null)
        return 1;
    if (ka == Kind::Number && kb == Kind::Number) {
        // Exact for every kind; NaN, which orders with nothing, goes last.
        if (const std::optional<int> byValue = QBVariant::compareNumbers(a, b))
            return *byValue;
        return order(std::isnan(a.toDouble()), std::isnan(b.toDouble()));
    }
    if (ka == Kind::Text && kb == Kind::Text)
        return QBResultGridCompareTexts(*static_cast<const QString*>(a.constData()),
                                        *static_cast<const QString*>(b.constData()));
    if (ka == Kind::Null && kb == Kind::Null)
        return 0;
    if (ka == Kind::Date && kb == Kind::Date)
        return order(secondsOf(a), secondsOf(b));
    return order(descriptionOf(a), descriptionOf(b));
}

namespace {

// The text case-folded, each digit run as "0", its length without leading
// zeros and those digits. A run and any other character compare as a digit
// and that character would (no other character lies among the digits); two
// runs compare by length, then digit by digit, as the text comparison does.
QString textSortKey(const QString& text)
{
    QString key;
    key.reserve(text.size() + 2);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (!isDigit(text[i])) {
            key.append(text[i].toCaseFolded());
            ++i;
            continue;
        }
        const qsizetype runStart = i;
        while (i < size && isDigit(text[i]))
            ++i;
        qsizetype first = runStart;
        while (first < i && text[first] == QLatin1Char('0'))
            ++first;
        key.append(QLatin1Char('0'));
        key.append(QChar(char16_t(std::min<qsizetype>(i - first, 0xFFFF))));
        key.append(QStringView(text).mid(first, i - first));
    }
    return key;
}

// Rows taken from the set under one lock by a worker.
constexpr size_t rowsPerRead = 1024;

// Below this many rows one thread is quicker than sharing the work out.
constexpr size_t parallelRows = 100000;

// How many parts a job of that many rows is cut into: one per core, at most 8.
size_t partsFor(size_t rows)
{
    if (rows < parallelRows)
        return 1;
    return size_t(std::clamp(QThread::idealThreadCount(), 1, 8));
}

// Runs work(first, last) over consecutive ranges of [0, count), the first on
// the calling thread and the others on the global queue, and waits for all.
template <typename Work>
void forEachRange(size_t count, size_t parts, const Work& work)
{
    if (parts <= 1) {
        work(size_t(0), count);
        return;
    }
    const auto group = QBDispatch::Group::create();
    const size_t step = (count + parts - 1) / parts;
    for (size_t first = step; first < count; first += step) {
        const size_t last = std::min(count, first + step);
        group->async(QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated),
                     [&work, first, last] { work(first, last); });
    }
    work(size_t(0), std::min(count, step));
    group->wait(QBDispatchTimeForever);
}

// A stable sort: the parts sorted side by side, then merged pairwise, each
// merge keeping equal elements in their order. A stop leaves the index
// unsorted.
template <typename Less>
void parallelStableSort(std::vector<quint64>& index, const Less& less, StopFlag stopped)
{
    const size_t count = index.size();
    const size_t parts = partsFor(count);
    if (parts <= 1) {
        std::stable_sort(index.begin(), index.end(), less);
        return;
    }
    const size_t step = (count + parts - 1) / parts;
    forEachRange(count, parts, [&](size_t first, size_t last) {
        std::stable_sort(index.begin() + qptrdiff(first), index.begin() + qptrdiff(last), less);
    });
    for (size_t width = step; width < count && !stopped(); width *= 2) {
        const size_t pairs = (count + 2 * width - 1) / (2 * width);
        forEachRange(pairs, std::min(pairs, parts), [&](size_t firstPair, size_t lastPair) {
            for (size_t pair = firstPair; pair < lastPair; ++pair) {
                const size_t first = pair * 2 * width;
                const size_t middle = std::min(count, first + width);
                const size_t last = std::min(count, first + 2 * width);
                if (middle < last)
                    std::inplace_merge(index.begin() + qptrdiff(first), index.begin() + qptrdiff(middle),
                                       index.begin() + qptrdiff(last), less);
            }
        });
    }
}

// Orders by rank (0 NULL, 1 a value, 2 NaN), values of rank 1 by less.
template <typename Less>
void sortRanked(std::vector<quint64>& index, const std::vector<quint8>& ranks, Less less, StopFlag stopped)
{
    if (stopped())
        return;
    parallelStableSort(
        index,
        [&](quint64 x, quint64 y) {
            const quint8 rx = ranks[size_t(x)];
            const quint8 ry = ranks[size_t(y)];
            return rx != ry ? rx < ry : rx == 1 && less(size_t(x), size_t(y));
        },
        stopped);
}

// A column of NULLs and one kind of value is sorted on plain values, in the
// order QBResultGridCompareValues gives them: NULLs first, then the values,
// then (doubles only) NaN. Answers false for any other column.
bool sortTyped(const std::vector<QVariant>& keys, std::vector<quint64>& index, StopFlag stopped)
{
    enum class Column { Unknown, Integers, Doubles, Texts };
    Column column = Column::Unknown;
    for (const QVariant& key : keys) {
        Column kind;
        switch (key.metaType().id()) {
        case QMetaType::Nullptr:
            continue;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            kind = Column::Integers;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            kind = Column::Doubles;
            break;
        case QMetaType::QString:
            kind = Column::Texts;
            break;
        default:
            return false;
        }
        if (column != Column::Unknown && column != kind)
            return false;
        column = kind;
    }
    const size_t count = keys.size();
    std::vector<quint8> ranks(count, 0);
    switch (column) {
    case Column::Unknown:
        return true;
    case Column::Integers: {
        std::vector<qint64> values(count, 0);
        for (size_t row = 0; row < count; ++row) {
            if (keys[row].metaType().id() != QMetaType::Nullptr) {
                ranks[row] = 1;
                values[row] = keys[row].toLongLong();
            }
        }
        sortRanked(index, ranks, [&values](size_t x, size_t y) { return values[x] < values[y]; }, stopped);
        return true;
    }
    case Column::Doubles: {
        std::vector<double> values(count, 0);
        for (size_t row = 0; row < count; ++row) {
            if (keys[row].metaType().id() != QMetaType::Nullptr) {
                values[row] = keys[row].toDouble();
                ranks[row] = std::isnan(values[row]) ? 2 : 1;
            }
        }
        sortRanked(index, ranks, [&values](size_t x, size_t y) { return values[x] < values[y]; }, stopped);
        return true;
    }
    case Column::Texts: {
        // Each text once into a key that orders as QBResultGridCompareTexts
        // does, then plain comparisons of the keys.
        std::vector<QString> values(count);
        forEachRange(count, partsFor(count), [&](size_t first, size_t last) {
            for (size_t row = first; row < last && !stopped(); ++row) {
                if (keys[row].metaType().id() == QMetaType::QString) {
                    ranks[row] = 1;
                    values[row] = textSortKey(*static_cast<const QString*>(keys[row].constData()));
                }
            }
        });
        sortRanked(index, ranks, [&values](size_t x, size_t y) { return values[x] < values[y]; }, stopped);
        return true;
    }
    }
    return false;
}

} // namespace

std::vector<quint64> QBResultGridSortIndex(const QBDatabaseResultSet& resultSet, quint64 column, bool ascending,
                                           quint64 rowCount, const std::atomic<bool>* cancelled)
{
    const StopFlag stopped{cancelled};
    // One column's values are read once, so the comparisons take no lock;
    // they are dropped when the order is known.
    std::vector<QVariant> keys(static_cast<size_t>(rowCount));
    forEachRange(keys.size(), partsFor(keys.size()), [&](size_t first, size_t last) {
        for (size_t start = first; start < last && !stopped(); start += rowsPerRead) {
            const size_t count = std::min(rowsPerRead, last - start);
            const auto rows = resultSet.rowsAt(count, [start](size_t i) { return quint64(start + i); });
            for (size_t i = 0; i < count; ++i) {
                if (rows[i])
                    keys[start + i] = rows[i]->objectAtIndex(qint64(column));
            }
        }
    });
    std::vector<quint64> index(static_cast<size_t>(rowCount));
    for (quint64 row = 0; row < rowCount; ++row)
        index[size_t(row)] = row;
    if (!stopped() && !sortTyped(keys, index, stopped)) {
        parallelStableSort(
            index,
            [&keys](quint64 x, quint64 y) { return QBResultGridCompareValues(keys[size_t(x)], keys[size_t(y)]) < 0; },
            stopped);
    }
    if (stopped())
        return {};
    if (!ascending)
        std::reverse(index.begin(), index.end());
    return index;
}

std::vector<quint64> QBResultGridFilterIndex(const QBDatabaseResultSet& resultSet, quint64 rowCount,
                                             const std::vector<quint64>* order,
                                             const std::function<QBResultGridRowMatcher()>& makeMatcher,
                                             const std::atomic<bool>* cancelled)
{
    const StopFlag stopped{cancelled};
    const size_t count = order ? std::min(order->size(), size_t(rowCount)) : size_t(rowCount);
    if (count == 0)
        return {};
    const quint64 columns = resultSet.columnCount();
    // The same cut as forEachRange's, so each range fills its own list.
    const size_t parts = partsFor(count);
    const size_t step = std::max<size_t>(1, (count + parts - 1) / parts);
    std::vector<std::vector<quint64>> kept((count + step - 1) / step);
    forEachRange(count, parts, [&](size_t first, size_t last) {
        const QBResultGridRowMatcher matches = makeMatcher();
        std::vector<quint64>& own = kept[first / step];
        QVariantList values;
        values.reserve(qsizetype(columns));
        for (size_t start = first; start < last && !stopped(); start += rowsPerRead) {
            const size_t count = std::min(rowsPerRead, last - start);
            const auto positionOf = [&](size_t i) { return order ? (*order)[start + i] : quint64(start + i); };
            const auto rows = resultSet.rowsAt(count, positionOf);
            for (size_t i = 0; i < count; ++i) {
                values.clear();
                for (quint64 column = 0; column < columns; ++column)
                    values.append(rows[i] ? rows[i]->objectAtIndex(qint64(column)) : QVariant());
                if (matches(values))
                    own.push_back(positionOf(i));
            }
        }
    });
    if (stopped())
        return {};
    std::vector<quint64> rows;
    size_t total = 0;
    for (const auto& part : kept)
        total += part.size();
    rows.reserve(total);
    for (const auto& part : kept)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}
