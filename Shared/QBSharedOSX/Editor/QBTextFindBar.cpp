#include "Editor/QBTextFindBar.h"

#include "Editor/QBTextView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

QBTextFindBar::QBTextFindBar(QBTextView* view)
    : QFrame(view)
    , m_view(view)
    , m_field(new QLineEdit(this))
    , m_status(new QLabel(this))
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_done(new QToolButton(this))
{
    setObjectName(QStringLiteral("QBTextFindBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_field->setPlaceholderText(tr("Find"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14);
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(tr("Previous"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(tr("Next"));
    m_done->setText(tr("Done"));
    m_status->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_status);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_done);
    connect(m_previous, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(m_done, &QToolButton::clicked, this, &QBTextFindBar::hideBar);
    connect(m_field, &QLineEdit::textChanged, m_status, &QLabel::clear);
    m_field->installEventFilter(this);
    view->installEventFilter(this);
    hide();
}

void QBTextFindBar::showBar()
{
    place();
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void QBTextFindBar::hideBar()
{
    hide();
    m_status->clear();
    m_view->setFocus(Qt::OtherFocusReason);
}

bool QBTextFindBar::findNext(bool backwards)
{
    const QString needle = m_field->text();
    if (needle.isEmpty())
        return false;
    const QString text = m_view->string();
    const QBNXRange selection = m_view->selectedRange();
    qsizetype found = -1;
    if (backwards) {
        const qsizetype from = qsizetype(selection.location) - 1;
        found = from >= 0 ? text.lastIndexOf(needle, from, Qt::CaseInsensitive) : -1;
        if (found < 0)
            found = text.lastIndexOf(needle, -1, Qt::CaseInsensitive);
    } else {
        found = text.indexOf(needle, qsizetype(selection.location + selection.length), Qt::CaseInsensitive);
        if (found < 0)
            found = text.indexOf(needle, 0, Qt::CaseInsensitive);
    }
    if (found < 0) {
        m_status->setText(tr("Not found"));
        m_view->beep();
        return false;
    }
    m_status->clear();
    const QBNXRange match{qint64(found), qint64(needle.size())};
    m_view->setSelectedRange(match);
    m_view->scrollRangeToVisible(match);
    return true;
}

void QBTextFindBar::place()
{
    adjustSize();
    const int scrollBar = m_view->verticalScrollBar() && m_view->verticalScrollBar()->isVisible() ? m_view->verticalScrollBar()->width() : 0;
    const int width = std::min(sizeHint().width(), std::max(0, m_view->width() - scrollBar - 8));
    resize(width, sizeHint().height());
    move(std::max(0, m_view->width() - scrollBar - width - 4), 4);
}

bool QBTextFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize && isVisible())
        place();
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            findNext(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hideBar();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void QBTextFindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hideBar();
        return;
    }
    QFrame::keyPressEvent(event);
}

#include "moc_QBTextFindBar.cpp"
