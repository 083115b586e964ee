#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QBTabDocument;
class QLabel;
class QStackedWidget;
class QTabBar;

// The tab strip of a main window: one tab per tab document, the selected
// tab's view below the strip. Main thread only.
class QBSHARED_EXPORT MainTabViewController : public QWidget {
    Q_OBJECT

public:
    explicit MainTabViewController(QWidget* parent = nullptr);
    ~MainTabViewController() override;

    // Takes the document (and its view) and selects its new tab.
    void addTabDocument(QBTabDocument* document);
    qsizetype numberOfTabs() const;
    QList<QBTabDocument*> tabDocuments() const;
    // -1 without tabs.
    int selectedIndex() const;
    // Selects the tab at the index; an index past the last tab is logged and ignored.
    void selectTabAtIndex(quint64 index);
    void nextTab();
    void previousTab();
    // The tab document of the selected tab, or null.
    QBTabDocument* currentlySelectedDocument() const;
    // Tabs whose title ends with " *".
    qsizetype numberOfUnsavedDocuments() const;
    bool hasUnsavedDocuments() const { return numberOfUnsavedDocuments() > 0; }
    // The index of the first tab showing the file, or -1.
    int indexOfTabWithURL(const QUrl& url) const;
    void closeTabAtIndex(int index);
    void closeAllTabs();

Q_SIGNALS:
    void selectionChanged();

private:
    void updateTitles();

    QTabBar* m_tabBar;
    QStackedWidget* m_stack;
    QLabel* m_emptyState;
    QList<QPointer<QBTabDocument>> m_documents;
};
