#pragma once

#include "QBSharedExport.h"

#include <QFont>
#include <QFontDialog>

#include <functional>

// The font picker of the settings panes, opened as a sheet: each choice is
// shown at once through the handler, OK keeps it and Cancel (or Escape)
// hands back the font the panel opened with. Choosing another family keeps
// an upright font upright: the dialog's own pick of the family's first style
// may be its oblique one.
class QBSHARED_EXPORT QBFontPanel : public QFontDialog {
    Q_OBJECT

public:
    using FontHandler = std::function<void(const QFont&)>;
    QBFontPanel(QWidget* parent, FontHandler handler);

    // Shows the panel over its parent's window with this font chosen.
    void beginWithFont(const QFont& font);
    const QFont& openingFont() const { return m_opening; }

    // The font a choice becomes: an italic or oblique style the dialog
    // chose for a new family is dropped when the font before was upright.
    static QFont keptUpright(const QFont& chosen, const QFont& before);

private:
    void onFontChanged(const QFont& font);

    FontHandler m_handler;
    QFont m_opening;
    QFont m_last;
    bool m_adjusting = false;
};
