#include "Designer/PostgresTableDesignerViewController.h"

#include <QBSharedOSX/Designer/MorrowDesignerImages.h>
#include "Designer/PostgresTableColumnDesignerViewController.h"
#include "Designer/PostgresTableCommentViewController.h"
#include "Designer/PostgresTableDesignerChanges.h"
#include "Designer/PostgresTableForeignKeyDesignerViewController.h"
#include "Designer/PostgresTableIndexDesignerViewController.h"
#include "Designer/PostgresTableTriggerDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Documents/TabProtocol.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

PostgresTableDesignerViewController::PostgresTableDesignerViewController(QWidget* parent)
    : QBTableDesignerViewController(parent)
{
}

PostgresTableDesignerViewController::~PostgresTableDesignerViewController() = default;

void PostgresTableDesignerViewController::loadView()
{
    // A view loaded before its connection has no Comment tab.
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    m_commentsSupported = postgres && postgres->commentsEnabled();

    m_tableColumnDesignerViewController = new PostgresTableColumnDesignerViewController(this);
    m_tableIndexDesignerViewController = new PostgresTableIndexDesignerViewController(this);
    m_tableForeignKeyDesignerViewController = new PostgresTableForeignKeyDesignerViewController(this);
    m_tableTriggerDesignerViewController = new PostgresTableTriggerDesignerViewController(this);
    m_tabView = new QStackedWidget(this);
    m_tabBar = new QTabBar(this);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_accessories = new QStackedWidget(this);

    struct Entry {
        const char* image;
        QString title;
        QWidget* page;
        QWidget* accessory;
    };
    for (MorrowDesignerListPane* pane : std::initializer_list<MorrowDesignerListPane*>{
             m_tableIndexDesignerViewController, m_tableForeignKeyDesignerViewController, m_tableTriggerDesignerViewController})
        pane->loadViewIfNeeded();
    // Each list page's buttons stand at the right of the tab bar while it shows.
    QList<Entry> entries{
        {"TableDesigner-Indexes", tr("Indexes"), m_tableIndexDesignerViewController,
         m_tableIndexDesignerViewController->listButtons()},
        {"TableDesigner-ForeignKeys", tr("Foreign Keys"), m_tableForeignKeyDesignerViewController,
         m_tableForeignKeyDesignerViewController->listButtons()},
        {"TableDesigner-Triggers", tr("Triggers"), m_tableTriggerDesignerViewController,
         m_tableTriggerDesignerViewController->listButtons()},
    };
    if (m_commentsSupported) {
        m_tableCommentViewController = new PostgresTableCommentViewController(this);
        entries.append({"TableDesigner-Comment", tr("Comment"), m_tableCommentViewController, new QWidget(this)});
    }
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        m_tabView->addWidget(entry.page);
        m_accessories->addWidget(entry.accessory);
        const int tab = m_tabBar->addTab(MorrowDesignerImages::imageNamed(QString::fromLatin1(entry.image)), entry.title);
        m_tabBar->setTabToolTip(tab, entry.title);
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(i)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, i] { selectTab(i); });
    }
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
    m_splitView->addWidget(m_tableColumnDesignerViewController);
    m_splitView->addWidget(bottom);
    m_splitView->setStretchFactor(0, 3);
    m_splitView->setStretchFactor(1, 2);

    // A designer tab saves its own changes from here.
    m_tabSaveBar = new QWidget(this);
    auto* saveLayout = new QHBoxLayout(m_tabSaveBar);
    saveLayout->setContentsMargins(8, 4, 8, 6);
    saveLayout->addStretch(1);
    m_tabSaveButton = new QPushButton(tr("Save Changes"), m_tabSaveBar);
    m_tabSaveButton->setEnabled(false);
    connect(m_tabSaveButton, &QPushButton::clicked, this, [this] { onSaveTabChanges(); });
    saveLayout->addWidget(m_tabSaveButton);
    m_tabSaveBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_splitView, 1);
    layout->addWidget(m_tabSaveBar);
    updateAccessory();
}

void PostgresTableDesignerViewController::selectTab(int index)
{
    loadViewIfNeeded();
    if (index < 0 || index >= m_tabView->count())
        return;
    if (m_tabBar->currentIndex() != index)
        m_tabBar->setCurrentIndex(index); // comes back here through currentChanged
    m_tabView->setCurrentIndex(index);
    updateAccessory();
    if (index == 1)
        m_tableForeignKeyDesignerViewController->setFocus();
    else if (index == 2)
        m_tableTriggerDesignerViewController->setFocus();
}

void PostgresTableDesignerViewController::updateAccessory()
{
    if (m_accessories && m_tabView)
        m_accessories->setCurrentIndex(m_tabView->currentIndex());
}

