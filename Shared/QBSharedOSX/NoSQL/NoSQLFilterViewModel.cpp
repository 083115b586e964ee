/*
 * Holds the state of one query form and turns builder entries into query text. Property setters go
 * through assign, which compares, announces, stores and announces again, so that views can follow
 * one pair of signals. Entry lists are changed on a copy and set back whole, which gives that
 * comparison something to compare. Opening a builder refreshes the offered columns through the
 * host's callback and raises the show flag last, so a view reacting to the flag finds the data
 * ready. The static functions work from their arguments alone.
 */
#include "NoSQLFilterViewModel.h"

#include <QRegularExpression>

NoSQLFilterViewModel::NoSQLFilterViewModel(QObject* parent)
    : QObject(parent)
{
}

NoSQLFilterViewModel::~NoSQLFilterViewModel() = default;

// An equal value ends here without a signal, which stops echoes between a view and the model.
// During aboutToChange the field still has its old value, during changed the new one.
template <typename T>
void NoSQLFilterViewModel::assign(T& field, const T& value, const QString& name)
{
    if (field == value)
        return;
    Q_EMIT aboutToChange(name);
    field = value;
    Q_EMIT changed(name);
}

void NoSQLFilterViewModel::setFilter(const QString& value)
{
    assign(m_filter, value, QStringLiteral("filter"));
}

void NoSQLFilterViewModel::setProjection(const QString& value)
{
    assign(m_projection, value, QStringLiteral("projection"));
}

void NoSQLFilterViewModel::setSort(const QString& value)
{
    assign(m_sort, value, QStringLiteral("sort"));
}

// The counts are kept as text and not checked here: a typed "abc" is stored and announced like
// "10".
void NoSQLFilterViewModel::setSkip(const QString& value)
{
    assign(m_skip, value, QStringLiteral("skip"));
}

void NoSQLFilterViewModel::setLimit(const QString& value)
{
    assign(m_limit, value, QStringLiteral("limit"));
}

void NoSQLFilterViewModel::setShowFilterPopover(bool value)
{
    assign(m_showFilterPopover, value, QStringLiteral("showFilterPopover"));
}

void NoSQLFilterViewModel::setShowSortPopover(bool value)
{
    assign(m_showSortPopover, value, QStringLiteral("showSortPopover"));
}

void NoSQLFilterViewModel::setShowProjectionPopover(bool value)
{
    assign(m_showProjectionPopover, value, QStringLiteral("showProjectionPopover"));
}

// The lists are compared by the pointers they hold, so the same entries in the same order count as
// unchanged even if one of them was edited in place.
void NoSQLFilterViewModel::setFilterEntries(const QList<FilterEntryPointer>& entries)
{
    assign(m_filterEntries, entries, QStringLiteral("filterEntries"));
}

void NoSQLFilterViewModel::appendFilterEntry(const FilterEntryPointer& entry)
{
    // The copy is needed: after appending to the member itself, assign would compare the list with
    // itself and emit nothing.
    QList<FilterEntryPointer> entries = m_filterEntries;
    entries.append(entry);
    setFilterEntries(entries);
}

void NoSQLFilterViewModel::removeFilterEntry(const QUuid& id)
{
    QList<FilterEntryPointer> entries = m_filterEntries;
    // Dereferences each entry, so the list must hold no null pointer here. An unknown id leaves
    // the copy equal to the member, and no signal goes out.
    entries.removeIf([&](const FilterEntryPointer& entry) { return entry->id() == id; });
    setFilterEntries(entries);
}

void NoSQLFilterViewModel::setFilterMatchAll(bool value)
{
    assign(m_filterMatchAll, value, QStringLiteral("filterMatchAll"));
}

void NoSQLFilterViewModel::setSortEntries(const QList<SortEntryPointer>& entries)
{
    assign(m_sortEntries, entries, QStringLiteral("sortEntries"));
}

void NoSQLFilterViewModel::appendSortEntry(const SortEntryPointer& entry)
{
    QList<SortEntryPointer> entries = m_sortEntries;
    entries.append(entry);
    setSortEntries(entries);
}

