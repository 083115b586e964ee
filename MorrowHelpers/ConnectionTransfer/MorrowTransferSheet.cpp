/*
 * Builds the shared frame of a transfer sheet and supplies the pieces for refilling its list.
 * addTop() lays out everything down to the divider under the list, leaving the rest of the layout
 * to the caller. On a model change, schedule() defers the rebuild callback to the event loop;
 * clearList() and stripeRow() empty the list and colour its rows.
 */
#include "ConnectionTransfer/MorrowTransferSheet.h"

#include "ConnectionTransfer/MorrowConnectionPreview.h"
#include "ConnectionTransfer/MorrowTransferStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

QHBoxLayout* MorrowTransferSheet::addTop(QWidget* sheet, QVBoxLayout* layout, const QString& symbol, const QString& title,
                                         const QString& subtitle, QLineEdit* filter, QWidget* listContent,
                                         QVBoxLayout* listLayout, int listTopMargin)
{
    using namespace MorrowTransferStyle;
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(8);
    auto* symbolLabel = new QLabel(sheet);
    symbolLabel->setPixmap(MorrowTransferImages::symbol(symbol, accent(), 26));
    header->addWidget(symbolLabel);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(title, TextStyle::Headline, primary(), sheet));
    titles->addWidget(label(subtitle, TextStyle::Caption, secondary(), sheet));
    header->addLayout(titles);
    header->addStretch(1);
    layout->addLayout(header);
    layout->addWidget(divider(sheet));

    auto* filterBox = new QHBoxLayout;
    filterBox->setContentsMargins(12, 6, 12, 6);
    filter->setPlaceholderText(QObject::tr("Filter"));
    filter->setClearButtonEnabled(true);
    filterBox->addWidget(filter);
    layout->addLayout(filterBox);

    auto* scroll = new QScrollArea(sheet);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listLayout->setContentsMargins(12, listTopMargin, 12, 8);
    listLayout->setSpacing(0);
    scroll->setWidget(listContent);
    // The stretch of 1 gives the list the spare height, while the header and filter keep their
    // own.
    layout->addWidget(scroll, 1);
    layout->addWidget(divider(sheet));
    return header;
}

void MorrowTransferSheet::clearList(QLayout* list)
{
    // takeAt(0) shifts the remaining items down, so the loop ends with a null item once the list
    // is empty.
    while (QLayoutItem* child = list->takeAt(0)) {
        if (QWidget* widget = child->widget()) {
            // deleteLater() leaves the widget alive until the event loop runs, so it is hidden now
            // to keep old rows from showing among new ones.
            widget->hide();
            widget->deleteLater();
        }
        // The layout gives up ownership of an item it hands out, and deleting the item does not
        // delete its widget.
        delete child;
    }
}

void MorrowTransferSheet::stripeRow(QWidget* row, int index)
{
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    // Index 0 gets Base, 1 AlternateBase, 2 Base again. The colour goes into the Window role,
    // which the automatic background fill paints with.
    palette.setColor(QPalette::Window, palette.color(index % 2 ? QPalette::AlternateBase : QPalette::Base));
    row->setPalette(palette);
}

MorrowDeferredRebuild::MorrowDeferredRebuild(QObject* context, std::function<void()> rebuild)
    : m_context(context)
    , m_rebuild(std::move(rebuild))
{
}

void MorrowDeferredRebuild::schedule()
{
    // The flag stays set until done() is called, so the rebuild callback has to call it or later
    // schedule() calls return here.
    if (m_pending)
        return;
    m_pending = true;
    // Destroying the context cancels the timer, but the lambda holds a plain pointer to this
    // object, which must therefore live as long as the context.
    QTimer::singleShot(0, m_context, [this] {
        if (m_pending)
            m_rebuild();
    });
}
