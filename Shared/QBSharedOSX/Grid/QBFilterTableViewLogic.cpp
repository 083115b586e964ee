/*
 * Compiles filter rules, each a column, an operator and a value, into predicates and runs rows of
 * cells through them. setPredicateValues resolves names to positions and types, so both have to be
 * set before it. A rule that the column type gives no test for is kept as text and gets its test
 * from the cell's value in doesRowMatchFilter; a rule naming no known column is tried across the
 * row. Matching changes state inside the rules, so matcherPerWorker gives each worker an instance
 * of its own.
 */
#include "Grid/QBFilterTableViewLogic.h"

#include "Grid/MorrowFilterEditorViewController.h"
#include "Grid/QBFilterPredicate.h"

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Extensions/StringDiacriticFolding.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Column types that share operators and a way of comparing. Untyped leaves the choice to the value
// in the cell.
enum class Group { Text, Date, Integer, Decimal, Untyped };

Group groupForType(qint64 type)
{
    switch (type) {
    case MorrowGridDataTypeText:
    case MorrowGridDataTypeXML:
    case MorrowGridDataTypeJSON:
        return Group::Text;
    case MorrowGridDataTypeDateTime:
    case MorrowGridDataTypeDate:
    case MorrowGridDataTypeTime:
        return Group::Date;
    case MorrowGridDataTypeBoolean:
    case MorrowGridDataTypeInteger:
        return Group::Integer;
    case MorrowGridDataTypeDecimal:
        return Group::Decimal;
    default:
        return Group::Untyped;
    }
}

// The value's standard text: NULL as "<null>", numbers in decimal.
QString textForm(const QVariant& value)
{
    if (isQBNull(value))
        return QStringLiteral("<null>");
    return QBVariant::toDisplayString(value);
}

// nullCheck marks the tests that may see a NULL when all rules must match; doesRowMatchFilter
// fails the row on a NULL for the others.
QBFilterPredicatePtr makePredicate(std::function<bool(const QVariant&)> evaluate, bool nullCheck = false)
{
    auto predicate = std::make_shared<QBFilterPredicate>();
    predicate->evaluate = std::move(evaluate);
    predicate->QBIsNullCheckPredicate = nullCheck;
    return predicate;
}

// Returns null for an operator it has no test for. NULL satisfies none of these tests, "is not"
// included.
QBFilterPredicatePtr textTest(const QString& op, const QString& filterValue)
{
    // Folded once here and captured; cells go through the same folding, so both sides compare in
    // one form.
    const QString needle = QBString::foldedForSearch(filterValue, QString::NormalizationForm_KD);
    auto text = [](const QVariant& v) { return QBString::foldedForSearch(textForm(v), QString::NormalizationForm_KD); };
    if (op == QLatin1String("contains"))
        return makePredicate([=](const QVariant& v) { return !isQBNull(v) && v.isValid() && text(v).contains(needle); });
    if (op == QLatin1String("begins with"))
        return makePredicate([=](const QVariant& v) { return !isQBNull(v) && v.isValid() && text(v).startsWith(needle); });
    if (op == QLatin1String("ends with"))
        return makePredicate([=](const QVariant& v) { return !isQBNull(v) && v.isValid() && text(v).endsWith(needle); });
    if (op == QLatin1String("is"))
        return makePredicate([=](const QVariant& v) { return !isQBNull(v) && v.isValid() && text(v) == needle; });
    if (op == QLatin1String("is not"))
        return makePredicate([=](const QVariant& v) { return !isQBNull(v) && v.isValid() && text(v) != needle; });
    return nullptr;
}

// Whatever is not recognized becomes 5, so callers must first check the operator against
// numberOperators().
int comparisonKind(const QString& op)
{
    // 0 =, 1 <>, 2 <, 3 <=, 4 >, 5 >=
    if (op == QLatin1String("is") || op == QLatin1String("="))
        return 0;
    if (op == QLatin1String("is not") || op == QLatin1String("<>"))
        return 1;
    if (op == QLatin1String("<") || op == QLatin1String("is less than"))
        return 2;
    if (op == QLatin1String("<=") || op == QLatin1String("is less than or equal to"))
        return 3;
    if (op == QLatin1String(">") || op == QLatin1String("is greater than"))
        return 4;
    return 5;
}