void NoSQLFilterViewModel::removeSortEntry(const QUuid& id)
{
    QList<SortEntryPointer> entries = m_sortEntries;
    // As for the filter, entries must not be null, and an id that matches nothing emits nothing.
    entries.removeIf([&](const SortEntryPointer& entry) { return entry->id() == id; });
    setSortEntries(entries);
}

void NoSQLFilterViewModel::setAvailableColumns(const QStringList& value)
{
    assign(m_availableColumns, value, QStringLiteral("availableColumns"));
}

QStringList NoSQLFilterViewModel::columnsFromHost() const
{
    // Without a callback the result is empty, and the openers then clear any names offered
    // earlier.
    return m_fetchColumns ? m_fetchColumns() : QStringList();
}

void NoSQLFilterViewModel::openFilterPopover()
{
    setAvailableColumns(columnsFromHost());
    // Conditions from an earlier opening are kept, unlike the sort fields, which are rebuilt on
    // each opening.
    if (m_filterEntries.isEmpty())
        appendFilterEntry(std::make_shared<FilterEntryModel>());
    setShowFilterPopover(true);
}

void NoSQLFilterViewModel::openSortPopover()
{
    setAvailableColumns(columnsFromHost());
    QList<SortEntryPointer> entries;
    // Without a callback the list stays empty, and the builder opens with its earlier sort fields
    // discarded.
    if (m_fetchSortEntries) {
        for (const QStringList& pair : m_fetchSortEntries(m_sort)) {
            // A pair without both a field and a direction is skipped, which also keeps the two
            // reads below in range.
            if (pair.size() < 2)
                continue;
            // The match is exact, and a direction other than these two counts as ascending. The
            // pair "age", "-1" becomes an entry for age with ascending false.
            const bool descending = pair.at(1) == QStringLiteral("DESC") || pair.at(1) == QStringLiteral("-1");
            entries.append(std::make_shared<SortEntryModel>(pair.at(0), !descending));
        }
    }
    setSortEntries(entries);
    setShowSortPopover(true);
}

void NoSQLFilterViewModel::openProjectionPopover()
{
    setAvailableColumns(columnsFromHost());
    setShowProjectionPopover(true);
}

void NoSQLFilterViewModel::buildFilterJSON()
{
    // Replaces whatever the filter text held, including text typed by hand. If the conditions give
    // the same text again, assign stays silent.
    setFilter(filterJSON(m_filterEntries, m_filterMatchAll));
}

void NoSQLFilterViewModel::buildSortJSON()
{
    // The sort text is replaced in the same way, and a view showing it hears of it only when it
    // differs.
    setSort(sortJSON(m_sortEntries));
}

// Works on UTF-16 units: characters from 0x20 up, apart from quote and backslash, pass unchanged,
// surrogate pairs included. The surrounding quotes are left to the caller.
QString NoSQLFilterViewModel::escapeJSONString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

bool NoSQLFilterViewModel::isJSONNumber(const QString& text)
{
    // JSON's own grammar: what a server reads as a number is written bare,
    // anything else ("007", "+5", "inf", "0x10") is a string.
    static const QRegularExpression number(QStringLiteral("\\A-?(?:0|[1-9][0-9]*)(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?\\z"));
    // The anchors require the whole text to match: "-12.5e3" passes, while "1.", ".5", " 5" and
    // the empty text do not. \z also refuses a trailing newline, which $ would let through.
    return number.match(text).hasMatch();
}

