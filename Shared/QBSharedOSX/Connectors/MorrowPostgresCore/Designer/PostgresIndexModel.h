#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>

#include <memory>
#include <MorrowPostgresCore/Designer/PostgresIndexColumnEntry.h>

class MorrowDBC;

class MORROWPOSTGRESCORE_EXPORT PostgresIndexModel : public std::enable_shared_from_this<PostgresIndexModel> {
public:
    std::shared_ptr<PostgresIndexModel> copy() const;
    bool operator==(const PostgresIndexModel& other) const;
    // One text; several statements are separated by a blank line.
    QString creationQuery(const QStringList& tablePath, const PostgresIndexModel* oldIndex,
                          const std::shared_ptr<MorrowDBC>& dbc) const;

    QString indexName;
    QList<std::shared_ptr<PostgresIndexColumnEntry>> columns;
    QString indexType;
    QString comment;
    bool isUnique = false;
    bool isNewIndex = false;
    // The server's CREATE INDEX of a loaded index, and whether its method,
    // uniqueness and plain columns say all of it: an index with expressions,
    // a WHERE clause, INCLUDE columns, sort orders, operator classes or
    // options would lose them when made again from this model.
    QString definition;
    bool isPlain = true;
    std::shared_ptr<PostgresIndexModel> modifiedIndex() const { return m_modified.get(*this); }
    void setModifiedIndex(const std::shared_ptr<PostgresIndexModel>& value) { m_modified.set(*this, value); }

private:
    PostgresModifiedVersion<PostgresIndexModel> m_modified;
};
