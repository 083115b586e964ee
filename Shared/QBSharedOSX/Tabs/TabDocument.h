#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class MorrowDBC;
class QBResultSetEditController;
class TabResultsArea;
class TabViewController;
class QWidget;

// The document behind one tab of a main window: its file (if any), its
// edited state, its saving, and the question asked before the tab closes.
// The main window's document is its parent; the tab strip makes the tab's
// view controller for it. Main thread only.
class QBSHARED_EXPORT TabDocument : public QObject {
    Q_OBJECT

public:
    enum class ChangeType { Done, Undone, Cleared };

    explicit TabDocument(QObject* parent = nullptr);
    ~TabDocument() override;

    // "SQLDocument", "NoSQLDocument", "TableDesignerDocument"; empty in the base.
    virtual QString typeName() const { return QString(); }

    // The four result commands of the main menu: copy with headers as CSV,
    // export as CSV, JSON, XML. They act on the first grid of the tab's
    // results area, and are enabled only while the tab has results.
    static bool isResultCommand(const QByteArray& action);
    Q_INVOKABLE bool validateMenuItem(const QByteArray& action, const QString& title) const;
    Q_INVOKABLE void onCopySelectedResultsWithHeadersAsCSVMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onExportResultSetAsCSVMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onExportResultSetAsJSONMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onExportResultSetAsXMLMainMenuItem(const QVariant& sender);
    // The tab's results area and whether it holds results; none in the base.
    virtual TabResultsArea* resultsArea() const { return nullptr; }
    virtual bool hasResults() const { return false; }

    // The main window's document (a `Document`).
    QObject* parentDocument() const { return m_parentDocument; }
    void setParentDocument(QObject* document) { m_parentDocument = document; }
    TabViewController* tabViewController() const;
    void setTabViewController(TabViewController* controller);
    // Made by the strip when the tab is added; the base makes an empty tab.
    virtual TabViewController* makeTabViewController();

    // The tab's model title once the tab exists, else the display name.
    virtual QString tabTitle() const;
    // The title without the " *" a query tab adds while it has unsaved text:
    // the document's name in questions and file names.
    QString tabTitleWithoutEditedMark() const;
    virtual QString displayName() const;
    // The title of a tab that names nothing (none for documents that are no scripts).
    virtual QString untitledTitle() const { return QString(); }
    void setDisplayName(const QString& name) { m_displayName = name; }
    virtual QUrl fileURL() const { return m_fileURL; }
    virtual void setFileURL(const QUrl& url);
    virtual std::shared_ptr<MorrowDBC> dbc() const;

    // Edited state from the change count; subclasses refine it.
    virtual bool isDocumentEdited() const { return m_changeCount != 0; }
    // The tab's grids whose changes are not applied to the database yet.
    virtual QList<QBResultSetEditController*> pendingGridEdits() const;
    // What closing the tab or quitting would lose: unsaved edits of the
    // document or pending changes of its grids.
    bool hasUnsavedWork() const { return isDocumentEdited() || !pendingGridEdits().isEmpty(); }
    // Whether closing the tab now would lose that work.
    virtual bool losesWorkWhenClosed() const { return hasUnsavedWork(); }
    // Adds the " *" to the title of a tab with unsaved work that lacks it,
    // and removes the one pending grid changes put there once they are gone.
    void updateEditedMark();
    void updateChangeCount(ChangeType change);

    // The window sheets of the tab go to: its parent's, else the application's.
    QWidget* windowForSheet() const;

    virtual void hasLostFocus();
    virtual void hasReceivedFocus();

    // Asks whether the tab may close; an edited document asks the user.
    // The answer may come later (after a sheet).
    virtual void canCloseDocument(const std::function<void(bool shouldClose)>& answer);
    // Writes the document to its file; false with the error when it cannot.
    virtual bool saveToFile(QString* errorMessage);
    // Saves the document, asking where first when it has no file yet, and
    // reports whether it was saved; a failure is shown on the tab's window.
    virtual void saveWithCompletion(const std::function<void(bool saved)>& completion);
    // Whether a document without a file can be saved to one the user picks.
    virtual bool canSaveAs() const { return false; }
    // Asks for another file and saves there (where canSaveAs); offered when
    // a save fails.
    virtual void saveElsewhere(const std::function<void(bool saved)>& completion);
    // Ends the document: detaches it from its window.
    virtual void close();
    bool isClosed() const { return m_closed; }
    // The autosave hook every tab gets at quit; the documents here keep none.
    virtual void saveDocument() {}
    // Loads the file's contents into the tab when it has a file.
    virtual void loadQueryFromFileIfNeeded() {}

Q_SIGNALS:
    void editedChanged();
    void fileURLChanged();

protected:
    // The close question's second line: what not saving loses.
    virtual QString closeQuestionInformativeText() const;

private:
    QPointer<QObject> m_parentDocument;
    QPointer<TabViewController> m_tabViewController;
    QString m_displayName;
    QUrl m_fileURL;
    int m_changeCount = 0;
    bool m_closed = false;
    // The title's " *" was put there for pending grid changes alone.
    bool m_markedForGridEdits = false;
};
