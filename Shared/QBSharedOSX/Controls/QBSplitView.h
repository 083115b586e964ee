#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QSplitter>

// A split view whose divider colour can be set.
class QBSHARED_EXPORT QBSplitView : public QSplitter {
    Q_OBJECT
public:
    explicit QBSplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    // The set colour, else the platform's.
    QColor dividerColor() const;
    void setDividerColor(const QColor& color);

protected:
    QSplitterHandle* createHandle() override;

private:
    QColor m_dividerColor;
};
