/*
 * Declares the tree entry for one schema, whose name is also its display text. The schema has to
 * be set, by setSchema or from a dictionary, before loading, since loadEntriesAsync builds the
 * sections for whatever name is stored then.
 */
#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

// One schema of a grouped database: the four sections for it.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySchema : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySchema"); }
    const QString& schema() const { return m_schema; }
    // Changes the name only; sections already made are not rebuilt until a forced load.
    void setSchema(const QString& schema) { m_schema = schema; }
    QString displayName() const override { return m_schema; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    // Makes the sections at once; answers false.
    bool loadEntriesAsync(bool force) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_schema;
    QString m_defaultSchemaName;
};
