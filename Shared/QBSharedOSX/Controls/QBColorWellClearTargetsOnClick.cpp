/*
 * Links a button to a colour dialog that it creates on the first click and reuses afterwards. A
 * mouse press cuts the link between the two, and openPanel(), reached through clicked(), restores
 * it; a press released outside the button therefore leaves it cut. Picks then arrive through
 * setColor(), which stores, repaints and emits.
 */
#include "Controls/QBColorWellClearTargetsOnClick.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

QBColorWellClearTargetsOnClick::QBColorWellClearTargetsOnClick(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &QBColorWellClearTargetsOnClick::openPanel);
}

QBColorWellClearTargetsOnClick::~QBColorWellClearTargetsOnClick()
{
    // The dialog has no parent, so the well must delete it; the pointer is null if it was never
    // made or is already gone.
    delete m_panel.data();
}

QColorDialog* QBColorWellClearTargetsOnClick::panel() const
{
    return m_panel;
}

void QBColorWellClearTargetsOnClick::setColor(const QColor& color)
{
    // Stops a loop when a slot sets the same colour back.
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged(color);
}

void QBColorWellClearTargetsOnClick::mousePressEvent(QMouseEvent* event)
{
    QBLog(QStringLiteral("Color well mouse down"));
    // A panel still open from an earlier click stops feeding this well.
    if (m_panel)
        disconnect(m_panel, nullptr, this, nullptr);
    QPushButton::mousePressEvent(event);
}

void QBColorWellClearTargetsOnClick::openPanel()
{
    if (!m_panel) {
        m_panel = new QColorDialog(m_color);
        m_panel->setOption(QColorDialog::NoButtons);
    }
    // A click from the keyboard has no mouse press to cut the link, and a second connection would
    // deliver each pick twice. Connecting after setCurrentColor() keeps the starting colour from
    // being reported back.
    disconnect(m_panel, nullptr, this, nullptr);
    m_panel->setCurrentColor(m_color);
    connect(m_panel, &QColorDialog::currentColorChanged, this, &QBColorWellClearTargetsOnClick::setColor);
    m_panel->show();
    m_panel->raise();
}

void QBColorWellClearTargetsOnClick::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.fillRect(rect().adjusted(6, 5, -6, -5), m_color);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(6, 5, -7, -6));
}

#include "moc_QBColorWellClearTargetsOnClick.cpp"
