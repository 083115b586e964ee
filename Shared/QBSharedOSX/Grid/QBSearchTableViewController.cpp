/*
 * Runs the find bar by gathering text, direction and search type and passing them to the delegate,
 * which does the searching. Return, Next and Previous all end in requestSearchForString, and
 * Escape and Done both end in onDone. Done does not hide the bar; it tells the delegate, which
 * decides what happens.
 */
#include "Grid/QBSearchTableViewController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QBSearchTableViewController::QBSearchTableViewController(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(6);
    m_searchField = new QLineEdit(this);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setPlaceholderText(QStringLiteral("Search results"));
    // The focus is in the line edit, so Escape goes there first; the filter lets the bar see it
    // before the field does.
    m_searchField->installEventFilter(this);
    connect(m_searchField, &QLineEdit::returnPressed, this, &QBSearchTableViewController::onSearchForward);
    auto* back = new QToolButton(this);
    back->setArrowType(Qt::LeftArrow);
    back->setToolTip(QStringLiteral("Previous"));
    auto* forward = new QToolButton(this);
    forward->setArrowType(Qt::RightArrow);
    forward->setToolTip(QStringLiteral("Next"));
    connect(back, &QToolButton::clicked, this, [this] { onForwardBackwardSegment(0); });
    connect(forward, &QToolButton::clicked, this, [this] { onForwardBackwardSegment(1); });
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QBSearchTableViewController::onDone);
    layout->addWidget(m_searchField, 1);
    layout->addWidget(back);
    layout->addWidget(forward);
    layout->addWidget(done);
}

QBSearchTableViewController::~QBSearchTableViewController() = default;

void QBSearchTableViewController::setSearchType(qint32 type)
{
    // The old term is dropped on each call, even if the type stays the same. An unknown type is
    // stored but leaves the placeholder as it was.
    m_searchField->clear();
    m_searchType = type;
    if (type == SearchContents)
        m_searchField->setPlaceholderText(QStringLiteral("Search results"));
    else if (type == SearchColumns)
        m_searchField->setPlaceholderText(QStringLiteral("Find column"));
}

void QBSearchTableViewController::activate()
{
    m_searchField->setFocus(Qt::OtherFocusReason);
}

// Stricter than Qt's own, which it hides without overriding: a bar with no parent or a hidden
// direct parent counts as hidden too. A call through a QWidget pointer gets Qt's answer.
bool QBSearchTableViewController::isHidden() const
{
    return QWidget::isHidden() || !parentWidget() || parentWidget()->isHidden();
}

void QBSearchTableViewController::onSearchForward()
{
    requestSearchForString(m_searchField->text(), true);
}

void QBSearchTableViewController::onSearchBackwards()
{
    requestSearchForString(m_searchField->text(), false);
}

void QBSearchTableViewController::onForwardBackwardSegment(int segment)
{
    if (segment == 0)
        onSearchBackwards();
    else
        onSearchForward();
}

void QBSearchTableViewController::onDone()
{
    if (m_delegate)
        m_delegate->searchTableViewControllerFinished(this);
}

void QBSearchTableViewController::requestSearchForString(const QString& text, bool searchForwards)
{
    // An empty term beeps without reaching the delegate, a missing delegate is silent, and a
    // search without a hit beeps.
    if (text.isEmpty()) {
        beep();
        return;
    }
    if (!m_delegate)
        return;
    if (!m_delegate->searchForString(text, searchForwards, m_searchType))
        beep();
}

void QBSearchTableViewController::beep()
{
    // Counted whether or not the platform makes a sound.
    ++m_beeps;
    QApplication::beep();
}

bool QBSearchTableViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        onDone();
        // True keeps Escape from the line edit's own handling.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_QBSearchTableViewController.cpp"
