#pragma once

#include "QBColorPickerBarExport.h"
#include "QBColorPicker.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <array>

class QBColorPickerBar;
class QBCustomColorPicker;

class QBCOLORPICKERBAR_EXPORT QBColorPickerBarDelegate {
public:
    virtual ~QBColorPickerBarDelegate();
    // An invalid colour when nothing is selected any more.
    virtual void colorPickerBarSelectedColorChanged(QBColorPickerBar* bar, const QColor& color) = 0;
};

// A row of round colour swatches with which the user tags a saved
// connection: up to ten presets, then a custom swatch that opens the colour
// panel. Set the colours and options, then call initializeColorBar() (as
// the interface file's awakening does).
class QBCOLORPICKERBAR_EXPORT QBColorPickerBar : public QWidget, public QBColorPickerDelegate {
    Q_OBJECT
public:
    explicit QBColorPickerBar(QWidget* parent = nullptr);

    // The properties the window sets before the bar is initialised.
    double padding() const { return m_padding; }
    void setPadding(double value) { m_padding = value; }
    // n from 1 to 10; an invalid colour gives no swatch.
    QColor color(int n) const { return m_colors.at(size_t(n - 1)); }
    void setColor(int n, const QColor& value) { m_colors.at(size_t(n - 1)) = value; }
    bool allowsCustomColorSelection() const { return m_allowsCustomColorSelection; }
    void setAllowsCustomColorSelection(bool allows);
    bool colorPickersAlignmentLeft() const { return m_colorPickersAlignmentLeft; }
    void setColorPickersAlignmentLeft(bool left);
    QBColorPickerBarDelegate* delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(QBColorPickerBarDelegate* delegate) { m_delegate = delegate; }

    void initializeColorBar();
    void initializeColorBarWithColor(const QColor& color);
    void initializeCustomColorBar();

    const QList<QBColorPicker*>& colorPickers() const { return m_colorPickers; }
    QBColorPicker* customColorPicker() const { return m_customColorPicker; }

    // The first selected swatch's colour; invalid when none (or the custom
    // swatch has no colour yet).
    QColor selectedColor() const;
    void setSelectedColor(const QColor& color) { setSelectedColor(color, 0.0); }
    // Selects the first preset within the tolerance, else (when allowed)
    // gives the custom swatch the colour. The delegate is not told.
    void setSelectedColor(const QColor& color, double tolerance);
    static bool colorIsEqualToColor(const QColor& a, const QColor& b, double tolerance);

    void colorPickerWasClicked(QBColorPicker* picker) override;
    void customColorPickerUpdateColor(QBCustomColorPicker* picker) override;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPickers();

    QList<QBColorPicker*> m_colorPickers;
    QBColorPicker* m_customColorPicker = nullptr;
    bool m_allowsCustomColorSelection = true;
    bool m_colorPickersAlignmentLeft = true;
    double m_padding = 4;
    std::array<QColor, 10> m_colors;
    QBColorPickerBarDelegate* m_delegate = nullptr;
};
