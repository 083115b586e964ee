/*
 * Gives a column node its icon and its context menu. The icon is looked up on each call, so it
 * follows the primary key flag as that changes; the copy action receives the node itself.
 */
#include "Tree/ClickHouseColumnEntry.h"

#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

QIcon ClickHouseColumnEntry::image() const
{
    return databaseTreeImageNamed(m_isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

QMenu* ClickHouseColumnEntry::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("Copy column name"), &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard,
                                 QVariant::fromValue(shared_from_this()), made));
    // Runs last so that it sees the finished menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
