/*
 * Keeps the full text apart from the shown one and shortens afresh from the full text on each
 * change or resize, so a widened label regains its words.
 */
#include "Controls/QBElidingLabel.h"

#include <QFontMetrics>

QBElidingLabel::QBElidingLabel(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void QBElidingLabel::setFullText(const QString& text)
{
    m_fullText = text;
    elide();
}

QSize QBElidingLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void QBElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void QBElidingLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
    // Skips setText() when nothing changed, sparing the layout needless work during a resize.
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

#include "moc_QBElidingLabel.cpp"
