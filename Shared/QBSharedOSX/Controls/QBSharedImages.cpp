#include "Controls/QBSharedImages.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace QBSharedImages {

namespace {

QPixmap closeButton(bool hover)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 0.5));
    painter.setBrush(QColor(0xff, 0x5f, 0x57));
    painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    if (hover) {
        painter.setPen(QPen(QColor(0x4d, 0x00, 0x00), 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
        painter.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
    }
    return pixmap;
}

// The font field's picker button: a grey disc with a letter, drawn at twice
// its 12-point size for sharp edges.
QPixmap fontPickerButton()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8a, 0x8a, 0x8e));
    painter.drawEllipse(QRectF(1, 1, 22, 22));
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
    painter.end();
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

// A window outline with one panel marked: filled when on, a divider when off.
// Drawn in black at twice the size; users tint it.
QPixmap sidebarImage(Qt::Edge edge, bool on)
{
    QPixmap pixmap(40, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(1.5, 2.5, 17, 11);
    QRectF panel;
    QLineF divider;
    switch (edge) {
    case Qt::LeftEdge:
        panel = QRectF(frame.left(), frame.top(), 6, frame.height());
        divider = QLineF(panel.topRight(), panel.bottomRight());
        break;
    case Qt::BottomEdge:
        panel = QRectF(frame.left(), frame.bottom() - 4, frame.width(), 4);
        divider = QLineF(panel.topLeft(), panel.topRight());
        break;
    default:
        panel = QRectF(frame.right() - 6, frame.top(), 6, frame.height());
        divider = QLineF(panel.topLeft(), panel.bottomLeft());
        break;
    }
    if (on) {
        QPainterPath clip;
        clip.addRoundedRect(frame, 2.5, 2.5);
        painter.setClipPath(clip);
        painter.fillRect(panel, Qt::black);
        painter.setClipping(false);
    }
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 2.5, 2.5);
    painter.drawLine(divider);
    return pixmap;
}

// The JSON results tab: braces around a dot, in black at twice the size; users tint it.
QPixmap jsonResultsImage()
{
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const double side : {1.0, -1.0}) {
        const double outer = 8 - side * 6.5;
        const double inner = 8 - side * 4.5;
        QPainterPath brace;
        brace.moveTo(inner, 2);
        brace.quadTo(outer + side * 0.5, 2, outer + side * 0.5, 4.5);
        brace.lineTo(outer + side * 0.5, 6.5);
        brace.quadTo(outer + side * 0.5, 8, outer, 8);
        brace.quadTo(outer + side * 0.5, 8, outer + side * 0.5, 9.5);
        brace.lineTo(outer + side * 0.5, 11.5);
        brace.quadTo(outer + side * 0.5, 14, inner, 14);
        painter.drawPath(brace);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(8, 8), 1.2, 1.2);
    return pixmap;
}

// The application's mark as the shipped SVG draws it (128 units square): a
// blue tile with a database cylinder.
// Drawn into an image, so any thread may draw it.
QImage drawnApplicationIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 128.0, size / 128.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2b, 0x5f, 0x8f));
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
    const QColor light(0xe8, 0xf1, 0xf8);
    painter.setBrush(light);
    painter.drawEllipse(QPointF(64, 38), 34, 12);
    QPainterPath sides(QPointF(30, 38));
    sides.lineTo(30, 90);
    sides.cubicTo(30, 96.6, 45.2, 102, 64, 102);
    sides.cubicTo(82.8, 102, 98, 96.6, 98, 90);
    sides.lineTo(98, 38);
    QPainterPath middle(QPointF(30, 64));
    middle.cubicTo(30, 70.6, 45.2, 76, 64, 76);
    middle.cubicTo(82.8, 76, 98, 70.6, 98, 64);
    painter.setPen(QPen(light, 8));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sides);
    painter.drawPath(middle);
    painter.end();
    return image;
}

constexpr int kApplicationIconSizes[] = {16, 32, 64, 128, 256};

} // namespace

QList<QImage> applicationIconImages()
{
    QList<QImage> images;
    for (const int size : kApplicationIconSizes) {
        QImageReader shipped(QStringLiteral(":/MorrowBench/AppIcon.svg"));
        shipped.setScaledSize(QSize(size, size));
        QImage image = shipped.canRead() ? shipped.read() : QImage();
        images.append(image.isNull() ? drawnApplicationIcon(size) : image);
    }
    return images;
}

QIcon applicationIcon()
{
    const QIcon set = QApplication::windowIcon();
    if (!set.pixmap(32, 32).isNull())
        return set;
    // The application's shipped mark, where its resources are linked in and Qt reads SVG.
    const QIcon shipped(QStringLiteral(":/MorrowBench/AppIcon.svg"));
    if (!shipped.pixmap(32, 32).isNull())
        return shipped;
    QIcon drawn;
    for (const int size : kApplicationIconSizes)
        drawn.addPixmap(QPixmap::fromImage(drawnApplicationIcon(size)));
    return drawn;
}

QPixmap imageNamed(const QString& name)
{
    const QString resource = QStringLiteral(":/QBShared/Images/%1.png").arg(name);
    if (QFile::exists(resource))
        return QPixmap(resource);
    if (name == u"CloseButtonActive")
        return closeButton(false);
    if (name == u"CloseButtonHover")
        return closeButton(true);
    if (name == u"QBFontPickerTextFieldButton")
        return fontPickerButton();
    if (name == u"SidebarLeft-On" || name == u"SidebarLeft-Off")
        return sidebarImage(Qt::LeftEdge, name.endsWith(u"-On"));
    if (name == u"SidebarBottom-On" || name == u"SidebarBottom-Off")
        return sidebarImage(Qt::BottomEdge, name.endsWith(u"-On"));
    if (name == u"SidebarRight-Off")
        return sidebarImage(Qt::RightEdge, false);
    if (name == u"QueryResultsJSON")
        return jsonResultsImage();
    if (name == u"blank") {
        QPixmap blank(14, 14);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QPixmap();
}

} // namespace QBSharedImages
