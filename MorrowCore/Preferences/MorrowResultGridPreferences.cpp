/*
 * Keeps the look of the result grid and turns it into a QFont and a QBNumberFormatter. Settings
 * arrive from user defaults or a cloud section and leave the same two ways, but gaps are treated
 * differently: the user-defaults load keeps most current values, while the cloud load starts from
 * applyDefaults. An empty font name stands for the desktop's general font and is resolved when
 * read. Separators are stored as words or characters and become a single character only when asked
 * for. Font lookups use QFontDatabase, so a QGuiApplication has to exist before settings are
 * loaded or copied.
 */
#include "MorrowResultGridPreferences.h"

#include "MorrowPreferenceValues.h"
#include <QBCore/Platform/QBUserDefaults.h>
#include "QBNumberFormatter.h"

#include <QFont>
#include <QFontDatabase>

namespace {

using MorrowPreferenceValues::pref;

// The font for the user's own text: the desktop's general font.
QFont userFont()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

double standardFontSize()
{
    const QFont font = userFont();
    // pointSizeF is -1 for a font whose size was set in pixels; 13 stands in then.
    return font.pointSizeF() > 0 ? font.pointSizeF() : 13.0;
}

bool fontExists(const QString& family)
{
    // Letter case is ignored, so a stored "arial" matches an installed "Arial".
    return !family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

char16_t separatorFor(const QString& text)
{
    // The result 0 means no separator. Empty text has to leave here, because the last line reads
    // the first character.
    if (text.isEmpty() || text.compare(u"none", Qt::CaseInsensitive) == 0)
        return 0;
    if (text.compare(u"Comma", Qt::CaseInsensitive) == 0)
        return u',';
    if (text.compare(u"Period", Qt::CaseInsensitive) == 0)
        return u'.';
    if (text.compare(u"Space", Qt::CaseInsensitive) == 0)
        return u' ';
    // Separators are single 8-bit characters.
    return char16_t(text.at(0).unicode() & 0xFF);
}

} // namespace

// The keys name entries both in user defaults and in the cloud section, so changing a spelling
// would cut users off from their saved values. The first three say "ResultGrid", the others
// "ResultsGrid".
const QString MorrowResultGridPreferences::fontNameKey = pref("ResultGridFontName");
const QString MorrowResultGridPreferences::fontSizeKey = pref("ResultGridFontSize");
const QString MorrowResultGridPreferences::rowPaddingKey = pref("ResultGridRowPadding");
const QString MorrowResultGridPreferences::alternateRowColorsKey = pref("ResultsGridAlternateRowColors");
const QString MorrowResultGridPreferences::hasHorizontalGridKey = pref("ResultsGridHasHorizontalGrid");
// The vertical grid's key really ends in "HasHorizontalVertical"; keep it so that saved values are
// still found.
const QString MorrowResultGridPreferences::hasVerticalGridKey = pref("ResultsGridHasHorizontalVertical");
const QString MorrowResultGridPreferences::alwaysShowForeignKeysKey = pref("ResultsGridAlwaysShowForeignKeys");
const QString MorrowResultGridPreferences::rightAlignNumericsKey = pref("ResultsGridRightAlignNumerics");
const QString MorrowResultGridPreferences::boolsAsTrueFalseKey = pref("ResultsGridBoolsAsTrueFalse");
const QString MorrowResultGridPreferences::colorBoolsKey = pref("ResultsGridColorBools");
const QString MorrowResultGridPreferences::decimalSeperatorKey = pref("ResultsGridDecimalSeperator");
const QString MorrowResultGridPreferences::thousandsSeparatorKey = pref("ResultsGridThousandsSeparator");

// Goes through the assignment below so that copies made either way resolve the font name alike.
MorrowResultGridPreferences::MorrowResultGridPreferences(const MorrowResultGridPreferences& other)
{
    *this = other;
}

MorrowResultGridPreferences& MorrowResultGridPreferences::operator=(const MorrowResultGridPreferences& other)
{
    // More than a shortcut: without it, assigning an object to itself would turn an empty font
    // name into a fixed one.
    if (this == &other)
        return *this;
    // Read through the getter, so an empty name is copied as the desktop's family of this moment.
    // The original goes on following the desktop font, while the copy stays with that name. A new
    // field has to be added to this list, or copies will lose it.
    m_resultsGridFontName = other.resultsGridFontName();
    m_resultsGridFontSize = other.m_resultsGridFontSize;
    m_resultsGridRowPadding = other.m_resultsGridRowPadding;
    m_resultsGridAlternateRowColors = other.m_resultsGridAlternateRowColors;
    m_resultsGridHasHorizontalGrid = other.m_resultsGridHasHorizontalGrid;
    m_resultsGridHasVerticalGrid = other.m_resultsGridHasVerticalGrid;
    m_resultsGridAlwaysShowForeignKeys = other.m_resultsGridAlwaysShowForeignKeys;
    m_resultsGridRightAlignNumerics = other.m_resultsGridRightAlignNumerics;
    m_resultsGridBoolsAsTrueFalse = other.m_resultsGridBoolsAsTrueFalse;
    m_resultsGridColorBools = other.m_resultsGridColorBools;
    m_resultsGridDecimalSeperator = other.m_resultsGridDecimalSeperator;
    m_resultsGridThousandsSeparator = other.m_resultsGridThousandsSeparator;
    return *this;
}

void MorrowResultGridPreferences::applyDefaults()
{
    // Empty means "use the desktop's font", which resultsGridFontName looks up on each call.
    m_resultsGridFontName.clear();
    m_resultsGridFontSize = 14;
    m_resultsGridRowPadding = 4;
    m_resultsGridAlternateRowColors = true;
    m_resultsGridHasHorizontalGrid = true;
    m_resultsGridHasVerticalGrid = false;
    m_resultsGridAlwaysShowForeignKeys = true;
    m_resultsGridRightAlignNumerics = true;
    m_resultsGridBoolsAsTrueFalse = true;
    m_resultsGridColorBools = true;
    m_resultsGridDecimalSeperator = QStringLiteral(".");
    m_resultsGridThousandsSeparator = QStringLiteral("");
}

void MorrowResultGridPreferences::loadResultsGridPreferences(const QBUserDefaults& defaults)
{
    using MorrowPreferenceValues::hasValue;
    // A key without a value leaves the field as it was, so loading into a used object can keep
    // older settings.
    if (hasValue(defaults, rowPaddingKey))
        m_resultsGridRowPadding = quint64(defaults.integerForKey(rowPaddingKey));
    if (hasValue(defaults, alternateRowColorsKey))
        m_resultsGridAlternateRowColors = defaults.boolForKey(alternateRowColorsKey);
    if (hasValue(defaults, hasHorizontalGridKey))
        m_resultsGridHasHorizontalGrid = defaults.boolForKey(hasHorizontalGridKey);
    if (hasValue(defaults, hasVerticalGridKey))
        m_resultsGridHasVerticalGrid = defaults.boolForKey(hasVerticalGridKey);
    if (hasValue(defaults, rightAlignNumericsKey))
        m_resultsGridRightAlignNumerics = defaults.boolForKey(rightAlignNumericsKey);

    // These two switches go back to on before the lookup, so unlike those above they do not keep
    // an earlier value.
    m_resultsGridBoolsAsTrueFalse = true;
    if (hasValue(defaults, boolsAsTrueFalseKey))
        m_resultsGridBoolsAsTrueFalse = defaults.boolForKey(boolsAsTrueFalseKey);
    m_resultsGridColorBools = true;
    if (hasValue(defaults, colorBoolsKey))
        m_resultsGridColorBools = defaults.boolForKey(colorBoolsKey);

    bool fontFound = false;
    // Name and size count only as a pair: both must have values, the family must be installed and
    // the size above 0.
    if (hasValue(defaults, fontNameKey) && hasValue(defaults, fontSizeKey)) {
        const QString name = defaults.stringForKey(fontNameKey);
        const double size = defaults.doubleForKey(fontSizeKey);
        if (fontExists(name) && size > 0) {
            m_resultsGridFontName = name;
            // The fraction is dropped: 12.7 is kept as 12.
            m_resultsGridFontSize = quint64(size);
            fontFound = true;
        }
    }
    // One failing half discards both, so a stored size of 16 with a family that is not installed
    // gives the desktop's family and size. The family is stored by name here, so the next save
    // writes it out.
    if (!fontFound) {
        m_resultsGridFontName = userFont().family();
        m_resultsGridFontSize = quint64(standardFontSize());
    }

    // Read without the hasValue test, so the value in memory is replaced by whatever the store
    // answers, even when nothing was saved.
    m_resultsGridAlwaysShowForeignKeys = defaults.boolForKey(alwaysShowForeignKeysKey);
    if (hasValue(defaults, decimalSeperatorKey))
        m_resultsGridDecimalSeperator = defaults.stringForKey(decimalSeperatorKey);
    if (hasValue(defaults, thousandsSeparatorKey))
        m_resultsGridThousandsSeparator = defaults.stringForKey(thousandsSeparatorKey);
}

void MorrowResultGridPreferences::updateResultsGridPreferences(QBUserDefaults& defaults) const
{
    // Writes the resolved name, never the empty marker while the desktop font has a family.
    // toDictionary instead writes the field as it is.
    defaults.setObject(resultsGridFontName(), fontNameKey);
    defaults.setInteger(qint64(m_resultsGridFontSize), fontSizeKey);
    defaults.setInteger(qint64(m_resultsGridRowPadding), rowPaddingKey);
    defaults.setBool(m_resultsGridAlternateRowColors, alternateRowColorsKey);
    defaults.setBool(m_resultsGridHasHorizontalGrid, hasHorizontalGridKey);
    defaults.setBool(m_resultsGridHasVerticalGrid, hasVerticalGridKey);
    defaults.setBool(m_resultsGridAlwaysShowForeignKeys, alwaysShowForeignKeysKey);
    defaults.setBool(m_resultsGridRightAlignNumerics, rightAlignNumericsKey);
    defaults.setBool(m_resultsGridBoolsAsTrueFalse, boolsAsTrueFalseKey);
    defaults.setBool(m_resultsGridColorBools, colorBoolsKey);
    // A separator can be a null string after loadFromDictionary met a member that is not text; it
    // is saved as an empty one, which separatorFor reads the same way.
    defaults.setObject(m_resultsGridDecimalSeperator.isNull() ? QStringLiteral("") : m_resultsGridDecimalSeperator, decimalSeperatorKey);
    defaults.setObject(m_resultsGridThousandsSeparator.isNull() ? QStringLiteral("") : m_resultsGridThousandsSeparator,
                       thousandsSeparatorKey);
}

// An empty font name goes out as empty, so a machine that reads the copy uses its own desktop font
// and not this one's.
QJsonObject MorrowResultGridPreferences::toDictionary() const
{
    return {
        {fontNameKey, m_resultsGridFontName.isNull() ? QStringLiteral("") : m_resultsGridFontName},
        {fontSizeKey, qint64(m_resultsGridFontSize)},
        {rowPaddingKey, qint64(m_resultsGridRowPadding)},
        {alternateRowColorsKey, m_resultsGridAlternateRowColors},
        {hasHorizontalGridKey, m_resultsGridHasHorizontalGrid},
        {hasVerticalGridKey, m_resultsGridHasVerticalGrid},
        {alwaysShowForeignKeysKey, m_resultsGridAlwaysShowForeignKeys},
        {rightAlignNumericsKey, m_resultsGridRightAlignNumerics},
        {boolsAsTrueFalseKey, m_resultsGridBoolsAsTrueFalse},
        {colorBoolsKey, m_resultsGridColorBools},
        {decimalSeperatorKey, m_resultsGridDecimalSeperator.isNull() ? QStringLiteral("") : m_resultsGridDecimalSeperator},
        {thousandsSeparatorKey, m_resultsGridThousandsSeparator.isNull() ? QStringLiteral("") : m_resultsGridThousandsSeparator},
    };
}

void MorrowResultGridPreferences::loadFromDictionary(const std::optional<QJsonObject>& section)
{
    // Defaults come first, so each member missing from the section ends at its default whatever
    // the object held before; a missing section gives the defaults alone.
    applyDefaults();
    if (!section)
        return;
    using namespace MorrowPreferenceValues;
    const QJsonObject& s = *section;
    // The family is not checked here, since a copy may name a font this machine lacks;
    // generateFont checks it when a font is needed.
    if (s.contains(fontNameKey))
        m_resultsGridFontName = toText(s.value(fontNameKey));
    if (s.contains(fontSizeKey))
        m_resultsGridFontSize = quint64(toInteger(s.value(fontSizeKey)));
    if (s.contains(rowPaddingKey))
        m_resultsGridRowPadding = quint64(toInteger(s.value(rowPaddingKey)));
    // Pairs each key with its field so that one loop treats all switches alike. A new switch needs
    // a row here as well as its lines in applyDefaults, the assignment, the user-defaults load and
    // save, and toDictionary.
    const std::pair<const QString*, bool*> switches[] = {
        {&alternateRowColorsKey, &m_resultsGridAlternateRowColors},
        {&hasHorizontalGridKey, &m_resultsGridHasHorizontalGrid},
        {&hasVerticalGridKey, &m_resultsGridHasVerticalGrid},
        {&alwaysShowForeignKeysKey, &m_resultsGridAlwaysShowForeignKeys},
        {&rightAlignNumericsKey, &m_resultsGridRightAlignNumerics},
        {&boolsAsTrueFalseKey, &m_resultsGridBoolsAsTrueFalse},
        {&colorBoolsKey, &m_resultsGridColorBools},
    };
    for (const auto& [key, value] : switches) {
        // The test matters because toBool would read a missing member as false and overwrite the
        // default.
        if (s.contains(*key))
            *value = toBool(s.value(*key));
    }
    if (s.contains(decimalSeperatorKey))
        m_resultsGridDecimalSeperator = toText(s.value(decimalSeperatorKey));
    if (s.contains(thousandsSeparatorKey))
        m_resultsGridThousandsSeparator = toText(s.value(thousandsSeparatorKey));
}

QString MorrowResultGridPreferences::resultsGridFontName() const
{
    if (!m_resultsGridFontName.isEmpty())
        return m_resultsGridFontName;
    return userFont().family();
}

QFont MorrowResultGridPreferences::generateFont() const
{
    const QString name = resultsGridFontName();
    // A stored size of 0 means the desktop's standard size.
    const double size = m_resultsGridFontSize > 0 ? double(m_resultsGridFontSize) : standardFontSize();
    // The name "Default", in any letter case, asks for the desktop's font. A family that is not
    // installed ends up there too, but keeps the chosen size in both cases.
    if (!name.isEmpty() && name.compare(u"Default", Qt::CaseInsensitive) != 0 && fontExists(name)) {
        QFont font(name);
        font.setPointSizeF(size);
        return font;
    }
    QFont font = userFont();
    font.setPointSizeF(size);
    return font;
}

char16_t MorrowResultGridPreferences::decimalSeparator() const
{
    // Gives 0 for an empty setting or "none"; callers have to handle that before making text of
    // it.
    return separatorFor(m_resultsGridDecimalSeperator);
}

char16_t MorrowResultGridPreferences::thousandsSeparator() const
{
    return separatorFor(m_resultsGridThousandsSeparator);
}

// Builds a new formatter on each call, so one made earlier does not follow later changes. With
// "Comma" for decimals and "Period" for thousands it is set up to show 1234567.5 as 1.234.567,5.
QBNumberFormatter MorrowResultGridPreferences::generateResultsGridNumberFormatter() const
{
    QBNumberFormatter formatter;
    // "none" keeps the point: dropping the separator would change the number shown.
    const char16_t decimal = decimalSeparator();
    formatter.setDecimalSeparator(decimal ? QString(QChar(decimal)) : QStringLiteral("."));
    // A grouping character of 0 goes to the else branch, which turns grouping off outright and
    // does not rely on the formatter's initial state.
    if (const char16_t grouping = thousandsSeparator()) {
        formatter.setGroupingSeparator(QString(QChar(grouping)));
        formatter.setGroupingSize(3);
        formatter.setUsesGroupingSeparator(true);
    } else {
        formatter.setUsesGroupingSeparator(false);
    }
    // Both limits are 100, far above the 17 significant digits that identify any double, so that
    // the grid does not round the values it shows.
    formatter.setUsesSignificantDigits(true);
    formatter.setMaximumFractionDigits(100);
    formatter.setMaximumSignificantDigits(100);
    return formatter;
}
