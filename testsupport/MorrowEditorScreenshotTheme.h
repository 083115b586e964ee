#pragma once

#include "MorrowScreenshotSupport.h"

#include <MorrowCore/Theme/CoderTheme.h>

namespace MorrowTest {

// The look of screenshots that show editors: the ScreenshotTheme's style and
// palette, the editor theme the application takes for that palette (Default
// or Dark), colouring on and, when asked, the gutter's line numbers; all put
// back when it goes.
class EditorScreenshotTheme {
public:
    EditorScreenshotTheme(bool dark, bool showLineNumbers);
    ~EditorScreenshotTheme();
    EditorScreenshotTheme(const EditorScreenshotTheme&) = delete;
    EditorScreenshotTheme& operator=(const EditorScreenshotTheme&) = delete;

    bool dark() const { return m_theme.dark(); }
    QString suffix() const { return m_theme.suffix(); }

private:
    ScreenshotTheme m_theme;
    CoderThemePointer m_previousTheme;
    bool m_previousHighlighting;
    bool m_previousLineNumbers;
};

} // namespace MorrowTest
