#include "Editor/QBTextFindBar.h"

#include "Editor/QBTextView.h"

#include <MorrowCore/Highlighting/QBTextDocumentString.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <QTextDocument>

#include <algorithm>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A character as a caseless search compares it: its simple case folding,
// which is what a caseless regular expression compares.
inline char16_t findBarFolded(char16_t c)
{
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

// Whether a word character (a letter, a digit or "_", as \w reads them)
// stands at the position, a surrogate pair read as its character.
bool findBarWordAt(QStringView text, qsizetype position, bool before)
{
    if (position < 0 || position >= text.size())
        return false;
    char32_t c = text.at(position).unicode();
    if (before && QChar::isLowSurrogate(c) && position > 0 && text.at(position - 1).isHighSurrogate())
        c = QChar::surrogateToUcs4(text.at(position - 1), text.at(position));
    else if (!before && QChar::isHighSurrogate(c) && position + 1 < text.size() && text.at(position + 1).isLowSurrogate())
        c = QChar::surrogateToUcs4(text.at(position), text.at(position + 1));
    return c == U'_' || QChar::isLetterOrNumber(c);
}

// The forms a character takes in a caseless search: its lower and upper
// cases, and the one other letter that folds to it ("ſ" to "s", the Kelvin
// sign to "k"), or itself again.
struct FindBarForms {
    char16_t lower;
    char16_t upper;
    char16_t other;
};

// The next place from the position where one of the forms stands; -1 when
// none does. Eight characters at a time where the processor compares them so.
qsizetype findBarNextCandidate(const char16_t* data, qsizetype size, qsizetype from, const FindBarForms& forms)
{
    qsizetype at = from;
#ifdef __SSE2__
    const __m128i a = _mm_set1_epi16(short(forms.lower));
    const __m128i b = _mm_set1_epi16(short(forms.upper));
    const __m128i c = _mm_set1_epi16(short(forms.other));
    for (; at + 8 <= size; at += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, a), _mm_cmpeq_epi16(chunk, b)), _mm_cmpeq_epi16(chunk, c));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return at + qsizetype(__builtin_ctz(unsigned(mask)) / 2);
    }
#endif
    for (; at < size; ++at) {
        if (data[at] == forms.lower || data[at] == forms.upper || data[at] == forms.other)
            return at;
    }
    return -1;
}

// The places of a plain text in the text, in order and not overlapping, as
// a caseless regular expression finds them (characters compared by their
// simple case folding) unless the case must match: the places of its first
// character are found eight at a time, then the rest is compared, so a long
// script is read in one pass with no copy and no match objects. False for a
// caseless search whose first character is not ASCII (the caller's regular
// expression then searches).
bool findBarLiteralMatches(QStringView text, const QString& needle, bool matchCase, bool wholeWords,
                           QList<QBNXRange>* found)
{
    const qsizetype length = needle.size();
    if (length == 0)
        return true;
    const char16_t head = needle.at(0).unicode();
    FindBarForms forms{head, head, head};
    if (!matchCase) {
        // An ASCII first character, whose forms are known.
        if (head >= 128)
            return false;
        forms.lower = findBarFolded(head);
        forms.upper = forms.lower >= u'a' && forms.lower <= u'z' ? char16_t(forms.lower - 32) : forms.lower;
        forms.other = forms.lower == u's' ? char16_t(0x017F) : forms.lower == u'k' ? char16_t(0x212A) : forms.lower;
    }
    QString folded = needle;
    for (QChar& c : folded)
        c = QChar(matchCase ? c.unicode() : findBarFolded(c.unicode()));
    const char16_t* key = reinterpret_cast<const char16_t*>(folded.constData());
    const char16_t* data = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    for (qsizetype at = findBarNextCandidate(data, size, 0, forms); at >= 0 && at + length <= size;
         at = findBarNextCandidate(data, size, at, forms)) {
        qsizetype i = 1;
        while (i < length && (matchCase ? data[at + i] : findBarFolded(data[at + i])) == key[i])
            ++i;
        if (i == length && (!wholeWords || (!findBarWordAt(text, at - 1, true) && !findBarWordAt(text, at + length, false)))) {
            found->append(QBNXRange{qint64(at), qint64(length)});
            at += length;
            continue;
        }
        ++at;
    }
    return true;
}

} // namespace

