#include "ConnectionTransfer/MorrowImportWindowManager.h"

#include "ConnectionTransfer/MorrowImportConnectionsView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

MorrowImportWindowManager::MorrowImportWindowManager(QObject* parent)
    : QObject(parent)
{
}

MorrowImportWindowManager::~MorrowImportWindowManager()
{
    // The completion is dropped unheard: the caller went away.
    m_completionHandler = nullptr;
    if (m_sheetWindow) {
        m_sheetWindow->disconnect(this);
        m_sheetWindow->deleteLater();
    }
    if (m_window)
        m_window->deleteLater();
}

void MorrowImportWindowManager::presentImportWindowWith(const QVariantList& connections, const QSet<QString>& validTypes,
                                                        const QList<MorrowImportConnectionGroupPtr>& groups,
                                                        Completion completion)
{
    present(connections, validTypes, groups, nullptr, std::move(completion));
}

void MorrowImportWindowManager::presentImportWindowWith(const QVariantList& connections, const QSet<QString>& validTypes,
                                                        const QList<MorrowImportConnectionGroupPtr>& groups,
                                                        QWidget* parentWindow, Completion completion)
{
    present(connections, validTypes, groups, parentWindow, std::move(completion));
}

void MorrowImportWindowManager::present(const QVariantList& connections, const QSet<QString>& validTypes,
                                        const QList<MorrowImportConnectionGroupPtr>& groups, QWidget* parentWindow,
                                        Completion completion)
{
    m_completionHandler = std::move(completion);
    m_pending = PendingKind::None;
    m_pendingEntries.clear();
    // A presentation still on screen is replaced.
    if (m_sheetWindow) {
        m_sheetWindow->disconnect(this);
        m_sheetWindow->deleteLater();
    }
    if (m_window)
        m_window->deleteLater();

    QList<QVariantMap> dictionaries;
    for (const QVariant& element : connections) {
        if (element.typeId() == QMetaType::QVariantMap)
            dictionaries.append(element.toMap());
    }
    auto* model = new MorrowImportConnectionsViewModel(dictionaries, validTypes, groups);
    m_viewModel = model;

    QPointer<MorrowImportWindowManager> weakSelf(this);
    auto* view = new MorrowImportConnectionsView(
        model,
        [weakSelf](const QList<MorrowImportResultEntry>& entries) {
            if (!weakSelf)
                return;
            weakSelf->m_pending = PendingKind::Imported;
            weakSelf->m_pendingEntries = entries;
            weakSelf->dismissImportWindow();
        },
        [weakSelf] {
            if (!weakSelf)
                return;
            weakSelf->m_pending = PendingKind::Cancelled;
            weakSelf->dismissImportWindow();
        });
    // The manager closes the window; the view's own dismissal then has nothing left to do.
    QPointer<MorrowImportConnectionsView> weakView(view);
    view->setDismiss([weakSelf, weakView] {
        if (weakSelf && weakView && weakSelf->m_view == weakView)
            weakSelf->dismissImportWindow();
    });
    m_view = view;

    if (parentWindow) {
        auto* sheet = new QDialog(parentWindow->window(), Qt::Sheet | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        sheet->setWindowTitle(tr("Import Connections"));
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        view->setParent(sheet);
        layout->addWidget(view);
        model->setParent(sheet);
        sheet->resize(700, 500);
        m_sheetWindow = sheet;
        connect(sheet, &QDialog::finished, this, [weakSelf](int) {
            if (weakSelf)
                weakSelf->finishImport();
        });
        sheet->open();
        return;
    }
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window->setWindowTitle(tr("Import Connections - Morrow"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    view->setParent(window);
    layout->addWidget(view);
    model->setParent(window);
    window->resize(800, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    m_window = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void MorrowImportWindowManager::closeWindow()
{
    if (m_pending == PendingKind::None)
        m_pending = PendingKind::Cancelled;
    dismissImportWindow();
}

void MorrowImportWindowManager::cancelImport()
{
    m_pending = PendingKind::Cancelled;
    m_pendingEntries.clear();
    // The view closes itself on this, through the manager, without calling back.
    if (m_viewModel)
        m_viewModel->setIsPresented(false);
    dismissImportWindow();
}

void MorrowImportWindowManager::dismissImportWindow()
{
    if (m_sheetWindow && m_sheetWindow->isVisible()) {
        // The sheet's end handler finishes the presentation.
        m_sheetWindow->done(QDialog::Rejected);
        return;
    }
    if (m_window) {
        m_window->close();
        m_window->deleteLater();
    }
    m_window = nullptr;
    finishImport();
}

void MorrowImportWindowManager::finishImport()
{
    std::optional<QList<MorrowImportResultEntry>> entries;
    if (m_pending == PendingKind::Imported)
        entries = m_pendingEntries;
    Completion completion = std::move(m_completionHandler);
    m_completionHandler = nullptr;
    m_pending = PendingKind::None;
    m_pendingEntries.clear();
    m_sheetWindow = nullptr;
    m_viewModel = nullptr;
    m_view = nullptr;
    if (completion)
        completion(entries);
}
