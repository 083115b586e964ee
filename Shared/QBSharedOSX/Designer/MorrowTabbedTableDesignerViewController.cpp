/*
 * Stacks a column page over a set of list pages and maps the tabs of a tab bar to those pages.
 * Pages keep their position in m_pages, the page stack and the accessory stack alike, while a
 * tab's position can differ because hasTab may leave pages out; each tab therefore carries its
 * page number as data. Clicks, shortcuts and updateTabs select through selectTab, which switches
 * the page, then its accessory, then tells the subclass. Apart from that, a counter merges
 * overlapping loads into one busy period for the delegate, and a free function builds the button
 * strip of a designer sheet.
 */
#include "Designer/MorrowTabbedTableDesignerViewController.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBSharedOSX/Controls/QBViewColoredBackground.h>
#include <QBSharedOSX/Designer/MorrowDesignerImages.h>
#include <QBSharedOSX/Tabs/TabProtocol.h>

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

MorrowTabbedTableDesignerViewController::MorrowTabbedTableDesignerViewController(QWidget* parent)
    : QBTableDesignerViewController(parent)
{
}

MorrowTabbedTableDesignerViewController::~MorrowTabbedTableDesignerViewController() = default;

void MorrowTabbedTableDesignerViewController::buildDesignerLayout(QWidget* columnPage, const QList<Page>& pages)
{
    m_tabView = new QStackedWidget(this);
    m_tabBar = new QTabBar(this);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_accessories = new QStackedWidget(this);
    m_pages = pages;
    for (int i = 0; i < pages.size(); ++i) {
        const Page& entry = pages.at(i);
        m_tabView->addWidget(entry.page);
        // A page without an accessory gets an empty widget, so that one index fits both stacks.
        m_accessories->addWidget(entry.accessory ? entry.accessory : new QWidget(this));
        // Ctrl and the tab's position, whichever pages have tabs.
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(i)), this);
        // Limits the shortcut to focus inside this designer, so that two designers in one window
        // do not compete for the same keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The number is a tab position, not a page. If page 1 of three has no tab, Ctrl+1 shows
        // page 2 and Ctrl+2 does nothing.
        connect(shortcut, &QShortcut::activated, this, [this, i] { selectTab(i); });
    }
    // If the first page has no tab, this already selects another and calls tabSelected, while the
    // splitter and save bar are still null.
    updateTabs();
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) { selectTab(index); });

    auto* header = new QWidget(this);
    header->setFixedHeight(32);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 0, 6, 0);
    headerLayout->addWidget(m_tabBar, 0, Qt::AlignBottom);
    headerLayout->addStretch(1);
    headerLayout->addWidget(m_accessories);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    bottomLayout->addWidget(header);
    bottomLayout->addWidget(m_tabView, 1);

    m_splitView = new QSplitter(Qt::Vertical, this);
    m_splitView->setChildrenCollapsible(false);
    m_splitView->addWidget(columnPage);
    m_splitView->addWidget(bottom);
    m_splitView->setStretchFactor(0, 3);
    m_splitView->setStretchFactor(1, 2);

    m_tabSaveBar = new QWidget(this);
    auto* saveLayout = new QHBoxLayout(m_tabSaveBar);
    saveLayout->setContentsMargins(8, 4, 8, 6);
    saveLayout->addStretch(1);
    m_tabSaveButton = new QPushButton(tr("Save Changes"), m_tabSaveBar);
    m_tabSaveButton->setEnabled(false);
    // Reads m_onSave at the click, so showTabSaveBar can supply it after the layout is built.
    connect(m_tabSaveButton, &QPushButton::clicked, this, [this] {
        if (m_onSave)
            m_onSave();
    });
    saveLayout->addWidget(m_tabSaveButton);
    m_tabSaveBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_splitView, 1);
    layout->addWidget(m_tabSaveBar);
    updateAccessory();
}

void MorrowTabbedTableDesignerViewController::addPageWithoutTab(QWidget* page)
{
    m_tabView->addWidget(page);
    // Keeps the accessory stack in step with the page stack. The page is not entered in m_pages,
    // so updateTabs gives it no tab.
    m_accessories->addWidget(new QWidget(this));
}

void MorrowTabbedTableDesignerViewController::showTabSaveBar(std::function<void()> onSave)
{
    // The save bar exists only once the view is loaded.
    loadViewIfNeeded();
    m_onSave = std::move(onSave);
    m_tabSaveBar->show();
}

void MorrowTabbedTableDesignerViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base takes the connection first, so that hasTab can answer for the new one. Before the
    // view is loaded there is no tab bar, and building the layout asks hasTab anyway.
    QBTableDesignerViewController::setDbc(dbc);
    if (m_tabBar)
        updateTabs();
}

