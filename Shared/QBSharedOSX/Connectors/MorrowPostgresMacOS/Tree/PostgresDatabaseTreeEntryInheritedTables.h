/*
 * Declares a tree entry that holds the path of a parent table and always offers to expand. Loading
 * is split into an asynchronous entry point and a loadEntries method that takes a connection and
 * reports through an error pointer.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSupport.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryInheritedTables : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryInheritedTables"); }
    static std::shared_ptr<PostgresDatabaseTreeEntryInheritedTables> create(const QStringList& parentTablePath);

    const QStringList& tablePath() const { return m_tablePath; }
    QString displayName() const override { return QStringLiteral("Inherited Tables"); }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    /* tablePath() returns a reference to this member, so a caller that needs the path beyond the
       entry's lifetime must copy it. */
    QStringList m_tablePath;
};
