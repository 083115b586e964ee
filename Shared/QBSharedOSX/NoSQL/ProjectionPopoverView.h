#pragma once

#include "QBSharedExport.h"

#include <QHash>
#include <QWidget>

class NoSQLFilterViewModel;
class QCheckBox;
class QGridLayout;
class QLabel;
class QScrollArea;
class QToolButton;

// The projection builder: one checkbox per offered field, every field on
// until turned off; it writes the projection as the exclusion document of
// the offered fields that are off. The check states belong to the popover
// and are read afresh from the projection text each time it opens.
class QBSHARED_EXPORT ProjectionPopoverView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumGridHeight = 300;

    explicit ProjectionPopoverView(NoSQLFilterViewModel* model, QWidget* parent = nullptr);

    // Every offered name on, then the integer members of a projection
    // object: 0 off, any other on (names not offered too).
    static QHash<QString, bool> columnStatesFor(const QString& projection, const QStringList& availableColumns);
    // "{}" without an offered name off, else those names with 0 in offered order.
    static QString projectionFor(const QHash<QString, bool>& states, const QStringList& availableColumns);

    const QHash<QString, bool>& columnStates() const { return m_columnStates; }
    // Stores the states; a change rewrites the projection.
    void setColumnStates(const QHash<QString, bool>& states);
    void loadColumnStates();
    void writeProjection();
    // Every state on (All) or off (None), then the projection is written.
    void setAll(bool included);

    QToolButton* allButton() const { return m_allButton; }
    QToolButton* noneButton() const { return m_noneButton; }
    QLabel* emptyLabel() const { return m_emptyLabel; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // The grid's checkbox of the name; null before the grid is built.
    QCheckBox* checkBox(const QString& name) const;

private:
    void rebuildGrid();
    void refreshButtons();

    NoSQLFilterViewModel* m_model;
    QHash<QString, bool> m_columnStates;
    QToolButton* m_allButton;
    QToolButton* m_noneButton;
    QLabel* m_emptyLabel;
    QWidget* m_divider;
    QScrollArea* m_scrollArea;
    QWidget* m_grid = nullptr;
    QHash<QString, QCheckBox*> m_checkBoxes;
};
