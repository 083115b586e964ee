/*
 * Shows the result of a run as highlighted, read-only JSON. setResultSetHelper brings in a new
 * run, and becomeActiveTab or updateResultDataSet starts a render if the tab is active.
 * beginUpdatingJsonDisplay picks a finished result set, builds the JSON on a background queue and
 * returns to the main thread to fill the view. m_generation ties each render to the run it was
 * started for, so a late result cannot replace the text of a newer run.
 */
#include "Query/QBNoSQLJsonResultsViewController.h"

#include "Editor/JSONHighlighter.h"
#include "Editor/QBHighlightableTextView.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetNoSQLDelegate.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QEvent>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <optional>

QBNoSQLJsonResultsViewController::QBNoSQLJsonResultsViewController(QWidget* parent) : QBViewController(parent)
{
    setObjectName(QStringLiteral("QBNoSQLJsonResultsViewController"));
}

QBNoSQLJsonResultsViewController::~QBNoSQLJsonResultsViewController()
{
    // The highlighter works on the view's document, which goes with the view.
    m_syntaxHighlighter.reset();
}

void QBNoSQLJsonResultsViewController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new QBHighlightableTextView(this);
    m_textView->setObjectName(QStringLiteral("jsonResultsTextView"));
    // Line numbers down the side; long lines scroll rather than wrap.
    m_textView->initializeLineNumbers();
    m_textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_textView->setReadOnly(true);
    m_textView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_textView->setFrameShape(QFrame::NoFrame);
    // The text is only replaced as a whole by code, so an undo history would take memory for
    // nothing.
    m_textView->setUndoRedoEnabled(false);
    layout->addWidget(m_textView);
    applyTheme();
    m_isActiveTab = false;
}

void QBNoSQLJsonResultsViewController::changeEvent(QEvent* event)
{
    QBViewController::changeEvent(event);
    // The palette can change before the view is built, hence the test of m_textView.
    if (event->type() == QEvent::ApplicationPaletteChange && m_textView)
        applyTheme();
}

void QBNoSQLJsonResultsViewController::applyTheme()
{
    const CoderThemePointer theme = CoderTheme::currentTheme();
    if (!theme || !m_textView)
        return;
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, theme->backgroundColor());
    palette.setColor(QPalette::Text, theme->plainTextColor());
    palette.setColor(QPalette::Highlight, theme->selectionColor());
    palette.setColor(QPalette::HighlightedText, theme->plainTextColor());
    m_textView->setPalette(palette);
    m_textView->initializeLineNumbers();
    // There is no highlighter until setHighlighterClass has run, which a render does on its
    // return. Colours already in the text come from the old theme, so it is highlighted again.
    if (m_syntaxHighlighter) {
        m_syntaxHighlighter->setTheme(theme);
        m_textView->highlight();
    }
}

QBHighlightableTextView* QBNoSQLJsonResultsViewController::textView()
{
    loadViewIfNeeded();
    return m_textView;
}

// Looks at the direct parent only: a pane wrapped in another widget inside the stack counts as not
// shown.
bool QBNoSQLJsonResultsViewController::isShownTab() const
{
    const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
    return stack && stack->currentWidget() == this;
}

void QBNoSQLJsonResultsViewController::setResultSetHelper(const std::shared_ptr<QBDatabaseResultSetHelper>& helper)
{
    // Setting the same helper again keeps the text, the chosen set and a render under way.
    if (helper == m_resultSetHelper)
        return;
    m_resultSetHelper = helper;
    // Each run shows its own first result set. A render of the earlier run
    // still on its way is dropped when it comes back.
    ++m_generation;
    m_resultSet.reset();
    // Cleared although an earlier render may still be out, so that the new run can start its own
    // at once.
    m_loading = false;
    // Still the shown tab: the next refresh renders the new run.
    m_isActiveTab = m_isActiveTab && isShownTab();
    // Emptying the text also matters to becomeActiveTab, which starts a render only for an empty
    // document.
    if (isViewLoaded())
        setText(QString());
}

void QBNoSQLJsonResultsViewController::becomeActiveTab()
{
    // Has to come before the flag is set, because loadView resets m_isActiveTab to false.
    loadViewIfNeeded();
    m_isActiveTab = true;
    if (m_textView->document()->isEmpty() && !m_loading)
        beginUpdatingJsonDisplay();
}

