/*
 * Shows completion entries in a small list beside the caret and reports which one is selected and
 * what text it inserts. setCompletions stores the entries and typed words and fills the model;
 * updateWindowLocation then measures those entries, places the window and shows it. The delegate
 * paints straight from the window's entry list, while the view's current index is the only record
 * of the selection. Navigation moves that index, and the selection model's signal is passed on as
 * navigated(). Since the window refuses focus, the navigation methods have to be called from
 * outside.
 */
#include "Editor/Completion/QBTextViewCompletionsWindow.h"
#include "Editor/Completion/QBTextViewCompletionsWindowTableView.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryDBC.h>
#include <MorrowCore/Autocomplete/QBAutocompleteEntryRequireTextEscaped.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>
#include <MorrowCore/Theme/CoderTheme.h>

#include <QAbstractListModel>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// frameForCaret adds this on each side and updateWindowLocation takes it off again, so both must
// use the same value.
constexpr int margin = 6;
// Longer lists scroll: the height stops growing at this many rows.
constexpr int maxVisibleRows = 10;
// The shortest time between two page jumps, shared by both directions.
constexpr qint64 pagePauseMs = 200;
const QColor greyName = QColor(110, 110, 110);

} // namespace

// A flat list model over shared entry pointers. It keeps its own copy of the list, which
// setCompletions replaces together with the window's.
class QBTextViewCompletionsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent means a row is asked for its children; a list has none.
        return parent.isValid() ? 0 : int(entries.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.row() < entries.size())
            return entries.at(index.row())->text();
        return {};
    }
    void reset(const QList<QBAutocompleteEntryPtr>& list)
    {
        // The swap must stay between the begin and end calls, or the view would keep indexes into
        // the old list.
        beginResetModel();
        entries = list;
        endResetModel();
    }
    QList<QBAutocompleteEntryPtr> entries;
};

