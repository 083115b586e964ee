#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/ConnectionTransfer/MorrowImportConnectionsView.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportConnectionsViewModel.h>

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <optional>

// Shows the import review as a sheet on the caller's window (or in a window
// of its own), and reports once, after it has closed: the chosen entries, or
// none when cancelled. It reads and saves nothing itself.
class MORROWHELPERS_EXPORT MorrowImportWindowManager : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(const std::optional<QList<MorrowImportResultEntry>>& entries)>;

    explicit MorrowImportWindowManager(QObject* parent = nullptr);
    ~MorrowImportWindowManager() override;

    // Elements that are not objects are dropped before the review is made.
    void presentImportWindowWith(const QVariantList& connections, const QSet<QString>& validTypes,
                                 const QList<MorrowImportConnectionGroupPtr>& groups, Completion completion);
    void presentImportWindowWith(const QVariantList& connections, const QSet<QString>& validTypes,
                                 const QList<MorrowImportConnectionGroupPtr>& groups, QWidget* parentWindow,
                                 Completion completion);
    // Records a cancel unless an outcome is recorded already, then closes.
    void closeWindow();
    // Asks the view to close, records a cancel in any case, then closes.
    void cancelImport();

    QWidget* window() const { return m_window; }
    QDialog* sheetWindow() const { return m_sheetWindow; }
    MorrowImportConnectionsViewModel* viewModel() const { return m_viewModel; }
    MorrowImportConnectionsView* view() const { return m_view; }

private:
    enum class PendingKind { None, Imported, Cancelled };

    void present(const QVariantList& connections, const QSet<QString>& validTypes,
                 const QList<MorrowImportConnectionGroupPtr>& groups, QWidget* parentWindow, Completion completion);
    void dismissImportWindow();
    void finishImport();

    QPointer<QWidget> m_window;
    QPointer<QDialog> m_sheetWindow;
    QPointer<MorrowImportConnectionsViewModel> m_viewModel;
    QPointer<MorrowImportConnectionsView> m_view;
    PendingKind m_pending = PendingKind::None;
    QList<MorrowImportResultEntry> m_pendingEntries;
    Completion m_completionHandler;
};
