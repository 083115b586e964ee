#pragma once

#include "QBSharedExport.h"

#include <QPushButton>

// A flat toggle button: a rounded accent fill by state (pressed, on,
// hovered, off) and a title coloured by appearance and state.
class QBSHARED_EXPORT DVTLikeButtonCell : public QPushButton {
    Q_OBJECT
public:
    enum class ImagePosition { NoImage, ImageOnly, ImageLeft, ImageRight };

    explicit DVTLikeButtonCell(const QString& title = QString(), QWidget* parent = nullptr);

    static QColor controlAccentColor();
    QString debugIndentifier() const { return m_debugIndentifier; }
    void setDebugIndentifier(const QString& identifier) { m_debugIndentifier = identifier; }
    ImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(ImagePosition position) { m_imagePosition = position; update(); }
    bool isMouseIn() const { return m_isMouseIn; }
    // Off clears the hover look at once.
    void setState(bool on);

    // The fill and title colour for the current state.
    QColor fillColor() const;
    QColor titleColor() const;
    // The title's rectangle within the frame for an image of that width.
    QRect titleRect(const QRect& frame, int imageWidth) const;
    static bool isDarkMode(const QPalette& palette);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;

private:
    void drawTitleIfNeeded(QPainter& painter, const QRect& frame, int imageWidth);

    bool m_isMouseIn = false;
    QString m_debugIndentifier;
    ImagePosition m_imagePosition = ImagePosition::NoImage;
};
