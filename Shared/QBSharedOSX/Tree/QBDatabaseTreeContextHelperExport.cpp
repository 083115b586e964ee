// The tree's object export: the connector's mappings and the entry's
// preselection, shown in the export window the application provides.
#include "Tree/QBDatabaseTreeContextHelper.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QApplication>

#include <mutex>

namespace {

// Guards the factory below, which is set and read under this lock, so one thread can install it
// while another asks for a window.
std::mutex& exportHookMutex()
{
    static std::mutex mutex;
    return mutex;
}

QBDatabaseTreeContextHelper::ExportObjectsWindowFactory& exportObjectsFactory()
{
    static QBDatabaseTreeContextHelper::ExportObjectsWindowFactory factory;
    return factory;
}

} // namespace

void QBDatabaseTreeContextHelper::setExportObjectsWindowFactory(ExportObjectsWindowFactory factory)
{
    std::lock_guard lock(exportHookMutex());
    exportObjectsFactory() = std::move(factory);
}

void QBDatabaseTreeContextHelper::exportObjects(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    const QList<MorrowExportObjectMapping> mappings = exportObjectMappers();
    ExportObjectsWindowFactory factory;
    {
        // Only the copy is made under the lock. The factory runs after its release, so one that
        // calls setExportObjectsWindowFactory does not deadlock on this non-recursive mutex.
        std::lock_guard lock(exportHookMutex());
        factory = exportObjectsFactory();
    }
    // The tests short-circuit: without an entry, its connection, a mapping or a factory nothing is
    // called, and the null window leads to the beep below.
    QBWindowController* window = entry && entry->dbc() && !mappings.isEmpty() && factory
                                     ? factory(entry->dbc(), mappings, sender.value<MorrowExportWizardDefaultSelectionObject>())
                                     : nullptr;
    if (!window) {
        QApplication::beep();
        QBLog(
            QStringLiteral("%1:exportObjects: - the export window is not available.").arg(QString::fromLatin1(metaObject()->className())));
        return;
    }
    if (m_exportObjectsWindowController)
        m_exportObjectsWindowController->deleteLater();
    m_exportObjectsWindowController = window;
    // A later export may already have deleted this window when its sheet ends, hence the weak
    // pointer.
    const QPointer<QBWindowController> weakWindow(window);
    window->beginSheetModalForWindow(targetWindow(), [weakWindow](int) {
        if (weakWindow)
            weakWindow->deleteLater();
    });
}