// Serves both an order held against 0 and two moments in milliseconds. For kind 3 and an order of
// -1, -1 <= 0 holds: the cell is below the rule's value.
template <typename T>
bool compare(int kind, const T& a, const T& b)
{
    switch (kind) {
    case 0:
        return a == b;
    case 1:
        return a != b;
    case 2:
        return a < b;
    case 3:
        return a <= b;
    case 4:
        return a > b;
    default:
        return a >= b;
    }
}

// Exact: a decimal cell is compared digit by digit, never through a double.
QBFilterPredicatePtr numberTest(const QString& op, const QVariant& filterNumber)
{
    const int kind = comparisonKind(op);
    return makePredicate([=](const QVariant& v) {
        const std::optional<int> order = QBVariant::compareNumbers(v, filterNumber);
        // A cell that gives no order fails the test, for "<>" too.
        return order && compare(kind, *order, 0);
    });
}

// A date or a date and time as people write them: ISO (a space or a T
// before the time, seconds and fractions optional), a time alone, or the locale's long,
// short and narrow forms. Read as local time, the zone the grid shows
// dates in, so a rule compares with what the user sees.
std::optional<QDateTime> filterDateFromText(const QString& written)
{
    // The order of attempts is ISO, a time alone, ISO with a zone, then the locale's date-time
    // forms and its date forms. The first that reads the text wins.
    const QString text = written.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{1,2}:\\d{2}(?::\\d{2}(?:[.,]\\d{1,9})?)?))?$"));
    if (const QRegularExpressionMatch match = iso.match(text); match.hasMatch()) {
        // Once the text has the ISO shape no other form is tried: 2024-02-30 is simply no date.
        const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        // startOfDay instead of 00:00, because some zones skip midnight when the clocks change.
        if (!match.hasCaptured(2))
            return date.startOfDay();
        // Brought into the form Qt reads, with a point and a two-digit hour: "9:05:07,1234567"
        // becomes "09:05:07.1234567" and is then cut after 8 + 4 characters to "09:05:07.123".
        QString clock = match.captured(2);
        clock.replace(u',', u'.');
        if (clock.indexOf(u':') == 1)
            clock.prepend(u'0');
        // Qt reads milliseconds only: finer digits are dropped.
        if (const qsizetype point = clock.indexOf(u'.'); point >= 0)
            clock.truncate(point + 4);
        const QTime time = QTime::fromString(clock, Qt::ISODateWithMs);
        if (!time.isValid())
            return std::nullopt;
        return QDateTime(date, time);
    }
    // A time alone is on the day a TIME cell is read on.
    if (const QTime time = QTime::fromString(text.size() == 4 || text.size() == 7 ? u'0' + text : text, Qt::ISODateWithMs);
        time.isValid())
        return QDateTime(QDate(2000, 1, 1), time);
    // The pattern above knows no zone, so 2024-05-01T10:00:00Z is read here. It keeps its zone,
    // which does no harm as moments are compared by instant.
    if (const QDateTime withZone = QDateTime::fromString(text, Qt::ISODateWithMs); withZone.isValid())
        return withZone;
    // Qt reads a two-digit year in the 1900s; people mean the nearest
    // century that is not more than twenty years ahead.
    const auto inCentury = [](const QString& format, QDateTime moment) {
        // With 2025 as the current year the limit is 2045: "24", read as 1924, moves to 2024,
        // while "60" stays 1960 because 2060 is beyond it. Formats with a four-digit year are left
        // alone.
        const int ahead = QDate::currentDate().year() + 20;
        if (!format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy")))
            while (moment.date().year() + 100 <= ahead)
                moment = moment.addYears(100);
        return moment;
    };
    const QLocale locale;
    // A pattern has to fit the whole text, so a date without a time fails here and is left to the
    // loop below.
    for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
        const QString format = locale.dateTimeFormat(form);
        if (const QDateTime moment = locale.toDateTime(text, format); moment.isValid())
            return inCentury(format, moment);
    }
    for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
        const QString format = locale.dateFormat(form);
        if (const QDate date = locale.toDate(text, format); date.isValid())
            return inCentury(format, date.startOfDay());
    }
    return std::nullopt;
}