namespace {

// Draws one entry: type mark, name, " (parent)", matched letters, details at the right.
class CompletionDelegate : public QStyledItemDelegate {
public:
    // The window is borrowed, not owned. The delegate is a child of the table view, which is
    // itself a child of the window, so the pointer outlives its use.
    CompletionDelegate(const QBTextViewCompletionsWindow* window, QObject* parent)
        : QStyledItemDelegate(parent), m_window(window)
    {
    }
    // Paints in layers: selection, type mark, match highlights, then the text over them. A bound
    // join takes its own text path and returns early, so both exits must restore the painter.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row count comes from the model but the entry from the window's list, so the row is
        // checked against the list that is read.
        const QList<QBAutocompleteEntryPtr>& entries = m_window->completions();
        if (index.row() >= entries.size())
            return;
        const QBAutocompleteEntry& entry = *entries.at(index.row());
        const CoderThemePointer theme = CoderTheme::currentTheme();
        painter->save();
        const QRectF row = option.rect;
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(row, theme->selectionColor());
        }
        const QColor name = QBTextViewCompletionsWindow::nameColor(entry.completionType());
        // The type mark: a small square in the name colour with the type's initial.
        const QRectF mark(row.left() + 3, row.center().y() - 7.5, 15, 15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(name);
        painter->drawRoundedRect(mark, 3, 3);
        const QString word = QBTextViewCompletionsWindow::typeWord(entry);
        const QFont font = option.font;
        QFont markFont = font;
        // A 12 point font gives a mark of 8.4 points, while 8 points would give 5.6 and is raised
        // to 6. The floor also covers fonts sized in pixels, whose point size is -1.
        markFont.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.7));
        markFont.setBold(true);
        painter->setFont(markFont);
        painter->setPen(theme->backgroundColor());
        painter->drawText(mark, Qt::AlignCenter, word.isEmpty() ? QStringLiteral("·") : word.left(1).toUpper());
        painter->setFont(font);

        const QFontMetricsF metrics(font);
        const QString text = entry.text();
        // The mark covers 3 to 18 pixels from the row's left edge, so text starting at 20 stays
        // clear of it.
        QRectF textRect(row.left() + 20, row.top(), row.width() - 22, row.height());
        // Matched letters get a light background of the name colour.
        const bool boundJoin =
            entry.completionType() == QBCompletionTypeJoin && dynamic_cast<const QBAutocompleteEntryDBC*>(&entry);
        // Only the highlight is made translucent; the name colour itself stays opaque for the
        // text.
        QColor matchColor = boundJoin ? QGuiApplication::palette().color(QPalette::Highlight) : name;
        matchColor.setAlphaF(0.25f);
        const auto markRange = [&](qint64 from, qint64 length) {
            // The start is measured as the width of the whole prefix, since letters differ in
            // width: marking "ta" in "my_tab" begins after the width of "my_".
            const qreal x = metrics.horizontalAdvance(text.left(from));
            const qreal w = metrics.horizontalAdvance(text.mid(from, length));
            painter->fillRect(QRectF(textRect.left() + x, row.top() + 1, w, row.height() - 2), matchColor);
        };
        bool marked = false;
        // The entry's own match positions come first. A position past the end of the text is
        // skipped, and if none is usable the search below still runs.
        if (entry.letterMatch()) {
            for (const quint64 position : *entry.letterMatch()) {
                if (qint64(position) < text.size()) {
                    markRange(qint64(position), 1);
                    marked = true;
                }
            }
        }
        // The dotted name is tried before the bare word, and the first hit ends the search. With
        // "sch.ta" typed, the entry "tasks" does not contain the full name, so "ta" is marked at
        // 0.
        for (const QString& typed : {m_window->fullPartialWord(), m_window->partialWord()}) {
            if (marked || typed.isEmpty())
                continue;
            const qsizetype at = text.indexOf(typed, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                markRange(at, typed.size());
                marked = true;
            }
        }
        if (boundJoin) {
            // A join reads as SQL: each word in its colour, clipped at the right.
            const QBStyledText styled = QBTextViewCompletionsWindow::highlightJoinString(entry);
            const QString elided = metrics.elidedText(text, Qt::ElideRight, textRect.width());
            qreal x = textRect.left();
            for (const QBStyledText::Run& run : styled.runs()) {
                // Runs index the full text, but only what is left after eliding is drawn.
                if (run.range.location >= elided.size())
                    break;
                QString piece = text.mid(run.range.location, run.range.length);
                // The run that crosses the cut takes its piece from the elided string, which
                // brings the ellipsis along. With 10 characters left, a run {6, 8} ends at 14 and
                // draws elided.mid(6).
                if (run.range.end() > elided.size())
                    piece = elided.mid(run.range.location);
                // A run without a foreground has no brush and falls back to the plain text colour.
                const QBrush brush = run.format.foreground();
                painter->setPen(brush.style() != Qt::NoBrush ? brush.color() : theme->plainTextColor());
                painter->drawText(QRectF(x, textRect.top(), textRect.right() - x, textRect.height()),
                                  Qt::AlignVCenter | Qt::AlignLeft, piece);
                x += metrics.horizontalAdvance(piece);
            }
            painter->restore();
            return;
        }
        // A new cell is built for each paint, so no swapped style carries over from one row to the
        // next.
        const QBTextViewAutocompleteTableCellView cell =
            m_window->cellViewForEntry(entry, option.state.testFlag(QStyle::State_Selected));
        painter->setPen(cell.textColor());
        painter->setFont(cell.textFont());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
        painter->setFont(font);
        QColor dim = theme->commentColor();
        dim.setAlphaF(0.6f);
        // An entry with no parent shows its type word instead, such as "id (column)".
        const QString suffix = QStringLiteral(" (%1)").arg(entry.parent().isEmpty() ? word : entry.parent());
        painter->setPen(dim);
        const qreal nameWidth = metrics.horizontalAdvance(text);
        painter->drawText(textRect.adjusted(nameWidth, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, suffix);
        if (!entry.extraDetails().isEmpty()) {
            QColor details = theme->plainTextColor();
            details.setAlphaF(0.6f);
            painter->setPen(details);
            painter->drawText(textRect.adjusted(0, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
                              entry.extraDetails());
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The row height was already rounded up, so the cast drops nothing; it must match the
        // height updateWindowLocation reserves per row.
        return QSize(100, int(m_window->rowHeight()));
    }

private:
    const QBTextViewCompletionsWindow* m_window;
};

} // namespace

