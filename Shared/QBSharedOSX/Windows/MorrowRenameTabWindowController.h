#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/MorrowRenameTabViewDelegate.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

class MorrowRenameTabView;

// The sheet asking for a new title of a tab whose document is no file. The
// owner keeps it while it is up, begins it as a sheet on the main window
// and, on code 1, reads tabTitle; on any other code the title stays.
class QBSHARED_EXPORT MorrowRenameTabWindowController : public QBWindowController, public MorrowRenameTabViewDelegate {
    Q_OBJECT

public:
    explicit MorrowRenameTabWindowController(const QString& tabTitle, QWidget* parent = nullptr);
    ~MorrowRenameTabWindowController() override;

    // The title given at creation; after an Accept, the accepted one.
    const QString& tabTitle() const { return m_tabTitle; }
    void setTabTitle(const QString& tabTitle) { m_tabTitle = tabTitle; }
    MorrowRenameTabView* renameTabView() const { return m_view; }

    // Ends with 0.
    void onCancel() override;
    // Keeps the title and ends with 1.
    void onAcceptWithTabTitle(const QString& tabTitle) override;

private:
    QString m_tabTitle;
    MorrowRenameTabView* m_view;
};
