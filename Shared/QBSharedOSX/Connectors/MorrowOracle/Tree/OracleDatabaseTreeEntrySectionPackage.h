/*
 * Declares the node for a single package, which is both a child of the packages folder and a
 * section that loads its own children. The owner is stored here, whereas the package name lives in
 * the inherited display name.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QStringList>

#include <memory>

// A package: its procedures and functions as plain entries.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionPackage : public OracleCatalogSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionPackage"); }
    const QString& owner() const { return m_owner; }
    void setOwner(const QString& owner) { m_owner = owner; }
    // Combines the owner with the display name, and identifies the package to the script loaders.
    QStringList path() const;
    QIcon image() const override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // "Script header as", "Script body as" and "Refresh".
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    // Set by the packages folder from its query row, or read back from a saved tree.
    QString m_owner;
};
