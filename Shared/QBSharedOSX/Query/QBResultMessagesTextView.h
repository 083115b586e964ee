#pragma once

#include "QBSharedExport.h"

#include <QTextBrowser>

class QMenu;

// The messages text of a run: read-only rich text whose line links are
// handed to its owner instead of being opened. Its menu has no link items.
class QBSHARED_EXPORT QBResultMessagesTextView : public QTextBrowser {
    Q_OBJECT

public:
    explicit QBResultMessagesTextView(QWidget* parent = nullptr);
    ~QBResultMessagesTextView() override;

    // The standard menu less the link entries; the caller owns it.
    QMenu* menuForEvent(const QPoint& position);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
