/*
 * Builds a row of three tool buttons and draws their icons from an image name and a tint kept per
 * segment. The segment number is at once the array index, the button's id in the group and the
 * value sent with segmentClicked. setImage stores name and tint and redraws one icon; a palette
 * change redraws all three from the stored values. A click changes no image here: the listener
 * calls setImage when the state it shows has changed.
 */
#include "Documents/QBSidebarSegmentedControl.h"

#include "Controls/QBSharedImages.h"

#include <QBCore/Extensions/ImageTint.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

bool isValidSegment(int segment)
{
    return segment >= 0 && segment < QBSidebarSegmentedControl::segmentCount;
}

} // namespace

QBSidebarSegmentedControl::QBSidebarSegmentedControl(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("sidebarSegmentedControl"));
    m_group->setExclusive(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString tips[segmentCount] = {tr("Show or hide the database tree"), tr("Show or hide the results"),
                                        tr("Show or hide the right panel")};
    for (int segment = 0; segment < segmentCount; ++segment) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 16));
        button->setToolTip(tips[segment]);
        button->setAccessibleName(tips[segment]);
        // A click leaves the keyboard focus where it was, such as in an editor.
        button->setFocusPolicy(Qt::NoFocus);
        m_group->addButton(button, segment);
        row->addWidget(button);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int segment) {
        // Stored before the signal, so a slot that calls selectedSegment() gets the segment just
        // clicked.
        m_selectedSegment = segment;
        Q_EMIT segmentClicked(segment);
    });
}

QBSidebarSegmentedControl::~QBSidebarSegmentedControl() = default;

QToolButton* QBSidebarSegmentedControl::button(int segment) const
{
    // The cast holds because the constructor adds only QToolButtons to the group. An unknown id
    // gives null, which setEnabled and isEnabledForSegment rely on instead of a range check.
    return static_cast<QToolButton*>(m_group->button(segment));
}

void QBSidebarSegmentedControl::setImage(int segment, const QString& imageName, const QColor& tint)
{
    if (!isValidSegment(segment))
        return;
    m_imageNames[segment] = imageName;
    m_tints[segment] = tint;
    refreshIcon(segment);
}

QString QBSidebarSegmentedControl::imageName(int segment) const
{
    return isValidSegment(segment) ? m_imageNames[segment] : QString();
}

QColor QBSidebarSegmentedControl::tint(int segment) const
{
    return isValidSegment(segment) ? m_tints[segment] : QColor();
}

// Hides QWidget::setEnabled(bool) for callers of this class; the whole control is switched through
// the base class.
void QBSidebarSegmentedControl::setEnabled(int segment, bool enabled)
{
    if (QToolButton* segmentButton = button(segment))
        segmentButton->setEnabled(enabled);
}

bool QBSidebarSegmentedControl::isEnabledForSegment(int segment) const
{
    const QToolButton* segmentButton = button(segment);
    return segmentButton && segmentButton->isEnabled();
}

// Needs a valid segment: the arrays and the button are used unchecked, so callers test the range
// or loop within it.
void QBSidebarSegmentedControl::refreshIcon(int segment)
{
    const QPixmap image = QBSharedImages::imageNamed(m_imageNames[segment]);
    if (image.isNull()) {
        button(segment)->setIcon(QIcon());
        return;
    }
    // Untinted images are templates: they take the palette's text colour, dimmed when disabled.
    const QImage shape = image.toImage();
    const bool tinted = m_tints[segment].isValid();
    const QColor normal = tinted ? m_tints[segment] : palette().color(QPalette::Active, QPalette::ButtonText);
    // Faded text rather than the palette's disabled colour, which many dark palettes leave as bright as the active one.
    const QImage disabledShape = QBImage::tintImageWithColor(shape, palette().color(QPalette::Active, QPalette::ButtonText));
    // The disabled icon ignores the tint: it is the text-coloured shape painted at 0.3 opacity, so
    // an opaque pixel's alpha of 255 becomes about 77.
    QImage disabled(disabledShape.size(), QImage::Format_ARGB32_Premultiplied);
    // Without the same ratio the shape would be drawn at the wrong scale: 40x32 pixels at ratio 2
    // cover 20x16 units in both images.
    disabled.setDevicePixelRatio(disabledShape.devicePixelRatio());
    // A new QImage holds uninitialised pixels, which would show through the faded shape.
    disabled.fill(Qt::transparent);
    QPainter painter(&disabled);
    painter.setOpacity(0.3);
    painter.drawImage(QPointF(0, 0), disabledShape);
    painter.end();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(QBImage::tintImageWithColor(shape, normal)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    button(segment)->setIcon(icon);
}

void QBSidebarSegmentedControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours are baked into the pixmaps, so icons do not follow a new palette by themselves.
    if (event->type() == QEvent::PaletteChange) {
        for (int segment = 0; segment < segmentCount; ++segment)
            refreshIcon(segment);
    }
}

#include "moc_QBSidebarSegmentedControl.cpp"
