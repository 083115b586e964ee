/*
 * Paints the rows of the database tree. For each row, paint reads the entry, the cell identifier
 * and the state flags from the model, draws the background, then the icon area, and last the text
 * lines that belong to the identifier. Texts come from the entry's prepareCell map where it
 * supplies them, else from the model or the entry. The text lines go through drawText, which also
 * marks search hits. The outline view supplies the spinner phase, the row under the pointer and
 * the detail colour, and may be null.
 */
#include "MorrowDatabaseTreeCellView.h"

#include "QBDatabaseTreeEntry.h"
#include "QBDatabaseTreeModel.h"
#include "QBOutlineView.h"
#include "QBUpgradeCellView.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Tabs/QBDBCTabColorHelper.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Identifiers are compared as whole strings. A new cell needs its constant here, a place in
// isKnownCellIdentifier and a branch in paint; without the second, paint returns after drawing the
// background.
const QString kGeneral = QStringLiteral("MorrowGeneralTableCellView");
const QString kColumnDetails = QStringLiteral("MorrowColumnDetailsTableCellView");
const QString kServerDetails = QStringLiteral("MorrowServerDetailsTableCellView");
const QString kErrorDetails = QStringLiteral("MorrowErrorDetailsTableCellView");
const QString kSQLiteHeader = QStringLiteral("MorrowSQLiteHeaderTableCellView");
const QString kSQLServerFederation = QStringLiteral("SQLServerTableCellView");

// One point below the base font plus delta, but not under 6: a 13 point base gives 12, with delta
// -2 it gives 10, and a 6 point base stays at 6.
QFont smallFont(const QFont& base, qreal delta = 0)
{
    QFont font = base;
    font.setPointSizeF(std::max<qreal>(6, base.pointSizeF() - 1 + delta));
    return font;
}

} // namespace

MorrowDatabaseTreeCellView::MorrowDatabaseTreeCellView(QBOutlineView* outline)
    : QStyledItemDelegate(outline)
    , m_outline(outline)
{
}

bool MorrowDatabaseTreeCellView::isKnownCellIdentifier(const QString& identifier)
{
    return identifier == kGeneral || identifier == kColumnDetails || identifier == kServerDetails
        || identifier == kErrorDetails || identifier == kSQLiteHeader || identifier == kSQLServerFederation;
}

QColor MorrowDatabaseTreeCellView::highlightColor()
{
    return QColor::fromRgbF(1, 1, 0, 0.25f);
}

int MorrowDatabaseTreeCellView::imageViewLeftOffset(const QString& identifier)
{
    return identifier == kServerDetails ? 12 : 2;
}

QList<QBRange> MorrowDatabaseTreeCellView::highlightedRanges(const QString& text, const QBDatabaseTreeEntrySearchResult* result)
{
    if (!result)
        return {};
    const qint64 length = text.size();
    const QBRange range = result->highlightRange;
    // A range with a length decides alone: if it runs past the text the result is empty, and the
    // fuzzy positions are not tried. In a text of 5 characters, location 3 with length 2 ends at
    // index 4 and is kept; length 3 ends at 5 and is dropped.
    if (range.location != QBNotFound && range.length > 0) {
        if (range.location < length && range.location + range.length - 1 < length)
            return {range};
        return {};
    }
    QList<QBRange> marks;
    // Each fuzzy position becomes a range of one character, and positions outside the text are
    // skipped one by one, so the rest still show.
    for (qint64 position : result->highlightFuzzyMatch) {
        if (position != QBNotFound && position >= 0 && position < length)
            marks.append(QBRange{position, 1});
    }
    return marks;
}

QSize MorrowDatabaseTreeCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The model's height replaces the style's when it is above 0; the width stays as the style
    // computed it.
    const QSize wanted = index.data(Qt::SizeHintRole).toSize();
    if (wanted.height() > 0)
        size.setHeight(wanted.height());
    return size;
}

