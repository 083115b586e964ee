/*
 * Holds what the SQLite tree entries share: the registration of their classes, the cast to SQLite
 * connection details, a fallback key icon and the test for views. The functions are independent of
 * each other. Registration and the icon each do their work once, on the first call, and keep the
 * result in a function-local static.
 */
#include "SQLiteDatabaseTreeEntries.h"
#include <MorrowSQLiteMacOS/Tree/SQLiteDatabaseTreeEntryColumn.h>
#include <MorrowSQLiteMacOS/Tree/SQLiteDatabaseTreeEntryTable.h>
#include <MorrowSQLiteMacOS/Tree/SQLiteDatabaseTreeEntrySectionTables.h>
#include <MorrowSQLiteMacOS/Tree/SQLiteDatabaseTreeEntryFile.h>

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Scripts/SQLiteScriptCreateTableQueryLoader.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Scripts/SQLiteScriptDropTableQueryLoader.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace SQLiteDatabaseTreeEntries {

void registerClasses()
{
    // A local static is initialised exactly once, even if several threads arrive together, so
    // repeated calls do not register the factories again. Each key has to equal what the class
    // returns from className(), as the column entry's does; renaming one without the other breaks
    // the lookup.
    static const bool registered = [] {
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SQLiteDatabaseTreeEntryFile"),
                                                [] { return QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryFile>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SQLiteDatabaseTreeEntrySectionTables"),
                                                [] { return QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntrySectionTables>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SQLiteDatabaseTreeEntryTable"),
                                                [] { return QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryTable>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SQLiteDatabaseTreeEntryColumn"),
                                                [] { return QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryColumn>(); });
        return true;
    }();
    Q_UNUSED(registered)
}

// A null argument gives null too, so callers can pass dbc() directly and test only the result. The
// returned pointer shares ownership with the one passed in.
std::shared_ptr<SQLiteDatabaseConnectionDetails> sqliteDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc);
}

QIcon drawnKeyImage()
{
    // Drawn on first use and then reused. QPixmap needs a running GUI application, so this must
    // not be called during static initialisation.
    static const QIcon key = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor gold(0xd9, 0xa4, 0x41);
        painter.setPen(QPen(gold.darker(130), 2));
        painter.setBrush(gold);
        // The parts join up on the 32 by 32 canvas: the head spans x 4 to 17 and the shaft starts
        // at 16, overlapping it by one, while the tooth starts at y 18, where the shaft ends (14 +
        // 4).
        painter.drawEllipse(QRectF(4, 9, 13, 13));
        painter.drawRect(QRectF(16, 14, 12, 4));
        painter.drawRect(QRectF(22, 18, 3, 5));
        painter.setBrush(Qt::transparent);
        painter.drawEllipse(QRectF(8, 13, 5, 5));
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        return QIcon(pixmap);
    }();
    return key;
}

// Case does not matter, so "VIEW" and "view" both match. Any other type, an empty one included,
// counts as a table.
bool isViewType(const QString& type)
{
    return type.compare(QStringLiteral("view"), Qt::CaseInsensitive) == 0;
}

} // namespace SQLiteDatabaseTreeEntries

