#include "Controls/QBSplitView.h"

#include <QPainter>

namespace {

class QBSplitViewHandle : public QSplitterHandle {
public:
    QBSplitViewHandle(Qt::Orientation orientation, QBSplitView* parent)
        : QSplitterHandle(orientation, parent), m_view(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_view->dividerColor());
    }

private:
    QBSplitView* m_view;
};

} // namespace

QBSplitView::QBSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
}

QColor QBSplitView::dividerColor() const
{
    return m_dividerColor.isValid() ? m_dividerColor : palette().color(QPalette::Mid);
}

void QBSplitView::setDividerColor(const QColor& color)
{
    m_dividerColor = color;
    for (int index = 0; index < count(); ++index)
        if (QSplitterHandle* divider = handle(index))
            divider->update();
}

QSplitterHandle* QBSplitView::createHandle()
{
    return new QBSplitViewHandle(orientation(), this);
}

#include "moc_QBSplitView.cpp"
