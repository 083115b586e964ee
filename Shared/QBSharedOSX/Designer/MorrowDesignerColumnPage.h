#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerViewController.h>

#include <QPointer>
#include <QStringList>

#include <functional>

class MorrowDesignerGridModel;
class MorrowDesignerTableView;
class MorrowSegmentedControl;
class QLabel;
class QProgressBar;

// The frame of a table designer's column page: its buttons at the left, the
// table's icon and bold title in the middle, a spinner at the right while
// the page works, and the column grid below.
class QBSHARED_EXPORT MorrowDesignerColumnPage : public MorrowDesignerViewController {
    Q_OBJECT

public:
    explicit MorrowDesignerColumnPage(QWidget* parent = nullptr);
    ~MorrowDesignerColumnPage() override;

    MorrowDesignerTableView* columnTableView() const { return m_columnTableView; }
    MorrowSegmentedControl* columnSegmentedControl() const { return m_columnSegmentedControl; }
    QLabel* titleTextField() const { return m_titleTextField; }
    QProgressBar* columnDetailsProgressIndicator() const { return m_columnDetailsProgressIndicator; }

protected:
    // Called once from the subclass's loadView: the grid over the model (the
    // page owns both), the buttons' glyphs and tool tips.
    void installColumnGrid(MorrowDesignerGridModel* model, const QStringList& segmentLabels, const QStringList& segmentToolTips);
    // The same, laid out as a designer sheet's page, which has no title or
    // spinner: the grid over a row of the buttons at the left and the
    // accessory (the table's options; may be null) at the right.
    void installColumnGridAboveButtons(MorrowDesignerGridModel* model, const QStringList& segmentLabels,
                                       const QStringList& segmentToolTips, QWidget* accessory);
    void setTitleText(const QString& title);
    // The spinner shows while busy.
    void setSpinnerVisible(bool visible);
    // An editor's view in a popover at the grid cell (an identity); the page
    // owns the editor until the popover has closed. A click on the cell whose
    // popover is open only closes it and makes no editor. willClose runs as
    // the popover closes, while the editor still lives.
    void showEditorPopover(int row, int column, const std::function<QBViewController*()>& makeEditor,
                           std::function<void()> willClose);
    QBDesignerCommentPopover* editorPopover() const { return m_editorPopover; }
    QBViewController* popoverEditor() const { return m_popoverEditor; }

    MorrowDesignerTableView* m_columnTableView = nullptr;
    MorrowSegmentedControl* m_columnSegmentedControl = nullptr;
    QLabel* m_titleTextField = nullptr;
    QProgressBar* m_columnDetailsProgressIndicator = nullptr;

private:
    void makeGridAndButtons(MorrowDesignerGridModel* model, const QStringList& segmentLabels,
                            const QStringList& segmentToolTips);
    void editorPopoverDidClose(QBDesignerCommentPopover* popover);

    QPointer<QBDesignerCommentPopover> m_editorPopover;
    QPointer<QBViewController> m_popoverEditor;
    int m_popoverRow = -1;
    int m_popoverColumn = -1;
};