// Builds the view, model and delegate once; later calls only swap the entries. The parent is the
// top-level window of the text view, so the popup is destroyed with that window, while the text
// view itself is held by a QPointer that turns null if it goes first.
QBTextViewCompletionsWindow::QBTextViewCompletionsWindow(QWidget* targetTextView)
    : QWidget(targetTextView ? targetTextView->window() : nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_targetTextView(targetTextView)
{
    // Showing the popup must not activate it, or typing would leave the editor; the focus policies
    // here and on the table serve the same end.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Autocomplete window"));
    const CoderThemePointer theme = CoderTheme::currentTheme();
    m_font = theme->font();
    const QFontMetricsF metrics(m_font);
    // Row height comes from the bounds of digits and capitals plus 2, then 2 more and rounded up,
    // so it is the same for every entry.
    m_fontHeight = metrics.boundingRect(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")).height() + 2;
    m_rowHeight = std::ceil(m_fontHeight + 2);

    m_model = new QBTextViewCompletionsModel(this);
    m_tableView = new QBTextViewCompletionsWindowTableView(this);
    m_tableView->setAccessibleName(QStringLiteral("Autocomplete table"));
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(new CompletionDelegate(this, m_tableView));
    m_tableView->setUniformItemSizes(true);
    m_tableView->setFont(m_font);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_tableView->palette();
    palette.setColor(QPalette::Base, theme->backgroundColor());
    m_tableView->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    // The one pixel left free around the table shows the window's own background, set below to the
    // plain text colour, and so forms the border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_tableView);
    setStyleSheet(QString());
    QPalette own = this->palette();
    own.setColor(QPalette::Window, theme->plainTextColor());
    setPalette(own);
    setAutoFillBackground(true);

    // This has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &QBTextViewCompletionsWindow::selectionChanged);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, [this]() { Q_EMIT activated(); });
    hide();
}

QBTextViewCompletionsWindow::~QBTextViewCompletionsWindow() = default;

// Replaces the entries and the words they were found for, and selects the first row. It neither
// shows nor resizes the popup; updateWindowLocation has to follow for that.
void QBTextViewCompletionsWindow::setCompletions(const QList<QBAutocompleteEntryPtr>& completions,
                                                 const QString& parentWord, const QString& partialWord,
                                                 const QString& fullPartialWord)
{
    // The list is stored before the model resets, because painting and selectedRow read it and
    // must not meet old entries under new rows.
    m_completions = completions;
    m_parentWord = parentWord;
    m_partialWord = partialWord;
    m_fullPartialWord = fullPartialWord;
    {
        // While blocked, the selection model cannot report the new current row, so filling the
        // list does not emit navigated().
        const QSignalBlocker blocker(m_tableView->selectionModel());
        m_model->reset(completions);
        if (!completions.isEmpty())
            m_tableView->setCurrentIndex(m_model->index(0));
    }
    m_tableView->scrollToTop();
}

// Gives the word shown in parentheses when an entry has no parent; its first letter goes into the
// type mark. Tables prefer their additional details. A type without a case, joins among them,
// gives an empty string, which the mark draws as a dot.
QString QBTextViewCompletionsWindow::typeWord(const QBAutocompleteEntry& entry)
{
    switch (entry.completionType()) {
    case QBCompletionTypeDatabase:
        return QStringLiteral("database");
    case QBCompletionTypeSchemas:
        return QStringLiteral("schema");
    case QBCompletionTypeTables:
        return entry.additionalTypeDetails().isEmpty() ? QStringLiteral("table") : entry.additionalTypeDetails();
    case QBCompletionTypeColumns:
        return QStringLiteral("column");
    case QBCompletionTypeFavorites:
        return QStringLiteral("favorite");
    case QBCompletionTypeFunctions:
        return QStringLiteral("function");
    case QBCompletionTypeKeywords:
        return QStringLiteral("keyword");
    default:
        return QString();
    }
}

// Walks the text in two levels: SQL tokens first, then words inside each token. joinSeen and
// fromSeen carry across tokens and decide the colours. In "orders JOIN users", "orders" gets the
// full table colour, JOIN the dimmed keyword colour and "users" the dimmed table colour. Once both
// keywords have passed, other words start no colour and keep the one running over them.
QBStyledText QBTextViewCompletionsWindow::highlightJoinString(const QBAutocompleteEntry& entry)
{
    const QString text = entry.text();
    QBStyledText styled(text);
    const CoderThemePointer theme = CoderTheme::currentTheme();
    const auto* bound = dynamic_cast<const QBAutocompleteEntryDBC*>(&entry);
    if (!theme || text.isEmpty())
        return styled;
    const auto dimmed = [](QColor color) {
        color.setAlphaF(0.6f);
        return color;
    };
    const QColor plain = dimmed(theme->plainTextColor());
    const QColor keyword = dimmed(theme->keywordColor());
    const QColor tableDim = dimmed(theme->tableNameColor());
    const QColor columnDim = dimmed(theme->columnNameColor());
    const qint64 length = text.size();
    // Each colouring replaces the attributes from its start, so later words repaint onward.
    const auto paint = [&styled](QBRange range, const QColor& color) {
        QTextCharFormat format;
        format.setForeground(color);
        styled.setAttributes(format, range);
    };
    bool joinSeen = false;
    bool fromSeen = false;
    // Entries without a client connection object are tokenized with default options.
    const SQLMetadataTokenizerOptionsPointer options =
        bound && bound->dbc() ? bound->dbc()->createPreParserOptions() : std::make_shared<SQLMetadataTokenizerOptions>();
    SQLMetadataTokenizer tokenizer(text, options);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        const quint64 type = token->type();
        // This relies on the order of the enum: every state between the two bounds is skipped. A
        // skipped token starts no colour, but one painted to the end by an earlier word still
        // covers it.
        if (type >= SQLParsingStateSingleLineCommentDashDash && type <= SQLParsingStateSquareBracketQuoted)
            return;
        const QBRange tokenRange = token->range();
        if (tokenRange.location < 0 || tokenRange.end() > length)
            return;
        const QString tokenText = text.mid(tokenRange.location, tokenRange.length);
        QBWhitespaceTokenizer words(tokenText, QStringLiteral("(),"), true);
        words.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& wordToken, quint64, bool&) {
            const QBRange wordRange = wordToken->range();
            const QString word = tokenText.mid(wordRange.location, wordRange.length);
            // Word ranges count from the start of their token, so the token's offset is added: a
            // word at 5 in a token at 10 paints from 15.
            const qint64 at = tokenRange.location + wordRange.location;
            const QBRange toEnd{at, length - at};
            const auto is = [&word](const char* name) { return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
            if (word == QLatin1String("=")) {
                // Only the sign itself is painted, so the colour running underneath continues
                // after it.
                paint({at, word.size()}, plain);
            } else if (is("AS") || is("ON")) {
                paint(toEnd, keyword);
            } else if (is("JOIN") && !joinSeen) {
                joinSeen = true;
                paint(toEnd, keyword);
            } else if (is("FROM") && !fromSeen) {
                fromSeen = true;
                paint(toEnd, keyword);
            } else if (!joinSeen || !fromSeen) {
                const qsizetype dot = word.indexOf(u'.');
                if (dot < 0) {
                    paint(toEnd, joinSeen ? tableDim : theme->tableNameColor());
                } else {
                    // For "u.id" at 14 in a text of 30, the table part is {14, 1}, the dot {15, 1}
                    // and the column colour {16, 14}, running to the end.
                    paint({at, dot}, tableDim);
                    paint({at + dot, 1}, plain);
                    paint({at + dot + 1, length - at - dot - 1}, joinSeen ? columnDim : theme->columnNameColor());
                }
            }
        });
    });
    return styled;
}

