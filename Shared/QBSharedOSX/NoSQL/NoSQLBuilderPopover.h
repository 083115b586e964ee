#pragma once

#include "QBSharedExport.h"

#include <QFrame>

#include <functional>

// A builder's popup under its chevron. Closing it (a click outside) runs
// the closed action, which sets the model's flag back.
class QBSHARED_EXPORT NoSQLBuilderPopover : public QFrame {
    Q_OBJECT

public:
    NoSQLBuilderPopover(QWidget* content, std::function<void()> closed, QWidget* parent);
    QWidget* content() const { return m_content; }
    // Shows the popup below the anchor, its left edge at the anchor's.
    void showBelow(QWidget* anchor);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content;
    std::function<void()> m_closed;
};
