#include "QBCellPopover.h"


#include <QVBoxLayout>

QBCellPopover::QBCellPopover(QWidget* content, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_content(content)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // One pixel of the separator colour, square corners.
    setStyleSheet(QStringLiteral("QBCellPopover { border: 1px solid palette(mid); border-radius: 0px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content);
}

QBCellPopover::~QBCellPopover() = default;

void QBCellPopover::showAt(const QPoint& globalPoint)
{
    adjustSize();
    move(globalPoint);
    show();
    if (m_content)
        m_content->setFocus(Qt::PopupFocusReason);
}

void QBCellPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_closing)
        return;
    m_closing = true;
    Q_EMIT popoverWillClose();
    Q_EMIT popoverDidClose();
}

#include "moc_QBCellPopover.cpp"
