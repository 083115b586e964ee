#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>

#include <QList>
#include <QPair>
#include <QStringList>

class MorrowExportObjectSettings;
class QBError;

// The object export of a PostgreSQL connection: tables (partitioned ones
// with their partitions), sequences no table uses and views as SQL scripts,
// after the schemas and the types they need; the rows of every table read in
// one snapshot.
class MORROWPOSTGRESCORE_EXPORT PostgresExportLogic : public MorrowExportLogic {
public:
    explicit PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc);
    std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic() override;
    QString exportLimitations() const override;
    // The views written as comments, with what each needs, and the foreign
    // tables, publications and event triggers, which the list does not offer.
    QString exportNotes(QBError* error) override;
    QString copyLimitations() const override;
    // Every object of the database the copy leaves out, by name and kind,
    // with the views it leaves out and what each needs.
    QString copyNotes(QBError* error) override;
    std::shared_ptr<MorrowExportSnapshot> openSnapshot(QBError* error) override;

private:
    // The objects of the database no script carries, each as its kind
    // ("foreign table") and its name.
    QList<QPair<QString, QString>> objectsLeftOut(QBError* error) const;
};

