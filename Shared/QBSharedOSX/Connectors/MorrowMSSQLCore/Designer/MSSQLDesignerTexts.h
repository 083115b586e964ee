#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLForeignKeyModel.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

// Statement texts of keys and triggers that the actions and the CREATE TABLE
// script share.
class MORROWMSSQLCORE_EXPORT MSSQLDesignerTexts {
public:
    // "ADD CONSTRAINT ... FOREIGN KEY ... REFERENCES ...;" (a one-line comment
    // when a column name cannot be written).
    static QString creationQueryForForeignKey(const MSSQLForeignKeyModel& key, const QStringList& tablePath,
                                              const std::shared_ptr<MorrowDBC>& dbc);
    static QString queryForDropConstraint(const QString& name, const QStringList& tablePath,
                                          const std::shared_ptr<MorrowDBC>& dbc);
    // A trigger lives in its table's schema: the name is qualified by it, so
    // a trigger of the same name in the default schema is never dropped.
    static QString queryForDropTrigger(const QString& name, const QStringList& tablePath,
                                       const std::shared_ptr<MorrowDBC>& dbc);
    // A name inside an N'...' literal.
    static QString literal(const QString& text);
};
