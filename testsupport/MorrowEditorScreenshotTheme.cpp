/*
 * Saves the current editor theme and two preferences, sets what the screenshots need, and restores
 * the saved values in the destructor. m_theme is declared first, so the application's style and
 * palette change before the saving and go back after the destructor's body.
 */
#include "MorrowEditorScreenshotTheme.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>

namespace MorrowTest {

EditorScreenshotTheme::EditorScreenshotTheme(bool dark, bool showLineNumbers)
    : m_theme(dark)
    , m_previousTheme(CoderTheme::currentTheme())
    , m_previousHighlighting(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting())
    , m_previousLineNumbers(MorrowApplicationPreferences::sharedInstance().showLineNumbers())
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    preferences.setEnableSyntaxHighlighting(true);
    // False leaves the preference as it is; it does not turn line numbers off.
    if (showLineNumbers)
        preferences.setShowLineNumbers(true);
    const CoderThemePointer light = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Default.theme");
    const CoderThemePointer night = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Dark.theme");
    // The light theme may be missing for dark pictures, but light ones need both, as night is
    // passed either way.
    if (night && (light || dark))
        CoderTheme::setCurrentTheme(dark ? night : light, night);
}

EditorScreenshotTheme::~EditorScreenshotTheme()
{
    CoderTheme::setCurrentTheme(m_previousTheme, m_previousTheme);
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    preferences.setEnableSyntaxHighlighting(m_previousHighlighting);
    preferences.setShowLineNumbers(m_previousLineNumbers);
}

} // namespace MorrowTest
