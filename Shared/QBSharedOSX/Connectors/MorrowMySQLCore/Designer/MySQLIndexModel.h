#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <MorrowMySQLCore/Designer/MySQLIndexColumnEntry.h>

class MorrowDBC;

// An index of a MySQL table in the table designer.
class MORROWMYSQLCORE_EXPORT MySQLIndexModel : public std::enable_shared_from_this<MySQLIndexModel> {
public:
    // The entries are shared with the copy.
    std::shared_ptr<MySQLIndexModel> copy() const;
    // The catalogue's index type and the edited copy take no part.
    bool operator==(const MySQLIndexModel& other) const;
    // CREATE ... INDEX, or with an old name ALTER TABLE ... DROP INDEX, ADD ...
    // INDEX; no semicolon.
    QString creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
    QString creationQueryForTable(const QStringList& tablePath, const QString& oldIndexName,
                                  const std::shared_ptr<MorrowDBC>& dbc) const;

    QString indexName;
    QList<std::shared_ptr<MySQLIndexColumnEntry>> columns;
    QString indexType;
    QString comment;
    bool isUnique = false;
    bool isFullText = false;
    bool isSpatial = false;
    bool isNewIndex = false;
    std::shared_ptr<MySQLIndexModel> modifiedIndex() const { return m_modified.get(*this); }
    void setModifiedIndex(const std::shared_ptr<MySQLIndexModel>& value) { m_modified.set(*this, value); }

private:
    MorrowModifiedVersion<MySQLIndexModel> m_modified;
};
