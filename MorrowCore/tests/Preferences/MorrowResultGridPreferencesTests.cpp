/*
 * Checks how three groups of preferences get their values: from a new object, from a defaults
 * store and from a JSON dictionary. The grid tests share a fixture with a temporary store, while
 * the logging and autocomplete tests do without it. The main thing to keep apart is what a missing
 * key does: loading the grid from the store leaves the current value alone, but loading it from a
 * dictionary puts the default back. The user font depends on the machine, so its expected values
 * are worked out at run time.
 */
#include "Preferences/MorrowAutocompletePreferences.h"
#include "Preferences/MorrowLoggingPreferences.h"
#include "Preferences/MorrowResultGridPreferences.h"
#include "Preferences/QBNumberFormatter.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <QFont>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GridPreferencesTest : public ::testing::Test {
protected:
    // The order of these two members matters: the store's path is taken from the folder, which
    // must be built first and, as members are destroyed in reverse, outlives the store. Each test
    // gets a new pair, so nothing stored by one reaches another.
    QTemporaryDir folder;
    QBUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
};

QString userFontFamily()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

TEST_F(GridPreferencesTest, NewObjectDefaults)
{
    const MorrowResultGridPreferences grid;
    EXPECT_EQ(grid.resultsGridFontSize(), 14u);
    EXPECT_EQ(grid.resultsGridRowPadding(), 4u);
    EXPECT_TRUE(grid.resultsGridAlternateRowColors());
    EXPECT_TRUE(grid.resultsGridHasHorizontalGrid());
    EXPECT_FALSE(grid.resultsGridHasVerticalGrid());
    EXPECT_TRUE(grid.resultsGridBoolsAsTrueFalse());
    EXPECT_TRUE(grid.resultsGridColorBools());
    EXPECT_TRUE(grid.resultsGridRightAlignNumerics());
    EXPECT_TRUE(grid.resultsGridAlwaysShowForeignKeys());
    EXPECT_EQ(grid.decimalSeparator(), u'.');
    EXPECT_EQ(grid.thousandsSeparator(), 0);
    // No stored name: the user font's, which a copy keeps as its own.
    EXPECT_EQ(grid.resultsGridFontName(), userFontFamily());
    const MorrowResultGridPreferences copy = grid;
    EXPECT_EQ(copy.toDictionary().value(MorrowResultGridPreferences::fontNameKey).toString(), userFontFamily());
}

TEST_F(GridPreferencesTest, Separators)
{
    // Named words are matched without regard to case, as both spellings of period show. Text that
    // is no known word gives its first character, so 'abc with its leading quote gives just the
    // quote. The result 0 means no separator.
    const std::pair<QString, char16_t> cases[] = {
        {QStringLiteral(""), 0},       {QStringLiteral("none"), 0},     {QStringLiteral("Comma"), u','},
        {QStringLiteral("period"), u'.'}, {QStringLiteral("PERIOD"), u'.'}, {QStringLiteral("space"), u' '},
        {QStringLiteral("x"), u'x'},   {QStringLiteral("'abc"), u'\''},
    };
    MorrowResultGridPreferences grid;
    for (const auto& [text, expected] : cases) {
        grid.setResultsGridDecimalSeperator(text);
        grid.setResultsGridThousandsSeparator(text);
        EXPECT_EQ(grid.decimalSeparator(), expected) << text.toStdString();
        EXPECT_EQ(grid.thousandsSeparator(), expected) << text.toStdString();
    }
}

