/*
 * Shows the SQL of a change before and after side by side, with the right side editable, and
 * colours what differs. The views are filled on the first show, so the change and the SQL document
 * should be set before that. From then on each finished highlighting pass of the right side leads
 * to markDifferences, which compares both texts again and repaints the backgrounds. The window
 * also supplies the highlighters with words, adding those of the SQL document when there is one.
 * It does not write to the change itself: the text is fetched with getCode after the sheet ends.
 */
#include "PreviewWindowController.h"

#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Diff/MorrowTextDiff.h>
#include <MorrowSQLite/Schema/SQLiteChange.h>

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

PreviewWindowController::PreviewWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    setObjectName(QStringLiteral("PreviewWindowController"));
    setWindowTitle(tr("Preview Change"));
    buildWindow();
}

PreviewWindowController::~PreviewWindowController()
{
    // The highlighters may outlive this window through the views: they must
    // not call back into it.
    for (const auto& highlighter : {m_leftHighlighter, m_rightHighlighter}) {
        // Null when the window was never shown, as windowDidLoad creates the highlighters.
        if (highlighter) {
            highlighter->setDelegate(nullptr);
            highlighter->setSqlDelegate(nullptr);
        }
    }
}

// Half transparent, so the text stays readable on the mark.
const QColor& PreviewWindowController::deleteColor()
{
    static const QColor color = QColor::fromRgbF(1, 0, 0, 0.5);
    return color;
}

const QColor& PreviewWindowController::addColor()
{
    static const QColor color = QColor::fromRgbF(0, 1, 0, 0.5);
    return color;
}

void PreviewWindowController::buildWindow()
{
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(tr("Before"), left));
    m_leftTextView = new QBTextView(left);
    m_leftTextView->setReadOnly(true);
    leftLayout->addWidget(m_leftTextView, 1);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(tr("After (editable)"), right));
    m_rightTextView = new QBTextView(right);
    rightLayout->addWidget(m_rightTextView, 1);
    splitter->addWidget(left);
    splitter->addWidget(right);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    layout->addLayout(buttons);
    resize(900, 500);
}

void PreviewWindowController::configureTextView(QBTextView* textView)
{
    // Lines never wrap: both sides scroll sideways instead.
    textView->setLineWrap(false);
    textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Loading waits for the first show so that the caller can set the change after construction; later
// shows keep the user's edits.
void PreviewWindowController::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        windowDidLoad();
    QBWindowController::showEvent(event);
}

// Runs once. A second run would replace the text the user has edited with the SQL stored in the
// change.
void PreviewWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    configureTextView(m_leftTextView);
    configureTextView(m_rightTextView);
    m_leftHighlighter = std::make_shared<SQLHighlighter>(m_leftTextView->document());
    m_rightHighlighter = std::make_shared<SQLHighlighter>(m_rightTextView->document());
    for (const auto& highlighter : {m_leftHighlighter, m_rightHighlighter}) {
        highlighter->setDelegate(this);
        highlighter->setSqlDelegate(this);
    }
    m_leftTextView->setSyntaxHighlighter(m_leftHighlighter);
    m_rightTextView->setSyntaxHighlighter(m_rightHighlighter);
    // Sets theme and enabled state on the highlighters before any text is there, so the first pass
    // already uses them.
    applicationPreferencesChanged();
    m_leftTextView->applicationPreferencesChanged();
    m_rightTextView->applicationPreferencesChanged();

    const QFont font = CoderTheme::currentTheme()->font();
    m_leftTextView->setFont(font);
    m_rightTextView->setFont(font);
    // Without a change both sides stay empty, and markDifferences then returns early.
    m_leftTextView->setString(m_change ? m_change->origionalSQL() : QString());
    m_rightTextView->setString(m_change ? m_change->updatedSQL() : QString());
    m_leftTextView->highlight();
    m_rightTextView->highlight();
    // Called directly, so the first marks do not depend on a highlighter reporting a finished
    // pass.
    markDifferences();
    m_rightTextView->setFocus();
}

// May run before the views are loaded; highlighters that do not exist yet are skipped, and
// windowDidLoad calls this again once they do.
void PreviewWindowController::applicationPreferencesChanged()
{
    const bool enabled = MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting();
    for (const auto& highlighter : {m_leftHighlighter, m_rightHighlighter}) {
        if (!highlighter)
            continue;
        highlighter->setEnabled(enabled);
        highlighter->setTheme(CoderTheme::currentTheme());
    }
}

// The current text of the right side, with the user's edits; empty before the first show.
QString PreviewWindowController::getCode() const
{
    return m_rightTextView->toPlainText();
}

