#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>
#include <MorrowMSSQLCore/Designer/MSSQLIndexColumnEntry.h>

#include <QList>
#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLIndexModel : public std::enable_shared_from_this<MSSQLIndexModel> {
public:
    // The entries are shared with the copy.
    std::shared_ptr<MSSQLIndexModel> copy() const;
    // The edited copy takes no part; names compare exactly.
    bool operator==(const MSSQLIndexModel& other) const;
    bool hasSameColumns(const MSSQLIndexModel& other) const;
    // CREATE ... INDEX, after DROP INDEX of the old name when there is one;
    // no semicolon at the end.
    QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
    QString creationQueryForTable(const QStringList& tablePath, const QString& oldIndexName,
                                  const std::shared_ptr<MorrowDBC>& dbc) const;

    bool isUnique = false;
    bool isNonClustered = false;
    bool isNewIndex = false;
    QString indexName;
    QList<std::shared_ptr<MSSQLIndexColumnEntry>> columns;
    std::shared_ptr<MSSQLIndexModel> modifiedIndex() const { return m_modified.get(*this); }
    void setModifiedIndex(const std::shared_ptr<MSSQLIndexModel>& value) { m_modified.set(*this, value); }

private:
    MorrowModifiedVersion<MSSQLIndexModel> m_modified;
};