// A cell's moment in the terms the grid shows it: a date at its local
// midnight, a date-time by its instant.
std::optional<QDateTime> dateOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QTime:
        // The same day that filterDateFromText puts a time alone on; with different days a TIME
        // cell could not equal a rule's time.
        return QDateTime(QDate(2000, 1, 1), v.toTime());
    case QMetaType::QString:
        // Text cells are read by the rule's own parser, so both sides understand the same forms.
        return filterDateFromText(v.toString());
    default:
        return std::nullopt;
    }
}

QBFilterPredicatePtr dateTest(const QString& op, const QString& filterValue)
{
    const std::optional<QDateTime> target = filterDateFromText(filterValue);
    // A test that fails for all cells, not a null result: null means that there is no test, and
    // the rule could then be passed over.
    if (!target || !target->isValid())
        return makePredicate([](const QVariant&) { return false; });
    // Equality is to the millisecond. A rule of 2024-05-01 equals a cell at that day's local
    // start, not one at 10:30.
    const qint64 at = target->toMSecsSinceEpoch();
    const int kind = comparisonKind(op);
    return makePredicate([=](const QVariant& v) {
        const std::optional<QDateTime> date = dateOf(v);
        return date && date->isValid() && compare(kind, date->toMSecsSinceEpoch(), at);
    });
}

// Guards the point in predicateForFilterClause where an unknown operator ends the process.
bool isKnownOperator(const QString& op)
{
    return QBFilterTableViewLogic::textOperators().contains(op) ||
           QBFilterTableViewLogic::numberOperators().contains(op);
}

} // namespace

// Entries have to be lower case, as the operator is lowered before the lookup. "is" and "is not"
// are in both lists, so the type of the cell or column decides which test they build.
const QStringList& QBFilterTableViewLogic::textOperators()
{
    static const QStringList operators{QStringLiteral("contains"), QStringLiteral("does not contain"),
                                       QStringLiteral("begins with"), QStringLiteral("ends with"),
                                       QStringLiteral("is"), QStringLiteral("is not")};
    return operators;
}

const QStringList& QBFilterTableViewLogic::numberOperators()
{
    static const QStringList operators{
        QStringLiteral("is less than"), QStringLiteral("is less than or equal to"), QStringLiteral("is greater than"),
        QStringLiteral("is greater than or equal to"), QStringLiteral("is"), QStringLiteral("is not"),
        QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
        QStringLiteral("<>")};
    return operators;
}

// Reads the number at the start and ignores the rest: "42abc" gives 42, "12.7" gives 12, and text
// without a number gives 0. Values out of range stop at the limits of the type.
qint64 QBFilterTableViewLogic::leadingInteger(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return qint64(std::strtoll(bytes.constData(), nullptr, 10));
}

QVariant QBFilterTableViewLogic::leadingDecimal(const QString& text)
{
    // Read by hand: strtod would follow the process locale's decimal point,
    // and a double would lose the digits a DECIMAL column keeps.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    // "12.5 kg" gives 12.5. Text that does not start with a number, or a number that cannot be
    // converted, ends in 0 below.
    if (match.hasMatch()) {
        if (const std::optional<QVariant> exact = QBVariant::numberFromText(match.captured(1)))
            return *exact;
    }
    return QVariant(qint64(0));
}

QBFilterTableViewLogic QBFilterTableViewLogic::copyForMatching() const
{
    QBFilterTableViewLogic copy;
    copy.m_columnNames = m_columnNames;
    copy.m_columnTypes = m_columnTypes;
    copy.m_matchAnyFilters = m_matchAnyFilters;
    // Compiles again instead of copying the entries, which are held by shared pointers and would
    // share their match flags and caches. It comes last because it needs the names and types.
    copy.setPredicateValues(m_predicateValues);
    return copy;
}

