/*
 * Hosts the SQL editor of a query tab in a layout without margins and passes calls on to it. Most
 * calls fetch the editor through queryTextView(), which loads the view first, so text can be set
 * or highlighted before the pane has been shown. The editor is held in a QPointer, which turns
 * null once the widget is deleted. For that reason the forwarding methods test it before use.
 */
#include "Query/QBQueryTabQueryViewController.h"

#include "Editor/QBTextView.h"

#include <QScrollBar>
#include <QVBoxLayout>

QBQueryTabQueryViewController::QBQueryTabQueryViewController(QWidget* parent) : QBViewController(parent) {}

QBQueryTabQueryViewController::~QBQueryTabQueryViewController() = default;

void QBQueryTabQueryViewController::loadView()
{
    m_hasCleanup = false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The editor is its own scroll view.
    m_queryTextView = new QBTextView(this);
    m_queryTextView->setObjectName(QStringLiteral("queryTextView"));
    layout->addWidget(m_queryTextView);
}

QBTextView* QBQueryTabQueryViewController::queryTextView()
{
    loadViewIfNeeded();
    return m_queryTextView;
}

void QBQueryTabQueryViewController::doFocusQuery()
{
    if (QBTextView* editor = queryTextView())
        editor->setFocus(Qt::OtherFocusReason);
}

// Reads the member directly, so asking about focus does not load the view. The window's
// focusWidget() is compared, so the answer stays true while the window itself is inactive.
bool QBQueryTabQueryViewController::isFirstResponder() const
{
    if (!m_queryTextView || !m_queryTextView->parentWidget())
        return false;
    QWidget* window = m_queryTextView->parentWidget()->window();
    return window && window->focusWidget() == m_queryTextView;
}

void QBQueryTabQueryViewController::setQuery(const QString& query)
{
    if (QBTextView* editor = queryTextView())
        editor->setString(query);
}

void QBQueryTabQueryViewController::highlight()
{
    if (QBTextView* editor = queryTextView())
        editor->highlight();
}

void QBQueryTabQueryViewController::highlightCurrentVisibileRange(bool clearCache)
{
    if (QBTextView* editor = queryTextView())
        editor->highlightCurrentVisibileRange(clearCache);
}

void QBQueryTabQueryViewController::scrollRangeToVisible()
{
    QBTextView* editor = queryTextView();
    if (!editor)
        return;
    const QBNXRange selection = editor->selectedRange();
    const qint64 length = editor->textLength();
    // With a text of 40 characters, {40, 0} and {30, 10} both end at 40 and go to the scroll bar's
    // maximum; {30, 5} is scrolled to as a range.
    if (selection.location + selection.length == length) {
        // Trailing empty lines too: the document's end.
        editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->maximum());
        return;
    }
    editor->scrollRangeToVisible(selection);
}

void QBQueryTabQueryViewController::insertTemporaryString(const QString& string, QBRange range)
{
    if (QBTextView* editor = queryTextView())
        editor->insertTemporaryString(string, range);
}

void QBQueryTabQueryViewController::removeTemporaryString()
{
    if (QBTextView* editor = queryTextView())
        editor->removeTemporaryString();
}

void QBQueryTabQueryViewController::cleanup()
{
    if (m_hasCleanup)
        return;
    // Set before the teardown starts, so a call that comes back in here during it returns at once.
    m_hasCleanup = true;
    if (!m_queryTextView)
        return;
    // The delegates are detached before the editor's own cleanup and its deletion, so neither step
    // can call back into them.
    m_queryTextView->setCompletionDelegate(nullptr);
    m_queryTextView->setPreferencesDelegate(nullptr);
    m_queryTextView->setMenuDelegate(nullptr);
    m_queryTextView->cleanup();
    m_queryTextView->hide();
    m_queryTextView->setParent(nullptr);
    delete m_queryTextView;
}

#include "moc_QBQueryTabQueryViewController.cpp"
