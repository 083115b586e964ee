/*
 * Builds a fixed-size progress panel from a connection model: a line with close button, status
 * text and spinner, then the icon, then the name and host. The constructor does all of this
 * through windowDidLoad, and the texts are computed once there, so later changes to the model do
 * not show. The two static functions produce the plain texts, which windowDidLoad keeps for the
 * accessors and styles for the labels. Clicking the close button reaches onClose, which calls the
 * callback given at construction.
 */
#include "ConnectionWindow/MorrowConnectingWindowController.h"

#include "ConnectionWindow/MorrowConnectionWindowImages.h"
#include "ConnectionWindow/QBSpinningIndicator.h"
#include "Controls/QBMouseOverButton.h"
#include "Controls/QBTrackingView.h"
#include "Controls/QBViewColoredBackground.h"

#include <QBCore/Extensions/ColorDarkLight.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kWindowWidth = 320;

// Escaping comes before the spaces are replaced; the other way round, the ampersand of each &nbsp;
// would be escaped too. The tag "SSL " becomes "SSL&nbsp;", which keeps its trailing gap in rich
// text.
QString tagHtml(const QString& tag)
{
    // The tag attributes: small, bold, light grey, monospaced digits.
    return QStringLiteral("<span style=\"font-size:11px; font-weight:bold; color:#aaaaaa;\">%1</span>")
        .arg(tag.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
}

bool darkPalette()
{
    const QPalette palette = QApplication::palette();
    // The palette counts as dark when its background is darker than its text: lightness 40 against
    // 220 is dark, 255 against 0 is not, and equal values are not.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace

MorrowConnectingWindowController::MorrowConnectingWindowController(MorrowConnectionModelPtr connectionModel,
                                                                   std::function<void()> onCancel, QWidget* parent)
    : QBFlatWindow(parent)
    , m_connectionModel(std::move(connectionModel))
    , m_cancelBlock(std::move(onCancel))
{
    // The model must not be null, since the set-up dereferences it without a check.
    windowDidLoad();
}

MorrowConnectingWindowController::~MorrowConnectingWindowController() = default;

QString MorrowConnectingWindowController::connectingPlainText(const MorrowConnectionModel& model)
{
    const auto connection = model.recentConnection();
    QString text;
    // Each tag carries its own trailing space, which windowDidLoad relies on when it splits the
    // tags off again. With both present the result is "SSH SSL Connecting".
    if (connection && connection->sshTunnelDetails())
        text += QStringLiteral("SSH ");
    if (connection && connection->isSSLConfigured())
        text += QStringLiteral("SSL ");
    return text + QStringLiteral("Connecting");
}

QString MorrowConnectingWindowController::hostNameAndPortPlainText(const MorrowConnectionModel& model)
{
    const auto connection = model.recentConnection();
    QString name = connection ? connection->alias().value_or(QString()) : QString();
    // An empty alias counts as no alias. The connection's own host is then used, and the model's
    // host only when there is no connection.
    if (name.isEmpty())
        name = connection ? connection->serverHost() : model.serverHost();
    QString host;
    if (const auto status = model.pingStatus())
        host = status->hostDisplay();
    // Covers both a missing ping status and one whose display host is empty.
    if (host.isEmpty())
        host = model.serverHost();
    return name + QStringLiteral("\r\n") + host;
}

void MorrowConnectingWindowController::windowDidLoad()
{
    setCanBecomeKeyWindow(false);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);

    auto* content = new QWidget;
    m_coloredBackgroundView = new QBViewColoredBackground(content);
    m_coloredBackgroundView->setBackgroundColor(darkPalette() ? QColor(0x2b, 0x2b, 0x2b) : QColor(Qt::white));
    auto* pin = new QVBoxLayout(content);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->addWidget(m_coloredBackgroundView);

    auto* column = new QVBoxLayout(m_coloredBackgroundView);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(0);

    // The "Connecting" line with the close button on its left and the
    // spinner on its right, 15 inside the background.
    auto* line = new QWidget(m_coloredBackgroundView);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(-5, 0, -5, 0);
    m_trackingView = new QBTrackingView(line);
    m_trackingView->setFixedSize(14, 16);
    lineLayout->addWidget(m_trackingView, 0, Qt::AlignVCenter);
    m_connectingTextField = new QLabel(line);
    QFont lineFont = m_connectingTextField->font();
    lineFont.setPixelSize(14);
    m_connectingTextField->setFont(lineFont);
    m_connectingTextField->setAlignment(Qt::AlignCenter);
    m_connectingText = connectingPlainText(*m_connectionModel);
    // Cuts the 10 characters of "Connecting" off the end: "SSH SSL Connecting" has 18, which
    // leaves "SSH SSL ". This works only while connectingPlainText ends in that exact word.
    const QString tags = m_connectingText.left(m_connectingText.size() - int(qstrlen("Connecting")));
    if (tags.isEmpty()) {
        m_connectingTextField->setTextFormat(Qt::PlainText);
        m_connectingTextField->setText(QStringLiteral("Connecting"));
    } else {
        m_connectingTextField->setTextFormat(Qt::RichText);
        QString html;
        // Splitting drops the spaces, so each tag gets one back before it is styled.
        for (const QString& tag : tags.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            html += tagHtml(tag + QLatin1Char(' '));
        m_connectingTextField->setText(html + QStringLiteral("Connecting"));
    }
    lineLayout->addWidget(m_connectingTextField, 1);
    m_progressIndicator = new QBSpinningIndicator(line);
    m_progressIndicator->setFixedSize(18, 18);
    lineLayout->addWidget(m_progressIndicator, 0, Qt::AlignVCenter);
    column->addWidget(line);
    column->addSpacing(3);

    m_iconImageView = new QLabel(m_coloredBackgroundView);
    QPixmap icon = MorrowConnectionWindowImages::imageNamed(QStringLiteral("AppIcon128"));
    // Only when the first image is missing is the other one loaded and scaled to 128 by 128.
    if (icon.isNull())
        icon = MorrowConnectionWindowImages::imageNamed(QStringLiteral("AppIcon"))
                   .scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_iconImageView->setPixmap(icon);
    // The label stretches the pixmap to its own 180 by 180, whatever size was loaded.
    m_iconImageView->setScaledContents(true);
    m_iconImageView->setFixedSize(180, 180);
    column->addWidget(m_iconImageView, 0, Qt::AlignHCenter);
    column->addSpacing(5);

    m_hostNameAndPortTextField = new QLabel(m_coloredBackgroundView);
    QFont hostFont = m_hostNameAndPortTextField->font();
    hostFont.setPixelSize(12);
    m_hostNameAndPortTextField->setFont(hostFont);
    m_hostNameAndPortTextField->setAlignment(Qt::AlignCenter);
    m_hostNameAndPortTextField->setTextFormat(Qt::RichText);
    m_hostNameAndPortText = hostNameAndPortPlainText(*m_connectionModel);
    const QStringList lines = m_hostNameAndPortText.split(QStringLiteral("\r\n"));
    const QFontMetrics metrics(hostFont);
    // The column's left and right margins of 20 leave 280 of the 320.
    const int textWidth = kWindowWidth - 40;
    // Each line is shortened before it is escaped, so the ellipsis cannot cut through an entity
    // such as &amp;. The single arg call with three values fills all places in one pass, so a "%3"
    // inside a name stays as text.
    m_hostNameAndPortTextField->setText(
        QStringLiteral("%1<br><span style=\"color:%3;\">%2</span>")
            .arg(metrics.elidedText(lines.value(0), Qt::ElideRight, textWidth).toHtmlEscaped(),
                 metrics.elidedText(lines.value(1), Qt::ElideRight, textWidth).toHtmlEscaped(),
                 darkPalette() ? QStringLiteral("#9a9a9a") : QStringLiteral("#555555")));
    m_hostNameAndPortTextField->setFixedWidth(textWidth);
    column->addWidget(m_hostNameAndPortTextField, 0, Qt::AlignHCenter);
    column->addStretch();

    // The button is made as a child of m_trackingView, so that view has to exist by now.
    configureCloseButton();
    m_progressIndicator->startAnimation();
    setContentView(content);
    // The terms follow the column from top to bottom: margin, status line, gap, icon, gap, two
    // text lines, 8 spare and margin. With a font height of 15 that gives 244 + 30 = 274. A change
    // to a margin, spacing or icon size above must be repeated here.
    setFixedSize(kWindowWidth, 14 + 20 + 3 + 180 + 5 + 2 * metrics.height() + 8 + 14);
}

void MorrowConnectingWindowController::configureCloseButton()
{
    m_mouseOverButton = new QBMouseOverButton(m_trackingView);
    // Fills the tracking view exactly; its fixed size is also 14 by 16.
    m_mouseOverButton->setGeometry(0, 0, 14, 16);
    m_mouseOverButton->setImageIdentifier(QStringLiteral("Close"));
    m_mouseOverButton->setFlat(true);
    connect(m_mouseOverButton, &QBMouseOverButton::clicked, this, &MorrowConnectingWindowController::onClose);
}

void MorrowConnectingWindowController::onClose()
{
    // Calling an empty std::function would throw, so a panel made without a callback ignores the
    // click.
    if (m_cancelBlock)
        m_cancelBlock();
}

#include "moc_MorrowConnectingWindowController.cpp"