std::function<QBResultGridRowMatcher()> QBFilterTableViewLogic::matcherPerWorker() const
{
    // A snapshot: rules changed on this object later do not reach the workers.
    const auto rules = std::make_shared<const QBFilterTableViewLogic>(copyForMatching());
    return [rules] {
        // Each call makes another instance, kept alive by the matcher that captures it. The shared
        // snapshot is only read.
        const auto own = std::make_shared<QBFilterTableViewLogic>(rules->copyForMatching());
        return QBResultGridRowMatcher([own](const QVariantList& values) { return own->doesRowMatchFilter(values); });
    };
}

void QBFilterTableViewLogic::setPredicateValues(const std::optional<QList<Rule>>& rules)
{
    // The plain rules are kept for copyForMatching, which compiles them anew.
    m_predicateValues = rules;
    QList<QList<Entry>> columnFilters;
    // One list per column, empty or not, so that a cell's position in the row finds its tests.
    for (qsizetype i = 0; i < m_columnNames.size(); ++i)
        columnFilters.append(QList<Entry>());
    QList<std::shared_ptr<QBFilterMatchAnyColumn>> anyColumn;
    if (rules) {
        for (const Rule& rule : *rules) {
            const QString column = rule.value(0);
            const QString clause = rule.value(1);
            const QString value = rule.value(2);
            const qsizetype index = m_columnNames.indexOf(column);
            // Covers the "Any Column" label as well as any other name that is not a column.
            if (index < 0) {
                auto any = std::make_shared<QBFilterMatchAnyColumn>();
                any->filterClause = clause;
                any->filterValue = value;
                anyColumn.append(any);
                continue;
            }
            const qint64 type = m_columnTypes.value(index, MorrowGridDataTypeOther);
            Entry entry;
            // No cell value is known yet, so the column type alone decides.
            entry.predicate = predicateForFilterClause(clause, value, type, std::nullopt);
            // For example "contains" with 12 on an integer column: the type gives no test, but a
            // number in the cell later gets a text test.
            if (!entry.predicate) {
                entry.metadata = std::make_shared<QBFilterPredicateMetadata>();
                entry.metadata->filterClause = clause;
                entry.metadata->filterValue = value;
            }
            columnFilters[index].append(entry);
        }
    }
    // Both lists are replaced together; without rules they hold no tests.
    m_columnFilters = columnFilters;
    m_matchAnyColumnFilters = anyColumn;
}

// Returns null when the operator has no test for the type. A text or number in target decides
// before the column type does.
QBFilterPredicatePtr QBFilterTableViewLogic::predicateForFilterClause(const QString& clause, const QString& value,
                                                                      qint64 columnType,
                                                                      const std::optional<QVariant>& target) const
{
    const QString op = clause.toLower();
    // Handled before types are looked at, so an empty "contains" finds any value that is not NULL
    // in any kind of column.
    if (op == QLatin1String("contains") && value.isEmpty())
        return makePredicate([](const QVariant& v) { return v.isValid() && !isQBNull(v); });
    // The null checks have to come before the NULL target is turned away below, or "is null" could
    // not match.
    if (op == QLatin1String("is null"))
        return makePredicate([](const QVariant& v) { return isQBNull(v); }, true);
    if (op == QLatin1String("is not null"))
        return makePredicate([](const QVariant& v) { return !isQBNull(v); }, true);
    // textTest has no case for this operator, so it needs its own branch. A NULL is tested as its
    // text "<null>".
    if (op == QLatin1String("does not contain")) {
        return makePredicate([value](const QVariant& v) {
            return !textForm(v).contains(value, Qt::CaseInsensitive);
        });
    }
    if (target && isQBNull(*target))
        return makePredicate([](const QVariant&) { return false; });
    if (!isKnownOperator(op)) {
        const QString message = QStringLiteral("Invalid expression %1.").arg(op);
        // Logged first, because qFatal ends the process.
        QBLog(QStringLiteral("QBFilterTableViewLogic: ") + message);
        qFatal("QBFilterTableViewLogic: %s", qPrintable(message));
    }
    const bool textOp = textOperators().contains(op);
    const bool numberOp = numberOperators().contains(op);
    if (target && QBFilterTestCache::isText(*target))
        return textOp ? textTest(op, value) : nullptr;
    if (target && QBVariant::isNumber(*target)) {
        if (numberOp)
            return numberTest(op, leadingInteger(value));
        return textOp ? textTest(op, value) : nullptr;
    }
    // Reached without a target, or with one that is neither text nor a number, such as a date.
    switch (groupForType(columnType)) {
    case Group::Text:
        // Dates kept as text (SQLite's) compare as dates when the rule's
        // value is one; other comparisons on text build no test.
        if (!textOp && numberOp && filterDateFromText(value))
            return dateTest(op, value);
        return textOp ? textTest(op, value) : nullptr;
    case Group::Date:
        return numberOp ? dateTest(op, value) : nullptr;
    case Group::Integer:
        return numberOp ? numberTest(op, leadingInteger(value)) : nullptr;
    case Group::Decimal:
        return numberOp ? numberTest(op, leadingDecimal(value)) : nullptr;
    // Null tells setPredicateValues to put the choice off until a cell is at hand.
    case Group::Untyped:
        return nullptr;
    }
    return nullptr;
}

