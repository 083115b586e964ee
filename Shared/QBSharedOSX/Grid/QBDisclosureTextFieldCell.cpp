/*
 * Paints grid cells and supplies their editors as an item delegate. paint asks the state provider
 * for the cell's flags, fills the background, then places text and buttons with the static rect
 * helpers, which build on one base square so that drawing and hit testing can agree. Editing runs
 * through createEditor, setEditorData and setModelData. The delegate keeps nothing per editor: the
 * editor's class, its placeholder and its modified flag carry the state from one step to the next.
 */
#include "Grid/QBDisclosureTextFieldCell.h"

#include "Grid/QBResultSetTableModel.h"

#include <QBCore/Extensions/StringVisibleControls.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <limits>

namespace {

// Bounds the text that paint elides and sizeHint measures. Editors load their value without this
// cut, so editing a long value does not shorten it.
constexpr int kMaxDrawnCharacters = 200;

// Points down. For a 12 x 12 square at the origin the corners are (2, 4), (10, 4) and (5.5, 9),
// since QRect::right() and bottom() are 11 there, one less than the size.
void drawTriangleButton(QPainter* painter, const QRect& rect, const QColor& color)
{
    QPainterPath path;
    path.moveTo(rect.left() + 2, rect.top() + 4);
    path.lineTo(rect.right() - 1, rect.top() + 4);
    path.lineTo(rect.center().x() + 0.5, rect.bottom() - 2);
    path.closeSubpath();
    painter->fillPath(path, color);
}

void drawArrowButton(QPainter* painter, const QRect& rect, const QColor& color)
{
    painter->save();
    painter->setPen(QPen(color, 1.5));
    painter->setBrush(Qt::NoBrush);
    // The inset is half the 1.5 pen width, which keeps the whole stroke inside the square.
    painter->drawEllipse(QRectF(rect).adjusted(0.75, 0.75, -0.75, -0.75));
    const QPointF c = QRectF(rect).center();
    painter->drawLine(QPointF(c.x() - 2.5, c.y()), QPointF(c.x() + 2.5, c.y()));
    // The two strokes of the head end where the shaft ends, at 2.5 right of the centre.
    painter->drawLine(QPointF(c.x() + 0.5, c.y() - 2.5), QPointF(c.x() + 2.5, c.y()));
    painter->drawLine(QPointF(c.x() + 0.5, c.y() + 2.5), QPointF(c.x() + 2.5, c.y()));
    painter->restore();
}

// A small corner flag at the cell's top right.
void drawMarker(QPainter* painter, const QRect& frame, const QColor& color)
{
    constexpr int size = 7;
    const int right = frame.right() - 2;
    const int top = frame.top() + 3;
    QPainterPath path;
    path.moveTo(right - size, top);
    path.lineTo(right, top);
    path.lineTo(right, top + size);
    path.closeSubpath();
    painter->fillPath(path, color);
}

} // namespace

QBDisclosureTextFieldCell::QBDisclosureTextFieldCell(QObject* parent) : QStyledItemDelegate(parent) {}

QBDisclosureTextFieldCell::~QBDisclosureTextFieldCell() = default;

QRect QBDisclosureTextFieldCell::basicButtonRectForBounds(const QRect& bounds)
{
    // Bounds of 100 x 20 at the origin give x = 100 - 16 = 84 and y = 10 - 6 = 4, which leaves a
    // gap of 4 at the right edge.
    return QRect(bounds.x() + bounds.width() - 16, bounds.y() + bounds.height() / 2 - 6, 12, 12);
}

QRect QBDisclosureTextFieldCell::fkButtonRectForBounds(const QRect& bounds)
{
    // The foreign-key button keeps the rightmost place; the disclosure button is the one that
    // gives way.
    return basicButtonRectForBounds(bounds);
}

QRect QBDisclosureTextFieldCell::disclosureButtonRectForBounds(const QRect& bounds, bool hasForeignKey)
{
    // A place is 16 wide, the button's 12 and a gap of 4. In bounds 100 wide the left edge goes
    // from 84 to 68 when both buttons show.
    QRect rect = basicButtonRectForBounds(bounds);
    if (hasForeignKey)
        rect.translate(-16, 0);
    return rect;
}

QRect QBDisclosureTextFieldCell::textRectForBounds(const QRect& bounds, const State& state, bool rightAligned)
{
    // The left edge stays at x + 2, so whatever is subtracted here moves the right edge. With
    // bounds 100 wide and both buttons, 98 - 15 - 16 leaves 67, and right-aligned text gets 63.
    int width = bounds.width() - 2;
    if (state.hasDisclosure)
        width -= 15;
    if (state.hasForeignKey)
        width -= 16;
    if (rightAligned) {
        width -= 4;
        if (!state.hasDisclosure && !state.hasForeignKey)
            width -= 2;
    }
    // In a column narrower than its buttons the width stops at zero instead of turning negative.
    return QRect(bounds.x() + 2, bounds.y(), std::max(0, width), bounds.height());
}

QString QBDisclosureTextFieldCell::displayText(const QString& text)
{
    // Line breaks and other control characters (a FixedString's padding NULs
    // among them) drawn, a tab left as a gap.
    return QBString::withVisibleControls(text.size() > kMaxDrawnCharacters ? text.left(kMaxDrawnCharacters) : text);
}

void QBDisclosureTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    // Without a provider all flags are false and the cell is drawn plain.
    const State state = m_stateProvider ? m_stateProvider(index.row(), index.column()) : State();
    const QPalette& palette = option.palette;
    const QRect frame = option.rect;

    QColor text = index.data(Qt::ForegroundRole).value<QColor>();
    if (!text.isValid())
        text = palette.color(QPalette::Text);
    // The cell's own selection takes precedence over the row tint and replaces the model's
    // foreground colour.
    if (state.isSelected) {
        QColor background = m_highlightColor.isValid() ? m_highlightColor : palette.color(QPalette::Highlight);
        // Markers and coloured values have their own selected colour.
        QColor foreground = index.data(QBResultSetTableModel::SelectedForegroundRole).value<QColor>();
        if (!foreground.isValid())
            foreground = palette.color(QPalette::HighlightedText);
        if (state.isInactive) {
            background.setAlphaF(0.7f);
            foreground.setAlphaF(0.9f);
        }
        painter->fillRect(frame, background);
        text = foreground;
    } else if (state.isRowSelected) {
        QColor tint = palette.color(QPalette::Highlight);
        tint.setAlphaF(0.15f);
        painter->fillRect(frame, tint);
    }

    const Qt::Alignment alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Only the right flag is looked at; other horizontal alignments are drawn at the left.
    const bool right = alignment & Qt::AlignRight;
    const QRect textRect = textRectForBounds(frame, state, right).adjusted(2, 0, -2, 0);
    const QString shown = displayText(index.data(Qt::DisplayRole).toString());
    // Font and pen are restored so that they do not carry over into what is painted next.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(text);
    const QString elided = option.fontMetrics.elidedText(shown, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter), elided);
    painter->restore();

    const QColor buttonColor = state.isSelected ? palette.color(QPalette::HighlightedText) : QColor(128, 128, 128);
    if (state.hasDisclosure)
        drawTriangleButton(painter, disclosureButtonRectForBounds(frame, state.hasForeignKey), buttonColor);
    if (state.hasForeignKey)
        drawArrowButton(painter, fkButtonRectForBounds(frame), buttonColor);
    // An inserted row's marker wins when the cell is also flagged as edited, as both use the same
    // corner.
    if (state.isInserted)
        drawMarker(painter, frame, QColor(52, 168, 83));
    else if (state.isEdited)
        drawMarker(painter, frame, QColor(230, 145, 20));
}

QSize QBDisclosureTextFieldCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString shown = displayText(index.data(Qt::DisplayRole).toString());
    // Measures the same shortened text that paint draws, so a value of 10,000 characters asks for
    // the width of its first 200.
    return QSize(option.fontMetrics.horizontalAdvance(shown) + 4, option.fontMetrics.height());
}

QWidget* QBDisclosureTextFieldCell::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
    const QStringList titles = index.data(QBResultSetTableModel::PopupTitlesRole).toStringList();
    if (!titles.isEmpty()) {
        // activated fires on a user's choice and not on setCurrentIndex, so setEditorData can
        // select the shown title without writing it back.
        auto* box = new QComboBox(parent);
        box->addItems(titles);
        // A choice is the edit: it is written at once and the pop-up closes.
        connect(box, &QComboBox::activated, this, [this, box] {
            // createEditor is const while the two signals are not, hence the cast.
            QBDisclosureTextFieldCell* self = const_cast<QBDisclosureTextFieldCell*>(this);
            // commitData makes the view read the box through setModelData, so it has to come
            // before closeEditor, after which the view lets go of the editor.
            Q_EMIT self->commitData(box);
            Q_EMIT self->closeEditor(box);
        });
        return box;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Qt's text editor widens itself with its text over the next columns.
    if (editor && editor->inherits("QExpandingLineEdit")) {
        delete editor;
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
    }
    // A line edit keeps 32,767 characters unless told otherwise: a longer
    // value (a document, a hex-written blob) would be cut by merely opening
    // its editor, and written back cut.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
}

void QBDisclosureTextFieldCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                     const QModelIndex&) const
{
    if (!editor)
        return;
    // setGeometry does not go below a minimum size, so a minimum left in place would push the
    // editor beyond a narrow cell.
    editor->setMinimumWidth(0);
    editor->setGeometry(option.rect);
}

void QBDisclosureTextFieldCell::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Text that is none of the titles gives -1, which leaves nothing selected, and
        // setModelData then writes nothing.
        box->setCurrentIndex(box->findText(index.data(Qt::DisplayRole).toString(), Qt::MatchExactly));
        return;
    }
    // A marker is no text to edit: the editor starts empty and shows it
    // greyed, ending in an ellipsis where the cell is narrower than it, as
    // the cell draws it; typing replaces it.
    const QString placeholder = index.data(QBResultSetTableModel::EditPlaceholderRole).toString();
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && !placeholder.isEmpty()) {
        // A refresh of the row while the user types keeps what was typed.
        if (line->isModified())
            return;
        // The placeholder also marks the editor as opened over a marker, which setModelData relies
        // on.
        line->setPlaceholderText(placeholder);
        line->clear();
        // Clearing text can itself count as a modification. The flag must mean typing alone, as
        // both the refresh test above and setModelData go by it.
        line->setModified(false);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void QBDisclosureTextFieldCell::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    // Left as it opened over a marker, the editor changed nothing.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->placeholderText().isEmpty() && !line->isModified())
        return;
    // Text typed over a marker arrives here even when it was deleted again: the flag stays set,
    // and the empty text is written.
    QStyledItemDelegate::setModelData(editor, model, index);
}

#include "moc_QBDisclosureTextFieldCell.cpp"
