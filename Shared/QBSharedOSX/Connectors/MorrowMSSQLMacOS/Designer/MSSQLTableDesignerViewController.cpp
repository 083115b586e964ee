#include "Designer/MSSQLTableDesignerViewController.h"

#include "Designer/MSSQLTableColumnDesignerViewController.h"
#include "Designer/MSSQLTableDesignerChanges.h"
#include "Designer/MSSQLTableIndexDesignerViewController.h"
#include "Designer/MSSQLTableListForeignKeysViewController.h"
#include "Designer/MSSQLTableTriggerDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerModels.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Documents/TabProtocol.h>
#include <QBSharedOSX/Designer/MorrowDesignerImages.h>

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(std::shared_ptr<MSSQLColumnModel>)

MSSQLTableDesignerViewController::MSSQLTableDesignerViewController(QWidget* parent)
    : QBTableDesignerViewController(parent)
{
}

MSSQLTableDesignerViewController::~MSSQLTableDesignerViewController()
{
    // The pages hold this as their delegate: they go first.
    delete m_tableColumnDesignerViewController;
    delete m_tableIndexDesignerViewController;
    delete m_tableForeignKeyDesignerViewController;
    delete m_tableTriggerDesignerViewController;
}

void MSSQLTableDesignerViewController::loadView()
{
    m_tableColumnDesignerViewController = new MSSQLTableColumnDesignerViewController(this);
    m_tableIndexDesignerViewController = new MSSQLTableIndexDesignerViewController(this);
    m_tableForeignKeyDesignerViewController = new MSSQLTableListForeignKeysViewController(this);
    m_tableTriggerDesignerViewController = new MSSQLTableTriggerDesignerViewController(this);
    m_tabView = new QStackedWidget(this);
    m_tabBar = new QTabBar(this);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_accessories = new QStackedWidget(this);
    struct Entry {
        const char* image;
        QString title;
        MorrowDesignerListPane* page;
    };
    const QList<Entry> entries{
        {"TableDesigner-Indexes", tr("Indexes"), m_tableIndexDesignerViewController},
        {"TableDesigner-ForeignKeys", tr("Foreign Keys"), m_tableForeignKeyDesignerViewController},
        {"TableDesigner-Triggers", tr("Triggers"), m_tableTriggerDesignerViewController},
    };
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        entry.page->loadViewIfNeeded();
        m_tabView->addWidget(entry.page);
        // Each page's buttons stand at the right of the tab bar while it shows.
        m_accessories->addWidget(entry.page->listButtons());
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

void MSSQLTableDesignerViewController::selectTab(int index)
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

void MSSQLTableDesignerViewController::updateAccessory()
{
    if (m_accessories && m_tabView)
        m_accessories->setCurrentIndex(m_tabView->currentIndex());
}

void MSSQLTableDesignerViewController::initialize()
{
    loadViewIfNeeded();
    const QStringList path = table();
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!m_designerDelegate || m_tabChanges) {
        // Hosted in a tab: nobody else collects the changes. Tabs design
        // existing tables only.
        m_tabChanges = std::make_unique<MSSQLTableDesignerChanges>(path, false, details);
        m_tabChanges->setColumnsFunction([this] { return mssqlColumns(); });
        m_tabChanges->setChangedCallback([this] { updateTabSaveButton(); });
        m_tabChanges->startPopulatedCheck();
        m_designerDelegate = m_tabChanges.get();
        m_tabSaveBar->show();
        updateTabSaveButton();
    }
    m_tableColumnDesignerViewController->setDbc(details);
    m_tableColumnDesignerViewController->setTablePath(path);
    m_tableColumnDesignerViewController->setDelegate(this);
    m_tableColumnDesignerViewController->setDesignerDelegate(this);
    m_tableIndexDesignerViewController->setDbc(details);
    m_tableIndexDesignerViewController->setTableDesignerViewController(this);
    m_tableIndexDesignerViewController->setTablePath(path);
    m_tableIndexDesignerViewController->setDelegate(this);
    m_tableIndexDesignerViewController->setDesignerDelegate(this);
    m_tableForeignKeyDesignerViewController->setDbc(details);
    m_tableForeignKeyDesignerViewController->setTablePath(path);
    m_tableForeignKeyDesignerViewController->setDelegate(this);
    m_tableForeignKeyDesignerViewController->setDesignerDelegate(this);
    m_tableForeignKeyDesignerViewController->setColumnNamesFunction([this] {
        QStringList names;
        for (const auto& column : mssqlColumns())
            names.append((column->modifiedColumn() ? column->modifiedColumn() : column)->columnName());
        return names;
    });
    m_tableTriggerDesignerViewController->setDbc(details);
    m_tableTriggerDesignerViewController->setTablePath(path);
    m_tableTriggerDesignerViewController->setDelegate(this);
    m_tableTriggerDesignerViewController->setDesignerDelegate(this);
    m_tableColumnDesignerViewController->initialize();
    m_tableIndexDesignerViewController->initialize();
}

