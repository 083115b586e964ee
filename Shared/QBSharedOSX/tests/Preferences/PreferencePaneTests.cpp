/*
 * Checks the settings panes and the font picker by driving their widgets and reading back what
 * they show and store. A pane is given its values first, then view() builds its controls; edits
 * stay in the pane until applyChanges() writes them to the shared preferences or to the theme
 * files. Those preferences, the dialog provider and the theme paths are global state, so the
 * fixtures replace them and put them back around a test. The appearance tests work on theme files
 * in a temporary folder.
 */
#include "Preferences/MorrowAppearanceViewController.h"
#include "Preferences/MorrowEditingViewController.h"
#include "Preferences/QBFontPanel.h"
#include "Preferences/QBFontPickerTextField.h"
#include "Preferences/SQLFormatterPreferencesViewController.h"

#include "QBSharedTestSupport.h"
#include "Preferences/QBFontPickerTextFieldCell.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The shared preferences go back to what they were after each test.
class SharedPreferencesTest : public ::testing::Test {
protected:
    // Alerts go to the recorder instead of the screen, so a test can count and read them. The
    // provider is a pointer to a member and has to be cleared before the fixture goes away.
    void SetUp() override { QBDialogProvider::setShared(&dialogs); }
    void TearDown() override
    {
        QBDialogProvider::setShared(nullptr);
        MorrowApplicationPreferences::sharedInstance() = saved;
    }
    RecordingDialogProvider dialogs;
    // Copied by value while the fixture is constructed, before SetUp and the test body can change
    // the shared object.
    MorrowApplicationPreferences saved = MorrowApplicationPreferences::sharedInstance();
};

TEST(FontPickerField, buttonGeometryTextCutAndClicks)
{
    // The 12 x 12 button sits 4 from the right edge, 200 - 12 - 4 = 184, and is centred
    // vertically, (22 - 12) / 2 = 5.
    EXPECT_EQ(QBFontPickerTextFieldCell::iconButtonRectForBounds(QRect(0, 0, 200, 22)), QRect(184, 5, 12, 12));
    QBFontPickerTextField field;
    field.resize(200, 22);
    EXPECT_TRUE(field.cell().hitTestFrame(field.rect(), QPoint(190, 11)));
    EXPECT_FALSE(field.cell().hitTestFrame(field.rect(), QPoint(20, 11)));
    field.setStringValue(QString(300, QLatin1Char('x')));
    // The cell cuts the displayed text at 200 characters, here from 300.
    EXPECT_EQ(field.cell().displayedText().size(), 200);

    int clicks = 0;
    field.setOnTextPickerButtonClicked([&clicks] { ++clicks; });
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(20, 11));
    EXPECT_EQ(clicks, 1) << "a click anywhere runs the handler";
    // Removing the image turns off the click handler too, even for a click where the button was.
    field.cell().setButtonImage(QIcon());
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(190, 11));
    EXPECT_EQ(clicks, 1) << "without its image the field is a plain text field";
}

// The settings' font picker has OK and Cancel: each choice shows at once,
// Cancel and Escape give back the font it opened with, OK keeps the choice.
// A new family keeps an upright font upright.
TEST(FontPanel, OkKeepsTheChoiceCancelGivesBackTheOpeningFontAndANewFamilyStaysUpright)
{
    QWidget window;
    // Declared before the panel, so the list outlives the callback that writes to it.
    QList<QFont> shown;
    QBFontPanel panel(&window, [&shown](const QFont& font) { shown.append(font); });
    const QFont opening(QStringLiteral("Monospace"), 13);
    // The same panel serves both rounds, which also shows that a cancelled round leaves nothing
    // behind for the next beginWithFont().
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancel" : "ok");
        shown.clear();
        panel.beginWithFont(opening);
        ASSERT_TRUE(panel.isVisible());
        const auto* buttons = panel.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons && buttons->isVisible());
        ASSERT_TRUE(buttons->button(QDialogButtonBox::Ok) && buttons->button(QDialogButtonBox::Cancel));
        panel.setCurrentFont(QFont(QStringLiteral("Serif"), 15));
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().pointSize(), 15);
        if (cancelled)
            QTest::keyClick(&panel, Qt::Key_Escape);
        else
            buttons->button(QDialogButtonBox::Ok)->click();
        EXPECT_FALSE(panel.isVisible());
        // On Cancel the callback runs once more with the opening font, so the last font reported
        // is always the one to keep: 13 after Escape, 15 after OK.
        EXPECT_EQ(shown.last().pointSize(), cancelled ? 13 : 15);
    }

    QFont oblique(QStringLiteral("Serif"), 12);
    oblique.setStyle(QFont::StyleOblique);
    const QFont upright(QStringLiteral("Sans"), 12);
    // The arguments are the new choice and the font before it. The family changes from an upright
    // Sans to Serif, so the oblique style is dropped while family and size stay as chosen.
    EXPECT_EQ(QBFontPanel::keptUpright(oblique, upright).style(), QFont::StyleNormal);
    EXPECT_EQ(QBFontPanel::keptUpright(oblique, upright).family(), QStringLiteral("Serif"));
    EXPECT_EQ(QBFontPanel::keptUpright(oblique, upright).pointSize(), 12);
    // Slanting within the family, or from a slanted font, is the user's own choice.
    QFont sansOblique = upright;
    sansOblique.setStyle(QFont::StyleOblique);
    EXPECT_EQ(QBFontPanel::keptUpright(sansOblique, upright).style(), QFont::StyleOblique);
    EXPECT_EQ(QBFontPanel::keptUpright(oblique, sansOblique).style(), QFont::StyleOblique);
}

