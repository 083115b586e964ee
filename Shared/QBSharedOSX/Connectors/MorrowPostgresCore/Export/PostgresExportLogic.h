#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;
class QBError;

// The object export of a PostgreSQL connection: tables and views as SQL
// scripts, after the schemas and the types they need.
class MORROWPOSTGRESCORE_EXPORT PostgresExportLogic : public MorrowExportLogic {
public:
    explicit PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc);
    std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic() override;
    QString exportLimitations() const override;
};

