#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QFont>

#include <optional>

// The text style of one completion row, which may swap to an alternative
// colour and font while the row is emphasised (selected). Without an
// alternative nothing swaps.
class QBSHARED_EXPORT QBTextViewAutocompleteTableCellView {
public:
    enum BackgroundStyle { NormalBackgroundStyle = 0, EmphasizedBackgroundStyle = 1 };

    void setBackgroundStyle(int style);
    int backgroundStyle() const { return m_backgroundStyle; }

    // What the row draws with now.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont& font) { m_textFont = font; }

    const std::optional<QColor>& alternativeTextColor() const { return m_alternativeTextColor; }
    void setAlternativeTextColor(const std::optional<QColor>& color) { m_alternativeTextColor = color; }
    const std::optional<QFont>& alternativeTextFont() const { return m_alternativeTextFont; }
    void setAlternativeTextFont(const std::optional<QFont>& font) { m_alternativeTextFont = font; }
    const std::optional<QColor>& mainTextColor() const { return m_mainTextColor; }
    const std::optional<QFont>& mainTextFont() const { return m_mainTextFont; }

private:
    int m_backgroundStyle = NormalBackgroundStyle;
    QColor m_textColor;
    QFont m_textFont;
    std::optional<QColor> m_alternativeTextColor;
    std::optional<QFont> m_alternativeTextFont;
    std::optional<QColor> m_mainTextColor;
    std::optional<QFont> m_mainTextFont;
    bool m_colorSwapped = false;
    bool m_fontSwapped = false;
};
