#include "ConnectionWindow/MorrowConnectionViewCell.h"

#include "ConnectionWindow/MorrowConnectionWindowImages.h"
#include "ConnectionWindow/QBConnectionColorView.h"
#include "Tabs/QBDBCTabColorHelper.h"

#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowHelpers/Connections/MorrowConnectionTestResultProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString markerHtml(const QString& marker)
{
    return QStringLiteral("<span style=\"font-size:11px; font-weight:bold; color:#aaaaaa;\">%1&nbsp;</span>").arg(marker);
}

QPixmap connectionIconFor(const MorrowConnectionModel& model, const QSize& size)
{
    QPixmap icon;
    if (auto connection = std::dynamic_pointer_cast<SQLRecentConnection>(model.recentConnection()))
        icon = MorrowConnectionWindowImages::imageNamed(connection->iconName());
    if (icon.isNull())
        icon = MorrowConnectionWindowImages::imageNamed(QStringLiteral("AppIcon"));
    return icon.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QLabel* displayText(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The secondary lines' colour; on a selected row a paler shade of the
// selection's text, as grey would hardly show on the highlight.
QString greyColor(bool selected)
{
    const QPalette palette = QApplication::palette();
    if (selected) {
        const QColor text = palette.color(QPalette::HighlightedText);
        const QColor highlight = palette.color(QPalette::Highlight);
        const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
        return QColor(mix(text.red(), highlight.red()), mix(text.green(), highlight.green()), mix(text.blue(), highlight.blue()))
            .name();
    }
    const bool dark = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    return dark ? QStringLiteral("#9a9a9a") : QStringLiteral("#7a7a7a");
}

QString htmlLines(const QString& text)
{
    return text.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// A long status wrapped into the row's two lines, the second ending in an
// ellipsis when the text goes on: a label cut at its edge shows no sign of more.
QString twoLines(const QString& text, const QFont& font, int width)
{
    if (width <= 0)
        return text;
    const QFontMetrics metrics(font);
    QTextLayout layout(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    first.setLineWidth(width);
    const QString whole = layout.text();
    const QString head = whole.mid(first.textStart(), first.textLength()).trimmed();
    const QString rest = whole.mid(first.textStart() + first.textLength()).trimmed();
    layout.endLayout();
    if (rest.isEmpty())
        return head;
    return head + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, width);
}

} // namespace

MorrowConnectionViewCellView::MorrowConnectionViewCellView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

void MorrowConnectionViewCellView::setSelected(bool value)
{
    m_selected = value;
    update();
}

void MorrowConnectionViewCellView::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled)
        return;
    m_pressPosition = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void MorrowConnectionViewCellView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_enabled || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance())
        Q_EMIT dragStarted();
}

void MorrowConnectionViewCellView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click only: a third click of the same burst does not connect again.
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    QBLog(QStringLiteral("NSApp sendAction: collectionItemViewDoubleClick"));
    Q_EMIT doubleClicked();
}

void MorrowConnectionViewCellView::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT contextMenuRequested(event->globalPos());
}

void MorrowConnectionViewCellView::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    painter.fillPath(path, palette().color(QPalette::Highlight).lighter(hasFocus() ? 100 : 110));
}

MorrowConnectionViewCell::MorrowConnectionViewCell(MorrowConnectionViewCellView* view)
    : QObject(view)
    , m_view(view)
{
}

MorrowConnectionViewCell::~MorrowConnectionViewCell() = default;

QString MorrowConnectionViewCell::editButtonNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".connecticonvieweditbuttonclicked");
}

void MorrowConnectionViewCell::setSelected(bool selected)
{
    // Every item hears of each new selection; only those it changes are redone.
    const bool changed = m_view->isSelected() != selected;
    m_view->setSelected(selected);
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::WindowText;
    for (QLabel* label : m_view->findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, m_view->palette().color(role));
        label->setPalette(palette);
    }
    // The secondary lines carry their colour in their text.
    if (changed && m_model)
        configureWithModel(m_model);
}

void MorrowConnectionViewCell::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_view->setEnabled(enabled);
}

void MorrowConnectionViewCell::clickedConfiguration()
{
    QBLog(QStringLiteral("clickedConfiguration"));
    if (!m_enabled) {
        QBLog(QStringLiteral("Not enabled. Doing nothing."));
        return;
    }
    QBNotificationCenter::defaultCenter().post(editButtonNotificationName(), QVariant::fromValue(m_indexPath));
}

