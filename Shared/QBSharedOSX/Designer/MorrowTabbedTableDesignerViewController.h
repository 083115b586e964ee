#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Designer/QBTableDesignerViewController.h>

#include <QList>
#include <QString>

#include <functional>
#include <mutex>

class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;

// The shape every connector's table designer shares: the column page above,
// the list pages below under an icon tab bar (Ctrl+0, Ctrl+1, ... select
// them), each page's buttons at the right of the bar while it shows, and a
// save bar that only a designer hosted in a tab shows. Overlapping loads of
// the pages reach the tab as one busy period.
class QBSHARED_EXPORT MorrowTabbedTableDesignerViewController : public QBTableDesignerViewController {
    Q_OBJECT

public:
    struct Page {
        QString image;
        QString title;
        QWidget* page = nullptr;
        // Shown at the right of the tab bar while the page shows (may be null).
        QWidget* accessory = nullptr;
    };

    explicit MorrowTabbedTableDesignerViewController(QWidget* parent = nullptr);
    ~MorrowTabbedTableDesignerViewController() override;

    // Shows the page of the tab at the position, as the tab bar and its
    // shortcuts do; a position without a tab does nothing.
    void selectTab(int index);
    // Asks hasTab again once the connection is known.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Queued on the main thread and counted under a lock: the host hears the
    // first start and the last end only.
    void tabBeganProcessing() override;
    void tabFinishedProcessing() override;
    int actionCounter() const;

    QSplitter* splitView() const { return m_splitView; }
    QTabBar* tabBar() const { return m_tabBar; }
    QStackedWidget* tabView() const { return m_tabView; }
    QPushButton* tabSaveButton() const { return m_tabSaveButton; }

protected:
    // Called once from the subclass's loadView.
    void buildDesignerLayout(QWidget* columnPage, const QList<Page>& pages);
    // A page after the tabbed ones that no tab selects (after buildDesignerLayout).
    void addPageWithoutTab(QWidget* page);
    // A page was selected (after it shows); the index is the page's position
    // in the list given to buildDesignerLayout.
    virtual void tabSelected(int index) { Q_UNUSED(index) }
    // Whether the page of the position has a tab (a page the server lacks
    // has none); asked when the layout is built and by updateTabs.
    virtual bool hasTab(int index) const
    {
        Q_UNUSED(index)
        return true;
    }
    // Lays the tabs out again after hasTab changed its answers; a page that
    // lost its tab gives the first tab the selection.
    void updateTabs();
    // The save bar of a designer hosted in a tab; the button starts off.
    void showTabSaveBar(std::function<void()> onSave);

private:
    void updateAccessory();
    // The page of the tab at the position, -1 for none.
    int pageOfTab(int tab) const;

    QSplitter* m_splitView = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QStackedWidget* m_accessories = nullptr;
    QWidget* m_tabSaveBar = nullptr;
    QPushButton* m_tabSaveButton = nullptr;
    QList<Page> m_pages;
    std::function<void()> m_onSave;
    mutable std::mutex m_counterLock;
    int m_actionCounter = 0;
};

// The designer sheet's content: the designer above a one-point grey line and
// the 32-point strip of Cancel and Save (off at first). Save is the default
// button when Return saves; else Return presses neither.
QBSHARED_EXPORT QPushButton* installTableDesignerButtonStrip(QWidget* window, QWidget* designer,
                                                             const std::function<void()>& save,
                                                             const std::function<void()>& cancel,
                                                             bool returnSaves);
