#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeFolderEntry.h>

#include <functional>
#include <memory>

namespace MSSQLDatabaseTree {
// The named query filled and its rows made into entries; a failure reported under the domain.
QBDatabaseTreeEntryList programmabilityRows(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                            const MSSQLScript::Values& values, const QString& operation, const QString& domain,
                                            const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error);
// The entries whose schema (as read by schemaOf) the connection does not hide.
QBDatabaseTreeEntryList withoutHiddenSchemas(const QBDatabaseTreeEntryList& entries, const std::shared_ptr<MorrowDBC>& dbc,
                                             const std::function<QString(const QBDatabaseTreeEntry&)>& schemaOf);
} // namespace MSSQLDatabaseTree

// Programmability: stored procedures (with their parameters), functions of
// both kinds and user-defined types of both kinds.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionProgrammability : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionProgrammability"); }
    QString displayName() const override { return QStringLiteral("Programmability"); }
    // Makes its three sections once, whatever the force flag.
    bool loadEntriesAsync(bool force) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
