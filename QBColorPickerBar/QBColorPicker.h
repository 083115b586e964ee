#pragma once

#include "QBColorPickerBarExport.h"

#include <QColor>
#include <QWidget>

class QBColorPicker;
class QBCustomColorPicker;

// The bar's side of its swatches.
class QBCOLORPICKERBAR_EXPORT QBColorPickerDelegate {
public:
    virtual ~QBColorPickerDelegate();
    virtual void colorPickerWasClicked(QBColorPicker* picker) = 0;
    virtual void customColorPickerUpdateColor(QBCustomColorPicker* picker) = 0;
};

// One round colour swatch: a ring while selected or under the pointer, and
// a disc of its colour outlined in a darker or lighter shade.
class QBCOLORPICKERBAR_EXPORT QBColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit QBColorPicker(QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // Invalid when the swatch has no colour.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QBColorPickerDelegate* delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(QBColorPickerDelegate* delegate) { m_delegate = delegate; }
    bool mouseOver() const { return m_mouseOver; }

    // What the swatch does on a single click.
    virtual void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawRing(QPainter& painter) const;

private:
    bool m_mouseOver = false;
    bool m_isSelected = false;
    bool m_doubleClick = false;
    QColor m_backgroundColor;
    QBColorPickerDelegate* m_delegate = nullptr;
};