TEST_F(GridPreferencesTest, NumberFormatter)
{
    MorrowResultGridPreferences grid;
    grid.setResultsGridThousandsSeparator(QStringLiteral("Comma"));
    QBNumberFormatter formatter = grid.generateResultsGridNumberFormatter();
    EXPECT_TRUE(formatter.usesGroupingSeparator());
    EXPECT_EQ(formatter.groupingSize(), 3);
    EXPECT_EQ(formatter.stringFromNumber(qint64(1234567)), QStringLiteral("1,234,567"));
    // The decimal separator was not set, so the default period is used. Grouping counts only the
    // digits before it, and the sign takes no part.
    EXPECT_EQ(formatter.stringFromNumber(-1234.5), QStringLiteral("-1,234.5"));

    grid.setResultsGridThousandsSeparator(QStringLiteral(""));
    grid.setResultsGridDecimalSeperator(QStringLiteral("Comma"));
    formatter = grid.generateResultsGridNumberFormatter();
    EXPECT_FALSE(formatter.usesGroupingSeparator());
    EXPECT_EQ(formatter.stringFromNumber(1234.125), QStringLiteral("1234,125"));
    EXPECT_EQ(formatter.stringFromNumber(0.1), QStringLiteral("0,1"));
}

TEST_F(GridPreferencesTest, UnknownFontFallsBackToTheUserFont)
{
    defaults.setObject(QStringLiteral("No Such Font Family 123"), MorrowResultGridPreferences::fontNameKey);
    // The size stored with an unknown family is dropped together with the name: 20 must not
    // survive the load.
    defaults.setInteger(20, MorrowResultGridPreferences::fontSizeKey);
    MorrowResultGridPreferences grid;
    grid.loadResultsGridPreferences(defaults);
    EXPECT_EQ(grid.resultsGridFontName(), userFontFamily());
    const QFont userFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // pointSizeF() is -1 for a font sized in pixels, and 13 is then expected. The cast cuts off
    // fractions, so a user font of 10.5 points gives 10.
    EXPECT_EQ(grid.resultsGridFontSize(), quint64(userFont.pointSizeF() > 0 ? userFont.pointSizeF() : 13.0));
    // Saving writes the replacement, so the unknown name is gone from the store afterwards.
    grid.updateResultsGridPreferences(defaults);
    EXPECT_EQ(defaults.stringForKey(MorrowResultGridPreferences::fontNameKey), userFontFamily());

    // A font that exists keeps its name and whole-point size.
    defaults.setObject(userFontFamily(), MorrowResultGridPreferences::fontNameKey);
    defaults.setDouble(17.8, MorrowResultGridPreferences::fontSizeKey);
    grid.loadResultsGridPreferences(defaults);
    EXPECT_EQ(grid.resultsGridFontSize(), 17u);
}

TEST_F(GridPreferencesTest, DefaultFontNameUsesTheUserFontAtTheChosenSize)
{
    MorrowResultGridPreferences grid;
    // The name "default" is handled as a request for the user font, and here the chosen size is
    // kept, unlike on loading an unknown family.
    grid.setResultsGridFontName(QStringLiteral("default"));
    grid.setResultsGridFontSize(19);
    const QFont font = grid.generateFont();
    EXPECT_EQ(font.family(), userFontFamily());
    EXPECT_EQ(font.pointSizeF(), 19.0);
}

TEST_F(GridPreferencesTest, LoadingKeepsCurrentValuesForMissingKeys)
{
    defaults.registerDefaults({{MorrowResultGridPreferences::alwaysShowForeignKeysKey, true}});
    defaults.setBool(true, MorrowResultGridPreferences::hasVerticalGridKey);
    defaults.setBool(false, MorrowResultGridPreferences::colorBoolsKey);
    defaults.setObject(QStringLiteral("Space"), MorrowResultGridPreferences::thousandsSeparatorKey);
    MorrowResultGridPreferences grid;
    // 7 differs from the initial 4, so finding it after the load proves that a key absent from the
    // store did not reset the value.
    grid.setResultsGridRowPadding(7);
    grid.loadResultsGridPreferences(defaults);
    EXPECT_EQ(grid.resultsGridRowPadding(), 7u);
    EXPECT_TRUE(grid.resultsGridHasVerticalGrid());
    EXPECT_FALSE(grid.resultsGridColorBools());
    EXPECT_TRUE(grid.resultsGridBoolsAsTrueFalse());
    EXPECT_TRUE(grid.resultsGridAlwaysShowForeignKeys());
    EXPECT_EQ(grid.thousandsSeparator(), u' ');
}

