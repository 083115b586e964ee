#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleObjectEntry.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

// Leaves of the table sections.

// An object of a table with a path of its own [owner, name], which the saved
// tree keeps under "triggerPath" for triggers and keys alike.
class MORROWORACLE_EXPORT OracleTableObjectEntry : public OracleObjectEntry {
public:
    const QStringList& tablePath() const { return m_tablePath; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    void setPaths(const QStringList& objectPath, const QStringList& tablePath);
    const QStringList& objectPath() const { return m_objectPath; }

private:
    QStringList m_objectPath;
    QStringList m_tablePath;
};
