#include "Controls/QBTrackingView.h"

#include "Controls/QBMouseOverButton.h"

QBTrackingView::QBTrackingView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

void QBTrackingView::enterEvent(QEnterEvent* event)
{
    for (QBMouseOverButton* button : findChildren<QBMouseOverButton*>())
        button->hoverIn();
    QWidget::enterEvent(event);
}

void QBTrackingView::leaveEvent(QEvent* event)
{
    for (QBMouseOverButton* button : findChildren<QBMouseOverButton*>())
        button->hoverOut();
    QWidget::leaveEvent(event);
}

#include "moc_QBTrackingView.cpp"