QBTextFindBar::QBTextFindBar(QBTextView* view)
    : QFrame(view)
    , m_view(view)
    , m_field(new QLineEdit(this))
    , m_status(new QLabel(this))
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_done(new QToolButton(this))
    , m_matchCase(new QToolButton(this))
    , m_wholeWords(new QToolButton(this))
    , m_regularExpression(new QToolButton(this))
    , m_inSelection(new QToolButton(this))
    , m_replaceRow(new QWidget(this))
    , m_replaceField(new QLineEdit(m_replaceRow))
    , m_replace(new QToolButton(m_replaceRow))
    , m_replaceAll(new QToolButton(m_replaceRow))
{
    setObjectName(QStringLiteral("QBTextFindBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_field->setPlaceholderText(tr("Find"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14);
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(tr("Previous"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(tr("Next"));
    m_done->setText(tr("Done"));
    // The options keep their state while the bar is closed and opened again.
    const struct {
        QToolButton* button;
        QString text;
        QString tip;
        QKeySequence key;
    } options[] = {
        {m_matchCase, QStringLiteral("Aa"), tr("Match Case (Alt+C)"), QKeySequence(Qt::ALT | Qt::Key_C)},
        {m_wholeWords, QStringLiteral("W"), tr("Whole Words (Alt+W)"), QKeySequence(Qt::ALT | Qt::Key_W)},
        {m_regularExpression, QStringLiteral(".*"), tr("Regular Expression (Alt+X)"), QKeySequence(Qt::ALT | Qt::Key_X)},
        {m_inSelection, tr("Sel"), tr("In Selection (Alt+L)"), QKeySequence(Qt::ALT | Qt::Key_L)},
    };
    for (const auto& option : options) {
        option.button->setText(option.text);
        option.button->setToolTip(option.tip);
        option.button->setAccessibleName(option.tip.left(option.tip.indexOf(QStringLiteral(" ("))));
        option.button->setCheckable(true);
        // Only while the bar has the focus, and on letters no menu title
        // of the window takes.
        auto* shortcut = new QShortcut(option.key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, option.button, &QToolButton::toggle);
        connect(option.button, &QToolButton::toggled, this, [this] { updateCount(); });
    }
    m_status->setForegroundRole(QPalette::PlaceholderText);
    // Room for the longest status from the start: a longer one never cuts
    // itself off in a bar sized for a shorter one.
    {
        const QFontMetrics metrics = m_status->fontMetrics();
        int widest = 0;
        for (const QString& text : {tr("Invalid expression"), tr("Not found"), tr("No selection"), tr("%1 of %2").arg(99999).arg(99999),
                                    tr("%1 matches").arg(99999)})
            widest = std::max(widest, metrics.horizontalAdvance(text));
        m_status->setMinimumWidth(widest + 2);
    }
    m_replaceField->setPlaceholderText(tr("Replace"));
    m_replaceField->setClearButtonEnabled(true);
    m_replace->setText(tr("Replace"));
    m_replaceAll->setText(tr("Replace All"));
    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(4);
    findRow->addWidget(m_field, 1);
    findRow->addWidget(m_matchCase);
    findRow->addWidget(m_wholeWords);
    findRow->addWidget(m_regularExpression);
    findRow->addWidget(m_inSelection);
    findRow->addWidget(m_status);
    findRow->addWidget(m_previous);
    findRow->addWidget(m_next);
    findRow->addWidget(m_done);
    auto* replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->setSpacing(4);
    replaceRow->addWidget(m_replaceField, 1);
    replaceRow->addWidget(m_replace);
    replaceRow->addWidget(m_replaceAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(findRow);
    layout->addWidget(m_replaceRow);
    m_replaceRow->hide();
    connect(m_previous, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(m_done, &QToolButton::clicked, this, &QBTextFindBar::hideBar);
    connect(m_replace, &QToolButton::clicked, this, [this] { replaceCurrent(); });
    connect(m_replaceAll, &QToolButton::clicked, this, [this] { replaceAll(); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { updateCount(); });
    for (QWidget* control : {static_cast<QWidget*>(m_field), static_cast<QWidget*>(m_matchCase), static_cast<QWidget*>(m_wholeWords),
                             static_cast<QWidget*>(m_regularExpression), static_cast<QWidget*>(m_inSelection),
                             static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_next),
                             static_cast<QWidget*>(m_done), static_cast<QWidget*>(m_replaceField), static_cast<QWidget*>(m_replace),
                             static_cast<QWidget*>(m_replaceAll)}) {
        control->installEventFilter(this);
        if (control != m_field && control != m_replaceField)
            control->setFocusPolicy(Qt::TabFocus);
    }
    view->installEventFilter(this);
    connect(view, &QPlainTextEdit::textChanged, this, [this] { ++m_textChanges; });
    connect(view, &QPlainTextEdit::selectionChanged, this, [this] {
        if (isVisible() && !m_selecting)
            takeScopeFromSelection();
    });
    // Counted and searched in the whole text only.
    connect(view, &QBTextView::textFilled, this, [this] {
        const std::optional<bool> find = m_findWhenWhole;
        m_findWhenWhole.reset();
        if (find)
            findNext(*find);
        else if (isVisible())
            updateCount();
    });
    hide();
}

void QBTextFindBar::setReplacing(bool replacing)
{
    m_replacing = replacing;
    m_replaceRow->setVisible(replacing);
}

QBNXRange QBTextFindBar::searchScope() const
{
    if (m_scope.isNull() || !m_scope.hasSelection())
        return QBNXRange{0, 0};
    return QBNXRange{qint64(m_scope.selectionStart()), qint64(m_scope.selectionEnd() - m_scope.selectionStart())};
}

void QBTextFindBar::takeScopeFromSelection()
{
    const QBNXRange selection = m_view->selectedRange();
    // A caret alone leaves the selection searched as it was.
    if (selection.length <= 0)
        return;
    // The selection taken as the search is what is looked for, not where.
    if (selection.length == m_field->text().size()
        && QBTextDocumentString::substring(m_view->document(), QBRange{selection.location, selection.length}) == m_field->text())
        return;
    m_scope = QTextCursor(m_view->document());
    m_scope.setPosition(int(selection.location));
    m_scope.setPosition(int(selection.location + selection.length), QTextCursor::KeepAnchor);
    if (m_inSelection->isChecked())
        updateCount();
}

void QBTextFindBar::resizeScope(qint64 start, qint64 end)
{
    if (m_scope.isNull())
        return;
    m_scope.setPosition(int(start));
    m_scope.setPosition(int(std::max(start, end)), QTextCursor::KeepAnchor);
}

bool QBTextFindBar::inScope(qsizetype start, qsizetype length) const
{
    if (!m_inSelection->isChecked())
        return true;
    const QBNXRange scope = searchScope();
    return scope.length > 0 && start >= scope.location && start + length <= scope.location + scope.length;
}

void QBTextFindBar::selectFound(QBNXRange range)
{
    const bool selecting = std::exchange(m_selecting, true);
    m_view->setSelectedRange(range);
    m_selecting = selecting;
}

void QBTextFindBar::showBar(bool replacing)
{
    takeScopeFromSelection();
    setReplacing(replacing);
    place();
    show();
    raise();
    updateCount();
    QLineEdit* field = replacing && !m_field->text().isEmpty() ? m_replaceField : m_field;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void QBTextFindBar::hideBar()
{
    hide();
    m_findWhenWhole.reset();
    m_searchedText.clear();
    m_hasSearchedText = false;
    m_status->clear();
    m_view->setTopInset(0);
    m_view->setFocus(Qt::OtherFocusReason);
}

bool QBTextFindBar::useSelection()
{
    const QBNXRange selection = m_view->selectedRange();
    if (selection.length <= 0)
        return false;
    const QString selected = m_view->string().mid(selection.location, selection.length);
    // Several lines are a block of text, not a search.
    if (selected.contains(u'\n') || selected.contains(QChar::ParagraphSeparator) || selected.contains(u'\r'))
        return false;
    // Under regular expressions the search is for the text itself.
    m_field->setText(m_regularExpression->isChecked() ? QRegularExpression::escape(selected) : selected);
    return true;
}

QRegularExpression QBTextFindBar::expression() const
{
    const QString needle = m_field->text();
    if (needle.isEmpty())
        return QRegularExpression(QStringLiteral("("));
    QString pattern = m_regularExpression->isChecked() ? needle : QRegularExpression::escape(needle);
    // A word is whole when no word character stands on either side of it, so
    // "film_id" is not found inside "film_film_id_seq".
    if (m_wholeWords->isChecked())
        pattern = QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(pattern);
    QRegularExpression::PatternOptions options =
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
    if (!m_matchCase->isChecked())
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

QList<QRegularExpressionMatch> QBTextFindBar::matchList() const
{
    QList<QRegularExpressionMatch> found;
    const QRegularExpression pattern = expression();
    if (m_field->text().isEmpty() || !pattern.isValid())
        return found;
    // An empty match (a lone "^") finds nothing to select or replace.
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(m_view->string()); it.hasNext();) {
        QRegularExpressionMatch match = it.next();
        if (match.capturedLength() > 0 && inScope(match.capturedStart(), match.capturedLength()))
            found.append(std::move(match));
    }
    return found;
}

QList<QBNXRange> QBTextFindBar::matches() const
{
    const QString needle = m_field->text();
    const int options = int(m_matchCase->isChecked()) | int(m_wholeWords->isChecked()) << 1
        | int(m_regularExpression->isChecked()) << 2;
    const QBNXRange scope = m_inSelection->isChecked() ? searchScope() : QBNXRange{-1, 0};
    if (options == m_found.options && m_textChanges == m_found.textChanges && needle == m_found.needle && scope == m_found.scope)
        return m_found.ranges;
    QList<QBNXRange> found;
    bool plain = !m_regularExpression->isChecked()
        && std::none_of(needle.cbegin(), needle.cend(), [](QChar c) { return c.isSurrogate(); });
    if (plain) {
        // Read in place: a block break is one character there, as in the
        // editor's text, and no search holds one.
        if (!m_hasSearchedText || m_searchedTextChanges != m_textChanges) {
            m_searchedText = m_view->document()->toRawText();
            m_searchedTextChanges = m_textChanges;
            m_hasSearchedText = true;
        }
        plain = findBarLiteralMatches(m_searchedText, needle, m_matchCase->isChecked(), m_wholeWords->isChecked(), &found);
        if (plain && m_inSelection->isChecked())
            found.removeIf([this](const QBNXRange& range) { return !inScope(range.location, range.length); });
    }
    if (!plain) {
        for (const QRegularExpressionMatch& match : matchList())
            found.append(QBNXRange{qint64(match.capturedStart()), qint64(match.capturedLength())});
    }
    m_found = Found{needle, options, m_textChanges, scope, found};
    return found;
}

std::optional<QRegularExpressionMatch> QBTextFindBar::matchAt(QBNXRange range) const
{
    if (range.length <= 0)
        return std::nullopt;
    const QRegularExpression pattern = expression();
    if (m_field->text().isEmpty() || !pattern.isValid())
        return std::nullopt;
    // Matched in the whole text, so look-arounds and anchors see its context.
    QRegularExpressionMatch match = pattern.match(m_view->string(), qsizetype(range.location));
    if (!match.hasMatch() || match.capturedStart() != range.location || match.capturedLength() != range.length
        || !inScope(match.capturedStart(), match.capturedLength()))
        return std::nullopt;
    return match;
}

QString QBTextFindBar::replacementFor(const QRegularExpressionMatch& match) const
{
    const QString typed = m_replaceField->text();
    if (!m_regularExpression->isChecked())
        return typed;
    QString result;
    result.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c != u'\\' || i + 1 == typed.size()) {
            result.append(c);
            continue;
        }
        const QChar next = typed.at(++i);
        if (next.isDigit() && next.digitValue() >= 0 && next.digitValue() <= 9)
            result.append(match.captured(next.digitValue()));
        else if (next == u'n')
            result.append(u'\n');
        else if (next == u't')
            result.append(u'\t');
        else if (next == u'\\')
            result.append(u'\\');
        else
            result.append(c).append(next);
    }
    return result;
}

QString QBTextFindBar::notFoundText() const
{
    return m_inSelection->isChecked() && searchScope().length <= 0 ? tr("No selection") : tr("Not found");
}

void QBTextFindBar::updateCount()
{
    updateCountText();
    if (isVisible())
        place();
}

void QBTextFindBar::updateCountText()
{
    if (m_field->text().isEmpty()) {
        m_status->clear();
        return;
    }
    if (m_view->isFillingText()) {
        m_status->setText(tr("Loading…"));
        return;
    }
    if (!expression().isValid()) {
        m_status->setText(tr("Invalid expression"));
        return;
    }
    const QList<QBNXRange> found = matches();
    if (found.isEmpty()) {
        m_status->setText(notFoundText());
        return;
    }
    const QBNXRange selection = m_view->selectedRange();
    const qsizetype index = found.indexOf(selection);
    m_status->setText(index >= 0 ? tr("%1 of %2").arg(index + 1).arg(found.size())
                                 : (found.size() == 1 ? tr("1 match") : tr("%1 matches").arg(found.size())));
}

bool QBTextFindBar::findNext(bool backwards)
{
    if (m_field->text().isEmpty())
        return false;
    if (m_view->isFillingText()) {
        m_findWhenWhole = backwards;
        m_status->setText(tr("Loading…"));
        return false;
    }
    const QList<QBNXRange> found = matches();
    if (found.isEmpty()) {
        m_status->setText(expression().isValid() ? notFoundText() : tr("Invalid expression"));
        m_view->beep();
        return false;
    }
    const QBNXRange selection = m_view->selectedRange();
    QBNXRange match = backwards ? found.last() : found.first();
    if (backwards) {
        for (qsizetype i = found.size() - 1; i >= 0; --i) {
            if (found.at(i).location < selection.location) {
                match = found.at(i);
                break;
            }
        }
    } else {
        const qint64 from = selection.location + selection.length;
        for (const QBNXRange& candidate : found) {
            if (candidate.location >= from && candidate != selection) {
                match = candidate;
                break;
            }
        }
    }
    selectFound(match);
    // In the middle of the view, so the lines around it show too.
    m_view->centerCursor();
    updateCount();
    return true;
}

void QBTextFindBar::findAgain(bool backwards)
{
    if (m_field->text().isEmpty() && !useSelection()) {
        showBar(false);
        return;
    }
    findNext(backwards);
}

bool QBTextFindBar::replaceCurrent()
{
    if (m_field->text().isEmpty() || m_view->isReadOnly())
        return false;
    const QBNXRange selection = m_view->selectedRange();
    const std::optional<QRegularExpressionMatch> match = matchAt(selection);
    const bool onMatch = match.has_value();
    if (onMatch) {
        const QString replacement = replacementFor(*match);
        const QBNXRange scope = searchScope();
        const bool selecting = std::exchange(m_selecting, true);
        m_view->insertText(replacement, selection);
        m_selecting = selecting;
        if (m_inSelection->isChecked())
            resizeScope(scope.location, scope.location + scope.length + replacement.size() - selection.length);
        // The next match from the end of the replacement.
        selectFound(QBNXRange{selection.location + replacement.size(), 0});
    }
    return findNext(false) || onMatch;
}

qsizetype QBTextFindBar::replaceAll()
{
    // One pass over the text gives the places and their groups.
    const QList<QRegularExpressionMatch> matched = matchList();
    if (matched.isEmpty() || m_view->isReadOnly()) {
        if (!m_field->text().isEmpty()) {
            m_status->setText(notFoundText());
            m_view->beep();
        }
        return 0;
    }
    QList<QBNXRange> found;
    QStringList replacements;
    found.reserve(matched.size());
    replacements.reserve(matched.size());
    for (const QRegularExpressionMatch& match : matched) {
        found.append(QBNXRange{qint64(match.capturedStart()), qint64(match.capturedLength())});
        replacements.append(replacementFor(match));
    }
    const QBNXRange scope = searchScope();
    qint64 growth = 0;
    for (qsizetype i = 0; i < found.size(); ++i)
        growth += replacements.at(i).size() - found.at(i).length;
    const bool selecting = std::exchange(m_selecting, true);
    const bool replaced = m_view->replaceRangesEach(found, replacements);
    m_selecting = selecting;
    if (!replaced)
        return 0;
    if (m_inSelection->isChecked())
        resizeScope(scope.location, scope.location + scope.length + growth);
    selectFound(QBNXRange{found.first().location, qint64(replacements.first().size())});
    m_view->centerCursor();
    m_status->setText(found.size() == 1 ? tr("1 replaced") : tr("%1 replaced").arg(found.size()));
    return found.size();
}

void QBTextFindBar::place()
{
    adjustSize();
    const int scrollBar = m_view->verticalScrollBar() && m_view->verticalScrollBar()->isVisible() ? m_view->verticalScrollBar()->width() : 0;
    const int width = std::min(sizeHint().width(), std::max(0, m_view->width() - scrollBar - 8));
    resize(width, sizeHint().height());
    move(std::max(0, m_view->width() - scrollBar - width - 4), 4);
    // The text starts below the bar, so the bar covers none of it.
    m_view->setTopInset(height() + 8);
}

QList<QWidget*> QBTextFindBar::tabOrder() const
{
    QList<QWidget*> order{m_field, m_matchCase, m_wholeWords, m_regularExpression, m_inSelection, m_previous, m_next, m_done};
    if (m_replacing)
        order << m_replaceField << m_replace << m_replaceAll;
    return order;
}

bool QBTextFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize && isVisible())
        place();
    // Tab goes through the bar's controls in order and stays in the bar: it
    // never reaches the text under it.
    if (watched != m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QList<QWidget*> order = tabOrder();
        const qsizetype at = order.indexOf(static_cast<QWidget*>(watched));
        if (at >= 0 && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            QWidget* next = order.at((at + (back ? order.size() - 1 : 1)) % order.size());
            next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            if (auto* field = qobject_cast<QLineEdit*>(next))
                field->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hideBar();
            return true;
        }
    }
    if ((watched == m_field || watched == m_replaceField) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_replaceField)
                replaceCurrent();
            else
                findNext(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void QBTextFindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hideBar();
        return;
    }
    // The bar lies over the text, a child of its view: a key its controls
    // leave (a letter or Ctrl+A typed while a button has the focus) would go
    // on to the view and edit the script. Keys on the bar stay on the bar.
    event->accept();
}

#include "moc_QBTextFindBar.cpp"