TEST_F(SharedPreferencesTest, resultsGridPaddingSelectsTheFirstTitleThatBeginsWithIt)
{
    const struct {
        quint64 padding;
        // 2 and 20 share their first digit: matching by prefix works for 2 because the title 2
        // comes before 20.
        QString shown;
    } cases[] = {{2, QStringLiteral("2")}, {20, QStringLiteral("20")}, {1, QStringLiteral("1")}, {80, QStringLiteral("80")}};
    for (const auto& c : cases) {
        MorrowResultGridPreferences preferences;
        preferences.setResultsGridRowPadding(c.padding);
        MorrowEditingViewController pane;
        pane.setResultGridPreferences(preferences);
        pane.view();
        EXPECT_EQ(pane.resultsPaddingPopupButton()->currentText(), c.shown) << c.padding;
    }
    EXPECT_EQ(MorrowEditingViewController::paddingTitles().size(), 24);

    // No title begins with 16: the current item stays and its number is stored.
    MorrowResultGridPreferences odd;
    odd.setResultsGridRowPadding(16);
    MorrowEditingViewController pane;
    pane.setResultGridPreferences(odd);
    pane.view();
    // Because the popup stays on its first value, a padding of 16 is replaced by 1 in the pane's
    // own preferences as soon as the view is built.
    EXPECT_EQ(pane.resultsPaddingPopupButton()->currentText(), QStringLiteral("1"));
    EXPECT_EQ(pane.resultGridPreferences().resultsGridRowPadding(), 1u);
}

