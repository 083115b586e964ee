/*
 * Draws a toast card and works out its size from font metrics. The full title and message stay in
 * members, and each layout cuts them afresh for the current width, so a wider card can show more
 * text again. heightForWidth and relayout use the same message cut, which keeps the reserved
 * height equal to the lines shown. The close button exists only when a close action was given, and
 * the sizing code tests its pointer.
 */
#include "Controls/Toasts/ToastContentView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kPaddingVertical = 12;
constexpr int kPaddingHorizontal = 16;
constexpr int kSpacing = 4;

// Takes the family from the application font but fixes the size in pixels, so the user's font size
// has no effect here.
QFont fontOfSize(int pixelSize, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

ToastContentView::ToastContentView(const QString& title, const QString& message, Style style,
                                   std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_message(message)
    , m_style(style)
    , m_onClose(std::move(onClose))
{
    m_titleLabel = new QLabel(this);
    m_titleLabel->setFont(fontOfSize(14, true));
    m_titleLabel->setForegroundRole(QPalette::WindowText);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setFont(fontOfSize(12, false));
    // The message is muted by making the palette's own text colour 70% opaque, so it suits light
    // and dark palettes alike.
    QPalette secondary = m_messageLabel->palette();
    QColor grey = secondary.color(QPalette::WindowText);
    grey.setAlphaF(0.7f);
    secondary.setColor(QPalette::WindowText, grey);
    m_messageLabel->setPalette(secondary);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (m_onClose) {
        m_closeButton = new QToolButton(this);
        m_closeButton->setAutoRaise(true);
        m_closeButton->setText(QStringLiteral("✕"));
        m_closeButton->setFont(fontOfSize(10, true));
        m_closeButton->setAccessibleName(QStringLiteral("Close"));
        m_closeButton->setCursor(Qt::PointingHandCursor);
        connect(m_closeButton, &QToolButton::clicked, this, [this] {
            // The action may delete this card.
            const std::function<void()> close = m_onClose;
            close();
        });
    }
    // Uses the full texts, since the labels may hold shortened ones.
    setAccessibleName(title + QStringLiteral(". ") + message);
    // Gives the labels valid geometry before the first resize event arrives.
    relayout(320);
}

QColor ToastContentView::borderColor(Style style, const QPalette& palette)
{
    QColor color;
    switch (style) {
    case Style::standard:
        return palette.color(QPalette::Mid);
    case Style::success:
        color = QColor(Qt::green);
        color.setAlphaF(0.5f);
        return color;
    case Style::warning:
        color = QColor(255, 165, 0);
        color.setAlphaF(0.6f);
        return color;
    case Style::error:
        color = QColor(Qt::red);
        color.setAlphaF(0.5f);
        return color;
    }
    // Reached only by a value outside the enum, and then returns an invalid colour.
    return color;
}

// Wraps the text line by line and uses a fourth line only as proof of overflow. A text of exactly
// three lines gets an invalid fourth line and stays whole; a longer one has its third line marked
// as cut.
QString ToastContentView::messageCutToThreeLines(const QString& message, const QFont& font, int width)
{
    QTextLayout layout(message, font);
    QTextOption option;
    // Breaks inside a word when it has to, so a long path or address wraps instead of running past
    // the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line has no meaningful text length until it is given a width.
        line.setLineWidth(width);
        if (lines.size() == 3) {
            // What does not fit ends the third line with an ellipsis.
            const QFontMetrics metrics(font);
            // The ellipsis is added first, so a short third line shows it too. If the result is
            // too wide, eliding shortens it and ends it with an ellipsis again.
            lines.last() = metrics.elidedText(lines.last() + QStringLiteral("…"), Qt::ElideRight, width);
            break;
        }
        // Trimming removes the space left at the wrap point.
        lines.append(message.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

// An empty message still takes one line. With a title height of 17, a line spacing of 15 and two
// lines, the result is 24 + 17 + 4 + 30 = 75.
int ToastContentView::heightForWidth(int width) const
{
    const int inner = width - 2 * kPaddingHorizontal;
    const QFontMetrics titleMetrics(m_titleLabel->font());
    const QFontMetrics messageMetrics(m_messageLabel->font());
    const QString message = messageCutToThreeLines(m_message, m_messageLabel->font(), inner);
    const int lines = message.isEmpty() ? 1 : int(message.count(QLatin1Char('\n'))) + 1;
    return kPaddingVertical * 2 + titleMetrics.height() + kSpacing + lines * messageMetrics.lineSpacing();
}

// The width is that of the widest unwrapped line and has no upper limit, while the height assumes
// a width between 280 and 320. A 400 pixel message with a close button asks for 400 + 32 + 20 =
// 452, with the height for 320.
QSize ToastContentView::sizeHint() const
{
    const QFontMetrics titleMetrics(m_titleLabel->font());
    const QFontMetrics messageMetrics(m_messageLabel->font());
    int widest = titleMetrics.horizontalAdvance(m_title);
    for (const QString& line : m_message.split(QLatin1Char('\n')))
        widest = std::max(widest, messageMetrics.horizontalAdvance(line));
    const int width = widest + 2 * kPaddingHorizontal + (m_closeButton ? 20 : 0);
    return QSize(width, heightForWidth(std::clamp(width, 280, 320)));
}

void ToastContentView::relayout(int width)
{
    const int inner = width - 2 * kPaddingHorizontal;
    const QFontMetrics titleMetrics(m_titleLabel->font());
    // At a width of 320 the inner width is 288. The title gives up 18 of it to the close button;
    // the message keeps it all.
    const int titleRoom = inner - (m_closeButton ? 18 : 0);
    m_titleLabel->setText(titleMetrics.elidedText(m_title, Qt::ElideRight, titleRoom));
    m_titleLabel->setGeometry(kPaddingHorizontal, kPaddingVertical, titleRoom, titleMetrics.height());
    const QString message = messageCutToThreeLines(m_message, m_messageLabel->font(), inner);
    m_messageLabel->setText(message);
    const int top = kPaddingVertical + titleMetrics.height() + kSpacing;
    // Removing the top part and the bottom padding leaves exactly the room for the message lines.
    m_messageLabel->setGeometry(kPaddingHorizontal, top, inner, std::max(0, heightForWidth(width) - top - kPaddingVertical));
    if (m_closeButton) {
        // Both sides come from the font height, which keeps the button square.
        const QSize button(QFontMetrics(m_closeButton->font()).height() + 8, QFontMetrics(m_closeButton->font()).height() + 8);
        m_closeButton->setGeometry(width - 6 - button.width(), 6, button.width(), button.height());
    }
}

void ToastContentView::resizeEvent(QResizeEvent*)
{
    relayout(width());
}

void ToastContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path. The half pixel inset puts the whole stroke
    // inside the widget and on full pixels.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    painter.fillPath(path, palette().color(QPalette::Window));
    QPen pen(borderColor(m_style, palette()), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

#include "moc_ToastContentView.cpp"