// The alternatives must be set before the background style, because setBackgroundStyle does the
// swap at the moment it is called.
QBTextViewAutocompleteTableCellView QBTextViewCompletionsWindow::cellViewForEntry(const QBAutocompleteEntry& entry,
                                                                                bool emphasized) const
{
    QBTextViewAutocompleteTableCellView cell;
    cell.setTextColor(nameColor(entry.completionType()));
    cell.setTextFont(m_font);
    cell.setAlternativeTextColor(m_alternativeTextColor);
    cell.setAlternativeTextFont(m_alternativeTextFont);
    cell.setBackgroundStyle(emphasized ? QBTextViewAutocompleteTableCellView::EmphasizedBackgroundStyle
                                       : QBTextViewAutocompleteTableCellView::NormalBackgroundStyle);
    return cell;
}

// Type 0 and joins share a fixed grey. An unknown type is logged and drawn as plain text, so it
// still stays readable.
QColor QBTextViewCompletionsWindow::nameColor(qint32 completionType)
{
    const CoderThemePointer theme = CoderTheme::currentTheme();
    switch (completionType) {
    case 0:
    case QBCompletionTypeJoin:
        return greyName;
    case QBCompletionTypeDatabase:
        return theme->databaseColor();
    case QBCompletionTypeSchemas:
        return theme->schemaColor();
    case QBCompletionTypeTables:
        return theme->tableNameColor();
    case QBCompletionTypeColumns:
        return theme->columnNameColor();
    case QBCompletionTypeFavorites:
        return QColor(255, 149, 0);
    case QBCompletionTypeFunctions:
        return theme->functionColor();
    case QBCompletionTypeKeywords:
        return theme->keywordColor();
    default:
        QBLog(QString::asprintf("tempColor is nil for completion type %u.", quint32(completionType)));
        return theme->plainTextColor();
    }
}

