/*
 * Ties a tab to its model, document, strip and connection, and implements text loading and caret
 * moves on top of the virtual queryEditor(). The model, the document and the strip's object are
 * watched through QPointer, so each reads as null once destroyed. Progress and warnings go to the
 * strip together with the model, and are dropped when either is gone.
 */
#include "TabViewController.h"

#include "Tabs/TabDocument.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabProtocol.h"
#include <MorrowCore/Client/MorrowDBC.h>

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextCursor>
#include <QUuid>

#include <algorithm>

TabViewController::TabViewController(QWidget* parent)
    : QBViewController(parent)
{
}

TabViewController::~TabViewController() = default;

// TabProtocol is no QObject, so the raw pointer cannot tell when its target dies; the object given
// with it stands guard. A null delegateObject therefore disables the delegate.
TabProtocol* TabViewController::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void TabViewController::setDelegate(TabProtocol* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

TabModel* TabViewController::tabModel() const
{
    return m_tabModel;
}

TabDocument* TabViewController::document() const
{
    return m_document;
}

void TabViewController::setTabModel(TabModel* model)
{
    m_tabModel = model;
}

void TabViewController::setDocument(TabDocument* document)
{
    m_document = document;
}

void TabViewController::loadQueryText(const QString& text, const std::function<void()>& whole)
{
    // Not recorded as an edit at all (a long script's lines would each be
    // one), and the history before it goes.
    QTextDocument* shown = queryEditor() ? queryEditor()->document() : nullptr;
    // An editor whose undo was already off stays off afterwards.
    const bool undoable = shown && shown->isUndoRedoEnabled();
    if (undoable)
        shown->setUndoRedoEnabled(false);
    setQueryText(text);
    if (undoable)
        shown->setUndoRedoEnabled(true);
    clearUndoHistory();
    // Here whole runs before the call returns; an empty function is skipped, as calling it would
    // throw.
    if (whole)
        whole();
}

void TabViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    // Null drops the connection.
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

QString TabViewController::tabIdentifier() const
{
    // Made on first read, hence the mutable field. Setting an empty identifier makes the next read
    // create another.
    if (m_tabIdentifier.isEmpty())
        m_tabIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return m_tabIdentifier;
}

void TabViewController::setTabIdentifier(const QString& identifier)
{
    m_tabIdentifier = identifier;
}

qint64 TabViewController::caretPosition() const
{
    const QPlainTextEdit* editor = queryEditor();
    return editor ? editor->textCursor().position() : 0;
}

void TabViewController::setCaretPosition(qint64 position)
{
    QPlainTextEdit* editor = queryEditor();
    if (!editor)
        return;
    QTextCursor cursor(editor->document());
    // characterCount() includes the final paragraph separator: "abc" counts 4, so 10 becomes 3 and
    // -1 becomes 0. Clamping comes before the narrowing to int.
    cursor.setPosition(int(std::clamp<qint64>(position, 0, editor->document()->characterCount() - 1)));
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
}

void TabViewController::setProcessing(bool processing)
{
    TabProtocol* strip = delegate();
    if (!strip || !m_tabModel)
        return;
    if (processing)
        strip->tabStartedProcess(m_tabModel);
    else
        strip->tabFinishedProcess(m_tabModel);
}

void TabViewController::setWarning(const QString& errorMessage)
{
    if (TabProtocol* strip = delegate(); strip && m_tabModel)
        strip->tabSetWarning(m_tabModel, errorMessage);
}

void TabViewController::clearWarning()
{
    if (TabProtocol* strip = delegate(); strip && m_tabModel)
        strip->tabClearWarning(m_tabModel);
}

#include "moc_TabViewController.cpp"
