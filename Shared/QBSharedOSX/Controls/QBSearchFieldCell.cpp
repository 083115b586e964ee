#include "Controls/QBSearchFieldCell.h"

#include <QPainter>
#include <QPainterPath>

QBSearchFieldCell::QBSearchFieldCell(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setClearButtonEnabled(true);
    setTextMargins(6, 0, 6, 0);
    // The field's own panel stays clear so the rounded background shows.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
}

QColor QBSearchFieldCell::cellBackgroundColor() const
{
    std::lock_guard lock(m_mutex);
    return m_cellBackgroundColor;
}

void QBSearchFieldCell::setCellBackgroundColor(const QColor& color)
{
    {
        std::lock_guard lock(m_mutex);
        m_cellBackgroundColor = color;
    }
    update();
}

QColor QBSearchFieldCell::borderColor() const
{
    std::lock_guard lock(m_mutex);
    return m_borderColor;
}

void QBSearchFieldCell::setBorderColor(const QColor& color)
{
    {
        std::lock_guard lock(m_mutex);
        m_borderColor = color;
    }
    update();
}

void QBSearchFieldCell::paintEvent(QPaintEvent* event)
{
    QColor background;
    QColor border;
    {
        std::lock_guard lock(m_mutex);
        if (!m_cellBackgroundColor.isValid())
            m_cellBackgroundColor = QColor(225, 225, 225);
        if (!m_borderColor.isValid())
            m_borderColor = QColor(Qt::lightGray);
        background = m_cellBackgroundColor;
        border = m_borderColor;
    }
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setClipPath(path);
        painter.fillPath(path, background);
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
    QLineEdit::paintEvent(event);
}

#include "moc_QBSearchFieldCell.cpp"
