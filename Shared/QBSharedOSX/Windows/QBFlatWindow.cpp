#include "QBFlatWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QBFlatWindow::QBFlatWindow(QWidget* parent)
    : QBWindowController(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QBFlatWindow::~QBFlatWindow() = default;

void QBFlatWindow::setContentView(QWidget* view)
{
    if (m_contentView == view)
        return;
    if (m_contentView) {
        layout()->removeWidget(m_contentView);
        m_contentView->deleteLater();
    }
    m_contentView = view;
    if (view) {
        // The window paints the rounded background; the view draws on it.
        view->setAutoFillBackground(false);
        layout()->addWidget(view);
    }
}

void QBFlatWindow::setCanBecomeKeyWindow(bool value)
{
    m_canBecomeKeyWindow = value;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !value);
    setAttribute(Qt::WA_ShowWithoutActivating, !value);
    // Changing a flag hides a shown window.
    if (visible)
        show();
}

bool QBFlatWindow::validateMenuItem(const QByteArray& action) const
{
    return action == "performClose" || action == "performZoom" || action == "performMiniaturize";
}

bool QBFlatWindow::windowShouldClose()
{
    return true;
}

void QBFlatWindow::performClose(const QVariant&)
{
    if (windowShouldClose())
        close();
}

void QBFlatWindow::performMiniaturize(const QVariant&)
{
    showMinimized();
}

void QBFlatWindow::performZoom(const QVariant&)
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void QBFlatWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, palette().window());
}

void QBFlatWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QBWindowController::mousePressEvent(event);
}

void QBFlatWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QBWindowController::mouseMoveEvent(event);
}

void QBFlatWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QBWindowController::mouseReleaseEvent(event);
}

#include "moc_QBFlatWindow.cpp"
