#pragma once

#include "QBSharedExport.h"
#include "Grid/Editing/QBResultsGridChangesViewControllerDelegate.h"

#include <QWidget>

#include <memory>

class QBResultSetUpdateValueHelper;
class QLabel;
class QPushButton;

// The thin bar under a grid with pending edits: how many, and preview and
// apply, apply, or discard. It reads the counts from the edit store and
// leaves every decision to its delegate.
class QBSHARED_EXPORT QBResultsGridChangesViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 32;

    explicit QBResultsGridChangesViewController(QBResultsGridChangesViewControllerDelegate* delegate,
                                                QWidget* parent = nullptr);
    ~QBResultsGridChangesViewController() override;

    void setUpdateHelper(std::shared_ptr<QBResultSetUpdateValueHelper> helper);
    const std::shared_ptr<QBResultSetUpdateValueHelper>& updateHelper() const { return m_updateHelper; }
    void updateChangesLabel();
    // "Performing 3 updates and inserting 2 rows." and the like.
    static QString changesText(quint64 updates, quint64 inserts);

    void onPreviewAndApply();
    void onApply();
    void onDiscard();

    QLabel* changesLabel() const { return m_changesLabel; }
    QPushButton* previewAndApplyButton() const { return m_previewAndApplyButton; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_changesLabel;
    QWidget* m_topSeparator;
    QPushButton* m_previewAndApplyButton;
    QPushButton* m_applyButton;
    QPushButton* m_cancelButton;
    std::shared_ptr<QBResultSetUpdateValueHelper> m_updateHelper;
    QBResultsGridChangesViewControllerDelegate* m_delegate;
};