void MorrowTabbedTableDesignerViewController::updateTabs()
{
    QList<int> shown;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (hasTab(i))
            shown.append(i);
    }
    QList<int> current;
    for (int tab = 0; tab < m_tabBar->count(); ++tab)
        current.append(pageOfTab(tab));
    // With the same pages in the same order the bar and the selection stay untouched.
    if (shown == current)
        return;
    // A page number, so it still holds after the tabs are renumbered.
    const int selected = m_tabView->currentIndex();
    {
        // Removing and adding tabs moves the bar's current index, and each currentChanged would
        // switch pages halfway through.
        const QSignalBlocker blocker(m_tabBar);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
        for (const int page : shown) {
            const Page& entry = m_pages.at(page);
            const int tab = m_tabBar->addTab(MorrowDesignerImages::imageNamed(entry.image), entry.title);
            m_tabBar->setTabToolTip(tab, entry.title);
            m_tabBar->setTabData(tab, page);
        }
    }
    // With pages 0 and 2 shown and page 2 selected, this is tab 1. The visible page stays, so only
    // the bar is set, silently, and tabSelected is not called. A selected page without a tab gives
    // -1 and falls through to the first tab.
    const qsizetype kept = shown.indexOf(selected);
    if (kept >= 0) {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(int(kept));
    } else if (!shown.isEmpty()) {
        selectTab(0);
    }
}

int MorrowTabbedTableDesignerViewController::pageOfTab(int tab) const
{
    // Also catches the -1 that the tab bar reports when it has no current tab.
    if (!m_tabBar || tab < 0 || tab >= m_tabBar->count())
        return -1;
    return m_tabBar->tabData(tab).toInt();
}

void MorrowTabbedTableDesignerViewController::selectTab(int index)
{
    // Before loading there is no tab bar, and pageOfTab would answer -1 for any position.
    loadViewIfNeeded();
    const int page = pageOfTab(index);
    if (!m_tabView || page < 0)
        return;
    if (m_tabBar->currentIndex() != index)
        m_tabBar->setCurrentIndex(index); // comes back here through currentChanged
    m_tabView->setCurrentIndex(page);
    updateAccessory();
    // Comes last, so an override finds the page and its accessory already showing.
    tabSelected(page);
}

void MorrowTabbedTableDesignerViewController::updateAccessory()
{
    if (m_accessories && m_tabView)
        m_accessories->setCurrentIndex(m_tabView->currentIndex());
}

int MorrowTabbedTableDesignerViewController::actionCounter() const
{
    std::lock_guard lock(m_counterLock);
    return m_actionCounter;
}

void MorrowTabbedTableDesignerViewController::tabBeganProcessing()
{
    // The queued block may run after the designer is deleted; the guarded pointer is then null and
    // the block returns.
    QPointer<MorrowTabbedTableDesignerViewController> self(this);
    fc_executeOnMainThread(QPointer<QObject>(self.data()), [self] {
        if (!self)
            return;
        bool started = false;
        {
            std::lock_guard lock(self->m_counterLock);
            // Two overlapping loads count 1, 2, 1, 0: the delegate hears of the first 1 and the
            // final 0. It is called after the lock is released, because a delegate that read
            // actionCounter() under it would deadlock on this non-recursive mutex.
            started = ++self->m_actionCounter == 1;
        }
        if (started && self->delegate())
            self->delegate()->tabStartedProcess(self->tabModel());
    });
}

void MorrowTabbedTableDesignerViewController::tabFinishedProcessing()
{
    QPointer<MorrowTabbedTableDesignerViewController> self(this);
    fc_executeOnMainThread(QPointer<QObject>(self.data()), [self] {
        if (!self)
            return;
        bool finished = false;
        {
            std::lock_guard lock(self->m_counterLock);
            // An end without a start is ignored. A count of -1 would let the next start reach only
            // 0, and the delegate would not hear of it.
            if (self->m_actionCounter == 0)
                return;
            finished = --self->m_actionCounter == 0;
        }
        if (finished && self->delegate())
            self->delegate()->tabFinishedProcess(self->tabModel());
    });
}

// Puts a new layout on the window, which must not have one yet. The caller gets the Save button
// back in order to enable it.
QPushButton* installTableDesignerButtonStrip(QWidget* window, QWidget* designer, const std::function<void()>& save,
                                             const std::function<void()>& cancel, bool returnSaves)
{
    auto* line = new QBViewColoredBackground(window);
    QColor grey(Qt::lightGray);
    grey.setAlphaF(0.8);
    line->setBackgroundColor(grey);
    line->setFixedHeight(1);
    auto* saveButton = new QPushButton(QObject::tr("Save"), window);
    saveButton->setEnabled(false);
    auto* cancelButton = new QPushButton(QObject::tr("Cancel"), window);
    if (returnSaves) {
        saveButton->setDefault(true);
    } else {
        // A dialog's buttons press on Return while focused unless told not to.
        saveButton->setAutoDefault(false);
        cancelButton->setAutoDefault(false);
    }
    // The connections keep copies of both functions. Neither may be empty, since calling an empty
    // std::function throws.
    QObject::connect(saveButton, &QPushButton::clicked, window, save);
    QObject::connect(cancelButton, &QPushButton::clicked, window, cancel);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);
    auto* buttonRow = new QWidget(window);
    buttonRow->setFixedHeight(32);
    buttonRow->setLayout(buttons);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the designer stretches; the line and the button row have fixed heights.
    layout->addWidget(designer, 1);
    layout->addWidget(line);
    layout->addWidget(buttonRow);
    return saveButton;
}

#include "moc_MorrowTabbedTableDesignerViewController.cpp"