QList<std::shared_ptr<MSSQLColumnModel>> MSSQLTableDesignerViewController::mssqlColumns() const
{
    return m_tableColumnDesignerViewController ? m_tableColumnDesignerViewController->columns()
                                               : QList<std::shared_ptr<MSSQLColumnModel>>();
}

bool MSSQLTableDesignerViewController::columnsLoadFailed() const
{
    return !m_tableColumnDesignerViewController || m_tableColumnDesignerViewController->isLoading()
           || m_tableColumnDesignerViewController->loadFailed();
}

QVariantList MSSQLTableDesignerViewController::columns()
{
    QVariantList list;
    for (const auto& column : mssqlColumns())
        list.append(QVariant::fromValue(column));
    return list;
}

void MSSQLTableDesignerViewController::addAction(const std::shared_ptr<MSSQLAlterTableAction>& action)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(action);
}

bool MSSQLTableDesignerViewController::isNewTable() const
{
    return m_designerDelegate && m_designerDelegate->isNewTable();
}

void MSSQLTableDesignerViewController::tabBeganProcessing()
{
    // Pages report from the main thread; the host hears one start per busy period.
    if (++m_actionCounter == 1 && delegate())
        delegate()->tabStartedProcess(tabModel());
}

void MSSQLTableDesignerViewController::tabFinishedProcessing()
{
    if (m_actionCounter > 0 && --m_actionCounter == 0) {
        if (delegate())
            delegate()->tabFinishedProcess(tabModel());
        updateTabSaveButton();
    }
}

void MSSQLTableDesignerViewController::tableColumnsWereUpdated()
{
    m_tableIndexDesignerViewController->initialize();
    // Only a page that has shown reloads.
    if (m_tableForeignKeyDesignerViewController->isInitialized())
        m_tableForeignKeyDesignerViewController->initialize();
}

QList<std::shared_ptr<MSSQLForeignKeyModel>> MSSQLTableDesignerViewController::foreignKeys() const
{
    return m_tableForeignKeyDesignerViewController && m_tableForeignKeyDesignerViewController->isLoaded()
               ? m_tableForeignKeyDesignerViewController->foreignKeys()
               : QList<std::shared_ptr<MSSQLForeignKeyModel>>();
}

QList<std::shared_ptr<MSSQLIndexModel>> MSSQLTableDesignerViewController::indexes() const
{
    return m_tableIndexDesignerViewController ? m_tableIndexDesignerViewController->indexes()
                                              : QList<std::shared_ptr<MSSQLIndexModel>>();
}

QList<std::shared_ptr<MSSQLTriggerModel>> MSSQLTableDesignerViewController::triggers() const
{
    // A page that never loaded answers no list.
    return m_tableTriggerDesignerViewController && m_tableTriggerDesignerViewController->isLoaded()
               ? m_tableTriggerDesignerViewController->triggers()
               : QList<std::shared_ptr<MSSQLTriggerModel>>();
}

void MSSQLTableDesignerViewController::updateTabSaveButton()
{
    if (m_tabSaveButton && m_tabChanges)
        m_tabSaveButton->setEnabled(!columnsLoadFailed() && m_tabChanges->hasChanges());
}

bool MSSQLTableDesignerViewController::hasUnsavedChanges() const
{
    return m_tabChanges && !columnsLoadFailed() && m_tabChanges->hasChanges();
}

void MSSQLTableDesignerViewController::onSaveTabChanges()
{
    if (!m_tabChanges || columnsLoadFailed())
        return;
    QPointer<MSSQLTableDesignerViewController> self(this);
    m_tabChanges->save(window(), [self] {
        // Applied: the designer starts again from what the server has now.
        if (!self)
            return;
        const bool keys = self->m_tableForeignKeyDesignerViewController->isInitialized();
        const bool triggers = self->m_tableTriggerDesignerViewController->isInitialized();
        self->initialize();
        if (keys)
            self->m_tableForeignKeyDesignerViewController->initialize();
        if (triggers)
            self->m_tableTriggerDesignerViewController->initialize();
    });
}

#include "moc_MSSQLTableDesignerViewController.cpp"