void QBNoSQLJsonResultsViewController::updateResultDataSet()
{
    if (m_isActiveTab)
        beginUpdatingJsonDisplay();
}

void QBNoSQLJsonResultsViewController::beginUpdatingJsonDisplay()
{
    if (m_loading)
        return;
    if (!m_resultSet) {
        if (!m_resultSetHelper)
            return;
        // The first set with columns that has finished is taken and kept until the helper changes.
        // Given a null entry, a set without columns, an unfinished one and a finished one with 2
        // columns, the fourth is chosen.
        for (const QBDatabaseResultSetPtr& set : m_resultSetHelper->resultSets()) {
            if (set && set->columnCount() > 0 && set->finished()) {
                m_resultSet = set;
                break;
            }
        }
        // None finished yet: a later refresh tries again.
        if (!m_resultSet)
            return;
    }
    m_loading = true;
    setText(QStringLiteral("Loading."));

    // The background work holds its own reference, so the set stays alive even if a new helper
    // resets m_resultSet meanwhile.
    const std::shared_ptr<QBDatabaseResultSet> set = m_resultSet;
    const quint64 generation = m_generation;
    // The pane may be destroyed while the JSON is built; the weak pointer is then null and the
    // result is dropped.
    const QPointer<QObject> weak(this);
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([set, generation, weak] {
        std::optional<QString> json;
        // A set that does not hold documents has no JSON: the pane stays empty.
        if (const auto* documents = dynamic_cast<const QBDatabaseResultSetNoSQLDelegate*>(set.get()))
            json = documents->jsonForResultSet();
        fc_executeOnMainThread(weak, [weak, generation, json = std::move(json)] {
            auto* pane = qobject_cast<QBNoSQLJsonResultsViewController*>(weak.data());
            // A render started at generation 4 returns after a new helper has raised it to 5: the
            // numbers differ and its JSON is discarded.
            if (!pane || pane->m_generation != generation)
                return;
            // Installed before the text, so the highlight call that ends setText already colours
            // the JSON.
            pane->setHighlighterClass(jsonHighlighterClass());
            pane->setText(json.value_or(QString()));
            Q_EMIT pane->jsonDisplayUpdated();
        });
    });
}

void QBNoSQLJsonResultsViewController::setText(const QString& text)
{
    loadViewIfNeeded();
    m_textView->setPlainText(text);
    // Puts the cursor and the view back at the top, so a new document is read from its first line.
    m_textView->moveCursor(QTextCursor::Start);
    // Fixed pitch at the size of the editor theme, so the text lines up with
    // its line numbers, which are drawn in the theme's font.
    QFont font = QBFont::fixedPitchFont();
    const CoderThemePointer theme = CoderTheme::currentTheme();
    const qreal size = theme ? theme->font().pointSizeF() : m_textView->font().pointSizeF();
    // pointSizeF is -1 for a font sized in pixels; the fixed-pitch font then keeps its own size.
    if (size > 0)
        font.setPointSizeF(size);
    font.setWeight(QFont::Normal);
    m_textView->setFont(font);
    m_textView->highlight();
}

QString QBNoSQLJsonResultsViewController::text() const
{
    // Does not build the view, unlike textView(), so reading the text of an unopened pane gives an
    // empty string and has no side effect.
    return m_textView ? m_textView->toPlainText() : QString();
}

void QBNoSQLJsonResultsViewController::setHighlighterClass(const HighlighterClass& highlighterClass)
{
    // An empty function is ignored and the current highlighter stays in place.
    if (!highlighterClass)
        return;
    loadViewIfNeeded();
    m_syntaxHighlighter = highlighterClass(m_textView->document());
    m_textView->setSyntaxHighlighter(m_syntaxHighlighter);
    m_textView->highlight();
}

QBNoSQLJsonResultsViewController::HighlighterClass QBNoSQLJsonResultsViewController::jsonHighlighterClass()
{
    // Returns a factory and not a highlighter, because the highlighter needs the view's document,
    // which exists only once the view is loaded.
    return [](QTextDocument* document) { return std::make_shared<JSONHighlighter>(document); };
}

#include "moc_QBNoSQLJsonResultsViewController.cpp"
