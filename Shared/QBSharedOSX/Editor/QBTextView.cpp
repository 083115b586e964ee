// The editor as a whole: set-up, preferences and theme, the gutter, line
// wrapping, the scroll buttons and clean-up.
#include "Editor/QBTextView.h"
#include "Editor/Completion/QBTextViewCompletionsWindow.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegate.h>

#include "Editor/NoodleLineNumberView.h"
#include "Editor/QBCursorButton.h"
#include "Editor/QBHighlightRectCache.h"
#include "Editor/QBTextStorage.h"
#include "Editor/QBTextViewLayoutManager.h"

#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBTextViewPreferencesDelegate.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPalette>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>

QBTextView::QBTextView(QWidget* parent) : QBVerticalIndentTextView(parent)
{
    customInit();
}

QBTextView::~QBTextView()
{
    QBLog(QString::asprintf("QBTextView calling dealloc %p (going to cleanup)", this));
    // An owner may have called cleanup() already; a second call returns at once.
    cleanup();
}

void QBTextView::customInit()
{
    if (m_didRunCustomInit)
        return;
    m_didRunCustomInit = true;
    m_partialWordCompletionRange = QBRange{QBNotFound, QBNotFound};

    // The view's own text storage and layout.
    m_customTextStorage = new QBTextStorage(this);
    m_customLayoutManager = new QBTextViewLayoutManager(m_customTextStorage);
    if (const CoderThemePointer theme = CoderTheme::currentTheme()) {
        // Without the focus the selection shows in the theme's colour at half opacity. Without a
        // theme the layout manager keeps its own default.
        QColor noFocus = theme->selectionColor();
        if (noFocus.isValid())
            noFocus.setAlphaF(0.5f);
        m_customLayoutManager->setNoFocusSelectionColor(noFocus);
    }
    // Replaces the plain layout the storage installed in its constructor. This comes before
    // setDocument because QPlainTextEdit accepts only a document whose layout is a
    // QPlainTextDocumentLayout.
    m_customTextStorage->setDocumentLayout(m_customLayoutManager);
    setDocument(m_customTextStorage);
    connect(m_customTextStorage, &QTextDocument::contentsChange, this, &QBTextView::textContentsChanged);

    m_lineNumberView = new NoodleLineNumberView(this);
    m_lineNumberView->setDrawSeperator(false);
    // The text's left margin is derived from the gutter's thickness, so both have to be laid out
    // again when the numbers need a different width.
    connect(m_lineNumberView, &NoodleLineNumberView::requiredThicknessChanged, this, [this]() { layoutGutter(); });

    // The cache gets its rectangles through enclosingRects. It has to exist before setLineWrap
    // below, which invalidates it without a null check.
    m_highlightCache = std::make_unique<QBHighlightRectCache>(this, [this](QBRange range) { return enclosingRects(range); });

    m_formatMenuItem = new QAction(tr("Format query"), this);
    m_selectAllOccurrencesMenuItem = new QAction(tr("Select All Occurances"), this);
    connect(m_selectAllOccurrencesMenuItem, &QAction::triggered, this, [this]() {
        // The action carries its range as a list of two numbers, location and length; data of
        // another size is ignored.
        const QList<qint64> range = m_selectAllOccurrencesMenuItem->data().value<QList<qint64>>();
        if (range.size() == 2)
            onSelectAllOccurances(QBRange{range.at(0), range.at(1)});
    });
    connect(m_formatMenuItem, &QAction::triggered, this, &QBTextView::onFormatQuery);
    m_printMenuItem = new QAction(QStringLiteral("Print"), this);
    m_printMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_debugMenu = new QMenu(QStringLiteral("Debug"), this);
    m_debugMenuItem = m_debugMenu->menuAction();
    m_debugMenuItem->setData(1000);
    connect(m_printMenuItem, &QAction::triggered, this, qOverload<>(&QBTextView::onPrint));
    connect(m_debugMenu->addAction(QStringLiteral("Load Foreign Keys")), &QAction::triggered, this,
            &QBTextView::onDebugLoadForeignKeys);
    connect(m_debugMenu->addAction(QStringLiteral("Autocomplete")), &QAction::triggered, this,
            &QBTextView::onDebugAutocomplete);
    QAction* syntaxDebug = m_debugMenu->addAction(QStringLiteral("Syntax Highlight"));
    syntaxDebug->setCheckable(true);
    connect(syntaxDebug, &QAction::triggered, this, &QBTextView::onToggleSyntaxHighlightDebug);
    connect(m_debugMenu->addAction(QStringLiteral("Force Re-highlight")), &QAction::triggered, this,
            &QBTextView::onRehighlight);
    connect(m_debugMenu->addAction(QStringLiteral("Select Range")), &QAction::triggered, this,
            &QBTextView::onSelectRange);

    m_completionTimer = new QTimer(this);
    m_completionTimer->setSingleShot(true);
    // The argument tells doCompletion that the timer asked for it, not the user.
    connect(m_completionTimer, &QTimer::timeout, this, [this]() { doCompletion(true); });
    // The two enums have to agree in their numeric values, so reordering one without the other
    // stops the build here.
    static_assert(int(EditorCommand::InsertLineFeed) == int(MorrowEditorShortcutCommand::InsertLineFeed) &&
                  int(EditorCommand::SelectToMatchingBracket) == int(MorrowEditorShortcutCommand::SelectToMatchingBracket));
    applyEditorShortcutPreferences();

    m_highlightTimer = new QTimer(this);
    m_highlightTimer->setSingleShot(true);
    m_highlightTimer->setInterval(100);
    connect(m_highlightTimer, &QTimer::timeout, this, &QBTextView::actualHighlight);
    m_selectedTextTimer = new QTimer(this);
    m_selectedTextTimer->setSingleShot(true);
    m_selectedTextTimer->setInterval(100);
    connect(m_selectedTextTimer, &QTimer::timeout, this, &QBTextView::updateSelectedText);

    // Scrolling or resizing: the band's rectangles change and new text shows.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &QBTextView::boundsChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &QBTextView::boundsChanged);
    // Every selection change, the text view's own ones included.
    const auto selectionMoved = [this]() {
        // cleanup() leaves the selection connections in place, so this check keeps a late
        // selection change from restarting the timer it stopped.
        if (m_cleanupCalled)
            return;
        // Starting a running timer begins its 100 ms again. Changes at 0, 40 and 80 ms therefore
        // lead to one updateSelectedText, at about 180 ms.
        m_selectedTextTimer->start();
        if (m_lineNumberView)
            m_lineNumberView->redrawIfLineNumberChanged();
    };
    // One move of the caret can raise several of these signals; the shared timer folds them into a
    // single update.
    connect(this, &QBNXMultiCursorTextView::insertionRangesChanged, this, selectionMoved);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, selectionMoved);
    connect(this, &QPlainTextEdit::selectionChanged, this, selectionMoved);

    // These calls use the highlight cache, the format action and the gutter without null checks,
    // so they stay at the end of the set-up.
    setLineWrap(true);
    applicationPreferencesChanged();
    layoutGutter();
}

