#pragma once

#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

// What the notice bezels share: their size, their centring and their
// symbol-over-text drawing.
namespace QBBezelPainting {

enum class Symbol { CheckMark, WrapAround };

QSize panelSize();
// The frame of a panel of the size centred on the point.
QRect centeredFrame(const QPoint& center, const QSize& size);
void paintSymbolAndText(QPainter& painter, const QRect& bounds, const QPalette& palette, Symbol symbol,
                        const QString& text);

} // namespace QBBezelPainting