// Two passes: the first compares character counts and keeps candidates, the second measures only
// those in pixels.
qreal QBTextViewCompletionsWindow::calculateLongestDisplay() const
{
    // Candidates by character count first: measuring every one of 10,000 entries is too slow.
    QList<const QBAutocompleteEntry*> candidates;
    qsizetype longest = 0;
    for (const QBAutocompleteEntryPtr& entry : m_completions) {
        QString label = QStringLiteral("%1 (%2)").arg(entry->text(),
                                                      entry->parent().isEmpty() ? typeWord(*entry) : entry->parent());
        if (!entry->extraDetails().isEmpty())
            label += u' ' + entry->extraDetails();
        // Equal lengths are kept too, since their pixel widths may differ. Lengths 5, 9, 7, 9 keep
        // 5, 9 and 9. New ones go to the front, so past 100 the entry dropped from the back is
        // never longer than those kept.
        if (label.size() >= longest) {
            longest = label.size();
            candidates.prepend(entry.get());
            if (candidates.size() > 100)
                candidates.removeLast();
        }
    }
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    for (const QBAutocompleteEntry* entry : std::as_const(candidates)) {
        QString display = QStringLiteral("%1 (%2)").arg(entry->text(),
                                                        entry->parent().isEmpty() ? typeWord(*entry) : entry->parent());
        // A long join counts with its first 50 characters plus dots, which keeps it from
        // stretching the popup.
        if (entry->completionType() == QBCompletionTypeJoin && display.size() >= 52)
            display = display.left(50) + QStringLiteral("...");
        if (!entry->extraDetails().isEmpty())
            display = QStringLiteral("%1  %2").arg(display, entry->extraDetails());
        widest = std::max(widest, metrics.horizontalAdvance(display));
    }
    return widest;
}

// Returns the frame including the margin. The left shift puts the names roughly under the typed
// word: with the caret at 300 and 20 pixels typed, the frame starts at 251 and the window at 257,
// so names begin near 278, where the word began at 280.
QRect QBTextViewCompletionsWindow::frameForCaret(const QRect& caretRect, QSize contentSize, qint64 partialWordWidth,
                                                 const QRect& screen)
{
    QRect frame(caretRect.left() - margin - 23 - int(partialWordWidth), caretRect.bottom() + 1,
                contentSize.width() + 2 * margin, contentSize.height() + 2 * margin);
    // An empty screen rectangle means no screen is known and skips the test. moveBottom keeps the
    // size, so the frame ends just above the caret's top and does not cover the line.
    if (!screen.isEmpty() && frame.bottom() > screen.bottom()) {
        QBLog(QStringLiteral("Moving completion windows y location"));
        frame.moveBottom(caretRect.top() - 1);
    }
    return frame;
}

// Call it after setCompletions, since width, height and offset all come from the stored entries
// and partial word. With no entries it hides the popup; with a null caret rectangle it leaves the
// popup as it stands.
bool QBTextViewCompletionsWindow::updateWindowLocation(const QRect& caretRect)
{
    if (m_completions.isEmpty()) {
        hide();
        return false;
    }
    // A QRect is null only when width and height are both 0, so a caret of zero width with a
    // height still counts.
    if (caretRect.isNull())
        return false;
    int width = int(std::ceil(calculateLongestDisplay())) + 46;
    if (m_completions.size() >= maxVisibleRows)
        width += m_tableView->verticalScrollBar()->sizeHint().width();
    const int rows = int(std::min<qsizetype>(m_completions.size(), maxVisibleRows));
    // The 2 matches the layout's one-pixel margins above and below. Twelve entries at a row height
    // of 18 give 10 * 18 + 2 = 182.
    const int height = int(rows * m_rowHeight) + 2;
    const QFontMetricsF metrics(m_font);
    QScreen* screen = QGuiApplication::screenAt(caretRect.center());
    // screenAt gives null for a point outside every screen, so the primary screen stands in.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->availableGeometry() : QRect();
    const QRect frame = frameForCaret(caretRect, QSize(width, height),
                                      qint64(metrics.horizontalAdvance(m_partialWord)), screenRect);
    // The margin of the frame is the popup's own shadow area on the platform; here the list fills it.
    setGeometry(frame.adjusted(margin, margin, -margin, -margin));
    show();
    raise();
    return true;
}