void QBTextView::setFillingText(bool filling)
{
    // Besides saving work, this protects m_readOnlyBeforeFill: a second call with true would
    // record the fill's own read-only state, and an editable view would stay read-only afterwards.
    if (filling == m_fillingText)
        return;
    m_fillingText = filling;
    if (filling) {
        m_readOnlyBeforeFill = isReadOnly();
        setReadOnly(true);
        return;
    }
    setReadOnly(m_readOnlyBeforeFill);
    // On the next turn, once its owner has settled the whole text (the
    // caret, the keys typed meanwhile).
    QTimer::singleShot(0, this, [this] {
        // Another fill may have begun before this turn of the event loop; the text is not whole
        // then, and that fill announces its own end.
        if (!m_fillingText)
            Q_EMIT textFilled();
    });
}

void QBTextView::initializeNotifications()
{
    // showEvent calls this each time the view is shown, so the flag prevents a second pair of
    // observers. The ids are kept for cleanup() to remove.
    if (m_notificationsInitialized)
        return;
    m_notificationsInitialized = true;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    m_observers.append(center.addObserver(MorrowApplicationPreferences::notificationName(), this,
                                          [this](const QBNotification&) { applicationPreferencesChanged(); }));
    m_observers.append(center.addObserver(CoderTheme::themeDidChangeNotificationName(), this,
                                          [this](const QBNotification&) { applicationPreferencesChanged(); }));
}

