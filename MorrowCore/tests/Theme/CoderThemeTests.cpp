/*
 * Exercises colour themes stored as JSON files: installing shipped themes into the user's folder,
 * loading and repairing them, saving, duplicating and deleting, and choosing the current one.
 * CoderTheme keeps its folder paths in static state, so the fixture points them at a temporary
 * directory before each test and clears them afterwards. Tests write theme files first and then
 * call initializeAllThemes, or load one file with themeFromPath. Results are checked both in
 * memory and by reading the JSON back from disk.
 */
#include <QBCore/Extensions/ColorHex.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include "Theme/CoderTheme.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
// calling test carries on. The file is flushed and closed when the local QFile goes out of scope.
void writeJson(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
}

// A file that cannot be opened gives an empty object, so a lookup in it yields an empty string or
// 0 and the expectation fails with a readable value.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Writes just five members on purpose. The remaining colours have to be filled in by the loader,
// which is what several tests below look at.
QJsonObject themeJson(const QString& name, double version, const QString& keyword = QStringLiteral("#112233"))
{
    return {{QStringLiteral("displayName"), name},
            {QStringLiteral("version"), version},
            {QStringLiteral("keywordColor"), keyword},
            {QStringLiteral("selectionColor"), QStringLiteral("#a7caff")},
            {QStringLiteral("schemaColor"), QStringLiteral("#123456")}};
}

QString themeHexOf(const QColor& color)
{
    return QBColor::hexadecimalValue(color);
}

// Every test gets its own user, old and resource folders.
class CoderThemeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test body be skipped, so nothing is written outside a
        // valid temporary folder.
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("resources"));
        userPath = m_folder.filePath(QStringLiteral("user/"));
        oldPath = m_folder.filePath(QStringLiteral("old/"));
        resourcePath = m_folder.filePath(QStringLiteral("resources/"));
        CoderTheme::setThemesPaths(userPath, oldPath, resourcePath);
    }
    void TearDown() override { CoderTheme::setThemesPaths({}, {}, {}); }

    QTemporaryDir m_folder;
    QString userPath;
    QString oldPath;
    QString resourcePath;
};

// Three cases meet here. Default is version 2 in resources against 1 for the user and is replaced,
// Dark is 1 against 3 and is kept, and Mine has no shipped counterpart and is left alone.
TEST_F(CoderThemeTest, NewerResourceThemeReplacesTheUserCopyAndOwnThemesStay)
{
    writeJson(resourcePath + QStringLiteral("Default.theme"), themeJson(QStringLiteral("Default"), 2, QStringLiteral("#222222")));
    writeJson(resourcePath + QStringLiteral("Dark.theme"), themeJson(QStringLiteral("Dark"), 1, QStringLiteral("#333333")));
    QDir().mkpath(userPath);
    writeJson(userPath + QStringLiteral("Default.theme"), themeJson(QStringLiteral("Default"), 1, QStringLiteral("#111111")));
    writeJson(userPath + QStringLiteral("Dark.theme"), themeJson(QStringLiteral("Dark"), 3, QStringLiteral("#444444")));
    writeJson(userPath + QStringLiteral("Mine.theme"), themeJson(QStringLiteral("Mine"), 1));

    CoderTheme::initializeAllThemes();

    EXPECT_EQ(readJson(userPath + QStringLiteral("Default.theme")).value(QStringLiteral("version")).toDouble(), 2);
    // The replaced copy is kept.
    EXPECT_EQ(readJson(userPath + QStringLiteral("Default.theme.backup")).value(QStringLiteral("keywordColor")).toString(),
              QStringLiteral("#111111"));
    // A higher user version is kept.
    EXPECT_EQ(readJson(userPath + QStringLiteral("Dark.theme")).value(QStringLiteral("keywordColor")).toString(),
              QStringLiteral("#444444"));
    QStringList names;
    for (const CoderThemePointer& theme : CoderTheme::allThemes())
        names << theme->displayName();
    // The list comes back ordered by name, and the backup written beside Default.theme does not
    // appear in it as a fourth theme.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Dark"), QStringLiteral("Default"), QStringLiteral("Mine")}));

    // Restoring the defaults brings the shipped themes back and keeps the user's own.
    writeJson(userPath + QStringLiteral("Dark.theme"), themeJson(QStringLiteral("Dark"), 3, QStringLiteral("#555555")));
    // Restoring disregards versions: Dark goes from the user's version 3 back to the shipped
    // version 1, and the edited copy moves to the backup.
    CoderTheme::restoreThemesToDefault();
    EXPECT_EQ(readJson(userPath + QStringLiteral("Dark.theme")).value(QStringLiteral("keywordColor")).toString(),
              QStringLiteral("#333333"));
    EXPECT_EQ(readJson(userPath + QStringLiteral("Dark.theme.backup")).value(QStringLiteral("keywordColor")).toString(),
              QStringLiteral("#555555"));
    EXPECT_TRUE(QFile::exists(userPath + QStringLiteral("Mine.theme")));
}

