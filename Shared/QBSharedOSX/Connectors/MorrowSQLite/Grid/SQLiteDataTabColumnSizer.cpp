/*
 * Keeps column widths in a memory map backed by the user defaults. Storing writes both; reading
 * asks the map first and then the defaults, where a list, the older map of positions or a single
 * value is understood. What is found there is kept in the map, so later reads of that key do not
 * see a change made to the defaults by other means. A key with nothing stored is looked up anew
 * each time.
 */
#include "Grid/SQLiteDataTabColumnSizer.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <QVariantList>
#include <QVariantMap>

namespace {

const QString autosavedWidthKey = QStringLiteral("AutosavedColumnWidth");

std::optional<double> widthOf(const QVariant& value)
{
    // Also converts numeric text, such as "120.5" to 120.5, which the lists from the settings file
    // rely on.
    bool ok = false;
    const double width = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return width;
}

// The integer a key of the older form starts with: leading blanks, an
// optional sign, then digits; nothing without digits.
std::optional<qint64> leadingInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == u'-' || trimmed.at(end) == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    // The limit of 128 keeps to ASCII digits, as isDigit() accepts those of other scripts too.
    while (end < trimmed.size() && trimmed.at(end).isDigit() && trimmed.at(end).unicode() < 128)
        ++end;
    if (end == digitsStart)
        return std::nullopt;
    bool ok = false;
    // " 12px" gives 12. A number too large for 64 bits fails here and gives nothing.
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Positions 0, 1, 2 … of the older form, up to the first gap.
QList<double> widthsFromPositions(const QVariantMap& positions)
{
    QHash<qint64, QVariant> byPosition;
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        // Keys can share a position, such as "01" and "1". The map is walked in key order and the
        // first one wins, here "01".
        if (const std::optional<qint64> position = leadingInteger(it.key()); position && !byPosition.contains(*position))
            byPosition.insert(*position, it.value());
    }
    QList<double> widths;
    // Positions 0, 1 and 3 give two widths, since the list's index is the column and cannot
    // express a gap. Without position 0 the result is an empty list, not a missing one.
    for (qint64 position = 0;; ++position) {
        const auto found = byPosition.constFind(position);
        if (found == byPosition.constEnd() || found->typeId() != QMetaType::QVariantMap)
            break;
        const std::optional<double> width = widthOf(found->toMap().value(autosavedWidthKey));
        if (!width)
            break;
        widths.append(*width);
    }
    return widths;
}

} // namespace

SQLiteDataTabColumnSizer::SQLiteDataTabColumnSizer() = default;

SQLiteDataTabColumnSizer::~SQLiteDataTabColumnSizer() = default;

void SQLiteDataTabColumnSizer::setSizes(const QList<double>& sizes, const QString& key)
{
    if (key.isEmpty())
        return;
    m_sizes.insert(key, sizes);
    QVariantList stored;
    stored.reserve(sizes.size());
    for (const double width : sizes)
        stored.append(width);
    QBUserDefaults::standardUserDefaults().setObject(stored, key);
}

std::optional<QList<double>> SQLiteDataTabColumnSizer::sizesForKey(const QString& key)
{
    if (key.isEmpty())
        return std::nullopt;
    if (const auto found = m_sizes.constFind(key); found != m_sizes.constEnd())
        return *found;
    const std::optional<QList<double>> widths = storedSizes(key);
    if (widths)
        m_sizes.insert(key, *widths);
    return widths;
}

std::optional<QList<double>> SQLiteDataTabColumnSizer::storedSizes(const QString& key)
{
    const QVariant stored = QBUserDefaults::standardUserDefaults().objectForKey(key);
    switch (stored.typeId()) {
    case QMetaType::QVariantMap:
        return widthsFromPositions(stored.toMap());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // The settings file keeps numbers as text.
        QList<double> widths;
        // One unreadable width drops the whole list: skipping it would move the later widths to
        // the wrong columns.
        for (const QVariant& value : stored.toList()) {
            const std::optional<double> width = widthOf(value);
            if (!width)
                return std::nullopt;
            widths.append(*width);
        }
        return widths;
    }
    // Also reached when nothing is stored, hence the isValid() test below.
    default:
        // A one-width list comes back from the settings file as a single value.
        if (const std::optional<double> width = stored.isValid() ? widthOf(stored) : std::nullopt)
            return QList<double>{*width};
        return std::nullopt;
    }
}
