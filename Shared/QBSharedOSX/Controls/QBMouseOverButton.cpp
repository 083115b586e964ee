#include "Controls/QBMouseOverButton.h"

#include "Controls/QBSharedImages.h"
#include "Controls/QBTrackingView.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QGuiApplication>
#include <QMetaMethod>

QBMouseOverButton::QBMouseOverButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    updateButtonImages();
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        setActiveState();
    else
        setInactiveState();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            setActiveState();
        else
            setInactiveState();
    });
}

void QBMouseOverButton::setImageIdentifier(const QString& identifier)
{
    m_imageIdentifier = identifier;
    updateButtonImages();
}

void QBMouseOverButton::updateButtonImages()
{
    if (m_imageIdentifier.isEmpty())
        m_imageIdentifier = QStringLiteral("Close");
    m_activeName = QStringLiteral("%1ButtonActive").arg(m_imageIdentifier);
    m_hoverName = QStringLiteral("%1ButtonHover").arg(m_imageIdentifier);
    m_active = QBSharedImages::imageNamed(m_activeName);
    m_hover = QBSharedImages::imageNamed(m_hoverName);
    m_inactive = QBSharedImages::imageNamed(QStringLiteral("blank"));
    if (!m_active.isNull())
        setIconSize(m_active.size());
}

void QBMouseOverButton::show(const QString& name, const QPixmap& image)
{
    m_shownImageName = name;
    setIcon(QIcon(image));
}

void QBMouseOverButton::setActiveState()
{
    m_activeState = true;
    if (m_hoverState)
        show(m_hoverName, m_hover);
    else
        show(m_activeName, m_active);
}

void QBMouseOverButton::setInactiveState()
{
    m_activeState = false;
    show(QStringLiteral("blank"), m_inactive);
}

void QBMouseOverButton::hoverIn()
{
    m_hoverState = true;
    show(m_hoverName, m_hover);
}

void QBMouseOverButton::hoverOut()
{
    m_hoverState = false;
    if (m_activeState)
        show(m_activeName, m_active);
    else
        show(QStringLiteral("blank"), m_inactive);
}

namespace {

// Inside a tracking view, the view's hover decides.
bool insideTrackingView(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (qobject_cast<const QBTrackingView*>(parent))
            return true;
    return false;
}

} // namespace

void QBMouseOverButton::enterEvent(QEnterEvent* event)
{
    if (!insideTrackingView(this))
        hoverIn();
    QPushButton::enterEvent(event);
}

void QBMouseOverButton::leaveEvent(QEvent* event)
{
    if (!insideTrackingView(this))
        hoverOut();
    QPushButton::leaveEvent(event);
}

void QBMouseOverButton::mousePressEvent(QMouseEvent* event)
{
    const QMetaMethod clickedSignal = QMetaMethod::fromSignal(&QPushButton::clicked);
    QBLog(
        QStringLiteral("QBMouseOverButton::mouseDown (identifier: %1, target: %2, action: %3)")
            .arg(m_imageIdentifier, isSignalConnected(clickedSignal) ? QStringLiteral("connected") : QString(),
                 QStringLiteral("clicked")));
    m_hoverState = false;
    QPushButton::mousePressEvent(event);
}

void QBMouseOverButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_hoverState = true;
    QPushButton::mouseReleaseEvent(event);
}

#include "moc_QBMouseOverButton.cpp"