void QBTextView::setPreferencesDelegate(QBTextViewPreferencesDelegate* delegate)
{
    const bool changed = delegate != m_preferencesDelegate;
    m_preferencesDelegate = delegate;
    // Taking the delegate away applies nothing at once; the tab width it gave stays until the
    // preferences are next applied.
    if (changed && delegate)
        applicationPreferencesChanged();
}

void QBTextView::setSyntaxHighlighter(const std::shared_ptr<QBSyntaxHighlighter>& highlighter)
{
    m_syntaxHighlighter = highlighter;
    if (highlighter) {
        // The enabled state and the theme are set before the request, because requestHighlight
        // reads enabled() to choose between parsing and colouring.
        highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
        highlighter->setTheme(CoderTheme::currentTheme());
        requestHighlight();
    }
}

QColor QBTextView::insertionPointColorForBackground(const QColor& background)
{
    const QColor rgb = background.isValid() ? background.toRgb() : QColor(Qt::white);
    // Inverts each channel and keeps the alpha: a background of (30, 30, 30) gives a caret of
    // (225, 225, 225). An invalid colour counts as white and gives black.
    return QColor::fromRgbF(1.0f - rgb.redF(), 1.0f - rgb.greenF(), 1.0f - rgb.blueF(), rgb.alphaF());
}

void QBTextView::applicationPreferencesChanged()
{
    if (QThread::currentThread() != thread())
        QBStopWithMessage(QStringLiteral("applicationPreferencesChanged must be on the main thread."));
    QBLog(
        QString::asprintf("Started QBTextView::applicationPreferencesChanged (%p)", this));
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();

    const QBKeyboardShortcut& format = preferences.shortcutPreferences().formatQueryKeyboardShortcut();
    // An empty key equivalent means no shortcut, and the empty sequence also takes off one that
    // was set earlier.
    m_formatMenuItem->setShortcut(format.keyEquivalent().isEmpty() ? QKeySequence() : format.keySequence());
    applyEditorShortcutPreferences();

    if (preferences.showLineNumbers())
        enableLineNumbers();
    else
        disableLineNumbers();
    setLineWrap(m_alwaysWrapsLines || preferences.queryEditorLineWrap());
    if (m_syntaxHighlighter)
        m_syntaxHighlighter->setEnabled(preferences.enableSyntaxHighlighting());

    const CoderThemePointer theme = CoderTheme::currentTheme();
    // Without a theme the palette and the view's font stay as they are, while the document still
    // gets the default font and the tab width below is measured with it.
    const QFont font = theme ? theme->font() : QFont();
    const QColor background = theme ? theme->backgroundColor() : QColor(Qt::white);
    if (theme) {
        m_lineNumberView->setBackgroundColor(background);
        m_lineNumberView->setDrawSeperator(false);
        m_lineNumberView->setTextColor(theme->lineNumberFontColor());
        m_lineNumberView->setFont(font);

        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Text, theme->plainTextColor());
        palette.setColor(QPalette::Active, QPalette::Highlight, theme->selectionColor());
        palette.setColor(QPalette::Active, QPalette::HighlightedText, theme->plainTextColor());
        // The layout manager supplies the unfocused selection colour, so the palette and the lines
        // it paints itself take it from one place.
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         m_customLayoutManager->selectionFillColor(theme->selectionColor(), false));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, theme->plainTextColor());
        setPalette(palette);
        setFont(font);
    }
    m_insertionPointColor = insertionPointColorForBackground(background);

    // The font and tab width are the document's defaults, not edits of the text.
    QString tabString = QStringLiteral("    ");
    if (m_preferencesDelegate && m_preferencesDelegate->tabsAsSpaceCount() > 0)
        tabString = QString(qsizetype(m_preferencesDelegate->tabsAsSpaceCount()), u' ');
    document()->setDefaultFont(font);
    // The tab stop is a distance in pixels, so it has to be measured again when the font or the
    // space count changes. A count of 2 gives the width of two spaces; with no delegate or a count
    // of zero it is four.
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(tabString));

    // The new theme has to reach the highlighter before the request below, which may do no more
    // than recolour existing entries with it.
    if (m_syntaxHighlighter)
        m_syntaxHighlighter->setTheme(theme);
    requestHighlight();
    viewport()->update();
    // Another font can change the width the line numbers need, so the gutter is laid out again.
    fixScrollerPositionBug(true);
    applyScrollbarPreferences();
    setTabSize(m_preferencesDelegate ? m_preferencesDelegate->tabsAsSpaceCount() : 0);
    QBLog(
        QString::asprintf("Finished QBTextView::applicationPreferencesChanged (%p)", this));
}

