/*
 * Translates a connection model into the texts, colours and images of an item's view.
 * setRepresentedObject stores the model and fills the subviews that exist, then hands over to
 * configureWithModel, the hook for subclasses; a change of selection runs that hook again. The
 * static helpers derive title, host and status from the model alone, so they can be used without a
 * cell. Title drawing and title measuring are separate functions that must agree on fonts and
 * spacing.
 */
#include "ConnectionWindow/MorrowConnectionViewCell.h"

#include "ConnectionWindow/MorrowConnectionWindowImages.h"
#include "ConnectionWindow/QBConnectionColorView.h"
#include "Tabs/QBDBCTabColorHelper.h"
#include "ConnectionWindow/MorrowConnectionViewCellView.h"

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

// The marker goes in unescaped, so pass fixed text only. The size of 11 pixels, the bold weight
// and the one space after it are repeated in titleMarkersWidth; change them together.
QString markerHtml(const QString& marker)
{
    return QStringLiteral("<span style=\"font-size:11px; font-weight:bold; color:#aaaaaa;\">%1&nbsp;</span>").arg(marker);
}

QPixmap connectionIconFor(const MorrowConnectionModel& model, const QSize& size)
{
    QPixmap icon;
    if (auto connection = std::dynamic_pointer_cast<SQLRecentConnection>(model.recentConnection()))
        icon = MorrowConnectionWindowImages::imageNamed(connection->iconName());
    // Reached with a null icon when the connection is of another type or its image is not found;
    // the application icon then stands in.
    if (icon.isNull())
        icon = MorrowConnectionWindowImages::imageNamed(QStringLiteral("AppIcon"));
    // Delivers twice the asked size, so a 32 by 32 view gets 64 by 64 pixels. The aspect ratio is
    // not kept, so an oblong image is stretched to the view's shape.
    return icon.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// The view is the QObject parent, so it owns the cell and deletes it; do not delete the view while
// the cell is still in use.
MorrowConnectionViewCell::MorrowConnectionViewCell(MorrowConnectionViewCellView* view)
    : QObject(view)
    , m_view(view)
{
}

MorrowConnectionViewCell::~MorrowConnectionViewCell() = default;

// Observers have to register under this same string, so take it from here and do not spell it out
// again.
QString MorrowConnectionViewCell::editButtonNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".connecticonvieweditbuttonclicked");
}

void MorrowConnectionViewCell::setSelected(bool selected)
{
    // Every item hears of each new selection; only those it changes are redone.
    const bool changed = m_view->isSelected() != selected;
    // The old state has to be compared before this line overwrites it, or no change would ever be
    // seen.
    m_view->setSelected(selected);
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::WindowText;
    // This covers every label below the view, nested ones too, and overwrites any text colour set
    // on them through the palette.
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
    // This is the view's own setEnabled, which hides the one of QWidget: it only sets a flag that
    // the mouse handlers test. The child widgets stay enabled, so clickedConfiguration has to test
    // m_enabled itself.
    m_view->setEnabled(enabled);
}

void MorrowConnectionViewCell::clickedConfiguration()
{
    QBLog(QStringLiteral("clickedConfiguration"));
    if (!m_enabled) {
        QBLog(QStringLiteral("Not enabled. Doing nothing."));
        return;
    }
    // Receivers find the item by this path alone, so setIndexPath must be called again whenever
    // the item moves.
    QBNotificationCenter::defaultCenter().post(editButtonNotificationName(), QVariant::fromValue(m_indexPath));
}

// Does nothing in the base class. Both callers in this class pass a model that is not null.
void MorrowConnectionViewCell::configureWithModel(const MorrowConnectionModelPtr&) {}

// An alias that is missing and one that is empty count the same. The model must have a recent
// connection, since it is used without a test.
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

// With a tunnel and SSL both set, a connection named "db" reads "SSH SSL db".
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

QStringList MorrowConnectionViewCell::titleMarkers(const MorrowConnectionModel& model)
{
    const auto connection = model.recentConnection();
    QStringList markers;
    if (connection->sshTunnelDetails())
        markers << QStringLiteral("SSH");
    if (connection->isSSLConfigured())
        markers << QStringLiteral("SSL");
    return markers;
}

