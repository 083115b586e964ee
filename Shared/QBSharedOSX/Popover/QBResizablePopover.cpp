#include "QBResizablePopover.h"

#include "Windows/QBScreenGeometry.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QGuiApplication>

#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// One drag zone over the content's edge. Qt keeps the mouse with the
// pressed zone, so a drag continues when the mouse leaves it.
class ResizeTracker : public QWidget {
public:
    ResizeTracker(QBResizablePopover* popover, int region, QWidget* parent)
        : QWidget(parent)
        , m_popover(popover)
        , m_region(region)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
    }

protected:
    void enterEvent(QEnterEvent*) override { m_popover->mouseEntered(m_region); }
    void leaveEvent(QEvent*) override { m_popover->mouseExited(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_popover->mouseDown(event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_popover->mouseDragged(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_popover->mouseUp();
    }

private:
    QBResizablePopover* m_popover;
    int m_region;
};

const char* cursorResource(int region)
{
    switch (region) {
    case QBResizablePopover::LeftEdge:
    case QBResizablePopover::RightEdge:
        return "resizeeastwest";
    case QBResizablePopover::BottomLeftCorner:
        return "resizenortheastsouthwest";
    case QBResizablePopover::BottomRightCorner:
        return "resizenorthwestsoutheast";
    case QBResizablePopover::BottomEdge:
        return "resizenorthsouth";
    default:
        return "";
    }
}

int clamped(int value, int minimum, int maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

} // namespace

QBResizablePopover::QBResizablePopover(const QSize& minSize, const QSize& maxSize, qreal heightForBottom,
                                       QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_min(minSize)
    , m_max(maxSize)
    , m_bottomHeight(heightForBottom)
{
    if (m_max.isEmpty()) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        m_max = maximumForScreenSize(screens.isEmpty() ? QSize() : screens.first()->geometry().size());
    }
    // A border of its own: the style's frame vanishes on a dark palette.
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
}

QBResizablePopover::~QBResizablePopover() = default;

QSize QBResizablePopover::maximumForScreenSize(const QSize& screenSize)
{
    return QSize(screenSize.width() - 110, screenSize.height() - 110);
}

QCursor QBResizablePopover::loadCursor(const QString& resourceName)
{
    if (resourceName == u"resizeeastwest")
        return QCursor(Qt::SizeHorCursor);
    if (resourceName == u"resizenortheastsouthwest")
        return QCursor(Qt::SizeBDiagCursor);
    if (resourceName == u"resizenorthwestsoutheast")
        return QCursor(Qt::SizeFDiagCursor);
    if (resourceName == u"resizenorthsouth")
        return QCursor(Qt::SizeVerCursor);
    return QCursor(Qt::ArrowCursor);
}

void QBResizablePopover::setContentViewController(QWidget* content, const QSize& initialSize)
{
    clearTrackers();
    if (m_content && m_content != content) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (!content)
        return;
    const QSize size = initialSize.isEmpty() ? content->size() : initialSize;
    layout()->addWidget(content);
    setContentSize(size);
    if (qFuzzyIsNull(m_bottomHeight))
        m_bottomHeight = size.height();
    setTrackers();
}

QSize QBResizablePopover::contentSize() const
{
    return m_content ? m_content->size() : QSize();
}

void QBResizablePopover::setContentSize(const QSize& size)
{
    if (!m_content)
        return;
    const int margins = 2 * borderWidth;
    m_content->resize(size);
    resize(size + QSize(margins, margins));
    placeUnderAnchor();
}

void QBResizablePopover::showRelativeToRect(const QRect& anchor)
{
    m_anchor = anchor;
    placeUnderAnchor();
    show();
    // Once shown the frame is known; place it again so later moves agree.
    placeUnderAnchor();
}

void QBResizablePopover::placeUnderAnchor()
{
    if (!m_anchor)
        return;
    QPoint origin(m_anchor->x() + m_anchor->width() / 2 - width() / 2, m_anchor->y() + m_anchor->height());
    // Centred under its anchor, but kept on the anchor's screen, as the
    // platform's popovers are: near a screen edge it shifts sideways.
    if (const QScreen* screen = QGuiApplication::screenAt(m_anchor->center())) {
        const QRect visible = screen->availableGeometry();
        origin.setX(std::max(visible.left(), std::min(origin.x(), visible.right() + 1 - width())));
    }
    move(origin);
}

QRect QBResizablePopover::trackerRect(int region) const
{
    // Worked out with the origin at the content's bottom-left, as the zones
    // are described, then turned over once.
    const qreal w = contentSize().width();
    const qreal h = contentSize().height();
    const qreal b = m_bottomHeight;
    QRectF zone;
    switch (region) {
    case LeftEdge:
        zone = QRectF(0, 10, 4, b - 10);
        break;
    case RightEdge:
        zone = QRectF(w - 4, 10, 4, b - 10);
        break;
    case BottomLeftCorner:
        zone = QRectF(0, 0, 10, 10);
        break;
    case BottomRightCorner:
        zone = QRectF(w - 10, 0, 10, 10);
        break;
    case BottomEdge:
        zone = QRectF(10, 0, w - 20, 4);
        break;
    default:
        return QRect();
    }
    return QBScreenGeometry::flipped(zone, h).toAlignedRect();
}

QWidget* QBResizablePopover::tracker(int region) const
{
    return region > None && region <= BottomRightCorner ? m_trackers[static_cast<size_t>(region)].data() : nullptr;
}

void QBResizablePopover::setTrackers()
{
    clearTrackers();
    if (!m_content)
        return;
    for (int region = LeftEdge; region <= BottomRightCorner; ++region) {
        auto* zone = new ResizeTracker(this, region, m_content);
        zone->setGeometry(trackerRect(region));
        zone->setCursor(loadCursor(QString::fromLatin1(cursorResource(region))));
        zone->show();
        zone->raise();
        m_trackers[static_cast<size_t>(region)] = zone;
    }
}

void QBResizablePopover::clearTrackers()
{
    for (QPointer<QWidget>& zone : m_trackers) {
        // The press under way keeps its zone until the release.
        if (zone) {
            zone->hide();
            zone->deleteLater();
        }
        zone = nullptr;
    }
}

void QBResizablePopover::mouseEntered(int region)
{
    if (m_region != None)
        return;
    m_region = region >= LeftEdge && region <= BottomRightCorner ? region : None;
    updateCursor();
}

void QBResizablePopover::mouseExited()
{
    if (m_down)
        return;
    m_region = None;
    updateCursor();
}

void QBResizablePopover::mouseDown(const QPoint& globalPosition)
{
    m_size = contentSize();
    m_down = globalPosition;
}

void QBResizablePopover::mouseDragged(const QPoint& globalPosition)
{
    if (m_region == None || m_size.isNull() || !m_down)
        return;
    // Screen y grows downwards here: dragging down makes the content taller.
    const int dx = (globalPosition.x() - m_down->x()) * 2;
    const int dy = globalPosition.y() - m_down->y();
    const bool leftSide = m_region == LeftEdge || m_region == BottomLeftCorner;
    const int width = clamped(leftSide ? m_size.width() - dx : m_size.width() + dx, m_min.width(), m_max.width());
    const int height = clamped(m_size.height() + dy, m_min.height(), m_max.height());
    QSize size = contentSize();
    switch (m_region) {
    case BottomLeftCorner:
    case BottomRightCorner:
        size = QSize(width, height);
        break;
    case BottomEdge:
        size.setHeight(height);
        break;
    default:
        size.setWidth(width);
        break;
    }
    setContentSize(size);
    updateCursor();
}

void QBResizablePopover::mouseUp()
{
    if (m_region != None) {
        m_region = None;
        updateCursor();
        setTrackers();
    }
    m_down.reset();
}

void QBResizablePopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Window);
    const QColor text = palette().color(QPalette::WindowText);
    // A third of the way from the background to the text reads on either palette.
    const QColor border((window.red() * 2 + text.red()) / 3, (window.green() * 2 + text.green()) / 3,
                        (window.blue() * 2 + text.blue()) / 3);
    painter.fillRect(rect(), window);
    painter.setPen(border);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QBResizablePopover::resized()
{
    QBLog(QStringLiteral("Resized"));
}

void QBResizablePopover::updateCursor()
{
    // Set on the popover, so the content shows it too while a drag leaves
    // the zone; the zones carry their own.
    if (m_region == None) {
        m_cursorShape = Qt::ArrowCursor;
        unsetCursor();
        return;
    }
    const QCursor cursor = loadCursor(QString::fromLatin1(cursorResource(m_region)));
    m_cursorShape = cursor.shape();
    setCursor(cursor);
}

#include "moc_QBResizablePopover.cpp"
