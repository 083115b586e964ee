/*
 * Builds a widget's contents at most once, on first request or first show, by running two virtual
 * hooks in order.
 */
#include "QBViewController.h"

QBViewController::QBViewController(QWidget* parent)
    : QWidget(parent)
{
}

QBViewController::~QBViewController() = default;

QWidget* QBViewController::view()
{
    loadViewIfNeeded();
    return this;
}

void QBViewController::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    // Set first: building the view may ask for it again.
    m_viewLoaded = true;
    loadView();
    viewDidLoad();
}

void QBViewController::loadView() {}

void QBViewController::viewDidLoad() {}

void QBViewController::showEvent(QShowEvent* event)
{
    // Covers a controller that is shown without view() having been called.
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

#include "moc_QBViewController.cpp"
