#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QIcon>
#include <QRect>

class QPainter;

// The drawing of the font field: its text cut at the tail and a small
// picker button at its right end.
class QBSHARED_EXPORT QBFontPickerTextFieldCell {
public:
    // Loads the application image "QBFontPickerTextFieldButton".
    QBFontPickerTextFieldCell();

    const QIcon& buttonImage() const { return m_buttonImage; }
    void setButtonImage(const QIcon& image) { m_buttonImage = image; }
    const QString& stringValue() const { return m_text; }
    void setStringValue(const QString& text) { m_text = text; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

    // A 12 by 12 square, 4 in from the right edge, centred vertically.
    static QRect iconButtonRectForBounds(const QRect& bounds);
    bool hitTestFrame(const QRect& frame, const QPoint& point) const;
    // The text's rectangle: the title area narrowed by the button and 4 more.
    QRect textRectForFrame(const QRect& titleRect) const;
    // The shown text: its first 200 characters at most.
    QString displayedText() const;
    // Draws the interior (highlight, text) and, with an image, the button.
    void draw(QPainter& painter, const QRect& frame, const QRect& titleRect, const QColor& textColor) const;
    // The field never shows its cut text in an expansion tool tip.
    static QRect expansionFrameWithFrame(const QRect&) { return QRect(); }

private:
    QIcon m_buttonImage;
    QString m_text;
    bool m_highlighted = false;
    QColor m_backgroundColor;
};
