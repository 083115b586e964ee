/*
 * Builds the texts, tab colour, picker group and preview window for a connection, and redraws
 * images at a given size. The tree text and the server-database text both start from the
 * alias-or-host choice, so a change to that rule reaches both. The picker group takes the tree
 * text as its name and gets its icon through the resizer.
 */
#include "MorrowDBCTreeDisplay.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseGroup.h>
#include <QBSharedOSX/Tabs/QBDBCTabColorHelper.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <QIcon>
#include <QPixmap>

#include <QPainter>

namespace MorrowDBCUI {

QString serverHostDisplay(const MorrowDBC& dbc)
{
    const QString alias = dbc.alias();
    return alias.isEmpty() ? dbc.host() : alias;
}

QString serverDatabaseDisplay(const MorrowDBC& dbc)
{
    const QString database = dbc.database();
    // Both values go into one arg call, so a "%2" inside an alias stays plain text; chained calls
    // would replace it with the database.
    return QStringLiteral("%1 - %2").arg(serverHostDisplay(dbc),
                                         database.isEmpty() ? QStringLiteral("No database selected") : database);
}

QString databaseTreeDisplay(const MorrowDBC& dbc)
{
    const QString name = serverHostDisplay(dbc);
    const QString user = dbc.username();
    const QString text = user.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, user);
    return text.trimmed();
}

std::optional<QColor> tabColor(const MorrowDBC& dbc)
{
    const QColor color = QBDBCTabColorHelper::sharedInstance().colorForId(dbc.connectionId());
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

QBSQLPreviewSQLConfirmWindowController* createQueryPreviewViewContoller(const std::shared_ptr<MorrowDBC>& dbc)
{
    return QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc);
}

std::shared_ptr<SQLDatabaseGroup> generateRootEntry(const MorrowDBC& dbc)
{
    const QImage icon = resizeNSImageToSize(SQLRecentConnection::icon32(), 24, 24);
    // A null icon passes through the resizer as null and becomes an empty QIcon here.
    return std::make_shared<SQLDatabaseGroup>(databaseTreeDisplay(dbc), dbc.connectionId(), dbc.secondaryDetailsDisplay(),
                                              icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)),
                                              QStringList{QStringLiteral("Database")});
}

void populatePickerWithRootEntries(MorrowDBC& dbc, QList<std::shared_ptr<SQLDatabaseItem>>& entries)
{
    dbc.performClassOperation(QBSharedDBCOperations::populatePickerWithRootEntries, entries);
}

} // namespace MorrowDBCUI

QImage resizeNSImageToSize(const QImage& image, double width, double height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    // int() cuts the fraction, so a size of 0.5 passes the check above but becomes 0 pixels here,
    // which the next check catches.
    const int pixelsWide = int(width);
    const int pixelsHigh = int(height);
    if (pixelsWide <= 0 || pixelsHigh <= 0)
        return QImage();
    QImage bitmap(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return QImage();
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    // Source mode writes the scaled pixels with their own alpha instead of blending them over the
    // transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image);
    // Painting ends before the bitmap is returned, so no active painter still refers to it.
    painter.end();
    return bitmap;
}