TEST_F(SharedPreferencesTest, resultsGridSeparatorsShowAsWordsAndMustDiffer)
{
    EXPECT_EQ(MorrowEditingViewController::separatorDisplayText(QStringLiteral(".")), QStringLiteral("Period"));
    EXPECT_EQ(MorrowEditingViewController::separatorDisplayText(QStringLiteral(",")), QStringLiteral("Comma"));
    EXPECT_EQ(MorrowEditingViewController::separatorDisplayText(QString()), QStringLiteral("None"));
    EXPECT_EQ(MorrowEditingViewController::separatorDisplayText(QStringLiteral("'")), QStringLiteral("'"));
    // Words are matched without regard to case, None gives no character at all, and any other text
    // counts by its first character.
    EXPECT_EQ(MorrowEditingViewController::separatorCharacter(QStringLiteral("SPACE")), QChar(u' '));
    EXPECT_EQ(MorrowEditingViewController::separatorCharacter(QStringLiteral("none")), std::nullopt);
    EXPECT_EQ(MorrowEditingViewController::separatorCharacter(QStringLiteral("#$")), QChar(u'#'));

    MorrowResultGridPreferences preferences;
    preferences.setResultsGridDecimalSeperator(QStringLiteral("."));
    preferences.setResultsGridThousandsSeparator(QString());
    MorrowEditingViewController pane;
    pane.setResultGridPreferences(preferences);
    pane.view();
    EXPECT_EQ(pane.resultsGridDecimalSeparatorComboBox()->currentText(), QStringLiteral("Period"));
    // Row 2, column 4 of the preview holds a number with decimals, so it shows both separators at
    // once. The preview follows the combo boxes without an apply.
    EXPECT_EQ(pane.previewCell(2, 4).text, QStringLiteral("500000.02")) << "no grouping without a thousands separator";
    pane.resultsGridThousandsSeparatorComboBox()->setCurrentText(QStringLiteral("Comma"));
    EXPECT_EQ(pane.previewCell(2, 4).text, QStringLiteral("500,000.02"));
    pane.resultsGridThousandsSeparatorComboBox()->setCurrentText(QStringLiteral("Space"));
    EXPECT_EQ(pane.previewCell(2, 4).text, QStringLiteral("500 000.02"));
    EXPECT_FALSE(pane.validationError().has_value());

    // The decimal box shows the word Period and this one a typed dot. They clash all the same,
    // because the check compares the characters they stand for and not their texts.
    pane.resultsGridThousandsSeparatorComboBox()->setCurrentText(QStringLiteral("."));
    const std::optional<QBError> error = pane.validationError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->localizedDescription(), MorrowEditingViewController::validationMessage());

    // Clears the clash before applying, so that what is stored is a valid pair.
    pane.resultsGridThousandsSeparatorComboBox()->setCurrentText(QStringLiteral("None"));
    pane.applyChanges();
    const MorrowResultGridPreferences& stored = MorrowApplicationPreferences::sharedInstance().resultGridPreferences();
    // Readers that need the character must use decimalSeparator(), which turns the stored word
    // back into a dot.
    EXPECT_EQ(stored.resultsGridDecimalSeperator(), QStringLiteral("Period")) << "the word is what is stored";
    EXPECT_EQ(stored.decimalSeparator(), u'.');
}

TEST_F(SharedPreferencesTest, resultsGridPreviewBooleansAndFontText)
{
    MorrowResultGridPreferences preferences;
    // A size of 0 with no font name stands for unset; the pane then shows a default font at 13
    // points.
    preferences.setResultsGridFontSize(0);
    preferences.setResultsGridFontName(QString());
    MorrowEditingViewController pane;
    pane.setResultGridPreferences(preferences);
    pane.view();
    EXPECT_TRUE(pane.fontText().endsWith(QStringLiteral(" - 13"))) << pane.fontText().toStdString();
    EXPECT_EQ(pane.previewCell(0, 3).text, QStringLiteral("true"));
    // Column 3 holds booleans: row 0 is true and row 3 false. Turning the words off gives 1 and 0,
    // and colouring is a separate option that works together with the digits.
    pane.resultsGridBoolsAsTrueFalseButton()->setChecked(false);
    pane.resultsGridColorBoolsButton()->setChecked(true);
    EXPECT_EQ(pane.previewCell(0, 3).text, QStringLiteral("1"));
    EXPECT_EQ(pane.previewCell(3, 3).text, QStringLiteral("0"));
    EXPECT_TRUE(pane.previewCell(3, 3).color.isValid()) << "coloured as well";
    pane.resultsGridRightAlignNumericsButton()->setChecked(true);
    EXPECT_TRUE(pane.previewCell(1, 4).alignment & Qt::AlignRight);
    pane.resultsGridRightAlignNumericsButton()->setChecked(false);
    EXPECT_TRUE(pane.previewCell(1, 4).alignment & Qt::AlignLeft);

    pane.onResultsGridFontChanged(QFont(QStringLiteral("Monospace"), 15));
    // The new font reaches the pane's own preferences at once, without an apply.
    EXPECT_EQ(pane.resultGridPreferences().resultsGridFontSize(), 15u);
    EXPECT_TRUE(pane.fontText().endsWith(QStringLiteral(" - 15")));
}