void MorrowConnectionViewCell::configureWithModel(const MorrowConnectionModelPtr&) {}

QString MorrowConnectionViewCell::titleName(const MorrowConnectionModel& model)
{
    const auto connection = model.recentConnection();
    const QString alias = connection->alias().value_or(QString());
    if (!alias.isEmpty())
        return alias;
    if (connection->isFileBasedConnection())
        return QStringLiteral("SQLite");
    return model.serverHost();
}

QString MorrowConnectionViewCell::titlePlainText(const MorrowConnectionModel& model)
{
    const auto connection = model.recentConnection();
    QString text;
    if (connection->sshTunnelDetails())
        text += QStringLiteral("SSH ");
    if (connection->isSSLConfigured())
        text += QStringLiteral("SSL ");
    return text + titleName(model);
}

QString MorrowConnectionViewCell::attributedTitleStringForConnectionModel(const MorrowConnectionModel& model, bool boldTitle,
                                                                          int width, const QFont& font)
{
    const auto connection = model.recentConnection();
    QString html;
    QStringList markers;
    if (connection->sshTunnelDetails())
        markers << QStringLiteral("SSH");
    if (connection->isSSLConfigured())
        markers << QStringLiteral("SSL");
    for (const QString& marker : markers)
        html += markerHtml(marker);
    QString plainName = titleName(model);
    if (width > 0) {
        QFont markerFont = font;
        markerFont.setPixelSize(11);
        markerFont.setBold(true);
        QFont nameFont = font;
        if (boldTitle) {
            nameFont.setPixelSize(14);
            nameFont.setBold(true);
        }
        const int markersWidth = markers.isEmpty() ? 0 : QFontMetrics(markerFont).horizontalAdvance(markers.join(QStringLiteral(" ")) + QStringLiteral(" "));
        plainName = QFontMetrics(nameFont).elidedText(plainName, Qt::ElideRight, qMax(0, width - markersWidth));
    }
    const QString name = plainName.toHtmlEscaped();
    html += boldTitle ? QStringLiteral("<span style=\"font-size:14px; font-weight:bold;\">%1</span>").arg(name) : name;
    return html;
}

QString MorrowConnectionViewCell::statusImageName(const MorrowConnectionModel& model)
{
    const auto status = model.pingStatus();
    // A sample out of reach from here is no fault of the user's: no red mark.
    if (isUnreachableSample(model))
        return QStringLiteral("ConnectionWindowStatusUnknown");
    switch (status ? status->connectionResultStatus() : MorrowConnectionResultStatus::undetermined) {
    case MorrowConnectionResultStatus::online:
        return QStringLiteral("ConnectionWindowStatusOnline");
    case MorrowConnectionResultStatus::partial:
        return QStringLiteral("ConnectionWindowStatusPartial");
    case MorrowConnectionResultStatus::offline:
        return QStringLiteral("ConnectionWindowStatusOffline");
    default:
        return QStringLiteral("ConnectionWindowStatusUnknown");
    }
}

bool MorrowConnectionViewCell::isUnreachableSample(const MorrowConnectionModel& model)
{
    const auto status = model.pingStatus();
    return model.isSampleConnection() && status
           && (status->connectionResultStatus() == MorrowConnectionResultStatus::offline || !status->error().isNull());
}

QString MorrowConnectionViewCell::hostText(const MorrowConnectionModel& model)
{
    const auto status = model.pingStatus();
    // A sample is looked up once selected; until then its host is all there is to show.
    if (model.isSampleConnection() && !status)
        return model.serverHost();
    if (isUnreachableSample(model))
        return QStringLiteral("not reachable");
    if (!status || status->connectionResultStatus() == MorrowConnectionResultStatus::undetermined
        || status->hostDisplay().isNull())
        return QStringLiteral("searching");
    return status->hostDisplay();
}

