/*
 * Connects the catalogue tree to the rest of the program: it registers the entry classes by name,
 * gives a connector's factories the root and context helper, and chooses the title of a
 * connection. addTreeToFactories registers the classes itself, so a connector needs just that one
 * call.
 */
#include "QBCatalogTreeEntries.h"

#include "Tree/QBDatabaseTreeContextHelper.h"
#include "Registration/MorrowDBCInterfaceFactories.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>

#include <QFileInfo>

namespace QBCatalogTreeEntries {

void registerClasses()
{
    // The initialiser of a local static runs once, even when several threads arrive together, so
    // repeated calls don't register the classes again.
    static const bool registered = [] {
        // For the root, table and schema the string equals what className() returns, so a renamed
        // class has to be changed in both places.
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogServerRoot"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogServerRoot>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogFolder"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogFolder>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogTable"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogTable>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogColumn"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogColumn>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogSchema"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogSchema>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("QBCatalogDatabase"),
                                                [] { return QBDatabaseTreeEntry::create<QBCatalogDatabase>(); });
        return true;
    }();
    Q_UNUSED(registered)
}

QString titleForConnection(const MorrowDBC& dbc)
{
    // Not every connection is file-based, hence the cast. A local file /data/shop.db gives
    // "shop.db"; a URL that isn't a local file goes on to the alias.
    if (const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(&dbc); file && file->actualURL().isLocalFile())
        return QFileInfo(file->actualURL().toLocalFile()).fileName();
    if (!dbc.alias().isEmpty())
        return dbc.alias();
    return dbc.description();
}

} // namespace QBCatalogTreeEntries

void QBCatalogTreeEntries::addTreeToFactories(MorrowDBCInterfaceFactories& factories)
{
    registerClasses();
    // The connection passed in is not used, so the new root has no details yet when it leaves this
    // factory.
    factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) { return QBDatabaseTreeEntry::create<QBCatalogServerRoot>(); };
    factories.factory<MorrowInterfaceOperation::TreeContextHelper>() = [](MorrowDBC&, QBDatabaseTreeViewController* panel) {
        return new QBDatabaseTreeContextHelper(panel, panel);
    };
}
