/*
 * Builds the header row of a group and turns its buttons and context menu into callback calls.
 * Button clicks and menu entries end in the same handlers, each of which runs the matching
 * installed function or does nothing. The edit and remove flags are shared state: their setters
 * hide or show the button and then have the menu entries follow the same flag. The move buttons
 * have no stored flag, so their visibility rests on the last call that set it.
 */
#include "ConnectionWindow/MorrowConnectionHeaderView.h"

#include "ConnectionWindow/MorrowConnectionWindowImages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

MorrowConnectionHeaderView::MorrowConnectionHeaderView(QWidget* parent)
    : QWidget(parent)
    , m_titleTextField(new QLabel(this))
    , m_contextMenu(new QMenu(this))
{
    m_expandCollapseButton = imageButton(QStringLiteral("ConnectionWindowExpandGroup"));
    m_removeButton = imageButton(QStringLiteral("ConnectionWindowRemoveSection"));
    m_editButton = imageButton(QStringLiteral("ConnectionWindowEditSection"));
    m_moveDownButton = imageButton(QStringLiteral("ConnectionWindowMoveGroupDown"));
    m_moveUpButton = imageButton(QStringLiteral("ConnectionWindowMoveGroupUp"));
    m_expandCollapseButton->setToolTip(tr("Collapse or expand the group"));
    m_removeButton->setToolTip(tr("Remove the group"));
    m_editButton->setToolTip(tr("Rename the group"));
    m_moveDownButton->setToolTip(tr("Move the group down"));
    m_moveUpButton->setToolTip(tr("Move the group up"));
    connect(m_expandCollapseButton, &QToolButton::clicked, this, &MorrowConnectionHeaderView::onToggleExpandCollapse);
    connect(m_removeButton, &QToolButton::clicked, this, &MorrowConnectionHeaderView::onRemoveButton);
    connect(m_editButton, &QToolButton::clicked, this, &MorrowConnectionHeaderView::onEditButton);
    connect(m_moveDownButton, &QToolButton::clicked, this, &MorrowConnectionHeaderView::onMoveDown);
    connect(m_moveUpButton, &QToolButton::clicked, this, &MorrowConnectionHeaderView::onMoveUp);

    m_titleTextField->setTextInteractionFlags(Qt::NoTextInteraction);
    // The ignored width hint keeps a long title from forcing the row wider; the label takes
    // whatever the buttons leave, through its stretch of 1 below.
    m_titleTextField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette palette = m_titleTextField->palette();
    palette.setColor(QPalette::WindowText, QColor(120, 120, 120));
    m_titleTextField->setPalette(palette);
    QFont font = m_titleTextField->font();
    font.setBold(true);
    m_titleTextField->setFont(font);

    // Collapse 22.5 from the left, title 10 right of it; the group buttons
    // 10 apart with remove 25 inside the right. Hidden buttons close up.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 0, 25, 0);
    row->setSpacing(10);
    row->addWidget(m_expandCollapseButton, 0, Qt::AlignVCenter);
    row->addWidget(m_titleTextField, 1, Qt::AlignVCenter);
    row->addWidget(m_moveUpButton, 0, Qt::AlignVCenter);
    row->addWidget(m_moveDownButton, 0, Qt::AlignVCenter);
    row->addWidget(m_editButton, 0, Qt::AlignVCenter);
    row->addWidget(m_removeButton, 0, Qt::AlignVCenter);

    QAction* edit = m_contextMenu->addAction(tr("Edit"), this, &MorrowConnectionHeaderView::onEditButton);
    // validateMenu finds the entries by object name, because their visible text is translated and
    // would not match in other languages.
    edit->setObjectName(QStringLiteral("Edit"));
    QAction* remove = m_contextMenu->addAction(tr("Delete"), this, &MorrowConnectionHeaderView::onRemoveButton);
    remove->setObjectName(QStringLiteral("Delete"));
    connect(m_contextMenu, &QMenu::aboutToShow, this, &MorrowConnectionHeaderView::validateMenu);
    // Both flags start as false, so the entries are disabled until setCanEdit or setCanRemove
    // allows them.
    validateMenu();
}

