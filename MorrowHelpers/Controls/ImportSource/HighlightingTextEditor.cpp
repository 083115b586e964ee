/*
 * Colours a JavaScript expression as it is typed and reports the text once typing pauses. A block
 * that needs repainting goes through the highlighter to colorRanges, which paints the field
 * patterns and then the fixed rules over one slot per character, and colorFor turns the result
 * into a shade for the theme. Separately, an edit restarts the debouncer, whose callback compares
 * the document with m_text and tells the owner only about a real difference. m_text is thus the
 * last text both sides agree on, and setText updates it without reporting back.
 */
#include "HighlightingTextEditor.h"

#include "Utilities/Debouncer.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>

#include <QPointer>
#include <QRegularExpression>
#include <QSyntaxHighlighter>

#include <mutex>

namespace {

using Color = HighlightingTextEditor::Color;

struct Rule {
    QRegularExpression pattern;
    Color color;
};

const QStringList& keywords()
{
    static const QStringList list = {
        QStringLiteral("return"), QStringLiteral("if"),      QStringLiteral("else"),   QStringLiteral("for"),
        QStringLiteral("while"),  QStringLiteral("break"),   QStringLiteral("continue"), QStringLiteral("switch"),
        QStringLiteral("case"),   QStringLiteral("default"), QStringLiteral("function"), QStringLiteral("let"),
        QStringLiteral("const"),  QStringLiteral("var"),     QStringLiteral("null"),   QStringLiteral("true"),
        QStringLiteral("false"),  QStringLiteral("typeof"),  QStringLiteral("new"),    QStringLiteral("this"),
        QStringLiteral("undefined")};
    return list;
}

// Names coloured only when an opening bracket follows, so a plain word such as "map" stays
// uncoloured. Dotted entries match as a whole, and a repeated entry merely paints the same colour
// twice.
const QStringList& functionNames()
{
    static const QStringList list = QStringLiteral(
        "parseInt parseFloat String Number Boolean JSON.parse JSON.stringify toLowerCase toUpperCase trim trimStart "
        "trimEnd substring substr slice replace replaceAll split concat charAt charCodeAt codePointAt includes "
        "indexOf lastIndexOf search match matchAll padStart padEnd startsWith endsWith normalize repeat valueOf "
        "concat join push pop shift unshift slice splice reverse sort filter map reduce reduceRight find findIndex "
        "every some forEach fill copyWithin entries keys values includes flat flatMap from isArray of abs acos acosh "
        "asin asinh atan atanh atan2 ceil cbrt expm1 clz32 cos cosh exp floor fround hypot imul log log1p log2 log10 "
        "max min pow random round sign sin sinh sqrt tan tanh trunc now parse UTC getDate getDay getFullYear "
        "getHours getMilliseconds getMinutes getMonth getSeconds getTime getTimezoneOffset getUTCDate getUTCDay "
        "getUTCFullYear getUTCHours getUTCMilliseconds getUTCMinutes getUTCMonth getUTCSeconds setDate setFullYear "
        "setHours setMilliseconds setMinutes setMonth setSeconds setTime setUTCDate setUTCFullYear setUTCHours "
        "setUTCMilliseconds setUTCMinutes setUTCMonth setUTCSeconds toDateString toISOString toJSON "
        "toLocaleDateString toLocaleString toLocaleTimeString toString toTimeString toUTCString valueOf isNaN "
        "isFinite decodeURI decodeURIComponent encodeURI encodeURIComponent escape unescape eval alert setTimeout "
        "setInterval clearTimeout clearInterval requestAnimationFrame cancelAnimationFrame console.log console.warn "
        "console.error console.info console.debug console.table console.time console.timeEnd console.trace "
        "console.group console.groupEnd console.assert")
                                          .split(QLatin1Char(' '));
    return list;
}

QRegularExpression caseInsensitive(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// Built once per process: compiling ~200 patterns on every keystroke is waste.
const QList<Rule>& fixedRules()
{
    // Order is precedence, since a later rule repaints what an earlier one coloured. Strings come
    // after keywords and functions, so "if" inside quotes is purple; numbers come last and stay
    // teal even inside quotes.
    static const QList<Rule> rules = [] {
        QList<Rule> list;
        list.append({caseInsensitive(QStringLiteral("\\$\\$uuid\\b")), Color::red});
        list.append({caseInsensitive(QStringLiteral("\\$\\$now\\b")), Color::purple});
        for (const QString& keyword : keywords())
            list.append({caseInsensitive(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(keyword))), Color::orange});
        // The lookahead tests for the bracket without capturing it, so in "trim (" only the four
        // letters turn green.
        for (const QString& name : functionNames())
            list.append({caseInsensitive(QStringLiteral("\\b%1\\b(?=\\s*\\()").arg(QRegularExpression::escape(name))),
                         Color::green});
        // Excluding the newline keeps an unclosed quote from pairing with one on a later line when
        // colorRanges gets multi-line text.
        list.append({caseInsensitive(QStringLiteral("\"[^\"\\n]*?\"")), Color::purple});
        list.append({caseInsensitive(QStringLiteral("'[^'\\n]*?'")), Color::purple});
        // The word boundaries leave the digit in "x2" alone, while "3.14" matches as one number.
        list.append({caseInsensitive(QStringLiteral("\\b\\d+\\.?\\d*\\b")), Color::teal});
        for (Rule& rule : list)
            rule.pattern.optimize();
        return list;
    }();
    return rules;
}

// Keeps pointers to the editor's field list and to the editor itself, so it reads the current
// fields and palette on each pass instead of copies.
class ExpressionHighlighter : public QSyntaxHighlighter {
public:
    ExpressionHighlighter(QTextDocument* document, const QStringList* fields, const QWidget* owner)
        : QSyntaxHighlighter(document)
        , m_fields(fields)
        , m_owner(owner)
    {
    }

protected:
    void highlightBlock(const QString& text) override
    {
        const QPalette palette = m_owner->palette();
        // The theme counts as dark when the window colour is darker than its text; equal lightness
        // counts as light.
        const bool dark = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
        for (const HighlightingTextEditor::ColorRange& range : HighlightingTextEditor::colorRanges(text, *m_fields))
            setFormat(int(range.start), int(range.length), HighlightingTextEditor::colorFor(range.color, dark));
    }

private:
    const QStringList* m_fields;
    const QWidget* m_owner;
};

} // namespace

