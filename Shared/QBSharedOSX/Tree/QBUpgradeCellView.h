#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

class QIcon;
class QPainter;
class QPalette;

// The cell of the tree's update entry: the icon, "NEW VERSION AVAILABLE" in
// bold, the offered version right below it and the running one under that.
// Drawn by the tree's cell delegate; the entry fills the texts.
class QBSHARED_EXPORT QBUpgradeCellView {
public:
    // One line of text as the cell shows it.
    struct TextField {
        QString text;
        QFont font;
        QColor color;
    };

    static QString identifier() { return QStringLiteral("QBUpgradeCellView"); }
    // The keys an entry fills (texts) and the base text colour.
    static QString currentVersionKey() { return QStringLiteral("currentVersionText"); }
    static QString updateVersionKey() { return QStringLiteral("updateVersionText"); }
    static QString textColorKey() { return QStringLiteral("textColor"); }

    // Fonts one point below the given one; the colours of a dark tree.
    explicit QBUpgradeCellView(const QFont& systemFont = QFont());

    // Builds the lines with their initial texts.
    void customInit(const QFont& systemFont);
    static QSize imageSize() { return QSize(32, 32); }

    // Takes the texts an entry put into the cell.
    void prepare(const QVariantMap& cell);
    // Light palettes get the palette's text colours: white on white would not show.
    void adaptToPalette(const QPalette& palette, bool selected);

    const TextField& currentVersionTextField() const { return m_currentVersion; }
    const TextField& updateVersionTextField() const { return m_updateVersion; }
    const TextField& versionAvailableTextField() const { return m_versionAvailable; }
    QColor baseTextColor() const { return m_baseTextColor; }

    // Where each piece goes in a row; the middle line is centred on the image.
    struct Layout {
        QRect image;
        QRect versionAvailable;
        QRect updateVersion;
        QRect currentVersion;
    };
    Layout layout(const QRect& row, int imageLeftOffset = 2) const;
    void paint(QPainter* painter, const QRect& row, const QIcon& icon) const;

private:
    TextField m_currentVersion;
    TextField m_updateVersion;
    TextField m_versionAvailable;
    QColor m_baseTextColor;
};
