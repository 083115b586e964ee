/*
 * Supplies the default behaviour of a connection's export, which connectors change by overriding
 * the virtual methods. The defaults lean on each other: the copy texts call the export texts, and
 * openSnapshotFor calls openSnapshot, so one override serves both. The settingsForRun overloads
 * meet in settingsWith, which attaches a snapshot when rows are to be read.
 */
#include "MorrowExportLogic.h"

#include "Client/MorrowDBC.h"
#include "Export/MorrowExportSchemaCreationLogic.h"
#include "Export/MorrowExportObjectSettings.h"
#include "Export/MorrowExportSnapshot.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

MorrowExportLogic::MorrowExportLogic(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}
MorrowExportLogic::~MorrowExportLogic() = default;

std::shared_ptr<MorrowExportLogic> MorrowExportLogic::forConnection(MorrowDBC& dbc)
{
    if (std::shared_ptr<MorrowExportLogic> own = dbc.createConnectorExportLogic())
        return own;
    // The connection must be owned by a shared_ptr; otherwise the lock yields null and the logic
    // holds no connection.
    return std::make_shared<MorrowExportLogic>(dbc.weak_from_this().lock());
}

std::shared_ptr<MorrowExportSchemaCreationLogic> MorrowExportLogic::getSchemaCreationLogic()
{
    return nullptr;
}

QString MorrowExportLogic::exportLimitations() const
{
    return QString();
}

QString MorrowExportLogic::exportNotes(QBError*)
{
    return QString();
}

QString MorrowExportLogic::copyLimitations() const
{
    return exportLimitations();
}

QString MorrowExportLogic::copyNotes(QBError* error)
{
    return exportNotes(error);
}

std::shared_ptr<MorrowExportSnapshot> MorrowExportLogic::openSnapshot(QBError*)
{
    return nullptr;
}

std::shared_ptr<MorrowExportSnapshot> MorrowExportLogic::openSnapshotFor(const QList<MorrowExportableEntryPtr>&, QBError* error)
{
    return openSnapshot(error);
}

std::shared_ptr<MorrowExportObjectSettings> MorrowExportLogic::settingsForRun(const std::shared_ptr<MorrowExportObjectSettings>& chosen)
{
    // Null entries stand for the whole database, whereas an empty list would still go to
    // openSnapshotFor.
    return settingsWith(chosen, nullptr);
}

std::shared_ptr<MorrowExportObjectSettings> MorrowExportLogic::settingsForRun(const std::shared_ptr<MorrowExportObjectSettings>& chosen,
                                                                              const QList<MorrowExportableEntryPtr>& entries)
{
    return settingsWith(chosen, &entries);
}

std::shared_ptr<MorrowExportObjectSettings> MorrowExportLogic::settingsWith(const std::shared_ptr<MorrowExportObjectSettings>& chosen,
                                                                            const QList<MorrowExportableEntryPtr>* entries)
{
    // Only reading rows needs a snapshot, so without inserts none is opened; null settings pass
    // through as null.
    if (!chosen || !chosen->includeInserts())
        return chosen;
    QBError error;
    std::shared_ptr<MorrowExportSnapshot> snapshot = entries ? openSnapshotFor(*entries, &error) : openSnapshot(&error);
    // A failed snapshot does not stop the run: the error is logged and not handed to the caller.
    if (!error.isNull())
        QBLog(QStringLiteral("The export reads each table on its own: %1").arg(error.localizedDescription()));
    // withSnapshot builds a new settings object, so the chosen one does not keep this run's
    // snapshot alive.
    return snapshot ? chosen->withSnapshot(std::move(snapshot)) : chosen;
}
