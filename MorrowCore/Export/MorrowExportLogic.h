#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Export/MorrowExportableEntry.h>

#include <QList>
#include <QString>

#include <memory>

class MorrowDBC;
class MorrowExportObjectSettings;
class MorrowExportSchemaCreationLogic;
class MorrowExportSnapshot;
class QBError;

// The export of database objects as SQL scripts, bound to one connection.
// Connectors subclass it to write, ahead of every object's script, what the
// selected objects need (a schema creation, for instance); the base needs nothing.
class MORROWCORE_EXPORT MorrowExportLogic {
public:
    explicit MorrowExportLogic(std::shared_ptr<MorrowDBC> dbc);
    virtual ~MorrowExportLogic();
    // The export logic of the connection: its connector's own
    // (MorrowDBC::createConnectorExportLogic), else the kit's, this base.
    static std::shared_ptr<MorrowExportLogic> forConnection(MorrowDBC& dbc);
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

    // The prelude writer, or null when there is none (the base).
    virtual std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic();
    // What a script of this connection does not carry, shown before a run so
    // nobody takes the file for a full backup; empty when it carries all.
    virtual QString exportLimitations() const;
    // What of this database the script leaves out or changes beyond the
    // limitations (objects that need what it does not carry), read from the
    // server on a worker thread before a run; empty when nothing.
    virtual QString exportNotes(QBError* error);
    // The same for a copy of the database (Duplicate Database), which holds
    // no script: by default the export's texts.
    virtual QString copyLimitations() const;
    virtual QString copyNotes(QBError* error);
    // The view a run reads every table in, opened when the run starts; null
    // (the base) when each table is read on its own.
    virtual std::shared_ptr<MorrowExportSnapshot> openSnapshot(QBError* error);
    // The same for a run of these objects only; by default openSnapshot.
    virtual std::shared_ptr<MorrowExportSnapshot> openSnapshotFor(const QList<MorrowExportableEntryPtr>& entries,
                                                                  QBError* error);
    // The settings a run exports with: when it reads rows, the chosen ones
    // with the run's snapshot, which they hold until the run lets them go;
    // the chosen ones when there is no snapshot (logged when it failed).
    // The run holds every object of the database, or the entries.
    std::shared_ptr<MorrowExportObjectSettings> settingsForRun(const std::shared_ptr<MorrowExportObjectSettings>& chosen);
    std::shared_ptr<MorrowExportObjectSettings> settingsForRun(const std::shared_ptr<MorrowExportObjectSettings>& chosen,
                                                               const QList<MorrowExportableEntryPtr>& entries);

private:
    std::shared_ptr<MorrowExportObjectSettings> settingsWith(const std::shared_ptr<MorrowExportObjectSettings>& chosen,
                                                             const QList<MorrowExportableEntryPtr>* entries);

    std::shared_ptr<MorrowDBC> m_dbc;
};
