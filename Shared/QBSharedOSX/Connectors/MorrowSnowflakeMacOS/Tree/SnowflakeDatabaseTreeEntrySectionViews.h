#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// The views folder of a database (every schema, names qualified) or of a
// schema (bare names); views announced elsewhere join it in order.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionViews : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    bool hasMenu() override { return true; }
    const QString& parentSchema() const { return m_parentSchema; }
    void setParentSchema(const QString& schema) { m_parentSchema = schema; }

    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& details, QBError* error) override;
    static QBDatabaseTreeEntryList sortViews(const QBDatabaseTreeEntryList& views);
    void recursivlyProcessNotification(const QBNotification& notification) override;
    // A view of [schema, name] added in order; the new entry.
    QBDatabaseTreeEntryPointer addView(const QStringList& path);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // A failure shows its error entry in place of the list.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorReplacesList; }

private:
    QString m_parentSchema;
};
