#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// The toolbar's panel switches of a main window: the tree on the left, the
// results below the query, a panel on the right. Each segment is a
// momentary button; its image ("SidebarLeft-On", ...) shows the panel's
// state, drawn in the text colour or, for an open panel, in a tint.
class QBSHARED_EXPORT QBSidebarSegmentedControl : public QWidget {
    Q_OBJECT

public:
    enum Segment { TreeSegment = 0, ResultsSegment = 1, RightPanelSegment = 2 };
    static constexpr int segmentCount = 3;

    explicit QBSidebarSegmentedControl(QWidget* parent = nullptr);
    ~QBSidebarSegmentedControl() override;

    // An invalid tint draws the image in the palette's text colour.
    void setImage(int segment, const QString& imageName, const QColor& tint = QColor());
    QString imageName(int segment) const;
    QColor tint(int segment) const;
    void setEnabled(int segment, bool enabled);
    bool isEnabledForSegment(int segment) const;
    // The segment clicked last; -1 before any click.
    int selectedSegment() const { return m_selectedSegment; }
    QToolButton* button(int segment) const;

Q_SIGNALS:
    void segmentClicked(int segment);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon(int segment);

    QButtonGroup* m_group;
    QString m_imageNames[segmentCount];
    QColor m_tints[segmentCount];
    int m_selectedSegment = -1;
};
