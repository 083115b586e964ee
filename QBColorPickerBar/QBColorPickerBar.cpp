/*
 * Creates the swatches, lays them out in a row and keeps the selection among them.
 * initializeColorBar() adds the presets first and the custom swatch last, an order the
 * right-aligned layout counts on. Clicks come in through the picker delegate methods, which pass
 * the resulting colour on to the bar's own delegate.
 */
#include "QBColorPickerBar.h"

#include "QBCustomColorPicker.h"

#include <cmath>

QBColorPickerBarDelegate::~QBColorPickerBarDelegate() = default;

QBColorPickerBar::QBColorPickerBar(QWidget* parent)
    : QWidget(parent)
{
    // The swatches are as tall as the bar: a form short of room grows
    // rather than shrinking them.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void QBColorPickerBar::initializeColorBar()
{
    // Swatches are appended, not replaced, so this is to run once, after the colours are set.
    for (const QColor& color : m_colors)
        initializeColorBarWithColor(color);
    initializeCustomColorBar();
    setAllowsCustomColorSelection(m_allowsCustomColorSelection);
    setColorPickersAlignmentLeft(m_colorPickersAlignmentLeft);
    update();
}

void QBColorPickerBar::initializeColorBarWithColor(const QColor& color)
{
    // An unset colour leaves no gap, so a swatch's position can differ from its colour number.
    if (!color.isValid())
        return;
    auto* picker = new QBColorPicker(this);
    picker->setDelegate(this);
    picker->setBackgroundColor(color);
    m_colorPickers.append(picker);
}

void QBColorPickerBar::initializeCustomColorBar()
{
    auto* picker = new QBCustomColorPicker(this);
    picker->setDelegate(this);
    picker->setToolTip(tr("Custom colour"));
    m_colorPickers.append(picker);
    m_customColorPicker = picker;
}

void QBColorPickerBar::setAllowsCustomColorSelection(bool allows)
{
    if (m_customColorPicker)
        m_customColorPicker->setVisible(allows);
    m_allowsCustomColorSelection = allows;
    layoutPickers();
}

void QBColorPickerBar::setColorPickersAlignmentLeft(bool left)
{
    m_colorPickersAlignmentLeft = left;
    layoutPickers();
}

void QBColorPickerBar::layoutPickers()
{
    const double h = height();
    const double step = h + m_padding;
    const qsizetype count = m_colorPickers.size();
    for (qsizetype i = 0; i < count; ++i) {
        QBColorPicker* picker = m_colorPickers.at(i);
        double left;
        if (m_colorPickersAlignmentLeft) {
            left = step * double(i);
        } else {
            // Counts back from the last swatch. With width 300, height 24, padding 4 and three
            // swatches, the left edges are 220, 248 and 276. Without the custom swatch each moves
            // 28 to the right, so the last preset ends at the edge and the hidden swatch lies
            // beyond it.
            double offset = step * double(count - 1 - i);
            if (!m_allowsCustomColorSelection)
                offset -= step;
            left = width() - offset - h;
        }
        picker->setGeometry(int(std::lround(left)), 0, int(h), int(h));
    }
    update();
}

void QBColorPickerBar::resizeEvent(QResizeEvent*)
{
    layoutPickers();
}

QSize QBColorPickerBar::sizeHint() const
{
    const int h = 24;
    // A hidden custom swatch is still in the list. Ten presets and a shown custom one give 11 * 28
    // = 308 pixels at the default padding; an empty bar still asks for one swatch.
    const qsizetype shown = m_colorPickers.size() - (m_allowsCustomColorSelection ? 0 : 1);
    return QSize(int(std::max<qsizetype>(1, shown) * (h + m_padding)), h);
}

QColor QBColorPickerBar::selectedColor() const
{
    for (QBColorPicker* picker : m_colorPickers)
        if (picker->isSelected())
            return picker->backgroundColor();
    return QColor();
}

bool QBColorPickerBar::colorIsEqualToColor(const QColor& a, const QColor& b, double tolerance)
{
    if (!a.isValid() || !b.isValid())
        return false;
    // In RGB an HSV colour can equal an RGB one. Each component, alpha included, is compared by
    // itself on 0..1: with tolerance 0.1, a red of 0.50 matches 0.58 but not 0.65.
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    // A hair of slack for the float storage of components.
    const double limit = tolerance + 1e-6;
    return std::abs(x.redF() - y.redF()) <= limit && std::abs(x.greenF() - y.greenF()) <= limit
        && std::abs(x.blueF() - y.blueF()) <= limit && std::abs(x.alphaF() - y.alphaF()) <= limit;
}

void QBColorPickerBar::setSelectedColor(const QColor& color, double tolerance)
{
    for (QBColorPicker* picker : m_colorPickers)
        picker->setIsSelected(false);
    if (!color.isValid())
        return;
    for (QBColorPicker* picker : m_colorPickers) {
        if (colorIsEqualToColor(picker->backgroundColor(), color, tolerance)) {
            picker->setIsSelected(true);
            return;
        }
    }
    if (m_allowsCustomColorSelection && m_customColorPicker) {
        m_customColorPicker->setBackgroundColor(color);
        m_customColorPicker->setIsSelected(true);
    }
}

void QBColorPickerBar::colorPickerWasClicked(QBColorPicker* picker)
{
    picker->setIsSelected(!picker->isSelected());
    // The delegate runs before the other swatches are cleared: its argument is the new state,
    // while selectedColor() can still return an earlier swatch's colour.
    if (m_delegate)
        m_delegate->colorPickerBarSelectedColorChanged(this, picker->isSelected() ? picker->backgroundColor() : QColor());
    for (QBColorPicker* other : m_colorPickers)
        if (other != picker)
            other->setIsSelected(false);
}

void QBColorPickerBar::customColorPickerUpdateColor(QBCustomColorPicker* picker)
{
    // The panel can stay open after setSelectedColor() has moved the selection; picks then
    // recolour the custom swatch without reaching the delegate.
    if (picker->isSelected() && m_delegate)
        m_delegate->colorPickerBarSelectedColorChanged(this, picker->backgroundColor());
}

#include "moc_QBColorPickerBar.cpp"
