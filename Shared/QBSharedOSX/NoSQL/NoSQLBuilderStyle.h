#pragma once

#include <QColor>
#include <QLayout>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPalette;
class QToolButton;
class QWidget;

// The look the filter, sort and projection builders share.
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