void MorrowConnectionViewCell::setRepresentedObject(const MorrowConnectionModelPtr& model)
{
    m_model = model;
    if (!model)
        return;
    if (m_view->imageView)
        m_view->imageView->setPixmap(connectionIconFor(*model, m_view->imageView->size()));
    if (m_view->nameTextField) {
        m_view->nameTextField->setTextFormat(Qt::RichText);
        m_view->nameTextField->setText(attributedTitleStringForConnectionModel(*model, false));
    }
    if (m_view->connectionColorView)
        m_view->connectionColorView->setBackgroundColor(QBDBCTabColorHelper::sharedInstance().colorForId(model->connectionId()));
    if (m_view->statusImageView)
        m_view->statusImageView->setPixmap(
            MorrowConnectionWindowImages::imageNamed(statusImageName(*model)).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (m_view->ipTextField)
        m_view->ipTextField->setText(hostText(*model));
    configureWithModel(model);
    if (m_view->editButton)
        m_view->editButton->setVisible(!model->isSampleConnection());
}

// List form.

MorrowConnectionViewListCell::MorrowConnectionViewListCell(QWidget* parent)
    : MorrowConnectionViewCell(new MorrowConnectionViewCellView(parent))
    , m_statusTextField(displayText(m_view))
    , m_detailsTextField(displayText(m_view))
{
    m_view->setFixedHeight(50);
    m_view->imageView = new QLabel(m_view);
    m_view->imageView->setFixedSize(40, 40);
    m_view->imageView->setScaledContents(true);
    m_view->imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->nameTextField = displayText(m_view);
    m_view->nameTextField->setAccessibleName(QStringLiteral("Server name-alias"));
    m_view->statusImageView = new QLabel(m_view);
    m_view->statusImageView->setFixedSize(24, 24);
    m_view->statusImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->connectionColorView = new QBConnectionColorView(m_view);
    m_view->connectionColorView->setFixedSize(40, 4);

    // Icon 12 from the left with its colour bar under it; name 0.3 of the
    // width; status icon; status 0.333; details to 12 from the right.
    auto* row = new QHBoxLayout(m_view);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(0);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(0);
    iconColumn->addStretch();
    iconColumn->addWidget(m_view->imageView);
    iconColumn->addWidget(m_view->connectionColorView);
    iconColumn->addStretch();
    row->addLayout(iconColumn);
    row->addSpacing(12);
    row->addWidget(m_view->nameTextField, 30);
    row->addSpacing(1);
    row->addWidget(m_view->statusImageView, 0, Qt::AlignVCenter);
    row->addWidget(m_statusTextField, 33);
    row->addWidget(m_detailsTextField, 37);
    // A long error wraps instead of running under the details.
    m_statusTextField->setWordWrap(true);
    for (QLabel* label : {m_view->nameTextField, m_statusTextField, m_detailsTextField}) {
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // Texts are cut to the labels' widths: a new width cuts them again.
    m_view->nameTextField->installEventFilter(this);
    m_statusTextField->installEventFilter(this);
}

bool MorrowConnectionViewListCell::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && representedObject()
        && static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width())
        configureWithModel(representedObject());
    return MorrowConnectionViewCell::eventFilter(watched, event);
}

QString MorrowConnectionViewListCell::statusPlainText(const MorrowConnectionModel& model)
{
    const auto status = model.pingStatus();
    if (model.isSampleConnection() && !status)
        return sampleNotLookedUpText();
    if (isUnreachableSample(model))
        return unreachableSampleText();
    if (status && !status->error().isNull())
        return status->error().localizedDescription();
    if (status && !status->hostDisplay().isEmpty()) {
        if (model.recentConnection()->isFileBasedConnection())
            return QStringLiteral("File exists and read access is available.");
        return QStringLiteral("Online\r\n") + status->hostDisplay();
    }
    return QStringLiteral("Searching");
}

QString MorrowConnectionViewListCell::namePlainText(const MorrowConnectionModel& model)
{
    QString text = titlePlainText(model);
    if (model.isSampleConnection())
        return text;
    const auto connection = model.recentConnection();
    if (connection->isFileBasedConnection())
        return text + QStringLiteral("\r\n") + connection->localFileURL().value_or(QUrl()).toLocalFile();
    return text + QStringLiteral("\r\n") + model.serverHost();
}

