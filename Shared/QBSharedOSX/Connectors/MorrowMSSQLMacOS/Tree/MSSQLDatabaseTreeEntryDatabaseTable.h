#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

#include <memory>
#include <optional>

namespace MSSQLDatabaseTree {
// A "Script as" submenu of the entry whose text the block makes; the tab
// title format is filled with the entry's display name.
void addScriptItem(QBDatabaseTreeEntry& entry, QMenu* menu, const QString& title, const QString& tabTitle,
                   MSSQLScriptQueryLoaders::TextBlock text);
// The same for a text known already.
void addStaticScriptItem(QBDatabaseTreeEntry& entry, QMenu* menu, const QString& title, const QString& tabTitle,
                         const QString& text);
// No separator first, last or beside another.
void tidySeparators(QMenu* menu);
} // namespace MSSQLDatabaseTree

// A table or view: [schema, name] (or [name]); it expands into Columns,
// Keys, Indexes, Triggers and Constraints.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryDatabaseTable"); }
    static std::shared_ptr<MSSQLDatabaseTreeEntryDatabaseTable> create(const QStringList& path, bool isView = false);

    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    QStringList path() const { return tablePath().value_or(QStringList()); }
    QString schema() const { return path().value(0); }
    QString name() const { return path().value(path().size() - 1); }
    std::optional<QStringList> fullTablePath() const override;
    // After a rename: the new path, and every column entry below takes the new table name.
    void tableRenamedToPath(const QStringList& newPath);

    QString displayName() const override;
    bool canHaveChildren() const override { return true; }
    QIcon image() const override;
    std::optional<QString> dragDropString() const override;
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    // Makes the five sections at once (forwards a forced reload to them); answers false.
    bool loadEntriesAsync(bool force) override;
    void cmdRight() override;
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    bool m_isView = false;
    QString m_defaultSchemaName;
};
