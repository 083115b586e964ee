/*
 * Stateless helpers that create or restyle the small widgets the query builders share. Where
 * colours change, a palette is copied, one or two roles are replaced and the copy is set back, so
 * the other colours stay as they were. Created widgets belong to the parent passed in.
 */
#include "NoSQL/NoSQLBuilderStyle.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QToolButton>

namespace NoSQLBuilderStyle {

// Lightness runs from 0 to 255, so a window colour of 127 gets the fixed light blue and one of 128
// the palette's own link colour.
QColor linkColor(const QPalette& palette)
{
    // The palette's link blue is too dark to read on a dark background.
    if (palette.color(QPalette::Window).lightness() < 128)
        return QColor(0x5A, 0xA9, 0xFF);
    return palette.color(QPalette::Link);
}

void markSelected(QToolButton* button, bool selected)
{
    // Starts from the parent's palette so that the highlight of an earlier call does not linger:
    // with selected false the button simply gets the parent's colours back.
    QPalette palette = button->parentWidget() ? button->parentWidget()->palette() : button->palette();
    if (selected) {
        palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
    }
    button->setPalette(palette);
}

QToolButton* addButton(const QString& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("+  ") + title);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, linkColor(palette));
    button->setPalette(palette);
    return button;
}

QToolButton* removeButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("\u2296"));
    button->setToolTip(QStringLiteral("Remove"));
    button->setAutoRaise(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0xE0, 0x3C, 0x31));
    button->setPalette(palette);
    return button;
}

void fillFieldMenu(QComboBox* menu, const QStringList& columns, const QString& selected)
{
    // Clearing and refilling move the current index; without the blocker, listeners would take
    // that for a choice by the user.
    const QSignalBlocker blocker(menu);
    menu->clear();
    // The first item carries an empty name as its data, the same value that selects index 0 below.
    menu->addItem(QStringLiteral("Select column"), QString());
    for (const QString& column : columns)
        menu->addItem(column, column);
    // A name that is not offered has no item: the menu shows none.
    menu->setCurrentIndex(selected.isEmpty() ? 0 : menu->findData(selected));
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

} // namespace NoSQLBuilderStyle