QString QBTextViewCompletionsWindow::displayForSelectedCompletion() const
{
    const int row = selectedRow();
    return row >= 0 ? m_completions.at(row)->text() : QString();
}

// Picks the text to insert: the escaped form, built with the parent word for entries that require
// it, or the raw text when escaping yields nothing. No selection gives an empty string.
QString QBTextViewCompletionsWindow::insertionStringForSelectedCompletion() const
{
    const int row = selectedRow();
    if (row < 0)
        return QString();
    const QBAutocompleteEntryPtr& entry = m_completions.at(row);
    if (auto* escaped = dynamic_cast<QBAutocompleteEntryRequireTextEscaped*>(entry.get())) {
        const QString withParent = escaped->textEscapedWithParent(m_parentWord);
        return withParent.isEmpty() ? entry->text() : withParent;
    }
    const QString escaped = entry->textEscaped();
    return escaped.isEmpty() ? entry->text() : escaped;
}

qint32 QBTextViewCompletionsWindow::insertionComplectionType() const
{
    const int row = selectedRow();
    // 0 stands for no selection.
    return row >= 0 ? m_completions.at(row)->completionType() : 0;
}

int QBTextViewCompletionsWindow::selectedRow() const
{
    const QModelIndex index = m_tableView->currentIndex();
    // The bounds test lets callers index m_completions with any result that is not -1.
    return index.isValid() && index.row() < m_completions.size() ? index.row() : -1;
}

// Ignores rows out of range, so callers may pass a computed row without checking it. A change of
// row leads to navigated() through the selection model.
void QBTextViewCompletionsWindow::selectRow(int row)
{
    if (row < 0 || row >= m_completions.size())
        return;
    const QModelIndex index = m_model->index(row);
    m_tableView->setCurrentIndex(index);
    m_tableView->scrollTo(index);
}

void QBTextViewCompletionsWindow::navigateToNextCompletion()
{
    if (m_completions.isEmpty())
        return;
    // Without a selection the row is -1, so the next one is 0. From the last row it wraps to the
    // first.
    const int row = selectedRow();
    if (row + 1 < m_completions.size()) {
        selectRow(row + 1);
    } else {
        selectRow(0);
        m_tableView->scrollToTop();
    }
}

void QBTextViewCompletionsWindow::navigateToPreviousCompletion()
{
    if (m_completions.isEmpty())
        return;
    const int row = selectedRow();
    // Both row 0 and no selection (-1) go to the last entry.
    if (row > 0) {
        selectRow(row - 1);
    } else {
        selectRow(int(m_completions.size()) - 1);
        m_tableView->scrollToBottom();
    }
}

// Moves by what is visible, not from the selected row. With 25 entries and rows 0 to 9 showing, it
// selects 10 and then scrolls row 19 into view, so the new page is 10 to 19.
void QBTextViewCompletionsWindow::scrollPageDown()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_pagePauseUntil > now)
        return;
    m_pagePauseUntil = now + pagePauseMs;
    const int first = std::max(0, m_tableView->firstVisibleRow());
    const int count = m_tableView->visibleRowCount();
    const int total = int(m_completions.size());
    if (first == total || total == 0)
        return;
    // Near the end the target stops at the last row: first 20 and count 10 out of 25 select 24.
    const int target = std::min(first + count, total - 1);
    selectRow(target);
    m_tableView->scrollTo(m_model->index(std::min(target + count, total) - 1));
}

void QBTextViewCompletionsWindow::scrollPageUp()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_pagePauseUntil > now)
        return;
    m_pagePauseUntil = now + pagePauseMs;
    const int first = std::max(0, m_tableView->firstVisibleRow());
    const int count = m_tableView->visibleRowCount();
    // With row 10 at the top and 10 visible, row 0 is selected and scrolled to. On an empty list
    // selectRow drops the call.
    selectRow(std::max(0, first - count));
}

void QBTextViewCompletionsWindow::selectionChanged()
{
    Q_EMIT navigated();
}

void QBTextViewCompletionsWindow::closeWindow()
{
    if (m_closing)
        return;
    // Set before the signal, so a slot that calls closeWindow again returns at once. Nothing
    // resets it, and the window is only hidden here, not deleted.
    m_closing = true;
    Q_EMIT windowWillClose();
    hide();
}

#include "moc_QBTextViewCompletionsWindow.cpp"