// When all rules must match, the first failure ends the work; when any may match, the whole row is
// gone through.
bool QBFilterTableViewLogic::doesRowMatchFilter(const QVariantList& row)
{
    // A row without cells fails, even when there are no rules.
    if (row.isEmpty())
        return false;
    // The flags live in the rules and still hold the outcome of the previous row.
    for (const auto& any : m_matchAnyColumnFilters)
        any->hasMatched = false;
    bool matched = false;
    for (qsizetype c = 0; c < row.size(); ++c) {
        const QVariant& v = row[c];
        // Cells beyond the known columns still meet the any-column rules below.
        if (c < m_columnFilters.size()) {
            // as_const keeps the implicitly shared list from being detached for each cell.
            for (const Entry& entry : std::as_const(m_columnFilters)[c]) {
                QBFilterPredicatePtr predicate = entry.predicate;
                bool nullCheck = predicate && predicate->QBIsNullCheckPredicate;
                if (!predicate && entry.metadata) {
                    QBFilterPredicateMetadata& rule = *entry.metadata;
                    // The type passed is Other, not the column's, so the cell's value alone picks
                    // the test.
                    predicate = rule.tests.testFor(MorrowGridDataTypeOther, v, [&] {
                        return predicateForFilterClause(rule.filterClause, rule.filterValue, MorrowGridDataTypeOther, v);
                    });
                    nullCheck = predicate && predicate->QBIsNullCheckPredicate;
                }
                // A rule without a test for this value neither matches nor fails the row.
                if (!predicate)
                    continue;
                // As in SQL, a NULL satisfies no ordinary comparison. When any rule may match, the
                // predicate itself decides.
                if (isQBNull(v) && !nullCheck && !m_matchAnyFilters)
                    return false;
                if (predicate->evaluate(v))
                    matched = true;
                else if (!m_matchAnyFilters)
                    return false;
            }
        }
        const qint64 type = m_columnTypes.value(c, MorrowGridDataTypeOther);
        for (const auto& any : m_matchAnyColumnFilters) {
            if (any->hasMatched)
                continue;
            // Here the column's type is passed too, so a date column can test a value that is
            // neither text nor a number.
            const QBFilterPredicatePtr predicate = any->tests.testFor(
                type, v, [&] { return predicateForFilterClause(any->filterClause, any->filterValue, type, v); });
            // Binary cells do not count towards an any-column rule, even where the predicate would
            // hold.
            if (predicate && v.metaType().id() != QMetaType::QByteArray && predicate->evaluate(v)) {
                any->hasMatched = true;
                matched = true;
            }
        }
    }
    // These rules can be judged only after the last cell. For "is b" on a row a, b, c the miss on
    // a is no failure, because b matches.
    for (const auto& any : m_matchAnyColumnFilters) {
        if (any->hasMatched)
            matched = true;
        else if (!m_matchAnyFilters)
            return false;
    }
    // When all must match, getting this far means that nothing failed.
    return m_matchAnyFilters ? matched : true;
}
