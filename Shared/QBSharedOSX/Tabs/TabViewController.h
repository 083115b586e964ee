#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class MorrowDBC;
class QPlainTextEdit;
class TabDocument;
class TabModel;
class TabProtocol;

// The base of every tab's view controller. It holds the tab's model, its
// document and the connection the tab works on (always its own copy), and
// a stable identifier that names the tab's recovery file. Query, NoSQL and
// designer tabs override the commands they answer; the base answers none.
class QBSHARED_EXPORT TabViewController : public QBViewController {
    Q_OBJECT

public:
    explicit TabViewController(QWidget* parent = nullptr);
    ~TabViewController() override;

    TabProtocol* delegate() const;
    void setDelegate(TabProtocol* delegate, QObject* delegateObject);
    TabModel* tabModel() const;
    void setTabModel(TabModel* model);
    TabDocument* document() const;
    void setDocument(TabDocument* document);
    std::shared_ptr<MorrowDBC> dbc() const { return m_dbc; }
    // Keeps a copy, so later changes to the caller's details stay theirs.
    virtual void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    // A new UUID the first time it is read, then never changed.
    QString tabIdentifier() const;
    void setTabIdentifier(const QString& identifier);

    // The tab's own work as its strip shows it: a progress indicator on the
    // tab while processing (starting clears a warning), the warning icon
    // after a failure. Nothing happens without a strip.
    void setProcessing(bool processing);
    void setWarning(const QString& errorMessage);
    void clearWarning();

    virtual void hasLostFocus() {}
    virtual void hasReceivedFocus() {}

    // The text a query tab edits; empty for other tabs.
    virtual QString currentQuery() const { return QString(); }
    // Whether the tab's text is that text; a tab that keeps a clean copy of
    // its own answers for that copy from the part edited since, without
    // reading the whole text (a key in a long script).
    virtual bool queryTextIs(const QString& text) { return currentQuery() == text; }
    // Puts text read from the tab's file into the tab.
    virtual void setQueryText(const QString&) {}
    // Puts a file's text in as the bottom of the undo history (loading it is
    // no edit), then runs whole. A query tab puts a long text in a piece at
    // a time, as isLoadingQueryText() says meanwhile: whole then runs once
    // the text is all in, and not at all when the tab is cleaned up first.
    virtual void loadQueryText(const QString& text, const std::function<void()>& whole);
    virtual bool isLoadingQueryText() const { return false; }
    // The start of a long text about to load, shown read-only (as
    // isLoadingQueryText() says) until loadQueryText brings the text, which
    // goes on from it when it starts with it (query tabs).
    virtual void showQueryTextStart(const QString&) {}
    // The rest of a text still loading goes in at once (whole runs).
    virtual void finishLoadingQueryText() {}
    // Runs the action once the text is whole: at once unless it is loading,
    // else in order after whole (actions that read or write the whole text:
    // a save, a run).
    virtual void afterQueryTextLoads(const std::function<void()>& action) { action(); }
    // Puts text in as an edit of the user's would be (a recovered script):
    // unsaved, with the tab's mark, where setQueryText loads a text as it is.
    virtual void replaceQueryTextAsEdit(const QString& text)
    {
        setQueryText(text);
        Q_EMIT queryChanged();
    }
    // The text as it is now, taken cheaply on the main thread: a function
    // any thread may then call for the whole text. A query tab reads only
    // the part edited since its clean copy, which it shares.
    virtual std::function<QString()> queryTextSnapshot() const
    {
        const QString text = currentQuery();
        return [text] { return text; };
    }
    // Makes the text shown now the bottom of the undo history (a file as loaded).
    virtual void clearUndoHistory() {}
    // The text was saved: the next change typed is an undo step of its own.
    virtual void endTypingRun() {}
    virtual void focusQuery() {}
    // The editor of a query tab's text; null for other tabs.
    virtual QPlainTextEdit* queryEditor() const { return nullptr; }
    // The caret's place in the text, and putting it there (no selection),
    // scrolled into view.
    virtual qint64 caretPosition() const;
    virtual void setCaretPosition(qint64 position);
    // What the tab's status bar says of its file: its form ("UTF-8 · CRLF")
    // and a notice (deleted or changed by another program), each empty for none.
    virtual void setFileStatus(const QString& format, const QString& notice)
    {
        Q_UNUSED(format);
        Q_UNUSED(notice);
    }
    virtual void setServerDelegate(QObject*) {}

    // Commands routed to the selected tab.
    virtual void onExecute(const QVariant&) {}
    virtual void onFilterResults(const QVariant&) {}
    virtual void onCommentUncomment(const QVariant&) {}
    virtual void onFormatQuery(const QVariant&) {}
    virtual void onLowercaseText(const QVariant&) {}
    virtual void onUppercaseText(const QVariant&) {}
    virtual void showServerDatabaseSelector() {}
    virtual void showHistory() {}
    virtual void toggleResultsMessagesTab() {}
    // F6: the keyboard goes from the query to its results and back.
    virtual void switchFocusBetweenQueryAndResults() {}
    virtual bool areResultsVisible() const { return false; }
    virtual void setResultsVisible(bool) {}
    // Ends the tab's work before it closes.
    virtual void cleanup() {}

Q_SIGNALS:
    // The tab's text changed (query tabs).
    void queryChanged();

private:
    QPointer<QObject> m_delegateObject;
    TabProtocol* m_delegate = nullptr;
    QPointer<TabModel> m_tabModel;
    QPointer<TabDocument> m_document;
    std::shared_ptr<MorrowDBC> m_dbc;
    mutable QString m_tabIdentifier;
};