ClickableTextView::ClickableTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void ClickableTextView::mousePressEvent(QMouseEvent* event)
{
    // The owner hears of the press before the caret moves. The callback must not delete this view,
    // because the base handler still runs on it.
    if (m_onClick)
        m_onClick();
    QPlainTextEdit::mousePressEvent(event);
}

HighlightingTextEditor::HighlightingTextEditor(QWidget* parent)
    : ClickableTextView(parent)
    , m_debouncer(std::make_unique<Debouncer>(debounceDelay))
{
    QFont font = QBFont::fixedPitchFont();
    // The size is given in the platform's points, which are logical pixels here.
    font.setPixelSize(13);
    setFont(font);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(4, 6, 4, 6);
    // Tab moves the focus on instead of inserting a tab character.
    setTabChangesFocus(true);
    // The document becomes the highlighter's parent and owns it. Passing the address of m_fields
    // lets setFields change the list in place and just rehighlight.
    m_highlighter = new ExpressionHighlighter(document(), &m_fields, this);
    connect(this, &QPlainTextEdit::textChanged, this, &HighlightingTextEditor::scheduleTextUpdate);
}

HighlightingTextEditor::~HighlightingTextEditor()
{
    // An edit still waiting for its delay is dropped here, not reported.
    m_debouncer->cancel();
}

void HighlightingTextEditor::setText(const QString& text)
{
    m_text = text;
    // Replacing equal text would still reset the caret and the undo history, so it is skipped. The
    // blocker keeps textChanged from scheduling a report of the owner's own text.
    if (toPlainText() != text) {
        const QSignalBlocker blocker(this);
        setPlainText(text);
    }
    m_highlighter->rehighlight();
}

void HighlightingTextEditor::setFields(const QStringList& fields)
{
    m_fields = fields;
    m_highlighter->rehighlight();
}

void HighlightingTextEditor::scheduleTextUpdate()
{
    QPointer<HighlightingTextEditor> self(this);
    m_debouncer->debounce([self] {
        // The widget is touched only on the main thread, and the guarded pointer is tested there
        // because the editor may be gone by the time this runs.
        fc_executeOnMainThread([self] {
            if (!self)
                return;
            const QString current = self->toPlainText();
            // Typing a letter and deleting it within the delay ends here without a report, as does
            // an edit that setText has since replaced.
            if (current == self->m_text)
                return;
            // Stored before the call, so an owner that reads text() or calls setText with the same
            // string from the callback finds it up to date.
            self->m_text = current;
            if (self->m_onTextChanged)
                self->m_onTextChanged(current);
        });
    });
}

// For parseInt("12") the function is green at 0 to 7, the string purple at 9 to 12, then the
// number teal at 10 and 11. The runs, as start and length, are 0,8 green; 9,1 purple; 10,2 teal;
// 12,1 purple. Empty text gives no runs.
QList<HighlightingTextEditor::ColorRange> HighlightingTextEditor::colorRanges(const QString& text,
                                                                              const QStringList& fields)
{
    // One colour slot per character; later rules overwrite earlier ones.
    QList<int> colors(text.size(), -1);
    const auto apply = [&](const QRegularExpression& pattern, Color color) {
        if (!pattern.isValid())
            return;
        QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i)
                colors[i] = int(color);
        }
    };
    // Fields go first, so a field called "now" cannot claim part of "$$now", which a fixed rule
    // repaints purple. Escaping makes a dot in a field name match only a dot.
    for (const QString& field : fields)
        apply(caseInsensitive(QStringLiteral("\\$%1\\b").arg(QRegularExpression::escape(field))), Color::blue);
    for (const Rule& rule : fixedRules())
        apply(rule.pattern, rule.color);

    QList<ColorRange> ranges;
    for (qsizetype i = 0; i < colors.size();) {
        if (colors[i] < 0) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        // Neighbouring matches of one colour merge into a single run, and uncoloured characters
        // (-1) separate runs.
        while (end < colors.size() && colors[end] == colors[i])
            ++end;
        ranges.append({i, end - i, Color(colors[i])});
        i = end;
    }
    return ranges;
}

QColor HighlightingTextEditor::colorFor(Color color, bool dark)
{
    switch (color) {
    case Color::blue:
        return dark ? QColor(0x0a, 0x84, 0xff) : QColor(0x00, 0x7a, 0xff);
    case Color::red:
        return dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xff, 0x3b, 0x30);
    case Color::purple:
        return dark ? QColor(0xbf, 0x5a, 0xf2) : QColor(0xaf, 0x52, 0xde);
    case Color::orange:
        return dark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xff, 0x95, 0x00);
    case Color::green:
        return dark ? QColor(0x30, 0xd1, 0x58) : QColor(0x28, 0xa7, 0x45);
    case Color::teal:
        return dark ? QColor(0x40, 0xc8, 0xe0) : QColor(0x00, 0x8c, 0xa8);
    }
    // Reached only by a value outside the enum, which yields an invalid colour.
    return QColor();
}

#include "moc_HighlightingTextEditor.cpp"
