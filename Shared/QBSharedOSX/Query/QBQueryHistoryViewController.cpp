/*
 * Shows a query history one entry at a time, with buttons to step through it, a search field and a
 * menu that hands the entry to a delegate. m_currentIndex counts within entriesForHistoryTable(),
 * which is the search result while there is one and otherwise the whole history, so a change of
 * list also resets the index. Navigation and search both end in updateDisplayedQuery, which
 * redraws text, position and buttons from that state. Keywords, parsing options and delegates
 * should be set before loadView, which reads them while it builds the view and trims the menu.
 */
#include "Query/QBQueryHistoryViewController.h"

#include "Editor/QBTextView.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Highlighting/QBKeywordWordSource.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Extensions/StringDiacriticFolding.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

QueryHistoryDelegate::~QueryHistoryDelegate() = default;

namespace {

// The Qt parent owns the button and deletes it; callers keep a plain pointer.
QToolButton* makeNavigationButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Creates no widgets. They stay null until loadView runs, which is why methods that may be called
// earlier test for the view or the widget first.
QBQueryHistoryViewController::QBQueryHistoryViewController(QWidget* parent)
    : QBViewController(parent)
{
}

QBQueryHistoryViewController::~QBQueryHistoryViewController()
{
    // The delegate is a raw pointer, possibly to m_wordSource, which goes with this object. The
    // text view shares the highlighter and is destroyed later as a child widget, so the pointer is
    // cleared first.
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
}

void QBQueryHistoryViewController::setQueryHistoryArray(const QList<MorrowQueryHistoryEntry>& entries)
{
    m_queryHistoryArray = entries;
    // The old result and index belong to the previous entries; kept, they could show a query that
    // is no longer in the history or point past its end.
    m_searchResult.reset();
    m_currentIndex = 0;
    if (isViewLoaded())
        updateDisplayedQuery();
}

void QBQueryHistoryViewController::setKeywords(const QStringList& keywords, const QStringList& functions,
                                               const std::shared_ptr<SQLMetadataTokenizerOptions>& options)
{
    // Only stored here. loadView builds the word source and sets the options from them, so a call
    // after that does not recolour the view.
    m_keywords = keywords;
    m_functions = functions;
    m_options = options;
}

void QBQueryHistoryViewController::setInsertReplaceMenuTitle(const QString& title)
{
    // The title is kept because the menu may not exist yet; loadView applies it then. An empty
    // title leaves "Insert at cursor" in place.
    m_insertReplaceTitle = title;
    if (m_insertOrReplaceMenuItem && !title.isEmpty())
        m_insertOrReplaceMenuItem->setText(title);
}

void QBQueryHistoryViewController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout();
    m_firstButton = makeNavigationButton(this, QStyle::SP_MediaSkipBackward, tr("First"));
    m_previousButton = makeNavigationButton(this, QStyle::SP_MediaSeekBackward, tr("Previous"));
    m_nextButton = makeNavigationButton(this, QStyle::SP_MediaSeekForward, tr("Next"));
    m_lastButton = makeNavigationButton(this, QStyle::SP_MediaSkipForward, tr("Last"));
    m_positionLabel = new QLabel(this);
    m_positionLabel->setObjectName(QStringLiteral("positionLabel"));
    m_positionLabel->setAlignment(Qt::AlignCenter);
    m_positionLabel->setMinimumWidth(160);
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(tr("Search history"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaximumWidth(260);
    m_searchIndicator = new QProgressBar(this);
    // An empty range turns the bar into a busy indicator without a percentage.
    m_searchIndicator->setRange(0, 0);
    m_searchIndicator->setFixedSize(16, 16);
    m_searchIndicator->setTextVisible(false);
    m_searchIndicator->hide();
    top->addWidget(m_firstButton);
    top->addWidget(m_previousButton);
    top->addWidget(m_positionLabel);
    top->addWidget(m_nextButton);
    top->addWidget(m_lastButton);
    top->addStretch(1);
    top->addWidget(m_searchIndicator);
    top->addWidget(m_searchField);
    layout->addLayout(top);

    m_backgroundView = new QWidget(this);
    m_backgroundView->setAutoFillBackground(true);
    auto* backgroundLayout = new QVBoxLayout(m_backgroundView);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    m_sqlView = new QBTextView(m_backgroundView);
    m_sqlView->setObjectName(QStringLiteral("historySQLView"));
    backgroundLayout->addWidget(m_sqlView);
    layout->addWidget(m_backgroundView, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    m_actionMenu = new QMenu(this);
    QAction* restore = m_actionMenu->addAction(tr("Restore query"));
    connect(restore, &QAction::triggered, this, &QBQueryHistoryViewController::onRestoreHistory);
    QAction* restoreAndRun = m_actionMenu->addAction(tr("Restore and run query"));
    connect(restoreAndRun, &QAction::triggered, this, &QBQueryHistoryViewController::onRestoreAndExecuteHistory);
    QAction* newTab = m_actionMenu->addAction(tr("Open in new tab"));
    newTab->setObjectName(QStringLiteral("onRestoreInNewTab"));
    connect(newTab, &QAction::triggered, this, &QBQueryHistoryViewController::onRestoreInNewTab);
    m_actionMenu->addSeparator();
    // Created in any case and taken out of the menu further down if the delegate does not support
    // it, so the member is valid once the view is loaded.
    m_insertOrReplaceMenuItem = m_actionMenu->addAction(tr("Insert at cursor"));
    m_insertOrReplaceMenuItem->setObjectName(QStringLiteral("onInsertOrReplace"));
    connect(m_insertOrReplaceMenuItem, &QAction::triggered, this, &QBQueryHistoryViewController::onInsertOrReplace);
    m_actionButton = new QToolButton(this);
    m_actionButton->setText(tr("Restore query"));
    // Clicking the button itself restores the query, and only its arrow opens the menu.
    m_actionButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_actionButton->setMenu(m_actionMenu);
    connect(m_actionButton, &QToolButton::clicked, this, &QBQueryHistoryViewController::onRestoreHistory);
    bottom->addWidget(m_actionButton);
    layout->addLayout(bottom);

    connect(m_firstButton, &QToolButton::clicked, this, &QBQueryHistoryViewController::onFirstButton);
    connect(m_previousButton, &QToolButton::clicked, this, &QBQueryHistoryViewController::onPreviousButton);
    connect(m_nextButton, &QToolButton::clicked, this, &QBQueryHistoryViewController::onNextButton);
    connect(m_lastButton, &QToolButton::clicked, this, &QBQueryHistoryViewController::onLastButton);
    connect(m_searchField, &QLineEdit::textChanged, this, &QBQueryHistoryViewController::onSearch);

    if (!m_insertReplaceTitle.isEmpty())
        m_insertOrReplaceMenuItem->setText(m_insertReplaceTitle);
    m_firstButton->setEnabled(false);
    m_previousButton->setEnabled(false);
    m_highlighter = std::make_shared<SQLHighlighter>(m_sqlView->document());
    m_highlighter->setSqlPreParsingOptions(m_options);
    // Without an editor's completion to answer it, the history colours the
    // connection's keywords and functions it was given.
    if (!m_sqlDelegate && !(m_keywords.isEmpty() && m_functions.isEmpty()))
        m_wordSource = std::make_unique<QBKeywordWordSource>(m_keywords, m_functions);
    // An editor's delegate takes precedence over the plain word list. With neither, get() returns
    // null and the highlighter has no delegate.
    m_highlighter->setSqlDelegate(m_sqlDelegate ? m_sqlDelegate : m_wordSource.get());
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    m_sqlView->setSyntaxHighlighter(m_highlighter);
    m_sqlView->setReadOnly(true);
    // Comes after the highlighter is installed, because showing the first entry already asks the
    // view to highlight.
    updateDisplayedQuery();

    // Actions the owner cannot serve leave the menu.
    bool allowsNewTab = false;
    if (m_queryHistoryDelegate) {
        // An explicit answer decides, and no answer falls back on whether the delegate implements
        // the action. An answer of false thus hides the item even if it is implemented.
        const std::optional<bool> allows = m_queryHistoryDelegate->queryHistoryViewControllerAllowsRestoreInNewTab(this);
        allowsNewTab = allows ? *allows : m_queryHistoryDelegate->implementsRestoreQueryInNewTab();
    }
    if (!allowsNewTab)
        m_actionMenu->removeAction(newTab);
    // removeAction takes the item out of the menu without deleting it, so
    // setInsertReplaceMenuTitle can still use the pointer.
    if (!m_queryHistoryDelegate || !m_queryHistoryDelegate->implementsInsertOrReplace())
        m_actionMenu->removeAction(m_insertOrReplaceMenuItem);
    const QList<QAction*> items = m_actionMenu->actions();
    // Without the insert action the separator would be the last item, with nothing below it.
    if (!items.isEmpty() && items.last()->isSeparator())
        m_actionMenu->removeAction(items.last());
}

void QBQueryHistoryViewController::showEvent(QShowEvent* event)
{
    QBViewController::showEvent(event);
    // Each time the view appears the user can type a search at once.
    if (m_searchField)
        m_searchField->setFocus();
    if (m_backgroundView) {
        // The theme is read at each show rather than once in loadView, so the background follows a
        // theme changed in between.
        if (const CoderThemePointer theme = CoderTheme::currentTheme()) {
            QPalette palette = m_backgroundView->palette();
            palette.setColor(QPalette::Window, theme->backgroundColor());
            m_backgroundView->setPalette(palette);
        }
    }
}

QList<MorrowQueryHistoryEntry> QBQueryHistoryViewController::entriesForHistoryTable() const
{
    // A search without hits still counts as a result and gives an empty list; it does not fall
    // back to the whole history.
    return m_searchResult ? *m_searchResult : m_queryHistoryArray;
}

QString QBQueryHistoryViewController::queryForRestore() const
{
    const QList<MorrowQueryHistoryEntry> entries = entriesForHistoryTable();
    // Covers an empty history and a search without hits; the restore actions then pass on an empty
    // string.
    if (entries.isEmpty() || m_currentIndex >= quint64(entries.size()))
        return QString();
    // Returns the bare query, not the text on display, so the comment header never reaches the
    // editor.
    return entries.at(qsizetype(m_currentIndex)).query();
}

QString QBQueryHistoryViewController::displayTextForEntry(const MorrowQueryHistoryEntry& entry) const
{
    QString dateLine;
    // An entry without a valid date gets no date line, rather than a line with blanks.
    if (entry.queryDate().isValid()) {
        const QDateTime local = entry.queryDate().toLocalTime();
        const QLocale locale;
        // The date follows the user's locale, while the time is always 24-hour, such as 14:05:09.
        dateLine = QStringLiteral("Executed on %1 at %2")
                       .arg(locale.toString(local.date(), QLocale::LongFormat), local.time().toString(QStringLiteral("HH:mm:ss")));
    }
    QString text;
    if (!dateLine.isEmpty() || !entry.systemQueryTitle().isEmpty()) {
        text += QStringLiteral("/*\r\n");
        if (!entry.systemQueryTitle().isEmpty())
            text += QStringLiteral(" * System query: %1\r\n").arg(entry.systemQueryTitle());
        if (!dateLine.isEmpty())
            text += QStringLiteral(" * %1\r\n").arg(dateLine);
        text += QStringLiteral(" */\r\n\r\n");
    }
    return text + entry.query();
}

void QBQueryHistoryViewController::updateDisplayedQuery()
{
    if (!isViewLoaded())
        return;
    const QList<MorrowQueryHistoryEntry> entries = entriesForHistoryTable();
    const qint64 count = entries.size();
    if (count > 0) {
        // The index counts from zero and the label from one: index 0 of 12 entries reads "Query 1
        // of 12."
        m_positionLabel->setText(QStringLiteral("Query %1 of %2.").arg(qint64(m_currentIndex) + 1).arg(count));
    } else {
        m_positionLabel->setText(QStringLiteral("No history for this connection."));
        // With no entries the block below is skipped, so the previous query has to be cleared
        // here.
        m_sqlView->setString(QString());
    }
    if (m_currentIndex < quint64(count)) {
        const QString text = displayTextForEntry(entries.at(qsizetype(m_currentIndex)));
        // Setting the same text again would needlessly reset the view, for example when a button
        // is pressed at the end of the list.
        if (text != m_sqlView->string()) {
            m_sqlView->setString(text);
            if (const CoderThemePointer theme = CoderTheme::currentTheme())
                m_sqlView->setFont(theme->font());
            m_sqlView->highlight();
        }
    }
    // All four start enabled, and the tests below only switch buttons off, so nothing is left over
    // from the previous entry. With 12 entries, index 0 turns off First and Previous, and index 11
    // turns off Next and Last.
    for (QToolButton* button : {m_firstButton, m_previousButton, m_nextButton, m_lastButton})
        button->setEnabled(true);
    if (count == 0) {
        for (QToolButton* button : {m_firstButton, m_previousButton, m_nextButton, m_lastButton})
            button->setEnabled(false);
    }
    if (m_currentIndex == 0) {
        m_firstButton->setEnabled(false);
        m_previousButton->setEnabled(false);
    }
    if (count == 1)
        m_firstButton->setEnabled(false);
    // The count is tested first because count - 1 would be -1 for an empty list and turn into a
    // huge unsigned number.
    if (count > 0 && m_currentIndex == quint64(count - 1)) {
        m_nextButton->setEnabled(false);
        m_lastButton->setEnabled(false);
    }
}

void QBQueryHistoryViewController::onFirstButton()
{
    m_currentIndex = 0;
    updateDisplayedQuery();
}

void QBQueryHistoryViewController::onPreviousButton()
{
    // The index is unsigned, so stepping below zero would wrap around to a huge value.
    if (m_currentIndex > 0)
        --m_currentIndex;
    updateDisplayedQuery();
}

void QBQueryHistoryViewController::onNextButton()
{
    const qint64 count = entriesForHistoryTable().size();
    // Written as index + 1 < count so that an empty list works too: 1 < 0 is false and the index
    // stays 0.
    if (qint64(m_currentIndex) + 1 < count)
        ++m_currentIndex;
    updateDisplayedQuery();
}

void QBQueryHistoryViewController::onLastButton()
{
    const qint64 count = entriesForHistoryTable().size();
    // An empty list keeps index 0, the value that the other methods treat as the start.
    m_currentIndex = count > 0 ? quint64(count - 1) : 0;
    updateDisplayedQuery();
}

void QBQueryHistoryViewController::onSearch(const QString& text)
{
    QBLog(QStringLiteral("On search: %1").arg(text));
    if (m_searchIndicator)
        m_searchIndicator->show();
    if (!text.isEmpty()) {
        // The search text and each query go through the same folding before they are compared, and
        // case is ignored as well, so "select" finds "SELECT".
        const QString needle = QBString::withoutDiacritics(text);
        QList<MorrowQueryHistoryEntry> found;
        // Searches the whole history, not the last result, so deleting a letter brings entries
        // back.
        for (const MorrowQueryHistoryEntry& entry : std::as_const(m_queryHistoryArray)) {
            if (QBString::withoutDiacritics(entry.query()).contains(needle, Qt::CaseInsensitive))
                found.append(entry);
        }
        m_searchResult = found;
        // Starts at the first hit, since the old index may lie past the end of a shorter list:
        // index 40 means nothing among 3 hits.
        onFirstButton();
    } else if (m_searchResult) {
        m_searchResult.reset();
        onFirstButton();
    }
    const QPointer<QProgressBar> indicator = m_searchIndicator;
    // The search has already finished at this point; the delay keeps the indicator visible for a
    // moment. Qt drops the timer if this object goes first, and the QPointer covers the indicator
    // being deleted on its own.
    QTimer::singleShot(250, this, [indicator] {
        if (indicator)
            indicator->hide();
    });
}

void QBQueryHistoryViewController::onRestoreHistory()
{
    if (!m_queryHistoryDelegate)
        return;
    // The query is read and handed over before the delegate is asked to close the popover; the
    // other three actions keep the same order.
    m_queryHistoryDelegate->queryHistoryViewControllerRestoreQuery(this, queryForRestore());
    m_queryHistoryDelegate->queryHistoryViewControllerClosePopover(this);
}

void QBQueryHistoryViewController::onRestoreAndExecuteHistory()
{
    if (!m_queryHistoryDelegate)
        return;
    m_queryHistoryDelegate->queryHistoryViewControllerRestoreAndExecuteQuery(this, queryForRestore());
    m_queryHistoryDelegate->queryHistoryViewControllerClosePopover(this);
}

// loadView removes this item from the menu when the delegate refuses it or does not implement it.
void QBQueryHistoryViewController::onRestoreInNewTab()
{
    if (!m_queryHistoryDelegate)
        return;
    m_queryHistoryDelegate->queryHistoryViewControllerRestoreQueryInNewTab(this, queryForRestore());
    m_queryHistoryDelegate->queryHistoryViewControllerClosePopover(this);
}

// Whether the query is inserted or replaces something is up to the delegate; this method passes on
// only the query.
void QBQueryHistoryViewController::onInsertOrReplace()
{
    if (!m_queryHistoryDelegate)
        return;
    m_queryHistoryDelegate->queryHistoryViewControllerInsertOrReplace(this, queryForRestore());
    m_queryHistoryDelegate->queryHistoryViewControllerClosePopover(this);
}

#include "moc_QBQueryHistoryViewController.cpp"
