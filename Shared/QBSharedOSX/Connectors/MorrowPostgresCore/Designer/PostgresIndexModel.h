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
    std::shared_ptr<PostgresIndexModel> modifiedIndex() const { return m_modified.get(*this); }
    void setModifiedIndex(const std::shared_ptr<PostgresIndexModel>& value) { m_modified.set(*this, value); }

private:
    PostgresModifiedVersion<PostgresIndexModel> m_modified;
};
