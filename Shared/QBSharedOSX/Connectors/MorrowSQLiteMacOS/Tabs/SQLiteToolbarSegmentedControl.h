/*
 * Declares a control whose segments are addressed by number from 0, each with its own label,
 * image, width and tooltip.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Tabs/SQLiteToolbarPreferences.h>
#include <QBSharedOSX/Windows/QBViewController.h>

class QButtonGroup;
class QToolButton;

// Four exclusive segments, each with an optional image and label.
class MORROWSQLITEMACOS_EXPORT SQLiteToolbarSegmentedControl : public QWidget {
    Q_OBJECT

public:
    // The count is settled here; no method adds or removes segments later.
    explicit SQLiteToolbarSegmentedControl(int segmentCount, QWidget* parent = nullptr);

    int segmentCount() const;
    // -1 when nothing is selected.
    int selectedSegment() const;
    void setSelectedSegment(int segment);
    QString label(int segment) const;
    void setLabel(int segment, const QString& label);
    QIcon image(int segment) const;
    void setImage(int segment, const QIcon& image);
    double width(int segment) const;
    void setWidth(int segment, double width);
    QString toolTip(int segment) const;
    void setToolTip(int segment, const QString& toolTip);
    // Null for a number out of range.
    QToolButton* button(int segment) const;

Q_SIGNALS:
    // A segment chosen by the user.
    void segmentClicked(int segment);

private:
    QButtonGroup* m_group;
    // In segment order; the buttons are children of the control, which deletes them.
    QList<QToolButton*> m_buttons;
};
