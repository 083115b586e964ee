/*
 * Declares the header line of the filter editor, which picks between All and Any and offers a
 * button to add a rule.
 */
#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/MorrowFilterRow.h>

#include <QWidget>

class MorrowFilterEditorViewController;
class QBFilterTableViewFilterModel;
class QComboBox;
class QPushButton;

class QBSHARED_EXPORT MorrowFilterHeaderRow : public QWidget, public MorrowFilterRowRequiredHeightDelegate {
    Q_OBJECT

public:
    explicit MorrowFilterHeaderRow(MorrowFilterEditorViewController* delegate, QWidget* parent = nullptr);
    bool isFilterAny() const;
    void restoreFilter(const QBFilterTableViewFilterModel& filter);
    /* The constructor fixes the widget's height from this value; called there, it resolves to this
       version even if a subclass overrides it. */
    double requiredHeight() const override { return 24; }
    QComboBox* anyAllPopupButton() const { return m_anyAllPopupButton; }
    QPushButton* addRowButton() const { return m_addRowButton; }

private:
    QComboBox* m_anyAllPopupButton = nullptr;
    QPushButton* m_addRowButton = nullptr;
};
