/*
 * Supplies the content of the tree row that offers an update: its texts, icon and menu. The texts
 * are put together on each prepareCell call from the running application's version and from the
 * update helper, which is the shared one unless another was set. The cell view reads them back
 * under the keys it defines itself, so both sides stay in step.
 */
#include "MorrowDatabaseTreeEntryAppUpdate.h"

#include "QBUpgradeCellView.h"

#include <QBSharedOSX/Application/QBUpdateHelper.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

// Returns the pointer by reference, so setUpdateHelper assigns through it. Null means that the
// shared helper is used. The slot does not own the helper: whoever sets one must keep it alive
// until it is replaced or set back to null.
QBUpdateHelper*& helperSlot()
{
    static QBUpdateHelper* helper = nullptr;
    return helper;
}

// A green disc with an arrow pointing up, when no image of that name ships.
QIcon drawnUpgradeImage()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint(0x3f, 0xa8, 0x5b);
    painter.setPen(QPen(tint.darker(130), 3));
    painter.setBrush(tint);
    painter.drawEllipse(QRectF(4, 4, 56, 56));
    QPainterPath arrow;
    arrow.moveTo(32, 14);
    arrow.lineTo(48, 32);
    arrow.lineTo(38, 32);
    arrow.lineTo(38, 50);
    arrow.lineTo(26, 50);
    arrow.lineTo(26, 32);
    arrow.lineTo(16, 32);
    arrow.closeSubpath();
    // The disc's dark outline pen is switched off, or the arrow would get the same edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

MorrowDatabaseTreeEntryAppUpdate::MorrowDatabaseTreeEntryAppUpdate()
{
    setDisplayName(QStringLiteral("NEW VERSION AVAILABLE"));
}

void MorrowDatabaseTreeEntryAppUpdate::setUpdateHelper(QBUpdateHelper* helper)
{
    helperSlot() = helper;
}

QBUpdateHelper& MorrowDatabaseTreeEntryAppUpdate::updateHelper()
{
    return helperSlot() ? *helperSlot() : QBUpdateHelper::sharedInstance();
}

QString MorrowDatabaseTreeEntryAppUpdate::runningShortVersion()
{
    return QCoreApplication::applicationVersion();
}

QString MorrowDatabaseTreeEntryAppUpdate::runningBuild()
{
    // The build number is a property of the application object; without an application, or with
    // the property unset, the text is empty and the row shows "()" after the version.
    return qApp ? qApp->property("CFBundleVersion").toString() : QString();
}

QString MorrowDatabaseTreeEntryAppUpdate::tableCellIdentifier() const
{
    return QBUpgradeCellView::identifier();
}

bool MorrowDatabaseTreeEntryAppUpdate::prepareCell(QVariantMap* cell)
{
    if (!cell)
        return false;
    cell->insert(QBUpgradeCellView::textColorKey(), QColor::fromRgbF(1, 1, 1, 0.99f));
    cell->insert(QBUpgradeCellView::currentVersionKey(),
                 QStringLiteral("Your version:\t%1 (%2)").arg(runningShortVersion(), runningBuild()));
    cell->insert(QBUpgradeCellView::updateVersionKey(), QStringLiteral("New version:\t%1").arg(updateHelper().updateVersionDisplay()));
    return true;
}

QIcon MorrowDatabaseTreeEntryAppUpdate::image() const
{
    const QIcon named = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Upgrade"));
    if (!named.isNull())
        return named;
    // Drawn on first need and then kept, so later calls without a named image reuse the same icon.
    static const QIcon drawn = drawnUpgradeImage();
    return drawn;
}

QMenu* MorrowDatabaseTreeEntryAppUpdate::menu(QWidget* parent)
{
    // The actions get the menu as their parent and go away with it; the menu itself belongs to the
    // given parent, or to the caller if that is null.
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // No connection, so no context helper: the tree panel answers through the chain.
    made->addAction(makeResponderChainMenuItem(QCoreApplication::translate("MorrowDatabaseTreeEntryAppUpdate", "Download"), "appUpdateDownload",
                                 QVariant(), made, false));
    made->addAction(makeResponderChainMenuItem(QCoreApplication::translate("MorrowDatabaseTreeEntryAppUpdate", "Release notes"),
                                 "appUpdateViewChangeLog", QVariant(), made, false));
    made->addAction(makeResponderChainMenuItem(QCoreApplication::translate("MorrowDatabaseTreeEntryAppUpdate", "Hide"), "appUpdateHide",
                                 QVariant(), made, false));
    return made;
}
