/*
 * Finds the connection window's pictures by name, trying several sources in turn. A bundled PNG
 * wins; after it come the cache, a picture painted in code, the shared images and the
 * application's own image resources. The painted ones are built from small helpers that each start
 * from a transparent canvas, and a null pixmap is the signal to try the next source. Results found
 * past the bundled PNG are kept in one cache guarded by a mutex, except for the application icon.
 * A name that no source knows gives a null pixmap.
 */
#include "ConnectionWindow/MorrowConnectionWindowImages.h"

#include "Controls/QBSharedImages.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

namespace MorrowConnectionWindowImages {

namespace {

QPixmap canvas(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new QPixmap holds undefined pixels, so without this fill the areas left unpainted could
    // show garbage.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap statusDot(const QColor& color)
{
    QPixmap pixmap = canvas(24, 24);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.darker(130), 1));
    painter.setBrush(color);
    // The 9-pixel circle runs from 7.5 to 16.5, centred in the 24-pixel canvas. The half-pixel
    // offset lets the 1-pixel outline end on whole pixels, at 7 and 17.
    painter.drawEllipse(QRectF(7.5, 7.5, 9, 9));
    return pixmap;
}

QPixmap listStyle(bool grid, bool selected)
{
    QPixmap pixmap = canvas(18, 14);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = selected ? QColor(0x1f, 0x6f, 0xe0) : QColor(0x80, 0x80, 0x80);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (grid) {
        // Cells start at x 2 and 10 and at y 1 and 8, which leaves a gap of two pixels both ways.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                painter.drawRoundedRect(QRectF(2 + column * 8, 1 + row * 7, 6, 5), 1, 1);
    } else {
        // The bars start at y 1.5, 6 and 10.5; the last ends at 13, inside the height of 14.
        for (int row = 0; row < 3; ++row)
            painter.drawRoundedRect(QRectF(2, 1.5 + row * 4.5, 14, 2.5), 1, 1);
    }
    return pixmap;
}

// The pen and the empty brush are set before draw runs, so a callback only supplies lines and
// outlines in 16 by 16 coordinates.
QPixmap glyph(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap = canvas(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return pixmap;
}

QPixmap drawn(const QString& name)
{
    if (name == u"ConnectionWindowListTable")
        return listStyle(false, false);
    if (name == u"ConnectionWindowListTableSelected")
        return listStyle(false, true);
    if (name == u"ConnectionWindowListGrid")
        return listStyle(true, false);
    if (name == u"ConnectionWindowListGridSelected")
        return listStyle(true, true);
    if (name == u"ConnectionWindowStatusOnline")
        return statusDot(QColor(0x34, 0xc7, 0x59));
    if (name == u"ConnectionWindowStatusPartial")
        return statusDot(QColor(0xff, 0xcc, 0x00));
    if (name == u"ConnectionWindowStatusOffline")
        return statusDot(QColor(0xff, 0x3b, 0x30));
    if (name == u"ConnectionWindowStatusUnknown")
        return statusDot(QColor(0xa0, 0xa0, 0xa0));
    if (name == u"ConnectionWindowSupport")
        return glyph([](QPainter& p) {
            p.drawEllipse(QRectF(2, 2, 12, 12));
            // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise.
            // From the left edge this goes over the top and round to the bottom, the hook of a
            // question mark whose dot is the next line.
            p.drawArc(QRectF(5.5, 4.5, 5, 4.5), 180 * 16, -270 * 16);
            p.drawPoint(QPointF(8, 11.8));
        });
    if (name == u"ConnectionWindowExpandGroup")
        return glyph([](QPainter& p) { p.drawPolyline(QPolygonF({{6, 4}, {10, 8}, {6, 12}})); });
    if (name == u"ConnectionWindowCollapseGroup")
        return glyph([](QPainter& p) { p.drawPolyline(QPolygonF({{4, 6}, {8, 10}, {12, 6}})); });
    if (name == u"ConnectionWindowRemoveSection")
        return glyph([](QPainter& p) {
            p.drawEllipse(QRectF(2, 2, 12, 12));
            p.drawLine(QPointF(5, 8), QPointF(11, 8));
        });
    if (name == u"ConnectionWindowEditSection")
        return glyph([](QPainter& p) {
            p.drawLine(QPointF(3, 13), QPointF(12, 4));
            p.drawLine(QPointF(3, 13), QPointF(6, 13));
        });
    if (name == u"ConnectionWindowMoveGroupDown")
        return glyph([](QPainter& p) {
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawPolyline(QPolygonF({{4, 9}, {8, 13}, {12, 9}}));
        });
    if (name == u"ConnectionWindowMoveGroupUp")
        return glyph([](QPainter& p) {
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawPolyline(QPolygonF({{4, 7}, {8, 3}, {12, 7}}));
        });
    if (name == u"CloseButtonPress") {
        // The pressed look is the hover image under a black layer of alpha 40 out of 255, about 16
        // percent. Painting detaches this pixmap from the shared one, which stays unchanged.
        QPixmap pixmap = QBSharedImages::imageNamed(QStringLiteral("CloseButtonHover"));
        if (!pixmap.isNull()) {
            QPainter painter(&pixmap);
            painter.fillRect(pixmap.rect(), QColor(0, 0, 0, 40));
        }
        return pixmap;
    }
    return QPixmap();
}

} // namespace

QPixmap imageNamed(const QString& name)
{
    const QString own = QStringLiteral(":/QBShared/ConnectionWindow/%1.png").arg(name);
    if (QFile::exists(own))
        return QPixmap(own);
    static QMutex mutex;
    static QHash<QString, QPixmap> cache;
    {
        // The lock covers the lookup alone and is released before any painting. Two threads may
        // therefore paint the same name at once, and the later insert replaces the earlier one.
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(name);
        if (found != cache.constEnd())
            return *found;
    }
    QPixmap pixmap = drawn(name);
    if (pixmap.isNull())
        pixmap = QBSharedImages::imageNamed(name);
    if (pixmap.isNull()) {
        const QString application = QStringLiteral(":/images/%1.png").arg(name);
        if (QFile::exists(application))
            pixmap = QPixmap(application);
    }
    // The application's icon is not cached: it may be set after first use.
    if (pixmap.isNull() && name == u"AppIcon")
        return QBSharedImages::applicationIcon().pixmap(256, 256);
    if (pixmap.isNull() && name == u"AppIcon128")
        return QPixmap();
    // Null results aren't cached, so a name that wasn't found is looked up again on the next call.
    if (!pixmap.isNull()) {
        QMutexLocker lock(&mutex);
        cache.insert(name, pixmap);
    }
    return pixmap;
}

} // namespace MorrowConnectionWindowImages