// The button is fixed to the pixel size of its image, so the image decides the row's layout; an
// image that is null would give a button of size 0 by 0.
QToolButton* MorrowConnectionHeaderView::imageButton(const QString& imageName)
{
    auto* button = new QToolButton(this);
    const QPixmap image = MorrowConnectionWindowImages::imageNamed(imageName);
    button->setIcon(QIcon(image));
    button->setIconSize(image.size());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    button->setFixedSize(image.size());
    return button;
}

// Only a count of exactly 1 drops the plural: "Work" gives "Work (1 connection)" with 1 and "Work
// (0 connections)" with 0. All three values go into one arg call, so a "%2" inside a title is not
// taken for a placeholder.
QString MorrowConnectionHeaderView::titleText(const QString& title, quint64 connectionCount)
{
    return QStringLiteral("%1 (%2 connection%3)")
        .arg(title, QString::number(connectionCount), connectionCount == 1 ? QString() : QStringLiteral("s"));
}

void MorrowConnectionHeaderView::setTitle(const QString& title, quint64 connectionCount)
{
    m_titleTextField->setText(titleText(title, connectionCount));
}

QString MorrowConnectionHeaderView::titleText() const
{
    return m_titleTextField->text();
}

void MorrowConnectionHeaderView::setIsCollapsed(bool collapsed)
{
    m_isCollapsed = collapsed;
    // Only the icon changes here; the button keeps the fixed size taken from the expand image, so
    // both images should be equally large.
    m_expandCollapseButton->setIcon(QIcon(MorrowConnectionWindowImages::imageNamed(
        collapsed ? QStringLiteral("ConnectionWindowExpandGroup") : QStringLiteral("ConnectionWindowCollapseGroup"))));
}

void MorrowConnectionHeaderView::setCanEdit(bool canEdit)
{
    m_canEdit = canEdit;
    m_editButton->setHidden(!canEdit);
    validateMenu();
}

void MorrowConnectionHeaderView::setCanRemove(bool canRemove)
{
    m_canRemove = canRemove;
    m_removeButton->setHidden(!canRemove);
    validateMenu();
}

// A sample section hides both arrows whatever the other two arguments say. Nothing is remembered,
// so call this again when the group's position changes.
void MorrowConnectionHeaderView::setIsSampleSection(bool isSample, bool canMoveUp, bool canMoveDown)
{
    m_moveUpButton->setHidden(isSample || !canMoveUp);
    m_moveDownButton->setHidden(isSample || !canMoveDown);
}

// Calling an empty std::function throws, hence the test here and in the other handlers. The
// collapsed state is not changed here; that takes a call to setIsCollapsed.
void MorrowConnectionHeaderView::onToggleExpandCollapse()
{
    if (m_toggleExpandCollapseBlock)
        m_toggleExpandCollapseBlock();
}

void MorrowConnectionHeaderView::onRemoveButton()
{
    if (m_removeConnectionBlock)
        m_removeConnectionBlock();
}

void MorrowConnectionHeaderView::onEditButton()
{
    if (m_editBlock)
        m_editBlock();
}

void MorrowConnectionHeaderView::onMoveUp()
{
    if (m_moveBlock)
        m_moveBlock(true);
}

void MorrowConnectionHeaderView::onMoveDown()
{
    if (m_moveBlock)
        m_moveBlock(false);
}

// Runs on each flag change and again before the menu shows, so the entries match the flags on
// every path.
void MorrowConnectionHeaderView::validateMenu()
{
    for (QAction* action : m_contextMenu->actions()) {
        if (action->objectName() == u"Edit")
            action->setEnabled(m_canEdit);
        else if (action->objectName() == u"Delete")
            action->setEnabled(m_canRemove);
    }
}

void MorrowConnectionHeaderView::contextMenuEvent(QContextMenuEvent* event)
{
    validateMenu();
    // popup returns at once, unlike exec, so a chosen entry arrives later through its connected
    // handler.
    m_contextMenu->popup(event->globalPos());
}

#include "moc_MorrowConnectionHeaderView.cpp"
