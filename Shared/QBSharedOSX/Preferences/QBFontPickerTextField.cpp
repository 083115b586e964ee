/*
 * Draws a line-edit frame and leaves the text and button to its cell. A press anywhere runs the
 * click handler, provided that one is set and the cell has a button image.
 */
#include "QBFontPickerTextField.h"

#include "Controls/QBSharedImages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

QBFontPickerTextField::QBFontPickerTextField(QWidget* parent)
    : QFrame(parent)
{
    customInit();
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void QBFontPickerTextField::setStringValue(const QString& text)
{
    m_cell.setStringValue(text);
    setToolTip(QString());
    update();
}

void QBFontPickerTextField::onClicked()
{
    if (m_onClicked && !m_cell.buttonImage().isNull())
        m_onClicked();
}

QSize QBFontPickerTextField::sizeHint() const
{
    return QSize(220, fontMetrics().height() + 10);
}

void QBFontPickerTextField::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    onClicked();
}

void QBFontPickerTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    // initFrom resets the state flags, so the sunken and read-only flags have to be added after
    // it.
    option.initFrom(this);
    option.lineWidth = 1;
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    // At a width of 220 the title runs from 6 to 216; with a button image the cell ends the text
    // at 200.
    const QRect title = rect().adjusted(6, 0, -4, 0);
    m_cell.draw(painter, rect(), title, palette().color(QPalette::Text));
}

#include "moc_QBFontPickerTextField.cpp"