QString MorrowConnectionViewListCell::detailsText(const MorrowConnectionModel& model)
{
    const auto connection = model.recentConnection();
    if (connection->isFileBasedConnection())
        return QString();
    const QString user = model.isSampleConnection() ? QStringLiteral("Sample user") : connection->username().value_or(QString());
    // Whether a password is kept, never the password.
    const bool hasPassword = !connection->password().value_or(QString()).isEmpty();
    QString text = QStringLiteral("User: %1\r\nPassword specified: %2").arg(user, hasPassword ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (connection->readOnly())
        text = QStringLiteral("%1\nRead only").arg(text);
    return text;
}

void MorrowConnectionViewListCell::configureWithModel(const MorrowConnectionModelPtr& model)
{
    m_view->setAccessibleName(model->alias().value_or(model->serverHost()));
    const QString grey = greyColor(m_view->isSelected());
    const QString status = statusPlainText(*model);
    if (status.startsWith(QStringLiteral("Online\r\n")))
        m_statusTextField->setText(QStringLiteral("Online<br><span style=\"color:%1;\">%2</span>")
                                       .arg(grey, status.mid(8).toHtmlEscaped()));
    else if (status == u"Searching" || status == sampleNotLookedUpText() || status == unreachableSampleText())
        m_statusTextField->setText(QStringLiteral("<span style=\"color:%1;\">%2</span>").arg(grey, status.toHtmlEscaped()));
    else
        m_statusTextField->setText(htmlLines(twoLines(status, m_statusTextField->font(), m_statusTextField->width())));
    // An unreachable sample's tip says why the lookup or the port failed.
    const auto result = model->pingStatus();
    if (isUnreachableSample(*model) && result && !result->error().isNull())
        m_view->setToolTip(result->error().localizedDescription());
    else
        m_view->setToolTip(status.contains(QStringLiteral("\r\n")) ? QString() : status);

    // Laid out, the labels know their widths; before, a share of the row's.
    const int nameWidth = m_view->nameTextField->width() > 0 ? m_view->nameTextField->width() : qMax(80, m_view->width() * 3 / 10);
    QString name = attributedTitleStringForConnectionModel(*model, true, nameWidth, m_view->nameTextField->font());
    const QString full = namePlainText(*model);
    const qsizetype lineBreak = full.indexOf(QStringLiteral("\r\n"));
    if (lineBreak >= 0) {
        const QFontMetrics metrics(m_view->nameTextField->font());
        const QString second = metrics.elidedText(full.mid(lineBreak + 2), Qt::ElideRight, nameWidth);
        name += QStringLiteral("<br><span style=\"color:%1;\">%2</span>").arg(grey, second.toHtmlEscaped());
    }
    m_view->nameTextField->setText(name);
    m_detailsTextField->setText(htmlLines(detailsText(*model)));
}

// Grid form.

MorrowConnectionViewGridCell::MorrowConnectionViewGridCell(QWidget* parent)
    : MorrowConnectionViewCell(new MorrowConnectionViewCellView(parent))
{
    m_view->setFixedSize(140, 160);
    m_view->imageView = new QLabel(m_view);
    m_view->imageView->setGeometry(38, 10, 64, 64);
    m_view->imageView->setScaledContents(true);
    m_view->imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->connectionColorView = new QBConnectionColorView(m_view);
    m_view->connectionColorView->setGeometry(38, 74, 64, 4);
    m_view->nameTextField = displayText(m_view);
    m_view->nameTextField->setGeometry(6, 84, 128, 34);
    m_view->nameTextField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view->nameTextField->setWordWrap(true);
    m_view->statusImageView = new QLabel(m_view);
    m_view->statusImageView->setGeometry(8, 124, 24, 24);
    m_view->statusImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->ipTextField = displayText(m_view);
    m_view->ipTextField->setGeometry(32, 124, 82, 24);
    QFont small = m_view->ipTextField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_view->ipTextField->setFont(small);
    m_view->editButton = new QToolButton(m_view);
    m_view->editButton->setGeometry(114, 126, 20, 20);
    m_view->editButton->setAutoRaise(true);
    m_view->editButton->setIcon(QIcon(MorrowConnectionWindowImages::imageNamed(QStringLiteral("ConnectionWindowEditSection"))));
    m_view->editButton->setToolTip(tr("Edit"));
    connect(m_view->editButton, &QToolButton::clicked, this, &MorrowConnectionViewCell::clickedConfiguration);
}

// Empty item.

MorrowConnectionViewEmptyCell::MorrowConnectionViewEmptyCell(bool gridForm, QWidget* parent)
    : QWidget(parent)
    , m_gridForm(gridForm)
{
    if (gridForm)
        setFixedSize(140, 160);
    else
        setFixedHeight(50);
}

void MorrowConnectionViewEmptyCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.25);
    painter.setPen(QPen(color, 1, Qt::DashLine));
    painter.drawRoundedRect(QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5), 6, 6);
    color.setAlphaF(0.55);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, m_gridForm ? tr("No connections") : tr("No connections in this group"));
}

#include "moc_MorrowConnectionViewCell.cpp"