int MorrowConnectionViewCell::titleMarkersWidth(const MorrowConnectionModel& model, const QFont& font)
{
    const QStringList markers = titleMarkers(model);
    if (markers.isEmpty())
        return 0;
    QFont markerFont = font;
    markerFont.setPixelSize(11);
    markerFont.setBold(true);
    // The joined text puts one space after each marker, as markerHtml does: both markers are
    // measured as "SSH SSL ".
    return QFontMetrics(markerFont).horizontalAdvance(markers.join(QStringLiteral(" ")) + QStringLiteral(" "));
}

// The bold title's 14 pixels repeat the span in attributedTitleStringForConnectionModel; if the
// two differ, names are cut too early or too late.
QFont MorrowConnectionViewCell::titleNameFont(bool boldTitle, const QFont& font)
{
    QFont nameFont = font;
    if (boldTitle) {
        nameFont.setPixelSize(14);
        nameFont.setBold(true);
    }
    return nameFont;
}

int MorrowConnectionViewCell::titleWidth(const MorrowConnectionModel& model, bool boldTitle, const QFont& font)
{
    return titleMarkersWidth(model, font) + QFontMetrics(titleNameFont(boldTitle, font)).horizontalAdvance(titleName(model));
}

QString MorrowConnectionViewCell::attributedTitleStringForConnectionModel(const MorrowConnectionModel& model, bool boldTitle,
                                                                          int width, const QFont& font)
{
    QString html;
    for (const QString& marker : titleMarkers(model))
        html += markerHtml(marker);
    QString plainName = titleName(model);
    // The markers are never shortened; the name gets the rest. With a width of 200 and markers of
    // 50, it is cut to 150, and when the markers alone exceed the width, qMax keeps the rest at 0.
    // A width of 0 or less means no cutting.
    if (width > 0)
        plainName = QFontMetrics(titleNameFont(boldTitle, font))
                        .elidedText(plainName, Qt::ElideRight, qMax(0, width - titleMarkersWidth(model, font)));
    // Escaping comes after the cut, because an entity such as "&amp;" would otherwise be measured
    // as five characters and could be split. Without it, a name with "<" would be read as markup.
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
    // A model without a status is handled as undetermined and gets the unknown image.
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

// A sample without a status is not yet unreachable. An error on the status is enough by itself,
// whatever result is reported beside it.
bool MorrowConnectionViewCell::isUnreachableSample(const MorrowConnectionModel& model)
{
    const auto status = model.pingStatus();
    return model.isSampleConnection() && status
           && (status->connectionResultStatus() == MorrowConnectionResultStatus::offline || !status->error().isNull());
}

QString MorrowConnectionViewCell::hostText(const MorrowConnectionModel& model)
{
    const auto status = model.pingStatus();
    // A sample, or an imported connection, is looked up once selected; until
    // then its host is all there is to show.
    if (model.looksUpWhenSelected() && !status)
        return model.serverHost();
    // This has to precede the next test: a failed sample may have no host to display and would
    // otherwise read "searching" for good.
    if (isUnreachableSample(model))
        return QStringLiteral("not reachable");
    if (!status || status->connectionResultStatus() == MorrowConnectionResultStatus::undetermined
        || status->hostDisplay().isNull())
        return QStringLiteral("searching");
    // Only a null host counts as missing above; a host that is empty but not null is returned as
    // it is.
    return status->hostDisplay();
}

void MorrowConnectionViewCell::setRepresentedObject(const MorrowConnectionModelPtr& model)
{
    m_model = model;
    // With null the view keeps showing the previous model's contents, while setSelected no longer
    // refreshes them.
    if (!model)
        return;
    // The subviews start as null pointers and each is tested, so a view may leave out the parts it
    // does not need.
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
    // Runs after the common texts are set, so a subclass can replace them. The edit button's
    // visibility is set afterwards and overrides what the hook did to it.
    configureWithModel(model);
    if (m_view->editButton)
        m_view->editButton->setVisible(!model->isSampleConnection());
}

QLabel* MorrowConnectionViewCell::displayText(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

#include "moc_MorrowConnectionViewCell.cpp"
