#include "Controls/About/QBNXAboutWindowView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

std::function<void(const QUrl&)>& urlOpener()
{
    static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

QFont systemFont(int pixelSize, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A database drum on a rounded tile, for a program that set no icon.
QPixmap applicationIconFallback()
{
    QPixmap pixmap(190, 190);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, 190);
    tile.setColorAt(0, QColor(0x3d, 0x8b, 0xe0));
    tile.setColorAt(1, QColor(0x1f, 0x4f, 0x9a));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(10, 10, 170, 170), 38, 38);
    const QColor edge(0x1f, 0x4f, 0x9a);
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawEllipse(QRectF(55, 122, 80, 24));
    painter.drawRect(QRectF(55, 74, 80, 60));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QRectF(55, 62, 80, 24));
    painter.setPen(QPen(edge, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(55, 62, 80, 24));
    painter.drawArc(QRectF(55, 82, 80, 24), 180 * 16, 180 * 16);
    painter.drawArc(QRectF(55, 102, 80, 24), 180 * 16, 180 * 16);
    return pixmap;
}

void useSecondaryColour(QWidget* widget)
{
    QPalette palette = widget->palette();
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.65f);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

void QBNXAboutWindowView::setUrlOpener(std::function<void(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

std::optional<QString> QBNXAboutWindowView::creditsText(const std::optional<QString>& acknowledgments,
                                                        const std::optional<QString>& credits)
{
    if (acknowledgments && credits)
        return *acknowledgments + QStringLiteral("\n\n") + *credits;
    if (acknowledgments)
        return acknowledgments;
    return credits;
}

QBNXAboutWindowView::QBNXAboutWindowView(const Values& values, QWidget* parent)
    : QWidget(parent)
    , m_values(values)
{
    setFixedSize(560, 320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    top->setContentsMargins(0, 0, 20, 0);
    auto* icon = new QLabel;
    const QIcon appIcon = QApplication::windowIcon();
    icon->setPixmap(appIcon.isNull() ? applicationIconFallback() : appIcon.pixmap(QSize(190, 190)));
    icon->setFixedSize(230, 230);
    icon->setAlignment(Qt::AlignCenter);
    top->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(values.appName);
    name->setFont(systemFont(22, true));
    name->setContentsMargins(0, 20, 0, 0);
    texts->addWidget(name);
    m_versionLabel = new QLabel(values.appVersion);
    m_versionLabel->setFont(systemFont(12, true));
    m_versionLabel->setContentsMargins(0, 8, 0, 0);
    m_versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    useSecondaryColour(m_versionLabel);
    texts->addWidget(m_versionLabel);
    if (const std::optional<QString> credits = creditsText(values.acknowledgments, values.appCredits)) {
        texts->addSpacing(6);
        m_creditsView = new QTextBrowser;
        m_creditsView->setFixedHeight(153);
        m_creditsView->setFrameShape(QFrame::NoFrame);
        m_creditsView->setOpenLinks(false);
        connect(m_creditsView, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { urlOpener()(url); });
        m_creditsView->viewport()->setAutoFillBackground(false);
        m_creditsView->setMarkdown(*credits);
        m_creditsView->document()->setDocumentMargin(0);
        // The credits start 16 points below the scroll area's top.
        m_creditsView->setContentsMargins(0, 16, 0, 0);
        texts->addWidget(m_creditsView);
        texts->addSpacing(6);
    }
    auto* copyright = new QLabel(values.appCopyright);
    copyright->setFont(systemFont(12, false));
    copyright->setContentsMargins(0, 8, 0, 0);
    copyright->setWordWrap(true);
    useSecondaryColour(copyright);
    texts->addWidget(copyright);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    column->addLayout(top, 1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    auto* bottomRow = new QWidget;
    bottomRow->setFixedHeight(44);
    auto* bottom = new QHBoxLayout(bottomRow);
    bottom->addStretch(1);
    if (values.appWebsiteURL) {
        m_websiteButton = new QPushButton(tr("Visit the %1 Website").arg(values.appName));
        const QUrl url = *values.appWebsiteURL;
        connect(m_websiteButton, &QPushButton::clicked, this, [url] { urlOpener()(url); });
        bottom->addWidget(m_websiteButton);
    }
    column->addWidget(bottomRow);
}

QBNXAboutWindowView::~QBNXAboutWindowView()
{
    if (m_keyMonitorInstalled)
        qApp->removeEventFilter(this);
}

void QBNXAboutWindowView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_keyMonitorInstalled) {
        qApp->installEventFilter(this);
        m_keyMonitorInstalled = true;
    }
}

void QBNXAboutWindowView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_keyMonitorInstalled) {
        qApp->removeEventFilter(this);
        m_keyMonitorInstalled = false;
    }
}

bool QBNXAboutWindowView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->window()->windowTitle().startsWith(QStringLiteral("About ")))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool escape = key->key() == Qt::Key_Escape;
    const bool closeWindow = key->key() == Qt::Key_W && (key->modifiers() & Qt::ControlModifier);
    if (!escape && !closeWindow)
        return false;
    QWidget* target = widget->window();
    QMetaObject::invokeMethod(target, &QWidget::close, Qt::QueuedConnection);
    return true;
}

#include "moc_QBNXAboutWindowView.cpp"
