#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QBCore/Platform/QBRange.h>

#include <QPointer>

class QBTextView;

// The editor pane of a query tab: the SQL editor, which it hands to the tab,
// focuses, fills and tears down once. The tab does the work on the text.
// Main thread only.
class QBSHARED_EXPORT QBQueryTabQueryViewController : public QBViewController {
    Q_OBJECT

public:
    explicit QBQueryTabQueryViewController(QWidget* parent = nullptr);
    ~QBQueryTabQueryViewController() override;

    QBTextView* queryTextView();
    void doFocusQuery();
    bool isFirstResponder() const;
    void setQuery(const QString& query);
    void highlight();
    void highlightCurrentVisibileRange(bool clearCache);
    // To the end of the document when the selection ends the text.
    void scrollRangeToVisible();
    void insertTemporaryString(const QString& string, QBRange range);
    void removeTemporaryString();
    // Runs once; later calls do nothing.
    void cleanup();
    bool hasCleanup() const { return m_hasCleanup; }

protected:
    void loadView() override;

private:
    QPointer<QBTextView> m_queryTextView;
    bool m_hasCleanup = false;
};