void MorrowDatabaseTreeCellView::drawText(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                                          const QColor& color, const QBDatabaseTreeEntrySearchResult* highlight,
                                          Qt::Alignment alignment) const
{
    const QFontMetrics metrics(font);
    // The ranges refer to the full text but are measured on the shortened one, so the loop below
    // has to cope with ranges beyond its end.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    painter->setFont(font);
    const QRect bounds = metrics.boundingRect(rect, int(alignment | Qt::AlignLeft | Qt::TextSingleLine), shown);
    for (const QBRange& range : highlightedRanges(text, highlight)) {
        // A hit that starts in the part cut off has nothing to mark. One that starts earlier and
        // runs into the cut is shortened by mid(), which stops at the end of the shown text.
        if (range.location >= shown.size())
            continue;
        // The mark starts where the text before the hit ends, measured in the same font the text
        // is drawn with; another font would shift it.
        const int left = metrics.horizontalAdvance(shown.left(qsizetype(range.location)));
        const int width = metrics.horizontalAdvance(shown.mid(qsizetype(range.location), qsizetype(range.length)));
        painter->fillRect(QRect(bounds.left() + left, bounds.top(), width, bounds.height()), highlightColor());
    }
    // The text is drawn after the marks, so it lies on top of the yellow.
    painter->setPen(color);
    painter->drawText(rect, int(alignment | Qt::AlignLeft | Qt::TextSingleLine), shown);
}

void MorrowDatabaseTreeCellView::drawSpinner(QPainter* painter, const QRect& rect, const QColor& color) const
{
    const int phase = m_outline ? m_outline->spinnerPhase() : 0;
    const QPointF centre = QRectF(rect).center();
    const qreal outer = std::min(rect.width(), rect.height()) / 2.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (int spoke = 0; spoke < 12; ++spoke) {
        QColor shade = color;
        // Alpha runs from 0.15 to 1 around the circle. With phase 3, spoke 3 gives (3 - 3 + 12) %
        // 12 = 0 and alpha 0.15, while spoke 2 gives 11 and alpha 1. Adding 12 keeps the remainder
        // from going negative for phases 0 to 11, and a rising phase moves the brightest spoke on
        // by one.
        shade.setAlphaF(float(0.15 + 0.85 * ((spoke - phase + 12) % 12) / 11.0));
        painter->setPen(QPen(shade, std::max<qreal>(1.5, outer / 4), Qt::SolidLine, Qt::RoundCap));
        const qreal angle = qDegreesToRadians(spoke * 30.0);
        // Spokes stand 30 degrees apart and reach from 45 to 95 percent of the radius, which
        // leaves the middle open.
        painter->drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * outer * 0.45,
                          centre + QPointF(std::cos(angle), std::sin(angle)) * outer * 0.95);
    }
    painter->restore();
}

void MorrowDatabaseTreeCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QBDatabaseTreeEntryPointer entry = index.data(QBDatabaseTreeModel::EntryRole).value<QBDatabaseTreeEntryPointer>();
    const QString identifier = index.data(QBDatabaseTreeModel::CellIdentifierRole).toString();
    // The row's background and selection as the style draws them.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption has filled in the row's text and icon; both are cleared because this method
    // draws them itself further down.
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    // The upgrade cell is not among the identifiers isKnownCellIdentifier accepts, so it has to be
    // handled before that check or its row would stay empty. It draws its whole content itself,
    // within its own save and restore.
    if (entry && identifier == QBUpgradeCellView::identifier()) {
        QBUpgradeCellView cell(option.font);
        QVariantMap texts;
        entry->prepareCell(&texts);
        cell.prepare(texts);
        cell.adaptToPalette(option.palette, option.state.testFlag(QStyle::State_Selected));
        painter->save();
        cell.paint(painter, option.rect, entry->image());
        painter->restore();
        return;
    }
    // Such a row keeps the background already drawn. The return comes before the painter's state
    // is saved, so nothing has to be restored.
    if (!entry || !isKnownCellIdentifier(identifier))
        return;

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool highlighted = selected && option.state.testFlag(QStyle::State_HasFocus);
    const QPalette& palette = option.palette;
    const QColor mainColor = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    const QColor detailColor = m_outline ? m_outline->detailTextColor(highlighted || selected)
                                         : palette.color(QPalette::PlaceholderText);
    // The entry learns which cell it fills and may give the texts itself.
    QVariantMap cell{{QStringLiteral("cellIdentifier"), identifier}};
    // Runs before any text is read, because the lambda cellText looks into the map filled here.
    const bool filledByEntry = entry->prepareCell(&cell);
    const QBDatabaseTreeEntrySearchResult* highlight = entry->searchResult().get();
    const QRect rect = option.rect;

    // A root shown as saved, not connected since: dimmed, saying so in place of its version.
    const bool notConnected = index.data(QBDatabaseTreeModel::NotConnectedRole).toBool();
    // Matched by the restore at the end of the method; a return added in between would leave the
    // painter's state changed for the next row.
    painter->save();
    int textLeft = rect.left() + 5;
    if (identifier != kSQLiteHeader) {
        // The icon is centred in height, and on the server cell raised by 2 pixels to make room
        // for the colour bar below it.
        const int side = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
        const QRect icon(rect.left() + imageViewLeftOffset(identifier), rect.center().y() - side / 2 - (identifier == kServerDetails ? 2 : 0),
                         side, side);
        if (index.data(QBDatabaseTreeModel::SpinnerRole).toBool())
            drawSpinner(painter, icon.adjusted(1, 1, -1, -1), mainColor);
        else
            entry->image().paint(painter, icon, Qt::AlignCenter, notConnected ? QIcon::Disabled : QIcon::Normal);
        if (identifier == kServerDetails && entry->dbc()) {
            const QColor bar = QBDBCTabColorHelper::sharedInstance().colorForId(entry->dbc()->connectionId());
            // QRect::bottom() is the last row inside the icon, so one pixel stays free above the
            // bar: a 16 pixel icon with its top at 10 has bottom 25, and the bar covers 27 to 30.
            if (bar.isValid())
                painter->fillRect(QRect(icon.left(), icon.bottom() + 2, icon.width(), 4), bar);
        }
        // The context button over the icon, on the row under the pointer.
        if (m_outline && index == m_outline->mouseOverIndex() && entry->hasMenu()) {
            QPainterPath mark;
            // The mark is a small triangle pointing down, 6 wide and 4 high, at the lower right of
            // the icon.
            const QPointF corner = QPointF(icon.right() + 3, icon.bottom());
            mark.moveTo(corner + QPointF(-6, -5));
            mark.lineTo(corner + QPointF(0, -5));
            mark.lineTo(corner + QPointF(-3, -1));
            mark.closeSubpath();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->fillPath(mark, mainColor);
        }
        // Cells with an icon start their text after it; the header without one keeps the left
        // margin of 5 set above.
        textLeft = icon.right() + 4;
    }
    // In a very narrow row the width stops at 0 instead of going negative.
    const QRect textRect(textLeft, rect.top(), std::max(0, rect.right() - textLeft - 2), rect.height());
    const QFont base = option.font;
    // A text from the entry counts only if prepareCell returned true and set the key; an empty
    // value that is set still wins over the fallback.
    const auto cellText = [&](const QString& key, const QString& fallback) {
        return filledByEntry && cell.contains(key) ? cell.value(key).toString() : fallback;
    };
    const QString displayed = index.data(Qt::DisplayRole).toString();
    const QString name = identifier == kColumnDetails ? cellText(QStringLiteral("columnNameTextField"), displayed)
                                                      : cellText(QStringLiteral("mainTextField"), displayed);
    // The saved state comes first here: an unconnected root shows this text even if the entry
    // supplied details of its own.
    const QString details = notConnected ? QObject::tr("Not connected")
                                         : cellText(QStringLiteral("columnDetailsTextField"), entry->details());

    if (identifier == kGeneral) {
        drawText(painter, textRect, name, smallFont(base), filledByEntry ? cell.value(QStringLiteral("textColor"), mainColor).value<QColor>() : mainColor, highlight);
    } else if (identifier == kColumnDetails) {
        const QFont nameFont = base;
        const QFont detailFont = smallFont(base, -1);
        const int nameHeight = QFontMetrics(nameFont).height();
        const int detailHeight = QFontMetrics(detailFont).height();
        // Both lines are centred as one block: with heights 16 and 14 the block starts 15 above
        // the middle of the row, and the details begin 16 below that start.
        const int top = rect.center().y() - (nameHeight + detailHeight) / 2;
        drawText(painter, QRect(textRect.left(), top, textRect.width(), nameHeight), name, nameFont, mainColor, highlight);
        drawText(painter, QRect(textRect.left(), top + nameHeight, textRect.width(), detailHeight), details, detailFont,
                 detailColor, nullptr);
    } else if (identifier == kServerDetails) {
        QFont hostFont = smallFont(base);
        hostFont.setBold(true);
        QFont badgeFont = smallFont(base);
        badgeFont.setBold(true);
        const QFont versionFont = smallFont(base);
        const int hostHeight = QFontMetrics(hostFont).height();
        const int versionHeight = QFontMetrics(versionFont).height();
        const int top = rect.center().y() - (hostHeight + versionHeight) / 2;
        // Each badge ends in a space that is part of the measured width, so the host begins one
        // space after the last badge. With both set the text is "SSH SSL ".
        QString badges;
        if (entry->dbc() && entry->dbc()->sshTunnelModel())
            badges += QStringLiteral("SSH ");
        if (entry->dbc() && entry->dbc()->isSSLConfigured())
            badges += QStringLiteral("SSL ");
        int hostLeft = textRect.left();
        if (!badges.isEmpty()) {
            painter->setFont(badgeFont);
            painter->setPen(QColor(Qt::lightGray));
            painter->drawText(QRect(hostLeft, top, textRect.width(), hostHeight), int(Qt::AlignLeft | Qt::AlignVCenter), badges);
            hostLeft += QFontMetrics(badgeFont).horizontalAdvance(badges);
        }
        // No search result is passed, so hits are not marked on this cell. Ranges counted on the
        // name need not fit the capitals either, since toUpper can lengthen a text: "ß" becomes
        // "SS".
        drawText(painter, QRect(hostLeft, top, std::max(0, textRect.right() - hostLeft), hostHeight), name.toUpper(), hostFont,
                 notConnected ? detailColor : mainColor, nullptr);
        drawText(painter, QRect(textRect.left(), top + hostHeight, textRect.width(), versionHeight), details, versionFont,
                 detailColor, nullptr);
    } else if (identifier == kErrorDetails) {
        QFont bold = smallFont(base);
        bold.setBold(true);
        const QFont hintFont = smallFont(base, -2);
        const int mainHeight = QFontMetrics(bold).height();
        const int hintHeight = QFontMetrics(hintFont).height();
        const int top = rect.center().y() - (mainHeight + hintHeight) / 2;
        drawText(painter, QRect(textRect.left(), top, textRect.width(), mainHeight), QStringLiteral("An error occurred."), bold,
                 mainColor, nullptr);
        // The fixed grey applies to unselected rows; a selected row takes the detail colour that
        // goes with the selection.
        drawText(painter, QRect(textRect.left(), top + mainHeight, textRect.width(), hintHeight),
                 QStringLiteral("Double click for details."), hintFont, selected ? detailColor : QColor(180, 178, 178), nullptr);
    } else if (identifier == kSQLiteHeader) {
        drawText(painter, textRect, name, base, mainColor, highlight);
    } else if (identifier == kSQLServerFederation) {
        // Host above the version, the federation below it, as the entry fills them.
        const QFont font = smallFont(base);
        const int line = QFontMetrics(font).height();
        // The middle line is centred and the others are placed around it: with a line height of 14
        // and the row's middle at 50, the version starts at 43, the host at 29 and the federation
        // at 57.
        const int versionTop = rect.center().y() - line / 2;
        drawText(painter, QRect(textRect.left(), versionTop - line, textRect.width(), line),
                 cellText(QStringLiteral("serverHostTextField"), name), font, mainColor, nullptr);
        drawText(painter, QRect(textRect.left(), versionTop, textRect.width(), line),
                 cellText(QStringLiteral("serverVersionTextField"), details), font, detailColor, nullptr);
        // Without a federation text from the entry this line is drawn empty, and the other two
        // keep their places.
        drawText(painter, QRect(textRect.left(), versionTop + line, textRect.width(), line),
                 cellText(QStringLiteral("federatedTextField"), QString()), font, detailColor, nullptr);
    }
    painter->restore();
}

#include "moc_MorrowDatabaseTreeCellView.cpp"
