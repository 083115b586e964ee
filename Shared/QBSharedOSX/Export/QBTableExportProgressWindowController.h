#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <atomic>
#include <functional>
#include <memory>

class QPushButton;

// The progress sheet of a table export: the progress sheet with a Cancel
// button. Cancel is remembered in a flag that the export's worker reads and
// runs the cancel block (which stops the loading client's statement).
class QBSHARED_EXPORT QBTableExportProgressWindowController : public QBProgressWindowController {
    Q_OBJECT

public:
    explicit QBTableExportProgressWindowController(const QString& label, QWidget* parent = nullptr);
    ~QBTableExportProgressWindowController() override;

    // Main thread.
    void setCancelBlock(std::function<void()> block) { m_cancelBlock = std::move(block); }
    void onCancel();
    // Shared with the worker; set once Cancel was pressed.
    const std::shared_ptr<std::atomic<bool>>& cancelled() const { return m_cancelled; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    QPushButton* m_cancelButton;
    std::function<void()> m_cancelBlock;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};
