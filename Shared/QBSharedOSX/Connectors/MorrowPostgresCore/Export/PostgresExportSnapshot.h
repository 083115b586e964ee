#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Grid/MorrowExportSnapshot.h>

class MorrowDBC;

// The server's own shared snapshot: a connection of its own holds a
// repeatable-read transaction open for the run and exports its snapshot;
// every read joins it on a pooled connection (SET TRANSACTION SNAPSHOT), so
// the tables are read as of one moment wherever they are read.
class MORROWPOSTGRESCORE_EXPORT PostgresExportSnapshot : public MorrowExportSnapshot {
public:
    // Null, with the error, when the server has no snapshot to share.
    static std::shared_ptr<PostgresExportSnapshot> open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    ~PostgresExportSnapshot() override;
    bool read(const ReadBlock& block, const QString& queryIdentifier, QBError* error) override;
    const QString& snapshotId() const { return m_snapshotId; }

private:
    PostgresExportSnapshot(std::shared_ptr<MorrowDBC> dbc, std::shared_ptr<MorrowDatabaseClient> holder, QString snapshotId);

    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<MorrowDatabaseClient> m_holder;
    QString m_snapshotId;
};
