#pragma once

#include "MorrowHelpersExport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>

// What the export and import presenters share: the view shown as a sheet on
// the caller's window (or in a window of its own), the outcome recorded while
// it is open, and one report after it has closed: the result, or none when
// cancelled.
template <typename Result, typename Model, typename View>
class MORROWHELPERS_EXPORT MorrowTransferWindowManager : public QObject {
public:
    using Completion = std::function<void(const std::optional<Result>&)>;

    // Records a cancel unless an outcome is recorded already, then closes.
    void closeWindow()
    {
        if (m_pending == Pending::None)
            m_pending = Pending::Cancelled;
        dismissWindow();
    }

    QWidget* window() const { return m_window; }
    QDialog* sheetWindow() const { return m_sheetWindow; }
    Model* viewModel() const { return m_viewModel; }
    View* view() const { return m_view; }

protected:
    explicit MorrowTransferWindowManager(QObject* parent)
        : QObject(parent)
    {
    }

    ~MorrowTransferWindowManager() override
    {
        // The completion is dropped unheard: the caller went away.
        m_completionHandler = nullptr;
        discardWindows();
    }

    // Starts a presentation for model; one still on screen is replaced.
    void begin(Model* model, Completion completion)
    {
        m_completionHandler = std::move(completion);
        m_pending = Pending::None;
        m_pendingResult = Result();
        discardWindows();
        m_viewModel = model;
    }

    // Hosts view (and the model) in a sheet on parentWindow's window, or in a
    // window of its own centred on the screen when there is none.
    void show(View* view, QWidget* parentWindow, const QString& sheetTitle, const QString& windowTitle, QSize sheetSize,
              QSize windowSize)
    {
        m_view = view;
        QWidget* host = nullptr;
        if (parentWindow) {
            auto* sheet = new QDialog(parentWindow->window(), Qt::Sheet | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
            sheet->setWindowTitle(sheetTitle);
            sheet->setWindowModality(Qt::WindowModal);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            m_sheetWindow = sheet;
            QObject::connect(sheet, &QDialog::finished, this, [this](int) { finish(); });
            host = sheet;
        } else {
            auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
            window->setWindowTitle(windowTitle);
            m_window = window;
            host = window;
        }
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        view->setParent(host);
        layout->addWidget(view);
        if (m_viewModel)
            m_viewModel->setParent(host);
        if (m_sheetWindow) {
            host->resize(sheetSize);
            m_sheetWindow->open();
            return;
        }
        host->resize(windowSize);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            host->move(screen->availableGeometry().center() - host->rect().center());
        host->show();
        host->raise();
        host->activateWindow();
    }

    void recordResult(const Result& result)
    {
        m_pending = Pending::Done;
        m_pendingResult = result;
        dismissWindow();
    }

    // Records a cancel without closing yet.
    void markCancelled()
    {
        m_pending = Pending::Cancelled;
        m_pendingResult = Result();
    }

    void recordCancel()
    {
        markCancelled();
        dismissWindow();
    }

    void dismissWindow()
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
        finish();
    }

private:
    enum class Pending { None, Done, Cancelled };

    void discardWindows()
    {
        if (m_sheetWindow) {
            m_sheetWindow->disconnect(this);
            m_sheetWindow->deleteLater();
        }
        if (m_window)
            m_window->deleteLater();
    }

    void finish()
    {
        std::optional<Result> result;
        if (m_pending == Pending::Done)
            result = m_pendingResult;
        Completion completion = std::move(m_completionHandler);
        m_completionHandler = nullptr;
        m_pending = Pending::None;
        m_pendingResult = Result();
        m_sheetWindow = nullptr;
        m_viewModel = nullptr;
        m_view = nullptr;
        if (completion)
            completion(result);
    }

    QPointer<QWidget> m_window;
    QPointer<QDialog> m_sheetWindow;
    QPointer<Model> m_viewModel;
    QPointer<View> m_view;
    Pending m_pending = Pending::None;
    Result m_pendingResult;
    Completion m_completionHandler;
};
