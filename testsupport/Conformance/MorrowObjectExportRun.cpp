/*
 * Drives the object export window without a user: it waits for the object list, notes the groups
 * and the limitations text, exports into a temporary file and reads that back. A step that fails
 * returns early, so the caller gets what was gathered so far with succeeded still false.
 */
#include "Conformance/MorrowObjectExportRun.h"

#include <QBSharedOSX/Export/MorrowExportObjectsWindowController.h>

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace MorrowTest {

ObjectExportRun exportAllObjects(const std::shared_ptr<MorrowDBC>& dbc, const QList<MorrowExportObjectMapping>& mappers)
{
    ObjectExportRun run;
    MorrowExportObjectsWindowController window(
        MorrowExportWizardDefaultSelectionObject{MorrowExportWizardDefaultSelectionObject::SelectAll, QString()}, mappers);
    window.setDbc(dbc);
    QSignalSpy loaded(&window, &MorrowExportObjectsWindowController::entriesLoaded);
    window.loadWindow();
    if (!loaded.wait(20000))
        return run;
    for (const MorrowExportGroup& group : window.possibleSelectionArray())
        run.groups.append(group.name);
    run.limitations = window.exportLimitationsTextField()->text();
    // The folder goes away with its contents on return, which is why the script is copied into
    // memory.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.sql"));
    QSignalSpy ended(&window, &MorrowExportObjectsWindowController::exportRunEnded);
    window.startExport(path, false, nullptr);
    if (!ended.wait(60000) || !ended.first().first().toBool())
        return run;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return run;
    run.script = file.readAll();
    run.succeeded = true;
    return run;
}

} // namespace MorrowTest
