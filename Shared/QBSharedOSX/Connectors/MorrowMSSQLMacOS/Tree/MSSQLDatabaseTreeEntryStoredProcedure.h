/*
 * Declares the expandable tree entry of a stored procedure, identified by its schema and name,
 * whose children are its parameters.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryStoredProcedure : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryStoredProcedure"); }
    static std::shared_ptr<MSSQLDatabaseTreeEntryStoredProcedure> create(const QString& schema, const QString& procedureName);
    // Held unescaped: displayName() joins them as they are, and escaping happens only where SQL
    // text is built.
    QString schema;
    QString procedureName;
    QString displayName() const override { return schema + u'.' + procedureName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    // Loads the parameters.
    bool loadEntriesAsync(bool force) override;
    // Despite the name, the returned entries are the parameters of this one procedure. It is run
    // through loadEntriesAsync.
    QBDatabaseTreeEntryList loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