// One theme has malformed values and no background, the other lacks the schema colour and has a
// dark background. Together they show that the substitute for the schema colour depends on the
// background.
TEST_F(CoderThemeTest, LoadingRepairsMissingAndUnreadableColours)
{
    QDir().mkpath(userPath);
    QJsonObject broken = themeJson(QStringLiteral("Broken"), 1);
    // There is no leading #, and the expected result further down is the substitute green instead
    // of black.
    broken.insert(QStringLiteral("schemaColor"), QStringLiteral("000000"));
    broken.insert(QStringLiteral("lineNumberFontColor"), QStringLiteral("not a colour"));
    writeJson(userPath + QStringLiteral("Broken.theme"), broken);
    QJsonObject dark = themeJson(QStringLiteral("Night"), 1);
    dark.remove(QStringLiteral("schemaColor"));
    dark.insert(QStringLiteral("backgroundColor"), QStringLiteral("#101010"));
    writeJson(userPath + QStringLiteral("Night.theme"), dark);

    CoderTheme::initializeAllThemes();
    const QList<CoderThemePointer> themes = CoderTheme::allThemes();
    // Must be fatal, since the list is indexed at 0 and 1 below. Broken sorts before Night, which
    // fixes which theme is which.
    ASSERT_EQ(themes.size(), 2);
    const CoderThemePointer& repaired = themes.at(0);
    // On a light background the default green, not a near-white.
    EXPECT_EQ(themeHexOf(repaired->schemaColor()), QStringLiteral("#12a912"));
    EXPECT_EQ(themeHexOf(themes.at(1)->schemaColor()), QStringLiteral("#f8f8f8"));
    EXPECT_EQ(themeHexOf(repaired->lineNumberFontColor()), QStringLiteral("#7d7d7d"));
    EXPECT_EQ(themeHexOf(repaired->lineNumberBackgroundColor()), QStringLiteral("#f8f8f8"));
    // This colour and the next are not in the JSON at all, so the values come from the defaults.
    EXPECT_EQ(themeHexOf(repaired->databaseColor()), QStringLiteral("#c85bd4"));
    EXPECT_EQ(themeHexOf(repaired->tableAliasNameColor()), QStringLiteral("#4b40e0"));
}

TEST_F(CoderThemeTest, StatementUnderCaretDefaultsToTheSelectionAtAlphaPointThree)
{
    const QString path = m_folder.filePath(QStringLiteral("x.theme"));
    writeJson(path, themeJson(QStringLiteral("X"), 1));
    const CoderThemePointer theme = CoderTheme::themeFromPath(path);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->file(), path);
    // The selection colour #a7caff is reused with an alpha byte added at the end. 0.3 × 255 is
    // 76.5, and the expected 4c is 76, so the fraction is dropped, not rounded up to 4d.
    EXPECT_EQ(themeHexOf(theme->queryInCursorRangeBackgroundColor()), QStringLiteral("#a7caff4c"));
    // Saving writes the derived colour out as an explicit member, so the next load finds it in the
    // file and need not derive it.
    ASSERT_TRUE(theme->saveTheme());
    EXPECT_EQ(readJson(path).value(QStringLiteral("queryInCursorRangeBackgroundColor")).toString(),
              QStringLiteral("#a7caff4c"));
    // A path that cannot be read gives a null pointer, so callers have to test the result before
    // using it.
    EXPECT_FALSE(CoderTheme::themeFromPath(m_folder.filePath(QStringLiteral("missing.theme"))));
}

