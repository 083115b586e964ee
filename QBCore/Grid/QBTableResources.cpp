#include "QBTableResources.h"

#include "Extensions/StringHex.h"
#include "Text/QBStyledText.h"

#include <QColor>

namespace {

QBStyledText marker(const QString& text, const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    format.setProperty(QBStyledText::LineBreakModeProperty, int(Qt::ElideRight));
    return QBStyledText(text, format);
}

struct Resources {
    QColor primaryKey = QColor::fromRgbF(0.0f, 125.0f / 255.0f, 195.0f / 255.0f, 1.0f);
    QColor booleanTrue = QBString::hexToColor(QStringLiteral("4CD964"));
    QColor booleanFalse = QBString::hexToColor(QStringLiteral("ff2d55"));
    QBStyledText null = marker(QStringLiteral("NULL"), QColor(Qt::gray));
    QBStyledText selectedNull = marker(QStringLiteral("NULL"), QColor(Qt::white));
    QBStyledText empty = marker(QStringLiteral("EMPTY"), QColor(Qt::gray));
    QBStyledText defaultValue;
    QBStyledText selectedDefaultValue;

    Resources() { initializeDefaultValueString(); }

    void initializeDefaultValueString()
    {
        defaultValue = marker(QStringLiteral("DEFAULT"), QColor::fromRgbF(0.0f, 192.0f / 255.0f, 116.0f / 255.0f, 0.75f));
        selectedDefaultValue = marker(QStringLiteral("DEFAULT"), QColor(Qt::white));
    }
};

const Resources& resources()
{
    static const Resources instance;
    return instance;
}

} // namespace

const QColor& QBTableResources::primaryKeyColor() { return resources().primaryKey; }
const QColor& QBTableResources::booleanTrueColor() { return resources().booleanTrue; }
const QColor& QBTableResources::booleanFalseColor() { return resources().booleanFalse; }
const QBStyledText& QBTableResources::nullAttributedString() { return resources().null; }
const QBStyledText& QBTableResources::selectedNullAttributedString() { return resources().selectedNull; }
const QBStyledText& QBTableResources::emptyAttributedString() { return resources().empty; }
const QBStyledText& QBTableResources::defaultValueAttributedString() { return resources().defaultValue; }
const QBStyledText& QBTableResources::selectedDefaultValueAttributedString() { return resources().selectedDefaultValue; }