TEST_F(SharedPreferencesTest, formatterCasePaneShowsAfterCompletionCheckedWhileTypingIsOff)
{
    SQLFormatterPreferencesViewController pane;
    // The two options depend on each other: with formatting during typing off, the
    // after-completion box is disabled and drawn checked, although its own value here is false.
    pane.setFormatCaseDuringTyping(false);
    pane.setFormatCaseAfterWordCompletion(false);
    pane.setTablesAndColumnsAction(9);
    pane.view();
    EXPECT_FALSE(pane.formatCaseAfterWordCompletionButton()->isEnabled());
    EXPECT_TRUE(pane.formatCaseAfterWordCompletionButton()->isChecked());
    // Enabling the box does not refresh its check mark, so it still shows checked over a stored
    // false.
    pane.formatCaseDuringTypingButton()->click();
    EXPECT_TRUE(pane.formatCaseAfterWordCompletionButton()->isEnabled());
    EXPECT_TRUE(pane.formatCaseAfterWordCompletionButton()->isChecked()) << "shown state unchanged";
    pane.formatCaseDuringTypingButton()->click();
    pane.applyChanges();
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    // applyChanges() takes the property and not the check mark, so merely displaying the disabled
    // box as checked never alters the user's setting.
    EXPECT_FALSE(preferences.formatCaseAfterWordCompletion()) << "the property's own value is stored";
    // What is stored is the index the popup shows, whatever it made of the 9 it was given.
    EXPECT_EQ(preferences.queryFormatterTablesAndColumnsAction(), pane.tablesAndColumnsPopupButton()->currentIndex());

    // The defaults are written straight to the shared preferences: the reference taken above sees
    // them without another applyChanges().
    pane.applyDefaults();
    EXPECT_EQ(preferences.queryFormatterKeywordsAction(), 1);
    EXPECT_EQ(preferences.queryFormatterTablesAndColumnsAction(), 3);
    EXPECT_FALSE(preferences.formatCaseDuringTyping());
    EXPECT_TRUE(preferences.formatCaseAfterWordCompletion());
}

// Each test gets its own theme folders with the shipped Default and Dark.
class AppearancePaneTest : public SharedPreferencesTest {
protected:
    void SetUp() override
    {
        SharedPreferencesTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        userPath = folder.filePath(QStringLiteral("user/"));
        QDir().mkpath(userPath);
        // The order matters: the paths come first, then the current theme names, and view() last,
        // since it starts loading from both.
        CoderTheme::setThemesPaths(userPath, folder.filePath(QStringLiteral("old/")), QString());
        CoderTheme::setCurrentThemeByName(QStringLiteral("Default"), QStringLiteral("Dark"));
        pane.view();
        // The themes arrive on the next turn of the main loop.
        QCoreApplication::processEvents();
        // A failed assertion here skips the test body, which uses the selected theme without
        // checking it.
        ASSERT_NE(pane.selectedTheme(), nullptr);
    }
    void TearDown() override
    {
        // The paths are reset before the reload, so that the themes are not read again from the
        // temporary folder, which is removed with the fixture.
        CoderTheme::setThemesPaths({}, {}, {});
        CoderTheme::initializeAllThemes();
        SharedPreferencesTest::TearDown();
    }
    // Display names in the pane's own order, so first() is the theme at the top of its list.
    QStringList names() const
    {
        QStringList list;
        for (const CoderThemePointer& theme : pane.themes())
            list << theme->displayName();
        return list;
    }
    QTemporaryDir folder;
    QString userPath;
    MorrowAppearanceViewController pane;
};

TEST_F(AppearancePaneTest, newThemesAreNumberedAndDuplicatesNamedAfterTheirSource)
{
    ASSERT_EQ(pane.themes().size(), 2);
    EXPECT_EQ(pane.labelForTheme(pane.themes().at(0)), QStringLiteral("Dark (Dark)"));
    EXPECT_EQ(pane.labelForTheme(pane.themes().at(1)), QStringLiteral("Default (Light)"));
    // Segment 0 adds a theme and selects it, 1 removes the selected theme, and 2 duplicates it.
    pane.onSegmentedControl(0);
    pane.onSegmentedControl(0);
    EXPECT_TRUE(names().contains(QStringLiteral("New Theme 1")));
    EXPECT_TRUE(names().contains(QStringLiteral("New Theme 2")));
    EXPECT_EQ(pane.selectedTheme()->displayName(), QStringLiteral("New Theme 2"));
    pane.selectThemeNamed(QStringLiteral("New Theme 1"));
    pane.renameSelectedTheme(QStringLiteral("new theme 3"));
    // The rename freed number 1, and the lowest free number is used, so this theme becomes New
    // Theme 1 again.
    pane.onSegmentedControl(0);
    EXPECT_EQ(pane.selectedTheme()->displayName(), QStringLiteral("New Theme 1"));
    // 1 and 2 are taken, and 3 is taken by "new theme 3", since names are compared without regard
    // to case. That leaves 4.
    EXPECT_EQ(pane.nameForNewTheme(QStringLiteral("New Theme")), QStringLiteral("New Theme 4"));
    // The number goes after a name holding a placeholder, never into it.
    EXPECT_EQ(pane.nameForNewTheme(QStringLiteral("Grey %1")), QStringLiteral("Grey %1 1"));

    pane.selectThemeNamed(QStringLiteral("Dark"));
    pane.onSegmentedControl(2);
    EXPECT_EQ(pane.selectedTheme()->displayName(), QStringLiteral("Dark 1"));
    pane.onSetDefaultLightTheme();
    pane.onSetDefaultDarkTheme();
    // A theme that is the default for both appearances gets one common label instead of Light or
    // Dark.
    EXPECT_EQ(pane.labelForTheme(pane.selectedTheme()), QStringLiteral("Dark 1 (Selected)"));
}