TEST_F(GridPreferencesTest, CloudSections)
{
    MorrowResultGridPreferences grid;
    grid.setResultsGridFontName(QStringLiteral("Mono"));
    grid.setResultsGridHasVerticalGrid(true);
    // Only the size is in the dictionary, so the font name and vertical grid set just before must
    // return to their defaults.
    grid.loadFromDictionary(QJsonObject{{MorrowResultGridPreferences::fontSizeKey, 11}});
    EXPECT_EQ(grid.resultsGridFontSize(), 11u);
    EXPECT_EQ(grid.resultsGridFontName(), userFontFamily());
    EXPECT_FALSE(grid.resultsGridHasVerticalGrid());

    grid.setResultsGridRowPadding(1);
    grid.loadFromDictionary(std::nullopt);
    EXPECT_EQ(grid.resultsGridRowPadding(), 4u);
    EXPECT_EQ(grid.resultsGridFontSize(), 14u);

    MorrowResultGridPreferences source;
    source.setResultsGridColorBools(false);
    source.setResultsGridDecimalSeperator(QStringLiteral("Comma"));
    MorrowResultGridPreferences applied;
    applied.loadFromDictionary(source.toDictionary());
    EXPECT_FALSE(applied.resultsGridColorBools());
    EXPECT_EQ(applied.decimalSeparator(), u',');
    // Unchanged settings are written as well: only two were changed, yet there are 12 entries.
    EXPECT_EQ(source.toDictionary().size(), 12);
}

TEST(SmallPreferenceSets, LoggingSwitches)
{
    MorrowLoggingPreferences logging;
    EXPECT_FALSE(logging.logPortChecker());
    EXPECT_FALSE(logging.logHostCache());
    // A new object has both switches off, but a dictionary without the keys turns them on. A
    // dictionary naming one switch likewise leaves the other at true.
    logging.loadFromDictionary(QJsonObject());
    EXPECT_TRUE(logging.logPortChecker());
    EXPECT_TRUE(logging.logHostCache());
    logging.loadFromDictionary(QJsonObject{{MorrowLoggingPreferences::logPortCheckerKey, false}});
    EXPECT_FALSE(logging.logPortChecker());
    EXPECT_TRUE(logging.logHostCache());
    const MorrowLoggingPreferences copy = logging;
    EXPECT_EQ(copy.logPortChecker(), logging.logPortChecker());
    EXPECT_EQ(copy.logHostCache(), logging.logHostCache());
}

TEST(SmallPreferenceSets, InsertionKeys)
{
    QTemporaryDir folder;
    QBUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    MorrowAutocompletePreferences keys;
    // 0 is set first so that the 12 can only come from the load: unlike the grid, this class
    // replaces its current value when the store has no key.
    keys.setInsertionKeys(0);
    keys.loadFromDefaults(defaults);
    EXPECT_EQ(keys.insertionKeys(), 12);
    keys.setInsertionKeys(4);
    keys.saveToDefaults(defaults);
    QBUserDefaults reopened(folder.filePath(QStringLiteral("defaults.ini")));
    MorrowAutocompletePreferences loaded;
    loaded.loadFromDefaults(reopened);
    EXPECT_EQ(loaded.insertionKeys(), 4);
    loaded.loadFromDictionary(std::nullopt);
    EXPECT_EQ(loaded.insertionKeys(), 12);
    loaded.loadFromDictionary(QJsonObject{{MorrowAutocompletePreferences::insertionKeysKey, 8}});
    EXPECT_EQ(loaded.insertionKeys(), 8);
}

} // namespace
