#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

// The grid's text cell: draws the cell's text on the background its table
// chose, a tint for cells of a row that has a selected cell, the edited or
// inserted marker, and the disclosure and foreign-key buttons at the right
// edge. It only draws; what a click on a button does is its owner's. The
// table tells it the state of each cell before drawing (cellState).
class QBSHARED_EXPORT QBDisclosureTextFieldCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct State {
        bool isSelected = false;
        bool isRowSelected = false;
        bool isEdited = false;
        bool isInserted = false;
        // The selection is shown for an inactive window or table.
        bool isInactive = false;
        bool hasDisclosure = false;
        bool hasForeignKey = false;
    };
    using StateProvider = std::function<State(int row, int column)>;

    explicit QBDisclosureTextFieldCell(QObject* parent = nullptr);
    ~QBDisclosureTextFieldCell() override;

    void setStateProvider(StateProvider provider) { m_stateProvider = std::move(provider); }
    const StateProvider& stateProvider() const { return m_stateProvider; }
    void setHighlightColor(const QColor& color) { m_highlightColor = color; }
    QColor highlightColor() const { return m_highlightColor; }

    // The 12 x 12 square 16 points from the right edge, centred vertically.
    static QRect basicButtonRectForBounds(const QRect& bounds);
    static QRect fkButtonRectForBounds(const QRect& bounds);
    // Just left of the foreign-key button when that one shows.
    static QRect disclosureButtonRectForBounds(const QRect& bounds, bool hasForeignKey);
    // Where the text goes: narrowed by the buttons, and on the right for right-aligned text.
    static QRect textRectForBounds(const QRect& bounds, const State& state, bool rightAligned);
    // Line breaks shown as marks, long texts cut to their first 200 characters.
    static QString displayText(const QString& text);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Text is typed in a plain line edit that keeps to its cell; a cell
    // with pick-list titles (QBResultSetTableModel::PopupTitlesRole) gets a
    // pop-up of them instead, on the title the cell shows.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    StateProvider m_stateProvider;
    QColor m_highlightColor;
};
