/*
 * Passes font choices on while the dialog is open. beginWithFont records the opening font,
 * onFontChanged corrects and reports each change, and a rejection reports the opening font again
 * if the last one differs from it. m_last is both the font last reported and the one the next
 * choice is compared with.
 */
#include "QBFontPanel.h"

#include "Dialogs/QBDialogProvider.h"

QBFontPanel::QBFontPanel(QWidget* parent, FontHandler handler)
    : QFontDialog(parent)
    , m_handler(std::move(handler))
{
    connect(this, &QFontDialog::currentFontChanged, this, &QBFontPanel::onFontChanged);
    connect(this, &QDialog::rejected, this, [this] {
        if (m_handler && m_last != m_opening)
            m_handler(m_opening);
        m_last = m_opening;
    });
}

void QBFontPanel::beginWithFont(const QFont& font)
{
    m_opening = font;
    m_last = font;
    {
        // Without the blocker, setting the opening font would reach onFontChanged and run the
        // handler before the user chose anything.
        const QSignalBlocker blocker(this);
        setCurrentFont(font);
    }
    QBDialogProvider::shared().beginSheet(parentWidget() ? parentWidget()->window() : nullptr, this);
}

QFont QBFontPanel::keptUpright(const QFont& chosen, const QFont& before)
{
    if (chosen.family() == before.family() || before.style() != QFont::StyleNormal || chosen.style() == QFont::StyleNormal)
        return chosen;
    // From upright A in bold to oblique B at 14 points, the result is upright B, bold, 14 points.
    // A size of zero or less is not copied.
    QFont upright(chosen.family(), -1, before.weight());
    if (chosen.pointSizeF() > 0)
        upright.setPointSizeF(chosen.pointSizeF());
    upright.setStyle(QFont::StyleNormal);
    return upright;
}

void QBFontPanel::onFontChanged(const QFont& font)
{
    if (m_adjusting)
        return;
    const QFont kept = keptUpright(font, m_last);
    if (kept != font) {
        // setCurrentFont emits currentFontChanged again; the flag stops that nested call, so the
        // handler runs once per choice.
        m_adjusting = true;
        setCurrentFont(kept);
        m_adjusting = false;
    }
    m_last = kept;
    if (m_handler)
        m_handler(kept);
}

#include "moc_QBFontPanel.cpp"
