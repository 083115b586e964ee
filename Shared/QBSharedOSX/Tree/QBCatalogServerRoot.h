/*
 * Declares the tree root for a connection, which joins the general server root with the protocols
 * for searching and for copying chosen database nodes. It loads its children through
 * loadEntriesAsync, while the two copy methods return new roots and leave this one as it is.
 */
#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The root of a connection whose connector brings no tree of its own.
class QBSHARED_EXPORT QBCatalogServerRoot : public MorrowDatabaseTreeEntryServerRoot,
                                            public QBDatabaseTreeSearchProtocol,
                                            public QBDatabaseTreeEntryServerProtocol {
public:
    // This name is also the key under which registerClasses registers the class, so the two have
    // to change together.
    QString className() const override { return QStringLiteral("QBCatalogServerRoot"); }
    void customInit() override { setCanHaveChildren(true); }
    double tableCellHeight() const override { return 34; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    QString displayName() const override;
    QIcon image() const override;
    bool loadEntriesAsync(bool force) override;
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries) override;
    // The list is empty even when the root shows databases; those are found among its child
    // entries.
    QStringList allDatabaseNames() const override { return {}; }
    QMenu* menu(QWidget* parent) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    // QBDatabaseTreeSearchProtocol
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    // True means that the question is supported, not that each object gets an entry:
    // treeEntryForMetadataObject still returns null for types it doesn't handle.
    bool answersTreeEntryForMetadataObject() const override { return true; }
    // QBDatabaseTreeEntryServerProtocol
    QBDatabaseTreeEntryPointer copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes) override;

private:
    // Null until searchScope() is first called with details present.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_scope;
};
