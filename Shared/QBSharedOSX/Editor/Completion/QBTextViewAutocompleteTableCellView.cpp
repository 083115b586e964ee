#include "Editor/Completion/QBTextViewAutocompleteTableCellView.h"

void QBTextViewAutocompleteTableCellView::setBackgroundStyle(int style)
{
    m_backgroundStyle = style;
    const bool emphasized = style == EmphasizedBackgroundStyle;
    // The main style is taken only while the alternative is not shown:
    // emphasised twice, the row would otherwise keep the alternative as its
    // main style for good.
    if (m_alternativeTextColor) {
        if (emphasized) {
            if (!m_colorSwapped)
                m_mainTextColor = m_textColor;
            m_textColor = *m_alternativeTextColor;
            m_colorSwapped = true;
        } else if (m_mainTextColor) {
            m_textColor = *m_mainTextColor;
            m_colorSwapped = false;
        }
    }
    if (m_alternativeTextFont) {
        if (emphasized) {
            if (!m_fontSwapped)
                m_mainTextFont = m_textFont;
            m_textFont = *m_alternativeTextFont;
            m_fontSwapped = true;
        } else if (m_mainTextFont) {
            m_textFont = *m_mainTextFont;
            m_fontSwapped = false;
        }
    }
}
