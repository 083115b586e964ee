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
#include <QVBoxLayout>

#include <algorithm>

QBTextFindBar::QBTextFindBar(QBTextView* view)
    : QFrame(view)
    , m_view(view)
    , m_field(new QLineEdit(this))
    , m_status(new QLabel(this))
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_done(new QToolButton(this))
    , m_replaceRow(new QWidget(this))
    , m_replaceField(new QLineEdit(m_replaceRow))
    , m_replace(new QToolButton(m_replaceRow))
    , m_replaceAll(new QToolButton(m_replaceRow))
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
    m_replaceField->setPlaceholderText(tr("Replace"));
    m_replaceField->setClearButtonEnabled(true);
    m_replace->setText(tr("Replace"));
    m_replaceAll->setText(tr("Replace All"));
    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(4);
    findRow->addWidget(m_field, 1);
    findRow->addWidget(m_status);
    findRow->addWidget(m_previous);
    findRow->addWidget(m_next);
    findRow->addWidget(m_done);
    auto* replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->setSpacing(4);
    replaceRow->addWidget(m_replaceField, 1);
    replaceRow->addWidget(m_replace);
    replaceRow->addWidget(m_replaceAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(findRow);
    layout->addWidget(m_replaceRow);
    m_replaceRow->hide();
    connect(m_previous, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(m_done, &QToolButton::clicked, this, &QBTextFindBar::hideBar);
    connect(m_replace, &QToolButton::clicked, this, [this] { replaceCurrent(); });
    connect(m_replaceAll, &QToolButton::clicked, this, [this] { replaceAll(); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { updateCount(); });
    m_field->installEventFilter(this);
    m_replaceField->installEventFilter(this);
    view->installEventFilter(this);
    hide();
}

void QBTextFindBar::setReplacing(bool replacing)
{
    m_replacing = replacing;
    m_replaceRow->setVisible(replacing);
}

void QBTextFindBar::showBar(bool replacing)
{
    setReplacing(replacing);
    place();
    show();
    raise();
    updateCount();
    QLineEdit* field = replacing && !m_field->text().isEmpty() ? m_replaceField : m_field;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void QBTextFindBar::hideBar()
{
    hide();
    m_status->clear();
    m_view->setFocus(Qt::OtherFocusReason);
}

QList<QBNXRange> QBTextFindBar::matches() const
{
    QList<QBNXRange> found;
    const QString needle = m_field->text();
    if (needle.isEmpty())
        return found;
    const QString text = m_view->string();
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
        found.append(QBNXRange{qint64(at), qint64(needle.size())});
    return found;
}

void QBTextFindBar::updateCount()
{
    if (m_field->text().isEmpty()) {
        m_status->clear();
        return;
    }
    const QList<QBNXRange> found = matches();
    if (found.isEmpty()) {
        m_status->setText(tr("Not found"));
        return;
    }
    const QBNXRange selection = m_view->selectedRange();
    const qsizetype index = found.indexOf(selection);
    m_status->setText(index >= 0 ? tr("%1 of %2").arg(index + 1).arg(found.size())
                                 : (found.size() == 1 ? tr("1 match") : tr("%1 matches").arg(found.size())));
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
    const QBNXRange match{qint64(found), qint64(needle.size())};
    m_view->setSelectedRange(match);
    // In the middle of the view, so the lines around it show too.
    m_view->centerCursor();
    updateCount();
    return true;
}

bool QBTextFindBar::replaceCurrent()
{
    const QString needle = m_field->text();
    if (needle.isEmpty() || m_view->isReadOnly())
        return false;
    const QBNXRange selection = m_view->selectedRange();
    const bool onMatch = selection.length == needle.size()
        && QStringView(m_view->string()).mid(selection.location, selection.length).compare(needle, Qt::CaseInsensitive) == 0;
    if (onMatch) {
        m_view->insertText(m_replaceField->text(), selection);
        // The next match from the end of the replacement.
        m_view->setSelectedRange(QBNXRange{selection.location + m_replaceField->text().size(), 0});
    }
    return findNext(false) || onMatch;
}

qsizetype QBTextFindBar::replaceAll()
{
    const QList<QBNXRange> found = matches();
    if (found.isEmpty() || m_view->isReadOnly()) {
        if (!m_field->text().isEmpty()) {
            m_status->setText(tr("Not found"));
            m_view->beep();
        }
        return 0;
    }
    const QBNXRange before = m_view->selectedRange();
    m_view->replaceRanges(found, {before}, m_replaceField->text());
    m_view->setSelectedRange(QBNXRange{found.first().location, qint64(m_replaceField->text().size())});
    m_view->centerCursor();
    m_status->setText(found.size() == 1 ? tr("1 replaced") : tr("%1 replaced").arg(found.size()));
    return found.size();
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
    if ((watched == m_field || watched == m_replaceField) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_replaceField)
                replaceCurrent();
            else
                findNext(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hideBar();
            return true;
        }
        // Tab goes between the two fields and never reaches the text under the bar.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            QLineEdit* other = watched == m_field ? m_replaceField : m_field;
            if (m_replacing) {
                other->setFocus(Qt::TabFocusReason);
                other->selectAll();
            }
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
