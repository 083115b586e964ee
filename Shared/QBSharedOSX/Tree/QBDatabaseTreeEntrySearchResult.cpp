/*
 * Converts the highlight of a search hit to and from a variant map. The range is stored as text
 * and the fuzzy positions as a list of numbers; sortOrder is not part of the map, so a rebuilt hit
 * has 0.
 */
#include "QBDatabaseTreeEntrySearchResult.h"

#include <QRegularExpression>
#include <QString>

namespace {

// The platform's text form of a range: "{location, length}".
QString treeRangeText(const QBRange& range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

// Takes the first two integers wherever they stand: "{3, 5}" gives location 3 and length 5, "{7}"
// gives 7 and 0, and a text without numbers gives 0 and 0.
QBRange rangeFromText(const QString& text)
{
    static const QRegularExpression numbers(QStringLiteral("-?\\d+"));
    QList<qint64> values;
    for (auto match = numbers.globalMatch(text); match.hasNext() && values.size() < 2;)
        values.append(match.next().captured().toLongLong());
    return QBRange{values.value(0, 0), values.value(1, 0)};
}

} // namespace

QVariantMap QBDatabaseTreeEntrySearchResult::dictionaryRepresentation() const
{
    QVariantList positions;
    for (qint64 position : highlightFuzzyMatch)
        positions.append(position);
    return {{QStringLiteral("searchHighlightRange"), treeRangeText(highlightRange)},
            {QStringLiteral("searchFuzzyMatch"), positions}};
}

std::shared_ptr<QBDatabaseTreeEntrySearchResult> QBDatabaseTreeEntrySearchResult::fromDictionary(const QVariantMap& dictionary)
{
    auto result = std::make_shared<QBDatabaseTreeEntrySearchResult>();
    // A map without a range yields {0, 0}, not the QBNotFound location of a new object.
    result->highlightRange = QBRange{0, 0};
    if (dictionary.contains(QStringLiteral("searchHighlightRange")))
        result->highlightRange = rangeFromText(dictionary.value(QStringLiteral("searchHighlightRange")).toString());
    for (const QVariant& position : dictionary.value(QStringLiteral("searchFuzzyMatch")).toList())
        result->highlightFuzzyMatch.append(position.toLongLong());
    return result;
}