void PostgresTableDesignerViewController::initialize()
{
    loadViewIfNeeded();
    const QStringList path = table();
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!m_designerDelegate || m_tabChanges) {
        // Hosted in a tab: nobody else collects the changes.
        m_tabChanges = std::make_unique<PostgresTableDesignerChanges>(path, details);
        m_tabChanges->setColumnsFunction([this] { return postgresColumns(); });
        m_tabChanges->setChangedCallback([this] { updateTabSaveButton(); });
        m_designerDelegate = m_tabChanges.get();
        m_tabSaveBar->show();
        updateTabSaveButton();
    }
    m_tableColumnDesignerViewController->setDbc(details);
    m_tableColumnDesignerViewController->setTablePath(path);
    m_tableColumnDesignerViewController->setDelegate(this);
    m_tableIndexDesignerViewController->setDbc(details);
    m_tableIndexDesignerViewController->setTableDesignerViewController(this);
    m_tableIndexDesignerViewController->setTablePath(path);
    m_tableIndexDesignerViewController->setDelegate(this);
    m_tableForeignKeyDesignerViewController->setDbc(details);
    m_tableForeignKeyDesignerViewController->setTablePath(path);
    m_tableForeignKeyDesignerViewController->setDelegate(this);
    m_tableTriggerDesignerViewController->setDbc(details);
    m_tableTriggerDesignerViewController->setTablePath(path);
    m_tableTriggerDesignerViewController->setDelegate(this);
    m_tableColumnDesignerViewController->initialize();
    m_tableIndexDesignerViewController->initialize();
    m_tableColumnDesignerViewController->setDesignerDelegate(m_designerDelegate);
    m_tableIndexDesignerViewController->setDesignerDelegate(m_designerDelegate);
    m_tableForeignKeyDesignerViewController->setDesignerDelegate(m_designerDelegate);
    m_tableTriggerDesignerViewController->setDesignerDelegate(m_designerDelegate);
    if (m_tableCommentViewController) {
        m_tableCommentViewController->setDbc(details);
        m_tableCommentViewController->setTablePath(path);
        m_tableCommentViewController->setDelegate(this);
        m_tableCommentViewController->initialize();
        m_tableCommentViewController->setDesignerDelegate(m_designerDelegate);
    }
}

QList<std::shared_ptr<PostgresColumnModel>> PostgresTableDesignerViewController::postgresColumns() const
{
    return m_tableColumnDesignerViewController ? m_tableColumnDesignerViewController->columns()
                                               : QList<std::shared_ptr<PostgresColumnModel>>();
}

QVariantList PostgresTableDesignerViewController::columns()
{
    QVariantList list;
    for (const auto& column : postgresColumns())
        list.append(QVariant::fromValue(column));
    return list;
}

void PostgresTableDesignerViewController::tabBeganProcessing()
{
    QPointer<PostgresTableDesignerViewController> self(this);
    fc_executeOnMainThread(QPointer<QObject>(self.data()), [self] {
        if (!self)
            return;
        bool started = false;
        {
            std::lock_guard lock(self->m_counterLock);
            started = ++self->m_actionCounter == 1;
        }
        if (started && self->delegate())
            self->delegate()->tabStartedProcess(self->tabModel());
    });
}

void PostgresTableDesignerViewController::tabFinishedProcessing()
{
    QPointer<PostgresTableDesignerViewController> self(this);
    fc_executeOnMainThread(QPointer<QObject>(self.data()), [self] {
        if (!self)
            return;
        bool finished = false;
        {
            std::lock_guard lock(self->m_counterLock);
            finished = --self->m_actionCounter == 0;
        }
        if (finished && self->delegate())
            self->delegate()->tabFinishedProcess(self->tabModel());
    });
}

void PostgresTableDesignerViewController::tableColumnsWereUpdated()
{
    m_tableIndexDesignerViewController->initialize();
    m_tableForeignKeyDesignerViewController->initialize();
}

void PostgresTableDesignerViewController::updateTabSaveButton()
{
    if (m_tabSaveButton && m_tabChanges)
        m_tabSaveButton->setEnabled(m_tabChanges->hasChanges());
}

bool PostgresTableDesignerViewController::hasUnsavedChanges() const
{
    return m_tabChanges && m_tabChanges->hasChanges();
}

void PostgresTableDesignerViewController::onSaveTabChanges()
{
    if (!m_tabChanges)
        return;
    QPointer<PostgresTableDesignerViewController> self(this);
    m_tabChanges->save(window(), [self] {
        if (!self)
            return;
        // Applied: the designer starts again from what the server has now.
        const bool foreignKeys = self->m_tableForeignKeyDesignerViewController->isInitialized();
        const bool triggers = self->m_tableTriggerDesignerViewController->isInitialized();
        self->initialize();
        if (foreignKeys)
            self->m_tableForeignKeyDesignerViewController->initialize();
        if (triggers)
            self->m_tableTriggerDesignerViewController->initialize();
    });
}

#include "moc_PostgresTableDesignerViewController.cpp"