void QBTextView::requestHighlight()
{
    // A highlighter that follows the text needs no new parse, only colouring;
    // one that is off, or an empty text, has nothing to parse.
    const bool fits = m_syntaxHighlighter && m_syntaxHighlighter->lastStringLength() == textLength() &&
                      m_syntaxHighlighter->syntaxHighlightEntries().count() > 0;
    // Both paths end in colouring. The direct one suits text whose entries are already there, or
    // where nothing is to be parsed; otherwise highlight() waits for a pause in the requests and
    // parses anew.
    if (!m_syntaxHighlighter || !m_syntaxHighlighter->enabled() || textLength() == 0 || fits)
        highlightCurrentVisibileRange(true);
    else
        highlight();
}

void QBTextView::fixScrollerPositionBug(bool fixGutter)
{
    // Qt keeps the scroll position itself; only the gutter may need its new width.
    QBLog(QStringLiteral("%1 - %2")
                                                 .arg(QStringLiteral("QBTextView:fixScrollerPositionBug:"),
                                                      fixGutter ? QStringLiteral("YES") : QStringLiteral("NO")));
    if (fixGutter)
        layoutGutter();
}

void QBTextView::applyScrollbarPreferences()
{
    const qint32 visibility = MorrowApplicationPreferences::sharedInstance().scrollbarVisibility();
    // 1 shows the scrollers when needed and 2 keeps them shown; other values leave the current
    // policies alone.
    if (visibility != 1 && visibility != 2)
        return;
    const Qt::ScrollBarPolicy policy = visibility == 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setVerticalScrollBarPolicy(policy);
    // While lines wrap, updateLineWrap has switched the horizontal scroller off, and the
    // preference must not bring it back.
    if (!m_lineWrap)
        setHorizontalScrollBarPolicy(policy);
}

void QBTextView::enableLineNumbers()
{
    m_lineNumbersShown = true;
    layoutGutter();
}

void QBTextView::disableLineNumbers()
{
    m_lineNumbersShown = false;
    layoutGutter();
}

bool QBTextView::lineNumbersVisible() const
{
    // isHidden() is about an explicit hide, so the answer is also right before the window itself
    // is shown.
    return m_lineNumbersShown && m_lineNumberView && !m_lineNumberView->isHidden();
}

void QBTextView::setTopInset(int inset)
{
    if (m_topInset == inset)
        return;
    m_topInset = inset;
    // layoutGutter returns early when there is no gutter, so the top margin has to be set here in
    // that case.
    if (!m_lineNumberView)
        setViewportMargins(0, m_topInset, 0, 0);
    layoutGutter();
}

void QBTextView::layoutGutter()
{
    if (!m_lineNumberView)
        return;
    // The band after the numbers stays put while the text scrolls sideways,
    // so the text never runs up against them.
    m_lineNumberView->setTrailingMargin(gutterTextMargin);
    // A rule 30 pixels thick takes 34 with the band of 4; with the numbers off the text starts at
    // the left edge.
    const int thickness = m_lineNumbersShown ? int(m_lineNumberView->ruleThickness()) + gutterTextMargin : 0;
    // The margins are set first because they resize the viewport, whose height the gutter takes
    // over below.
    setViewportMargins(thickness, m_topInset, 0, 0);
    m_lineNumberView->setVisible(m_lineNumbersShown);
    const QRect contents = contentsRect();
    m_lineNumberView->setGeometry(contents.left(), contents.top() + m_topInset, thickness, viewport()->height());
}

void QBTextView::setLineWrap(bool lineWrap)
{
    m_lineWrap = lineWrap;
    updateLineWrap();
}

