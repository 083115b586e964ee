#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class MorrowFilterEditorViewController;
class MorrowFilterRow;
class QBFilterTableViewFilterModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class QBSHARED_EXPORT MorrowFilterRowRequiredHeightDelegate {
public:
    virtual ~MorrowFilterRowRequiredHeightDelegate() = default;
    virtual double requiredHeight() const = 0;
};

class QBSHARED_EXPORT MorrowFilterRowDelegate {
public:
    virtual ~MorrowFilterRowDelegate() = default;
    virtual void removeFilterRow(MorrowFilterRow* row) = 0;
    virtual void addFilterRow(MorrowFilterRow* row) = 0;
    virtual QStringList possibleColumnsForFilterRow(MorrowFilterRow* row) = 0;
    virtual void filterRowUserHitReturnKey(MorrowFilterRow* row) = 0;
    virtual void filterRowChanged(MorrowFilterRow* row) = 0;
};

class QBSHARED_EXPORT MorrowFilterEditorDelegate {
public:
    virtual ~MorrowFilterEditorDelegate() = default;
    virtual void filterEditorRequiredHeightDidChange(MorrowFilterEditorViewController* editor, double height) = 0;
    virtual void filterEditorDone(MorrowFilterEditorViewController* editor) = 0;
    virtual void filterEditorClear(MorrowFilterEditorViewController* editor) = 0;
    virtual void filterEditorApply(MorrowFilterEditorViewController* editor) = 0;
    virtual void filterEditorChanged(MorrowFilterEditorViewController* editor) = 0;
    virtual QStringList possibleColumnsForFilterEditor(MorrowFilterEditorViewController* editor) = 0;
};

// One rule: check box, column, operator, value, + and -. The rule's texts
// live in the row, the controls only show them.
class QBSHARED_EXPORT MorrowFilterRow : public QWidget, public MorrowFilterRowRequiredHeightDelegate {
    Q_OBJECT

public:
    static const QString anyColumnTitle;
    static const QString customSQLTitle;

    explicit MorrowFilterRow(QWidget* parent = nullptr);
    MorrowFilterRow(const QString& columnName, QWidget* parent = nullptr);
    ~MorrowFilterRow() override;

    // The operator titles with the separators between groups (empty texts).
    static QStringList operatorMenuTitles();

    // A copy of the rule with the same delegate; its controls follow once
    // handleWasRestored has run.
    std::shared_ptr<MorrowFilterRow> copy() const;
    void handleWasRestored();
    void activate();
    double requiredHeight() const override { return 27; }
    QString description() const;

    MorrowFilterRowDelegate* delegate() const { return m_delegate; }
    void setDelegate(MorrowFilterRowDelegate* delegate) { m_delegate = delegate; }
    bool isActive() const { return m_isActive; }
    void setIsActive(bool value) { m_isActive = value; }
    QString columnName() const { return m_columnName; }
    void setColumnName(const QString& value) { m_columnName = value; }
    QString filterAction() const { return m_filterAction; }
    void setFilterAction(const QString& value) { m_filterAction = value; }
    QString filterValue() const { return m_filterValue; }
    void setFilterValue(const QString& value) { m_filterValue = value; }
    bool isRestoring() const { return m_isRestoring; }

    QCheckBox* enabledButton() const { return m_enabledButton; }
    QComboBox* columnNamePopUpButton() const { return m_columnNamePopUpButton; }
    QComboBox* filterActionPopUpButton() const { return m_filterActionPopUpButton; }
    QLineEdit* filterValueTextField() const { return m_filterValueTextField; }
    QLineEdit* filterCustomSQLTextField() const { return m_filterCustomSQLTextField; }
    QPushButton* addRowButton() const { return m_addRowButton; }
    QPushButton* removeRowButton() const { return m_removeRowButton; }

    // The user's choices, as the controls report them.
    void columnChosen();
    void operatorChosen();
    // The column pop-up is about to open.
    void columnPopUpWillPopUp();

private:
    void buildControls();
    void fillColumns();