TEST_F(AppearancePaneTest, removedThemesAreDeletedAtApplyAndTheLastOneStays)
{
    pane.onSegmentedControl(0);
    pane.applyChanges();
    const QStringList saved = QDir(userPath).entryList(QDir::Files);
    ASSERT_FALSE(saved.isEmpty());
    // Starts the pane over from what was saved, so the removal below concerns a theme that has a
    // file on disk.
    pane.initialize();
    pane.selectThemeNamed(QStringLiteral("New Theme 1"));
    // The path is kept now because removing the theme moves the selection to the first one in the
    // list.
    const QString file = pane.selectedTheme()->file();
    ASSERT_TRUE(QFile::exists(file));
    pane.onSegmentedControl(1);
    EXPECT_FALSE(names().contains(QStringLiteral("New Theme 1")));
    EXPECT_EQ(pane.selectedTheme()->displayName(), names().first());
    EXPECT_TRUE(QFile::exists(file)) << "not before apply";
    pane.applyChanges();
    EXPECT_FALSE(QFile::exists(file));

    while (pane.themes().size() > 1)
        pane.onSegmentedControl(1);
    // Dropping earlier alerts makes the count below speak for this last removal alone, which must
    // be refused with one alert.
    dialogs.alerts.clear();
    pane.onSegmentedControl(1);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Cannot remove the last theme"));
    EXPECT_EQ(dialogs.alerts.first().informativeText,
              QStringLiteral("The last theme cannot be removed. You must always have at least one theme."));
    EXPECT_EQ(pane.themes().size(), 1);
}

TEST_F(AppearancePaneTest, openingTheColourPanelChangesNothingUntilTheUserPicks)
{
    pane.selectThemeNamed(QStringLiteral("Default"));
    // The pointer refers to the theme being edited, so a colour picked in the panel shows up
    // through it; the colour before is a copied value.
    const CoderThemePointer theme = pane.selectedTheme();
    const QColor before = theme->keywordColor();
    // Row 3 is the keyword colour and column 0 the colour column. Opening the panel has to load
    // that colour without it counting as a pick.
    pane.tableViewDidClickedRow(pane.themeDetailsTable(), 3, 0);
    EXPECT_EQ(pane.currentEditingColorRow(), 3);
    ASSERT_NE(pane.colorPanel(), nullptr);
    EXPECT_EQ(theme->keywordColor(), before);
    pane.colorPanel()->setCurrentColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(theme->keywordColor(), QColor(0x12, 0x34, 0x56));
    pane.tableViewDidClickedRow(pane.themeDetailsTable(), 4, 1);
    EXPECT_EQ(pane.currentEditingColorRow(), 3) << "only the colour column opens the panel";
    EXPECT_EQ(MorrowAppearanceViewController::colorLabel(12), QStringLiteral("Query in cursor range (background)"));
}

TEST_F(AppearancePaneTest, unknownDefaultsSelectTheFirstThemeForBothAppearances)
{
    CoderTheme::setCurrentThemeByName(QStringLiteral("Gone"), QStringLiteral("Missing"));
    // The names changed after SetUp had built the pane, so it must be initialised again to see
    // them. Neither exists, and both defaults fall back to Dark, the first theme in the list.
    pane.initialize();
    EXPECT_EQ(pane.selectedTheme()->displayName(), QStringLiteral("Dark"));
    EXPECT_EQ(pane.defaultTheme(), QStringLiteral("Dark"));
    EXPECT_EQ(pane.defaultDarkTheme(), QStringLiteral("Dark"));
}

} // namespace