void QBTextView::setAlwaysWrapsLines(bool always)
{
    m_alwaysWrapsLines = always;
    // Turning the override off falls back to the preference, so a wrap set directly through
    // setLineWrap is lost.
    setLineWrap(always || MorrowApplicationPreferences::sharedInstance().queryEditorLineWrap());
}

void QBTextView::updateLineWrap()
{
    if (!allowsLineWrapDisabled())
        return;
    setLineWrapMode(m_lineWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // A horizontal scroller exactly when lines are not wrapped, shown as
    // this platform shows scrollers (when a line is wider than the view)
    // unless the preference asks for it always.
    setHorizontalScrollBarPolicy(m_lineWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Runs after the policy above, so that a visibility of 2 can turn "as needed" into "always
    // on".
    if (!m_lineWrap)
        applyScrollbarPreferences();
    // Wrapping moves the lines, so rectangles cached for the old layout no longer match the text.
    m_highlightCache->invalidate();
    viewport()->update();
}

void QBTextView::setString(const QString& string)
{
    // setPlainText also clears the undo history, so this is for loading a text, not for an edit
    // the user may want to take back.
    setPlainText(string);
    fixScrollerPositionBug(true);
}

void QBTextView::boundsChanged()
{
    // cleanup() disconnects the scroll bars, but resize events still arrive through resizeEvent.
    if (m_cleanupCalled)
        return;
    m_highlightCache->invalidate();
    highlightCurrentVisibileRange();
    updateScrollButtonVisibility();
}

void QBTextView::resizeEvent(QResizeEvent* event)
{
    // The order matters: the base class sizes the viewport, the gutter then narrows it, and the
    // buttons are placed from the result.
    QBVerticalIndentTextView::resizeEvent(event);
    layoutGutter();
    setupScrollButtonsInScrollView();
    boundsChanged();
}

void QBTextView::showEvent(QShowEvent* event)
{
    QBVerticalIndentTextView::showEvent(event);
    initializeNotifications();
    // A null button means that neither a resize nor a show has set the view up yet. Text loaded
    // before that starts at the top, with the caret at 0 and a request for colouring.
    if (!m_scrollToTopButton) {
        setupScrollButtonsInScrollView();
        if (textLength() > 0) {
            verticalScrollBar()->setValue(0);
            setSelectedRange(QBNXRange{0, 0});
            requestHighlight();
        }
    }
}

void QBTextView::changeEvent(QEvent* event)
{
    QBVerticalIndentTextView::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange) {
        // The system's appearance changed; the theme in effect may have too.
        QPointer<QBTextView> weak(this);
        QTimer::singleShot(250, this, [weak]() {
            // A clean-up within the 250 ms has to be noticed, because applying the preferences
            // would show the gutter again and could restart the highlighting that cleanup()
            // stopped.
            if (!weak || weak->m_cleanupCalled)
                return;
            weak->applicationPreferencesChanged();
            weak->updateScrollButtonAppearance();
        });
    }
}

// ---- Scroll buttons ----

void QBTextView::setupScrollButtonsInScrollView()
{
    // Creation happens once, while the placement below runs on each call, as after a resize.
    if (!m_scrollToBottomButton) {
        const auto make = [this](Qt::ArrowType arrow, const QString& description, void (QBTextView::*action)()) {
            // The button's parent is the view and not the viewport, so it stays in place while the
            // text scrolls.
            auto* button = new QBCursorButton(this);
            button->setArrowType(arrow);
            button->setAccessibleDescription(description);
            button->setToolTip(description);
            button->setAutoRaise(false);
            // A click on the button leaves the keyboard focus in the text.
            button->setFocusPolicy(Qt::NoFocus);
            // The button owns the effect; updateScrollButtonVisibility finds it again through
            // graphicsEffect() to set the opacity.
            button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
            connect(button, &QToolButton::clicked, this, action);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            button->show();
            return button;
        };
        m_scrollToBottomButton = make(Qt::DownArrow, QStringLiteral("Scroll to bottom"), &QBTextView::scrollToBottom);
        m_scrollToTopButton = make(Qt::UpArrow, QStringLiteral("Scroll to top"), &QBTextView::scrollToTop);
        updateScrollButtonAppearance();
    }
    // 28 by 16, 18 from the right edge; the lower one 8 above the text's
    // bottom, the upper one 7 above it.
    const QRect area = viewport()->geometry();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. For a viewport at
    // (34, 0) of 600 by 400, right is 616 and bottom 392, so the lower button goes to (588, 376)
    // and the upper one to (588, 353).
    const int right = area.right() + 1 - 18;
    const int bottom = area.bottom() + 1 - 8;
    m_scrollToBottomButton->setGeometry(right - 28, bottom - 16, 28, 16);
    m_scrollToTopButton->setGeometry(right - 28, bottom - 16 - 7 - 16, 28, 16);
    // Raised above the viewport and the gutter, which are their siblings and would otherwise be
    // able to cover them.
    m_scrollToBottomButton->raise();
    m_scrollToTopButton->raise();
    updateScrollButtonVisibility();
}

void QBTextView::updateScrollButtonAppearance()
{
    // Takes the application's palette, since the view's own carries the editor theme's colours.
    const QPalette palette = QApplication::palette(this);
    const QString style =
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 6px; }")
            .arg(palette.color(QPalette::Button).name(), palette.color(QPalette::Mid).name());
    for (QBCursorButton* button : {m_scrollToTopButton.data(), m_scrollToBottomButton.data()}) {
        if (button) {
            button->setStyleSheet(style);
            button->update();
        }
    }
}