TEST_F(CoderThemeTest, SavingNewAndDuplicatedThemes)
{
    // A new theme lives in memory only and has no path. The first save picks a file in the user
    // folder, which SetUp did not create; later saves go to that same file.
    const CoderThemePointer theme = CoderTheme::newDefaultTheme(QStringLiteral("Fresh"));
    EXPECT_TRUE(theme->file().isEmpty());
    ASSERT_TRUE(theme->saveTheme());
    const QString file = theme->file();
    EXPECT_TRUE(file.startsWith(userPath));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".theme")));
    theme->setKeywordColor(QColor(QStringLiteral("#010203")));
    ASSERT_TRUE(theme->saveTheme());
    EXPECT_EQ(theme->file(), file);
    EXPECT_EQ(readJson(file).value(QStringLiteral("keywordColor")).toString(), QStringLiteral("#010203"));
    EXPECT_EQ(readJson(file).value(QStringLiteral("fontName")).toString(), QStringLiteral("Monaco"));

    // The duplicate takes over the colours but gets its own name and version 1. Saving it must
    // choose another file, otherwise it would overwrite the original, whose name is read again
    // below.
    const CoderThemePointer copy = theme->duplicateTheme(QStringLiteral("Copy"));
    EXPECT_EQ(copy->displayName(), QStringLiteral("Copy"));
    EXPECT_EQ(copy->version(), 1);
    EXPECT_EQ(themeHexOf(copy->keywordColor()), QStringLiteral("#010203"));
    ASSERT_TRUE(copy->saveTheme());
    EXPECT_NE(copy->file(), file);
    EXPECT_EQ(readJson(file).value(QStringLiteral("displayName")).toString(), QStringLiteral("Fresh"));

    copy->deleteTheme();
    EXPECT_FALSE(QFile::exists(copy->file()));
}

TEST_F(CoderThemeTest, FailedSaveIsReported)
{
    const CoderThemePointer theme = CoderTheme::newDefaultTheme(QStringLiteral("Nowhere"));
    // The parent folders do not exist and saving to an explicit path does not create them, which
    // makes the write fail. The failure has to show both in the return value and in the error
    // text.
    theme->setFile(m_folder.filePath(QStringLiteral("no/such/folder/x.theme")));
    QBError error;
    EXPECT_FALSE(theme->saveTheme(&error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

TEST_F(CoderThemeTest, ChoosingByNameAndNotifying)
{
    QDir().mkpath(userPath);
    writeJson(userPath + QStringLiteral("a.theme"), themeJson(QStringLiteral("Light"), 1));
    CoderTheme::initializeAllThemes();
    // Declared before the observation, so it is destroyed after it; the observer's lambda holds a
    // reference to this counter.
    int posted = 0;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    QBNotificationObservation observation(
        center, center.addObserver(CoderTheme::notificationName(), [&](const QBNotification&) { ++posted; }));

    // Both names are stored as given, even the second, which matches no loaded theme.
    CoderTheme::setCurrentThemeByName(QStringLiteral("Light"), QStringLiteral("Nope"));
    EXPECT_EQ(CoderTheme::currentTheme()->displayName(), QStringLiteral("Light"));
    EXPECT_EQ(CoderTheme::defaultThemeName(), QStringLiteral("Light"));
    EXPECT_EQ(CoderTheme::defaultDarkThemeName(), QStringLiteral("Nope"));
    EXPECT_EQ(posted, 1);
    // The same theme again changes nothing.
    CoderTheme::setCurrentThemeByName(QStringLiteral("Light"), QStringLiteral("Nope"));
    EXPECT_EQ(posted, 1);

    CoderTheme::setCurrentThemeByName(QStringLiteral("Unknown"), QStringLiteral("Unknown"));
    const CoderThemePointer untitled = CoderTheme::currentTheme();
    EXPECT_EQ(untitled->displayName(), QStringLiteral("Untitled"));
    EXPECT_EQ(themeHexOf(untitled->keywordColor()), QStringLiteral("#1c00cf"));
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(CoderTheme::notificationName(), QStringLiteral("com.morrow.bench.codertheme.changenotification"));
}

TEST(CoderThemeColours, GreyEqualsTheSameRgbAndFixedColours)
{
    // Qt's own == also compares the colour model, so an HSV grey and an RGB grey differ there.
    // This comparison goes by the resulting channels: value 128 with no saturation is 128, 128,
    // 128, and one step in blue is enough to differ.
    EXPECT_TRUE(CoderTheme::isEqualToColor(QColor::fromHsv(0, 0, 128), QColor(128, 128, 128)));
    EXPECT_FALSE(CoderTheme::isEqualToColor(QColor(128, 128, 128), QColor(128, 128, 129)));
    EXPECT_EQ(themeHexOf(CoderTheme::defaultDatabaseColor()), QStringLiteral("#c85bd4"));
    EXPECT_EQ(themeHexOf(CoderTheme::resultsLineNumberBackgroundColorDark()), QStringLiteral("#3f4149"));
    EXPECT_EQ(themeHexOf(CoderTheme::tableRowTheme(true)->plainTextColor()), QStringLiteral("#ffffff"));
    EXPECT_EQ(CoderTheme::printerTheme()->displayName(), QStringLiteral("printer"));
    CoderTheme theme;
    EXPECT_EQ(theme.font().pointSizeF(), 13);
}

} // namespace
