#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/NoSQL/NoSQLBuilderPopover.h>
#include <QBSharedOSX/NoSQL/NoSQLFilterViewModel.h>

#include <QPointer>
#include <QWidget>

class FilterPopoverView;
class ProjectionPopoverView;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class SortPopoverView;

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