QString NoSQLFilterViewModel::escapeRegularExpression(const QString& text)
{
    // The backslash is in the set too, so a typed one is doubled. Each character is looked at
    // once, so added backslashes are not escaped again: "a.b" becomes a\.b.
    static const QString metacharacters = QStringLiteral("\\^$.|?*+()[]{}");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (metacharacters.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Builds one document per usable condition and joins them at the end. Entries that are null,
// disabled or without a column are left out. Column age, operator greaterThan and value 18 give
// {"age": {"$gt": 18}}.
QString NoSQLFilterViewModel::filterJSON(const QList<FilterEntryPointer>& entries, bool matchAll)
{
    QStringList conditions;
    for (const FilterEntryPointer& entry : entries) {
        if (!entry || !entry->isEnabled() || entry->columnName().isEmpty())
            continue;
        const QString field = QLatin1Char('"') + escapeJSONString(entry->columnName()) + QStringLiteral("\": ");
        const QString value = entry->value();
        // The typed text alone decides the type: 18 is written as a number, while 007, true and an
        // empty value become quoted strings.
        const QString literal =
            isJSONNumber(value) ? value : QLatin1Char('"') + escapeJSONString(value) + QLatin1Char('"');
        const auto compare = [&](const char* op) {
            return QStringLiteral("{\"%1\": %2}").arg(QLatin1String(op), literal);
        };
        // Patterns match the typed text itself, case-insensitively.
        const auto pattern = [&](const QString& prefix, const QString& suffix) {
            // The order of the two escapes matters, because a reader undoes the JSON layer first.
            // A typed a.b becomes a\.b for the expression and a\\.b in the document. The prefix
            // and suffix join after the first escape, so ^ and $ keep their meaning as anchors.
            return QStringLiteral("{\"$regex\": \"%1\", \"$options\": \"i\"}")
                .arg(escapeJSONString(prefix + escapeRegularExpression(value) + suffix));
        };
        QString condition;
        // There is no default case: an operator without a case would leave the condition empty and
        // the document malformed, so a new enum value needs its case here. The exists and null
        // tests ignore the typed value.
        switch (entry->filterOperator()) {
        case MongoFilterOperator::equals:
            condition = literal;
            break;
        case MongoFilterOperator::notEquals:
            condition = compare("$ne");
            break;
        case MongoFilterOperator::greaterThan:
            condition = compare("$gt");
            break;
        case MongoFilterOperator::greaterOrEqual:
            condition = compare("$gte");
            break;
        case MongoFilterOperator::lessThan:
            condition = compare("$lt");
            break;
        case MongoFilterOperator::lessOrEqual:
            condition = compare("$lte");
            break;
        case MongoFilterOperator::contains:
            condition = pattern(QString(), QString());
            break;
        case MongoFilterOperator::beginsWith:
            condition = pattern(QStringLiteral("^"), QString());
            break;
        case MongoFilterOperator::endsWith:
            condition = pattern(QString(), QStringLiteral("$"));
            break;
        case MongoFilterOperator::exists:
            condition = QStringLiteral("{\"$exists\": true}");
            break;
        case MongoFilterOperator::notExists:
            condition = QStringLiteral("{\"$exists\": false}");
            break;
        case MongoFilterOperator::isNull:
            // In MongoDB, equality with null also matches documents that lack the field, and $ne
            // with null leaves those out.
            condition = QStringLiteral("null");
            break;
        case MongoFilterOperator::isNotNull:
            condition = QStringLiteral("{\"$ne\": null}");
            break;
        }
        // Each condition is a document of its own, so two on one column, such as age above 18 and
        // age below 65, do not clash as repeated keys of one object.
        conditions.append(QLatin1Char('{') + field + condition + QLatin1Char('}'));
    }
    if (conditions.isEmpty())
        return QStringLiteral("{}");
    // A lone condition needs no $and or $or around it, so matchAll has no effect here.
    if (conditions.size() == 1)
        return conditions.first();
    return QStringLiteral("{\"%1\": [%2]}").arg(matchAll ? QStringLiteral("$and") : QStringLiteral("$or"),
                                                 conditions.join(QStringLiteral(", ")));
}

// Members keep the order of the entries, which MongoDB takes as the sort precedence. Age
// descending, then name ascending, gives {"age": -1, "name": 1}; no usable entry gives {}.
QString NoSQLFilterViewModel::sortJSON(const QList<SortEntryPointer>& entries)
{
    QStringList members;
    for (const SortEntryPointer& entry : entries) {
        if (!entry || entry->columnName().isEmpty())
            continue;
        // One arg call fills both places in a single pass. With two chained calls, a column named
        // "a%2" would have its own %2 replaced as well.
        members.append(QStringLiteral("\"%1\": %2").arg(escapeJSONString(entry->columnName()),
                                                        entry->isAscending() ? QStringLiteral("1") : QStringLiteral("-1")));
    }
    return QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

#include "moc_NoSQLFilterViewModel.cpp"