    QCheckBox* m_enabledButton = nullptr;
    QComboBox* m_columnNamePopUpButton = nullptr;
    QComboBox* m_filterActionPopUpButton = nullptr;
    QLineEdit* m_filterValueTextField = nullptr;
    QLineEdit* m_filterCustomSQLTextField = nullptr;
    QPushButton* m_addRowButton = nullptr;
    QPushButton* m_removeRowButton = nullptr;
    bool m_isRestoring = false;
    bool m_isActive = true;
    QString m_columnName;
    QString m_filterAction;
    QString m_filterValue;
    MorrowFilterRowDelegate* m_delegate = nullptr;
};

class MorrowFilterHeaderRow;
class MorrowFilterActionsRow;

// The rows of the filter bar: an All/Any header, one row per rule, and
// Clear, Done and Apply. Reports to the bar; compiles nothing itself.
class QBSHARED_EXPORT MorrowFilterEditorViewController : public QWidget, public MorrowFilterRowDelegate {
    Q_OBJECT

public:
    static constexpr double verticalCellSpacing = 0;

    MorrowFilterEditorViewController(MorrowFilterEditorDelegate* delegate,
                                     const QList<std::shared_ptr<MorrowFilterRow>>& rows, QWidget* parent = nullptr);
    ~MorrowFilterEditorViewController() override;

    static QPushButton* createAddRowButton();
    static QPushButton* createRemoveRowButton();
    static QLabel* createLabelTextField();

    void activate();
    bool isFilterAny() const;
    double requiredHeight() const;
    QList<std::shared_ptr<MorrowFilterRow>> activeFilters() const;
    const QList<std::shared_ptr<MorrowFilterRow>>& filterRows() const { return m_filterRows; }
    void restoreFilter(const QBFilterTableViewFilterModel& filter);
    void clearFilters();
    void addFilterRowAtIndex(qsizetype index);
    void filterHeaderRowAddRow();
    MorrowFilterHeaderRow* filterHeaderRow() const { return m_filterHeaderRow; }
    MorrowFilterActionsRow* filterActionsRow() const { return m_filterActionsRow; }

    // MorrowFilterRowDelegate
    void removeFilterRow(MorrowFilterRow* row) override;
    void addFilterRow(MorrowFilterRow* row) override;
    QStringList possibleColumnsForFilterRow(MorrowFilterRow* row) override;
    void filterRowUserHitReturnKey(MorrowFilterRow* row) override;
    void filterRowChanged(MorrowFilterRow* row) override;

    void filterActionDoneButton();
    void filterActionClearButton();
    void filterActionApplyButton();

private:
    void reloadTable();
    void reportChange(bool afterQuiet);
    std::shared_ptr<MorrowFilterRow> makeRow();

    QScrollArea* m_scrollView = nullptr;
    QWidget* m_filterRowsTableView = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    MorrowFilterHeaderRow* m_filterHeaderRow = nullptr;
    MorrowFilterActionsRow* m_filterActionsRow = nullptr;
    QList<std::shared_ptr<MorrowFilterRow>> m_filterRows;
    MorrowFilterEditorDelegate* m_delegate = nullptr;
    QTimer m_changeTimer;
};

class QBSHARED_EXPORT MorrowFilterHeaderRow : public QWidget, public MorrowFilterRowRequiredHeightDelegate {
    Q_OBJECT

public:
    explicit MorrowFilterHeaderRow(MorrowFilterEditorViewController* delegate, QWidget* parent = nullptr);
    bool isFilterAny() const;
    void restoreFilter(const QBFilterTableViewFilterModel& filter);
    double requiredHeight() const override { return 24; }
    QComboBox* anyAllPopupButton() const { return m_anyAllPopupButton; }
    QPushButton* addRowButton() const { return m_addRowButton; }

private:
    QComboBox* m_anyAllPopupButton = nullptr;
    QPushButton* m_addRowButton = nullptr;
};

class QBSHARED_EXPORT MorrowFilterActionsRow : public QWidget, public MorrowFilterRowRequiredHeightDelegate {
    Q_OBJECT

public:
    explicit MorrowFilterActionsRow(MorrowFilterEditorViewController* delegate, QWidget* parent = nullptr);
    double requiredHeight() const override { return 24; }
    QPushButton* clearButton() const { return m_clearButton; }
    QPushButton* doneButton() const { return m_doneButton; }
    QPushButton* applyButton() const { return m_applyButton; }

private:
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QPushButton* m_applyButton = nullptr;
};
