#include "Document.h"

#include "Dialogs/QBDialogProvider.h"
#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Documents/QBDocumentController.h"
#include "Documents/QBTabDocument.h"
#include "QBSharedNotifications.h"
#include "Tree/QBDatabaseTreeViewController.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Application/QBAppDetailsHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include <cxxabi.h>

namespace {

constexpr int kMinimumTreeWidth = 210;
constexpr int kInitialTreeWidth = 350;

std::atomic<long> initCount{0};

void logMessage(const QString& message)
{
    QBLogHelper::sharedInstance().logMessage(message);
}

QString className(const MorrowDBC& dbc)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(dbc).name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(dbc).name());
    std::free(demangled);
    return name;
}

} // namespace

Document::Document(QObject* parent)
    : QObject(parent)
{
    logMessage(QStringLiteral("Document init called. %1 time.").arg(initCount.fetch_add(1)));
    m_window = new DocumentWindow(this);
    m_databaseTreeViewController = new QBDatabaseTreeViewController(m_window);
    m_mainTabController = new MainTabViewController(m_window);
    m_databaseTreeViewController->setMinimumWidth(kMinimumTreeWidth);
    m_window->splitView()->addWidget(m_databaseTreeViewController);
    m_window->splitView()->addWidget(m_mainTabController);
    m_window->splitView()->setStretchFactor(0, 0);
    m_window->splitView()->setStretchFactor(1, 1);
    m_window->splitView()->setSizes({kInitialTreeWidth, 1000});
    m_window->resize(1280, 800);

    connect(m_mainTabController, &MainTabViewController::selectionChanged, this, [this] {
        updateTitle();
        postMenuNeedsUpdateNotification();
    });
    connect(m_databaseTreeViewController, &QBDatabaseTreeViewController::connectionLoaded, this,
            &Document::connectionLoaded);
    updateTitle();
}

Document::~Document()
{
    delete m_window.data();
}

DocumentWindow* Document::window() const
{
    return m_window;
}

QWidget* Document::windowForSheet() const
{
    return m_window;
}

void Document::showWindows()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool Document::isSideBarVisible() const
{
    return m_window && m_window->splitView()->sizes().value(0) > 0;
}

bool Document::canOpenConnectDialog() const
{
    if (!m_window)
        return true;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal() && widget->parentWidget() && widget->parentWidget()->window() == m_window)
            return false;
    }
    return true;
}

bool Document::hasTabOpenForURL(const QUrl& url) const
{
    return m_mainTabController->indexOfTabWithURL(url) >= 0;
}

bool Document::hasConnectionToConnectionFileURL(const QUrl& url) const
{
    return m_databaseTreeViewController->connectionFileURLs().contains(url);
}

void Document::switchToTabWithURL(const QUrl& url)
{
    const int index = m_mainTabController->indexOfTabWithURL(url);
    if (index < 0) {
        QApplication::beep();
        return;
    }
    m_mainTabController->selectTabAtIndex(quint64(index));
}

void Document::doAutosaveTabs()
{
    for (QBTabDocument* document : m_mainTabController->tabDocuments()) {
        if (document)
            document->doAutosave();
    }
}

void Document::addSQLDocumentToWindow(QBTabDocument* document)
{
    m_mainTabController->addTabDocument(document);
    updateTitle();
}

QString Document::documentTitleString() const
{
    QString title = QBAppDetailsHelper::sharedInstance().appName();
    if (const QBTabDocument* selected = m_mainTabController->currentlySelectedDocument())
        title += QStringLiteral(" — ") + selected->tabTitle();
    return title;
}

void Document::updateTitle()
{
    if (m_window)
        m_window->setWindowTitle(documentTitleString());
}

void Document::postMenuNeedsUpdateNotification()
{
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationMenuNeedsUpdate(),
                                               QVariant::fromValue<QObject*>(m_window.data()));
}

void Document::openDBC(std::shared_ptr<MorrowDBC> dbc)
{
    if (!dbc) {
        logMessage(QStringLiteral("openDBC: Want to open nil dbc. Returning rather than asserting.\n"));
        return;
    }
    logMessage(QStringLiteral("openDBC: Want to open %1 dbc").arg(className(*dbc)));
    m_databaseTreeViewController->initializeWithConnectionDetails(dbc);
    updateTitle();
    MorrowAppStateHelper::sharedInstance().queueSaveUIState();
}

void Document::globalSwitchToSpecificTabEvent(const QVariant& sender)
{
    // Only a number selects; anything else is ignored.
    bool isNumber = false;
    const qlonglong index = sender.toLongLong(&isNumber);
    const int type = sender.typeId();
    const bool numeric = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
        || type == QMetaType::ULongLong;
    if (!numeric || !isNumber || index < 0)
        return;
    m_mainTabController->selectTabAtIndex(quint64(index));
}

void Document::onSelectNextTab(const QVariant&)
{
    m_mainTabController->nextTab();
}

void Document::onSelectPreviousTab(const QVariant&)
{
    m_mainTabController->previousTab();
}

void Document::onHideShowSidebar(const QVariant&)
{
    toggleSidebar();
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
}

void Document::toggleSidebar()
{
    if (!m_window)
        return;
    QSplitter* split = m_window->splitView();
    QList<int> sizes = split->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (isSideBarVisible()) {
        m_treeViewSplitPosition = sizes.value(0);
        split->setSizes({0, total});
    } else {
        const int width = std::max(kMinimumTreeWidth, m_treeViewSplitPosition);
        split->setSizes({width, std::max(0, total - width)});
    }
    postMenuNeedsUpdateNotification();
}

void Document::onCloseTab(const QVariant&)
{
    if (m_mainTabController->numberOfTabs() > 0) {
        logMessage(QStringLiteral("onCloseTab - Closing a tab (%1)").arg(m_mainTabController->selectedIndex()));
        m_mainTabController->closeTabAtIndex(m_mainTabController->selectedIndex());
    } else {
        logMessage(QStringLiteral("onCloseTab - No tabs left. Closing window."));
        close();
    }
    updateTitle();
    postMenuNeedsUpdateNotification();
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
}

void Document::onCloseWindow(const QVariant&)
{
    const qsizetype unsaved = m_mainTabController->numberOfUnsavedDocuments();
    if (unsaved == 0) {
        m_mainTabController->closeAllTabs();
        close();
        if (QBDocumentController* controller = QBDocumentController::sharedDocumentController())
            logMessage(QStringLiteral("There are %1 documents open.").arg(controller->documents().size()));
        MorrowAppStateHelper::sharedInstance().saveUIStateNow();
        return;
    }
    QBAlert alert;
    alert.messageText = tr("Unsaved tabs");
    alert.informativeText = QStringLiteral("You have %1 unsaved tab%2. Would you like to review %3 or continue closing the "
                                           "window? Any unsaved changes will be lost.")
                                .arg(unsaved)
                                .arg(unsaved == 1 ? QString() : QStringLiteral("s"))
                                .arg(unsaved == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    alert.buttons = {tr("Close window"), tr("Review")};
    QPointer<Document> self(this);
    QBDialogProvider::shared().beginAlert(m_window, alert, [self](int response) {
        if (self && response == QBAlertFirstButtonReturn)
            self->close();
    });
}

void Document::close()
{
    if (m_hasClosed)
        return;
    logMessage(QStringLiteral("Document::close"));
    m_hasClosed = true;
    if (m_window)
        m_window->close();
    if (QBDocumentController* controller = QBDocumentController::sharedDocumentController())
        controller->removeDocument(this);
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationMenuNeedsUpdate());
    Q_EMIT documentClosed();
    deleteLater();
}
