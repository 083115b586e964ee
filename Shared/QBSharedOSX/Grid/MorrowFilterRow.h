/*
 * Declares one rule of a filter as a widget, together with the interface through which it talks to
 * its owner. The owner sets the delegate and the rule's texts, then calls handleWasRestored to
 * bring the controls in line. From then on the user's edits change the texts and are announced
 * through the delegate, which also supplies the column names.
 */
#pragma once

#include "QBSharedExport.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class MorrowFilterRow;

class QBSHARED_EXPORT MorrowFilterRowRequiredHeightDelegate {
public:
    virtual ~MorrowFilterRowRequiredHeightDelegate() = default;
    virtual double requiredHeight() const = 0;
};

class QBSHARED_EXPORT MorrowFilterRowDelegate {
public:
    virtual ~MorrowFilterRowDelegate() = default;
    // Arrives from inside the click signal of the row's own button, so the row has to stay alive
    // until that signal returns.
    virtual void removeFilterRow(MorrowFilterRow* row) = 0;
    virtual void addFilterRow(MorrowFilterRow* row) = 0;
    // Entries are added to the pop-up as they are; an empty one does not turn into a separator,
    // unlike in the operator list.
    virtual QStringList possibleColumnsForFilterRow(MorrowFilterRow* row) = 0;
    virtual void filterRowUserHitReturnKey(MorrowFilterRow* row) = 0;
    // Sent for each edit of the text, not just at its end, and for the check box and both pop-ups.
    // A row being restored stays silent.
    virtual void filterRowChanged(MorrowFilterRow* row) = 0;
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
    // Needs the delegate set beforehand: without it the column pop-up holds no names to select
    // from, and the rule falls back to "Any column".
    void handleWasRestored();
    void activate();
    double requiredHeight() const override { return 27; }
    QString description() const;

    MorrowFilterRowDelegate* delegate() const { return m_delegate; }
    void setDelegate(MorrowFilterRowDelegate* delegate) { m_delegate = delegate; }
    bool isActive() const { return m_isActive; }
    // Like the setters for the texts, this changes the stored rule alone. The controls don't
    // follow until handleWasRestored, and the delegate isn't told.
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

    // The controls are children of the row and are replaced on each rebuild, so these pointers
    // hold until the next handleWasRestored.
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
    // Not owned and may be null; the row checks it before each call. copy() passes the same
    // pointer on, so it must outlive the copies too.
    MorrowFilterRowDelegate* m_delegate = nullptr;
};
