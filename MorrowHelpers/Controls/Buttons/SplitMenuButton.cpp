#include "Controls/Buttons/SplitMenuButton.h"

#include <QBCore/Extensions/ColorWithAlpha.h>

#include "Controls/Buttons/ChevronImage.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>

#include <cmath>

namespace {

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

using QBColor::withAlpha;

} // namespace

SplitMenuButton::SplitMenuButton(QWidget* parent)
    : QWidget(parent)
{
    m_buttonArea = new QWidget(this);
    m_menuArea = new QWidget(this);
    for (QWidget* area : {m_buttonArea, m_menuArea}) {
        area->setAutoFillBackground(true);
        area->setAttribute(Qt::WA_Hover);
        area->installEventFilter(this);
    }
    m_titleLabel = new QLabel(m_buttonArea);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrowView = new QLabel(m_menuArea);
    m_arrowView->setAccessibleName(QStringLiteral("Menu"));
    m_arrowView->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("Split menu button"));
    applyTitle();
}

QMenu* SplitMenuButton::menu() const
{
    return m_menu;
}

void SplitMenuButton::setMenu(QMenu* menu)
{
    m_menu = menu;
}

void SplitMenuButton::setTitle(const QString& title)
{
    m_title = title;
    applyTitle();
}

void SplitMenuButton::applyTitle()
{
    clearFlags();
    m_titleLabel->setText(m_title);
    updateGeometry();
    sizeToFit();
    updateAppearance();
}

void SplitMenuButton::clearFlags()
{
    m_isButtonAreaHovered = m_isMenuAreaHovered = m_isButtonAreaPressed = m_isMenuAreaPressed = false;
}

QSize SplitMenuButton::intrinsicContentSize() const
{
    const double width = QFontMetricsF(m_titleLabel->font()).horizontalAdvance(m_title) + 16 + 20 + 2;
    return QSize(int(std::ceil(std::max(80.0, width))), 24);
}

void SplitMenuButton::sizeToFit()
{
    clearFlags();
    resize(intrinsicContentSize());
    layoutAreas();
}

void SplitMenuButton::layoutAreas()
{
    const int w = width();
    const int h = height();
    m_menuArea->setGeometry(w - 20, 0, 20, h);
    // The one-point gap shows the control's background as a divider.
    m_buttonArea->setGeometry(0, 0, std::max(0, w - 21), h);
    const int labelHeight = m_titleLabel->sizeHint().height();
    m_titleLabel->setGeometry(8, std::max(0, (h - labelHeight) / 2), std::max(0, m_buttonArea->width() - 16), labelHeight);
    const QSize arrow = m_arrowView->sizeHint();
    m_arrowView->setGeometry((20 - arrow.width()) / 2, (h - arrow.height()) / 2, arrow.width(), arrow.height());
}

void SplitMenuButton::resizeEvent(QResizeEvent*)
{
    layoutAreas();
}

void SplitMenuButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateAppearance();
    QWidget::changeEvent(event);
}

bool SplitMenuButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buttonArea || watched == m_menuArea) {
        const bool isButton = watched == m_buttonArea;
        if (event->type() == QEvent::Enter) {
            m_isButtonAreaHovered = isButton;
            m_isMenuAreaHovered = !isButton;
            updateAppearance();
        } else if (event->type() == QEvent::Leave) {
            (isButton ? m_isButtonAreaHovered : m_isMenuAreaHovered) = false;
            updateAppearance();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SplitMenuButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_isButtonAreaPressed = m_isMenuAreaPressed = false;
    if (m_buttonArea->geometry().contains(point))
        m_isButtonAreaPressed = true;
    else if (m_menuArea->geometry().contains(point))
        m_isMenuAreaPressed = true;
    updateAppearance();
    event->accept();
}

void SplitMenuButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const bool buttonPressed = m_isButtonAreaPressed;
    const bool menuPressed = m_isMenuAreaPressed;
    m_isButtonAreaPressed = m_isMenuAreaPressed = false;
    updateAppearance();
    if (buttonPressed && m_buttonArea->geometry().contains(point))
        performPrimaryAction();
    else if (menuPressed && m_menuArea->geometry().contains(point))
        showDropdownMenu();
    event->accept();
}

void SplitMenuButton::performPrimaryAction()
{
    if (m_actionHandler)
        m_actionHandler();
    if (isSignalConnected(QMetaMethod::fromSignal(&SplitMenuButton::action)))
        Q_EMIT action();
}

bool SplitMenuButton::accessibilityPerformPress()
{
    performPrimaryAction();
    return true;
}

void SplitMenuButton::showDropdownMenu()
{
    if (!m_menu || m_menu->actions().isEmpty())
        return;
    m_isButtonAreaPressed = m_isMenuAreaPressed = false;
    updateAppearance();
    QMenu* menu = m_menu;
    QPointer<SplitMenuButton> self(this);
    auto opened = connect(menu, &QMenu::aboutToShow, this, [this] {
        m_isMenuAreaPressed = true;
        updateAppearance();
    });
    auto closed = std::make_shared<QMetaObject::Connection>();
    *closed = connect(menu, &QMenu::aboutToHide, this, [this, opened, closed] {
        clearFlags();
        updateAppearance();
        disconnect(opened);
        disconnect(*closed);
    });
    // Seven points below the control's bottom-left corner.
    menu->popup(mapToGlobal(QPoint(0, height() + 7)));
}

void SplitMenuButton::updateAppearance()
{
    const QPalette& pal = palette();
    const QColor accent = pal.color(QPalette::Highlight);
    if (m_isButtonAreaPressed)
        setBackground(m_buttonArea, pal.color(QPalette::Highlight));
    else if (m_isButtonAreaHovered)
        setBackground(m_buttonArea, withAlpha(pal.color(QPalette::Window), 0.3f));
    else
        setBackground(m_buttonArea, Qt::transparent);
    QPalette labelPalette = m_titleLabel->palette();
    labelPalette.setColor(QPalette::WindowText,
                          m_isButtonAreaPressed ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText));
    m_titleLabel->setPalette(labelPalette);
    if (m_isMenuAreaPressed)
        setBackground(m_menuArea, withAlpha(accent, 0.7f));
    else if (m_isMenuAreaHovered)
        setBackground(m_menuArea, withAlpha(accent, 0.8f));
    else
        setBackground(m_menuArea, accent);
    m_arrowView->setPixmap(ChevronImage::chevronDown(
        m_isButtonAreaPressed ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText), devicePixelRatioF()));
    QPalette own = palette();
    if (own.color(QPalette::Window) != pal.color(QPalette::Button)) {
        own.setColor(QPalette::Window, pal.color(QPalette::Button));
        // Only the window role changes; no palette-change loop.
        setPalette(own);
    }
    update();
}

#include "moc_SplitMenuButton.cpp"