void QBTextView::updateScrollButtonVisibility()
{
    const auto apply = [](QBCursorButton* button, bool enabled) {
        if (!button)
            return;
        button->setEnabled(enabled);
        // A disabled button is dimmed to 0.7 but stays in view.
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect()))
            effect->setOpacity(enabled ? 1.0 : 0.7);
    };
    // When the whole text fits, minimum and maximum are equal and both buttons are disabled.
    const QScrollBar* bar = verticalScrollBar();
    apply(m_scrollToTopButton, bar->value() > bar->minimum());
    apply(m_scrollToBottomButton, bar->value() < bar->maximum());
}

void QBTextView::scrollToTop()
{
    // Moving the bar raises valueChanged, and boundsChanged then colours the newly shown text and
    // updates the buttons.
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void QBTextView::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// ---- Clean-up ----

void QBTextView::cleanup()
{
    if (m_cleanupCalled)
        return;
    // Set before the steps below, so that handlers they set off, such as boundsChanged, already
    // see it and return.
    m_cleanupCalled = true;
    // The worker shares this object and may outlive the view, so it is told to stop through the
    // atomic flag and is not waited for.
    if (m_formatProgress)
        m_formatProgress->cancelled.store(true);
    // The delegate's running request is cancelled before the session is taken down, so the source
    // stops work whose answer has nowhere to go.
    if (m_completionDelegate)
        m_completionDelegate->cancel();
    cleanupCompletion();
    if (m_completionTimer)
        m_completionTimer->stop();
    if (m_lineNumberView) {
        // The gutter is a child widget and exists until the view is destroyed, so it is detached
        // from its client and hidden here.
        m_lineNumberView->setClientView(nullptr);
        m_lineNumberView->hide();
    }
    QBLog(QString::asprintf("QBTextView cleanup %p", this));
    // The highlighter is shared and can live on in another owner's hands, so the delegate is
    // cleared before this reference is dropped.
    if (m_syntaxHighlighter)
        m_syntaxHighlighter->setDelegate(nullptr);
    m_syntaxHighlighter.reset();
    // No null check is needed for these two timers: the constructor runs customInit, which creates
    // them.
    m_highlightTimer->stop();
    m_selectedTextTimer->stop();
    for (const QBNotificationCenter::ObserverId id : m_observers)
        QBNotificationCenter::defaultCenter().removeObserver(id);
    m_observers.clear();
    // Qt would cut these connections only in the QObject destructor, after members such as
    // m_highlightCache are gone, so a scroll bar moving during destruction must not reach
    // boundsChanged.
    disconnect(verticalScrollBar(), nullptr, this, nullptr);
    disconnect(horizontalScrollBar(), nullptr, this, nullptr);
    if (m_highlightCache)
        m_highlightCache->invalidate();
}

#include "moc_QBTextView.cpp"
