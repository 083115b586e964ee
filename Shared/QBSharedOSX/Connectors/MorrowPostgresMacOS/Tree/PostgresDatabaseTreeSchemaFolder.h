#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QString>

#include <memory>
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSupport.h>

class MorrowDBC;
class QMenu;
class QWidget;

// A catalogue folder of one schema's objects, or of every schema's when the
// schema is empty: the schema is in the tree state.
class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeSchemaFolder : public QBDatabaseTreeCatalogSection {
public:
    const QString& parentSchema() const { return m_parentSchema; }
    void setParentSchema(const QString& schema) { m_parentSchema = schema; }
    QMenu* menu(QWidget* parent) override { return PostgresDatabaseTree::queryAndRefreshMenu(*this, parent); }

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
};
