#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleSchemaSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QStringList>

#include <memory>

// The tables or the views of a schema as table entries, owners shown only
// when the list mixes them; objects created elsewhere join it.
class MORROWORACLE_EXPORT OracleTableListSection : public OracleSchemaSection, public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    virtual bool listsViews() const = 0;
    // The type is not compared; paths are, letter case included.
    bool objectExists(const QStringList& path, qint32 objectType) override;
    // A new entry for the path when the type is the list's and none has it.
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;

protected:
    QBDatabaseTreeEntryList listTables(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& operation,
                                       const QString& domain, QBError* error);
};
