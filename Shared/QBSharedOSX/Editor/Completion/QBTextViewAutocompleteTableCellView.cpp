#include "Editor/Completion/QBTextViewAutocompleteTableCellView.h"

void QBTextViewAutocompleteTableCellView::setBackgroundStyle(int style)
{
    // The main style is taken only on the way into emphasis: emphasised
    // twice, the row would otherwise keep the alternative as its main style.
    const bool wasEmphasized = m_backgroundStyle == EmphasizedBackgroundStyle;
    m_backgroundStyle = style;
    const bool emphasized = style == EmphasizedBackgroundStyle;
    if (m_alternativeTextColor) {
        if (emphasized) {
            if (!wasEmphasized)
                m_mainTextColor = m_textColor;
            m_textColor = *m_alternativeTextColor;
        } else if (m_mainTextColor) {
            m_textColor = *m_mainTextColor;
        }
    }
    if (m_alternativeTextFont) {
        if (emphasized) {
            if (!wasEmphasized)
                m_mainTextFont = m_textFont;
            m_textFont = *m_alternativeTextFont;
        } else if (m_mainTextFont) {
            m_textFont = *m_mainTextFont;
        }
    }
}
