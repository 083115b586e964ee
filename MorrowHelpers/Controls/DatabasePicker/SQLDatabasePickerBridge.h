#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseItem.h>

#include <QBCore/Platform/QBDispatch.h>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDatabasePickerViewController;
class QWidget;

// Shows the multi-level database picker in a popover anchored at a
// rectangle of a view, forwards every selection change and one close, and
// resizes the popover, animated, when the picker asks for a new size. One
// showing per bridge. Main thread only.
class MORROWHELPERS_EXPORT SQLDatabasePickerBridge : public QObject {
    Q_OBJECT
public:
    SQLDatabasePickerBridge();
    ~SQLDatabasePickerBridge() override;

    static constexpr int initialWidth = 620;
    static constexpr int initialHeight = 255;
    static constexpr int resizeMilliseconds = 150;

    // The rectangle is in the anchor view's coordinates; the popover opens at
    // its preferred edge (Qt::BottomEdge: below it).
    void showPickerWithRootItems(const QList<SQLDatabaseItemPtr>& rootItems,
                                 const std::optional<QStringList>& initialSelectionPathIdentifiers, const QRect& rect,
                                 QWidget* anchorView, Qt::Edge preferredEdge,
                                 std::function<void(const QList<SQLDatabaseItemPtr>&)> onSelectionChanged,
                                 std::function<void()> onClose);

    QWidget* popover() const { return m_popover; }
    MorrowDatabasePickerViewController* pickerViewController() const;
    // The size the popover is resizing to, or has.
    QSize popoverContentSize() const { return m_contentSize; }
    int resizeAnimations() const { return m_resizeAnimations; }
    // The picker's size report: rounded up, coalesced within a main-loop
    // turn, then animated; nothing once the popover is gone.
    void pickerSizeChanged(double width, double height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cleanup();
    void place(const QRect& rect, QWidget* anchorView, Qt::Edge edge);

    QPointer<MorrowDatabasePickerViewController> m_pickerViewController;
    QPointer<QWidget> m_popover;
    bool m_observing = false;
    std::function<void()> m_closeObserver;
    std::optional<QSize> m_pendingSize;
    std::shared_ptr<bool> m_resizeWorkItem;
    QSize m_contentSize;
    int m_resizeAnimations = 0;
};
