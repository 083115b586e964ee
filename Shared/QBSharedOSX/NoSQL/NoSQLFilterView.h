#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/NoSQL/NoSQLFilterViewModel.h>

#include <QFrame>
#include <QLayout>
#include <QPointer>
#include <QWidget>

#include <functional>

class FilterPopoverView;
class ProjectionPopoverView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class SortPopoverView;

// A builder's popup under its chevron. Closing it (a click outside) runs
// the closed action, which sets the model's flag back.
class QBSHARED_EXPORT NoSQLBuilderPopover : public QFrame {
    Q_OBJECT

public:
    NoSQLBuilderPopover(QWidget* content, std::function<void()> closed, QWidget* parent);
    QWidget* content() const { return m_content; }
    // Shows the popup below the anchor, its left edge at the anchor's.
    void showBelow(QWidget* anchor);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content;
    std::function<void()> m_closed;
};

// The form of a NoSQL tab: skip and limit, then the filter, projection and
// sort texts, each with a chevron opening its builder. Every field is bound
// both ways to the model. Main thread only.
class QBSHARED_EXPORT NoSQLFilterView : public QWidget {
    Q_OBJECT

public:
    NoSQLFilterView(NoSQLFilterViewModel* model, QWidget* parent = nullptr);
    ~NoSQLFilterView() override;

    NoSQLFilterViewModel* model() const { return m_model; }
    QLineEdit* skipField() const { return m_skipField; }
    QLineEdit* limitField() const { return m_limitField; }
    QLineEdit* filterField() const { return m_filterField; }
    QLineEdit* projectionField() const { return m_projectionField; }
    QLineEdit* sortField() const { return m_sortField; }
    QToolButton* filterChevron() const { return m_filterChevron; }
    QToolButton* projectionChevron() const { return m_projectionChevron; }
    QToolButton* sortChevron() const { return m_sortChevron; }
    NoSQLBuilderPopover* filterPopover() const { return m_filterPopover; }
    NoSQLBuilderPopover* projectionPopover() const { return m_projectionPopover; }
    NoSQLBuilderPopover* sortPopover() const { return m_sortPopover; }
    FilterPopoverView* filterPopoverView() const;
    SortPopoverView* sortPopoverView() const;
    ProjectionPopoverView* projectionPopoverView() const;

Q_SIGNALS:
    // Return in one of the fields: the tab runs, as its Run button does.
    void runRequested();

private:
    QLineEdit* addTextRow(QVBoxLayout* layout, const QString& label, QToolButton** chevron);
    void modelChanged(const QString& property);
    void showPopover(NoSQLBuilderPopover* popover, QToolButton* anchor, bool show);

    NoSQLFilterViewModel* m_model;
    QLineEdit* m_skipField = nullptr;
    QLineEdit* m_limitField = nullptr;
    QLineEdit* m_filterField = nullptr;
    QLineEdit* m_projectionField = nullptr;
    QLineEdit* m_sortField = nullptr;
    QToolButton* m_filterChevron = nullptr;
    QToolButton* m_projectionChevron = nullptr;
    QToolButton* m_sortChevron = nullptr;
    QPointer<NoSQLBuilderPopover> m_filterPopover;
    QPointer<NoSQLBuilderPopover> m_projectionPopover;
    QPointer<NoSQLBuilderPopover> m_sortPopover;
};

// One condition of the filter builder: on/off, field, operator, value (only
// for operators that take one) and remove. Half opacity while off.
class QBSHARED_EXPORT FilterEntryRow : public QWidget {
    Q_OBJECT

public:
    FilterEntryRow(FilterEntryPointer entry, const QStringList& columns, std::function<void()> onDelete,
                   QWidget* parent = nullptr);
    const FilterEntryPointer& entry() const { return m_entry; }
    QCheckBox* enabledBox() const { return m_enabledBox; }
    QComboBox* fieldMenu() const { return m_fieldMenu; }
    QComboBox* operatorMenu() const { return m_operatorMenu; }
    QLineEdit* valueField() const { return m_valueField; }
    QToolButton* removeButton() const { return m_removeButton; }
    qreal opacity() const;

private:
    void refresh();

    FilterEntryPointer m_entry;
    QCheckBox* m_enabledBox;
    QComboBox* m_fieldMenu;
    QComboBox* m_operatorMenu;
    QLineEdit* m_valueField;
    QToolButton* m_removeButton;
};

// The filter builder: all or any, the conditions, "Add Condition". It
// rebuilds the filter text after every change of a condition, of the list
// or of the match switch.
class QBSHARED_EXPORT FilterPopoverView : public QWidget {
    Q_OBJECT

public:
    explicit FilterPopoverView(NoSQLFilterViewModel* model, QWidget* parent = nullptr);
    QList<FilterEntryRow*> rows() const { return m_rows; }
    QToolButton* allButton() const { return m_allButton; }
    QToolButton* anyButton() const { return m_anyButton; }
    QToolButton* addButton() const { return m_addButton; }
    QLabel* emptyLabel() const { return m_emptyLabel; }

private:
    void rebuildRows();
    void showMatch();

    NoSQLFilterViewModel* m_model;
    QToolButton* m_allButton;
    QToolButton* m_anyButton;
    QLabel* m_emptyLabel;
    QVBoxLayout* m_rowsLayout;
    QToolButton* m_addButton;
    QList<FilterEntryRow*> m_rows;
};

namespace NoSQLBuilderStyle {
// The builders' blue, readable on light and dark backgrounds.
QColor linkColor(const QPalette& palette);
// The chosen segment of a two-button switch in the highlight colours.
void markSelected(QToolButton* button, bool selected);
// A borderless blue button with a plus, as the builders' add buttons.
QToolButton* addButton(const QString& title, QWidget* parent);
// The red remove button of a builder row.
QToolButton* removeButton(QWidget* parent);
// A field menu: "Select column" for the empty name, then the names.
void fillFieldMenu(QComboBox* menu, const QStringList& columns, const QString& selected);
QWidget* divider(QWidget* parent);
// Takes the rows out of the layout and deletes them later: a row's own
// remove button may be the one reporting now.
template <typename Row>
void discardRows(QLayout* layout, QList<Row*>& rows)
{
    for (Row* row : std::as_const(rows)) {
        layout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows.clear();
}
QLabel* secondaryLabel(const QString& text, QWidget* parent);
} // namespace NoSQLBuilderStyle
