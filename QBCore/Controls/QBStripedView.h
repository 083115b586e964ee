#pragma once

#include "QBCoreExport.h"

#include <QList>
#include <QWidget>

// A view drawn with diagonal stripes rising at 45 degrees, covering it
// whatever its size.
class QBCORE_EXPORT QBStripedView : public QWidget {
    Q_OBJECT
public:
    explicit QBStripedView(QWidget* parent = nullptr);

    double lineGap() const { return m_lineGap; }
    void setLineGap(double value);
    double lineThickness() const { return m_lineThickness; }
    void setLineThickness(double value);
    double leftOffset() const { return m_leftOffset; }
    void setLeftOffset(double value);
    bool clipsToBounds() const { return true; }

    // The x at which each line starts, for a view of the given size.
    QList<double> lineStarts(double width, double height) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stripedViewCustomInit();

    double m_lineGap = 30;
    double m_lineThickness = 15;
    double m_leftOffset = 0;
};
