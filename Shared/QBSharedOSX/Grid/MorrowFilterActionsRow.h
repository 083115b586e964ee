/*
 * Declares the button strip of the filter editor, which reports its own height so that the editor
 * can add it to the total.
 */
#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/MorrowFilterRow.h>
#include <QBSharedOSX/Grid/MorrowFilterHeaderRow.h>

#include <QWidget>

class MorrowFilterEditorViewController;
class QPushButton;

class QBSHARED_EXPORT MorrowFilterActionsRow : public QWidget, public MorrowFilterRowRequiredHeightDelegate {
    Q_OBJECT

public:
    explicit MorrowFilterActionsRow(MorrowFilterEditorViewController* delegate, QWidget* parent = nullptr);
    /* The constructor fixes the widget to this height too, so the layout and the editor's sum
       agree. */
    double requiredHeight() const override { return 24; }
    QPushButton* clearButton() const { return m_clearButton; }
    QPushButton* doneButton() const { return m_doneButton; }
    QPushButton* applyButton() const { return m_applyButton; }

private:
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QPushButton* m_applyButton = nullptr;
};