void PreviewWindowController::onAccept()
{
    endSheetWithReturnCode(QBModalResponseOK);
}

void PreviewWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

QList<QBHighlightWordCachePointer> PreviewWindowController::highlightCachesWithExtraDatabases(const QStringList& databases)
{
    // SQLite's own words first, so keywords show without a document.
    static const QBHighlightWordCachePointer keywords = [] {
        auto cache = std::make_shared<QBHighlightWordCache>(CoderTheme::currentTheme());
        cache->updateKeywordCache(SQLiteDatabaseConnectionDetails::keywords(), {}, {}, {}, {}, {});
        return cache;
    }();
    QList<QBHighlightWordCachePointer> caches{keywords};
    if (m_sqlDocument)
        caches.append(m_sqlDocument->highlightCachesWithExtraDatabases(databases));
    return caches;
}

// Without a document the answer is nullopt, not an empty list, so "unknown" stays distinct from
// "no tables".
std::optional<QStringList> PreviewWindowController::tableNames()
{
    return m_sqlDocument ? m_sqlDocument->tableNames() : std::nullopt;
}

std::optional<QStringList> PreviewWindowController::columnNames()
{
    return m_sqlDocument ? m_sqlDocument->columnNames() : std::nullopt;
}

void PreviewWindowController::highlighterFinishedHighlighting(QBSyntaxHighlighter* highlighter, QBRange)
{
    // Only the right side's passes count; the marks' own edits come back here.
    if (m_marking || !m_rightHighlighter || highlighter != m_rightHighlighter.get())
        return;
    markDifferences();
}

// Clears the old marks, then walks the diff with one offset per side. An empty right side returns
// before anything is cleared or marked.
void PreviewWindowController::markDifferences()
{
    const QString leftText = m_leftTextView->toPlainText();
    const QString rightText = m_rightTextView->toPlainText();
    if (rightText.isEmpty() || m_marking)
        return;
    m_marking = true;
    QTextDocument* left = m_leftTextView->document();
    QTextDocument* right = m_rightTextView->document();
    QTextCursor leftCursor(left);
    QTextCursor rightCursor(right);
    // Each edit block groups the many format changes of its document into one reported change and
    // one undo step.
    leftCursor.beginEditBlock();
    rightCursor.beginEditBlock();
    // The previous pass's marks go first, so an edit that undoes a change unmarks it.
    for (QTextCursor* cursor : {&leftCursor, &rightCursor}) {
        cursor->select(QTextCursor::Document);
        QTextCharFormat plain;
        plain.setBackground(Qt::transparent);
        // Merging sets the background alone and leaves the other character properties as they are.
        cursor->mergeCharFormat(plain);
        cursor->clearSelection();
    }
    const auto entries = MorrowTextDiff::diff(leftText, rightText);
    // Offsets into the left and right text, counted in QChar units like cursor positions. Take
    // Equal "FROM ", Delete "old", Insert "fresh", Equal " x": both offsets reach 5, the left
    // marks 5 to 8, the right marks 5 to 10, and they end at 10 and 12, the lengths of the two
    // texts.
    qint64 l = 0;
    qint64 r = 0;
    auto mark = [](QTextCursor& cursor, qint64 from, qint64 length, const QColor& color) {
        cursor.setPosition(int(from));
        // Keeping the anchor selects from the start up to, but not including, from + length.
        cursor.setPosition(int(from + length), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setBackground(color);
        cursor.mergeCharFormat(format);
    };
    // When the diff gives no result the loop has nothing to do, and both sides stay unmarked.
    for (const MorrowDiffEntry& entry : entries.value_or(QList<MorrowDiffEntry>())) {
        const qint64 n = entry.text.size();
        switch (entry.operation) {
        case MorrowDiffEntry::Equal:
            l += n;
            r += n;
            break;
        // Deleted text exists only on the left, so the right offset stays put; an insertion is the
        // mirror case.
        case MorrowDiffEntry::Delete:
            mark(leftCursor, l, n, deleteColor());
            l += n;
            break;
        case MorrowDiffEntry::Insert:
            mark(rightCursor, r, n, addColor());
            r += n;
            break;
        }
    }
    rightCursor.endEditBlock();
    leftCursor.endEditBlock();
    // Reset only after both blocks have ended, because a document reports its grouped changes at
    // endEditBlock; with the flag already down, that report could start another round of marking.
    m_marking = false;
    QBLog(QStringLiteral("Highlighter finished"));
}

#include "moc_PreviewWindowController.cpp"
