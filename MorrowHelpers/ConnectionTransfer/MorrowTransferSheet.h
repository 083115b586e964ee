#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The frame both transfer sheets are built in, and the way they rebuild their
// lists when the model changes.
namespace MorrowTransferSheet {

// Adds to layout the header (symbol, title, subtitle), a divider, the filter
// field, the scrolling list and a divider under it. Returns the header row,
// whose end a sheet may add to.
QHBoxLayout* addTop(QWidget* sheet, QVBoxLayout* layout, const QString& symbol, const QString& title, const QString& subtitle,
                    QLineEdit* filter, QWidget* listContent, QVBoxLayout* listLayout, int listTopMargin);
// Takes every row out of the list, to be built again.
void clearList(QLayout* list);
// Rows of the lists alternate between the base colours.
void stripeRow(QWidget* row, int index);

} // namespace MorrowTransferSheet

// Coalesces the model's changes into one rebuild at the next turn of the
// event loop; a rebuild made in between makes the pending one moot.
class MorrowDeferredRebuild {
public:
    MorrowDeferredRebuild(QObject* context, std::function<void()> rebuild);
    void schedule();
    // Called at the start of the rebuild itself.
    void done() { m_pending = false; }

private:
    QObject* m_context;
    std::function<void()> m_rebuild;
    bool m_pending = false;
};
