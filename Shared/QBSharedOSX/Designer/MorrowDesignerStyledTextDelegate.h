#pragma once

#include "QBSharedExport.h"

#include <QStyledItemDelegate>

#include <functional>

class QBStyledText;

// Draws a cell's text with the colours of a styled text the owner makes
// (highlighted SQL), on one line, elided at the right.
class QBSHARED_EXPORT MorrowDesignerStyledTextDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using StyledTextFunction = std::function<QBStyledText(int row, bool selected)>;
    MorrowDesignerStyledTextDelegate(StyledTextFunction function, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    StyledTextFunction m_function;
};
