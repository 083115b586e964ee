#pragma once

#include "QBSharedExport.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <memory>

class DocumentWindow;
class MainTabViewController;
class MorrowDBC;
class QBDatabaseTreeViewController;
class QBTabDocument;
class QWidget;

// The document of one main window: the database tree with the connections
// opened in the window, and the tab strip. Other libraries find it by its
// class name "Document" and open connections through its invokable openDBC.
// Commands reach it through the responder chain. Main thread only.
class QBSHARED_EXPORT Document : public QObject {
    Q_OBJECT

public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // The window; null once closed.
    QWidget* windowForSheet() const;
    DocumentWindow* window() const;
    MainTabViewController* mainTabController() const { return m_mainTabController; }
    QBDatabaseTreeViewController* databaseTreeViewController() const { return m_databaseTreeViewController; }
    void showWindows();

    // True when the tree is not collapsed.
    bool isSideBarVisible() const;
    // True when the window shows no sheet (also when there is no window).
    bool canOpenConnectDialog() const;
    bool hasTabOpenForURL(const QUrl& url) const;
    // True when the tree holds a file-based connection to the file.
    bool hasConnectionToConnectionFileURL(const QUrl& url) const;
    // Selects the first tab showing the file; beeps when there is none.
    void switchToTabWithURL(const QUrl& url);
    // Every tab writes its autosave copy.
    void doAutosaveTabs();
    // Takes the tab document into a new tab.
    void addSQLDocumentToWindow(QBTabDocument* document);

    // "<application name>", then " — <selected tab's title>" when a tab is selected.
    QString documentTitleString() const;
    void updateTitle();
    void postMenuNeedsUpdateNotification();

    // Opens the connection in this window: a tree root, the title, a state save.
    Q_INVOKABLE void openDBC(std::shared_ptr<MorrowDBC> dbc);

    // Commands (the sender is the one argument).
    Q_INVOKABLE void globalSwitchToSpecificTabEvent(const QVariant& sender);
    Q_INVOKABLE void onSelectNextTab(const QVariant& sender);
    Q_INVOKABLE void onSelectPreviousTab(const QVariant& sender);
    Q_INVOKABLE void onHideShowSidebar(const QVariant& sender);
    Q_INVOKABLE void onCloseTab(const QVariant& sender);
    // Closes the window, asking first when tabs are unsaved.
    Q_INVOKABLE void onCloseWindow(const QVariant& sender);

    // Tears the window down once; later calls do nothing.
    void close();
    bool hasClosed() const { return m_hasClosed; }

Q_SIGNALS:
    // The tables of an opened connection are listed (or its error is shown).
    void connectionLoaded();
    void documentClosed();

private:
    void toggleSidebar();

    QPointer<DocumentWindow> m_window;
    MainTabViewController* m_mainTabController = nullptr;
    QBDatabaseTreeViewController* m_databaseTreeViewController = nullptr;
    int m_treeViewSplitPosition = 0;
    bool m_hasClosed = false;
};

Q_DECLARE_METATYPE(std::shared_ptr<MorrowDBC>)
