/*
 * Carries one set of grid settings as a plain value that can be copied, edited through setters and
 * exchanged with two stores, the user defaults and a JSON section. A new object starts from
 * applyDefaults(); the two load methods take settings in, and the const methods
 * updateResultsGridPreferences() and toDictionary() give them out. The numbers and switches pass
 * straight through their accessors, while the font name and the separator characters are worked
 * out by getters on request.
 */
#pragma once

#include "MorrowCoreExport.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Forward declarations are enough for references and return types here, but a caller of
// generateFont() or generateResultsGridNumberFormatter() must include the full class, since both
// return by value.
class QBNumberFormatter;
class QBUserDefaults;
class QFont;

// How result grids look: font, row padding, grid lines, alternation,
// alignment, boolean and foreign-key display and the number separators.
class MORROWCORE_EXPORT MorrowResultGridPreferences {
public:
    static const QString fontNameKey;
    static const QString fontSizeKey;
    static const QString rowPaddingKey;
    static const QString alternateRowColorsKey;
    static const QString hasHorizontalGridKey;
    static const QString hasVerticalGridKey;
    static const QString alwaysShowForeignKeysKey;
    static const QString rightAlignNumericsKey;
    static const QString boolsAsTrueFalseKey;
    static const QString colorBoolsKey;
    static const QString decimalSeperatorKey;
    static const QString thousandsSeparatorKey;

    // The member initialisers below run first and applyDefaults() after them, so for a field that
    // both set, applyDefaults() decides the starting value.
    MorrowResultGridPreferences() { applyDefaults(); }
    // A copy holds the font name its source's getter answers.
    MorrowResultGridPreferences(const MorrowResultGridPreferences& other);
    // Declaring the copy operations suppresses the implicit moves, so std::move on an object of
    // this class still copies.
    MorrowResultGridPreferences& operator=(const MorrowResultGridPreferences& other);

    void applyDefaults();
    void loadResultsGridPreferences(const QBUserDefaults& defaults);
    void updateResultsGridPreferences(QBUserDefaults& defaults) const;

    // The cloud section "ResultsGridPreferences".
    QJsonObject toDictionary() const;
    // The optional lets a caller pass std::nullopt for a section that is absent, as distinct from
    // one that is present but empty.
    void loadFromDictionary(const std::optional<QJsonObject>& section);

    // The stored name, else the family of the user font.
    QString resultsGridFontName() const;
    void setResultsGridFontName(const QString& value) { m_resultsGridFontName = value; }
    QFont generateFont() const;
    // The separator characters by the separator rules; 0 means none.
    char16_t decimalSeparator() const;
    // One UTF-16 code unit is all this can return, while the stored separator is a string of any
    // length.
    char16_t thousandsSeparator() const;
    QBNumberFormatter generateResultsGridNumberFormatter() const;

    quint64 resultsGridFontSize() const { return m_resultsGridFontSize; }
    // Stores the value unchecked, zero included. The type is unsigned, so a caller's -1 would
    // arrive as 18446744073709551615; check the range before the call.
    void setResultsGridFontSize(quint64 value) { m_resultsGridFontSize = value; }
    quint64 resultsGridRowPadding() const { return m_resultsGridRowPadding; }
    void setResultsGridRowPadding(quint64 value) { m_resultsGridRowPadding = value; }
    bool resultsGridAlternateRowColors() const { return m_resultsGridAlternateRowColors; }
    void setResultsGridAlternateRowColors(bool value) { m_resultsGridAlternateRowColors = value; }
    bool resultsGridHasHorizontalGrid() const { return m_resultsGridHasHorizontalGrid; }
    void setResultsGridHasHorizontalGrid(bool value) { m_resultsGridHasHorizontalGrid = value; }
    bool resultsGridHasVerticalGrid() const { return m_resultsGridHasVerticalGrid; }
    void setResultsGridHasVerticalGrid(bool value) { m_resultsGridHasVerticalGrid = value; }
    bool resultsGridAlwaysShowForeignKeys() const { return m_resultsGridAlwaysShowForeignKeys; }
    void setResultsGridAlwaysShowForeignKeys(bool value) { m_resultsGridAlwaysShowForeignKeys = value; }
    bool resultsGridRightAlignNumerics() const { return m_resultsGridRightAlignNumerics; }
    void setResultsGridRightAlignNumerics(bool value) { m_resultsGridRightAlignNumerics = value; }
    bool resultsGridBoolsAsTrueFalse() const { return m_resultsGridBoolsAsTrueFalse; }
    void setResultsGridBoolsAsTrueFalse(bool value) { m_resultsGridBoolsAsTrueFalse = value; }
    bool resultsGridColorBools() const { return m_resultsGridColorBools; }
    void setResultsGridColorBools(bool value) { m_resultsGridColorBools = value; }
    const QString& resultsGridDecimalSeperator() const { return m_resultsGridDecimalSeperator; }
    void setResultsGridDecimalSeperator(const QString& value) { m_resultsGridDecimalSeperator = value; }
    const QString& resultsGridThousandsSeparator() const { return m_resultsGridThousandsSeparator; }
    void setResultsGridThousandsSeparator(const QString& value) { m_resultsGridThousandsSeparator = value; }

private:
    // The raw name, possibly empty. Read it through resultsGridFontName(), which supplies the
    // fallback.
    QString m_resultsGridFontName;
    quint64 m_resultsGridFontSize = 14;
    quint64 m_resultsGridRowPadding = 4;
    bool m_resultsGridAlternateRowColors = true;
    bool m_resultsGridHasHorizontalGrid = true;
    bool m_resultsGridHasVerticalGrid = false;
    bool m_resultsGridAlwaysShowForeignKeys = true;
    bool m_resultsGridRightAlignNumerics = true;
    bool m_resultsGridBoolsAsTrueFalse = true;
    bool m_resultsGridColorBools = true;
    QString m_resultsGridDecimalSeperator;
    QString m_resultsGridThousandsSeparator;
};
