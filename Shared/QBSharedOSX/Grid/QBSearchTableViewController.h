/*
 * Declares a find bar and the interface it reports to: the bar turns Return, its arrows, Escape
 * and Done into delegate calls and keeps the search type and a beep count. The delegate is not
 * owned, so an owner that goes away first has to set it to null; Done and non-empty searches then
 * do nothing.
 */
#pragma once

#include "QBSharedExport.h"

#include <QWidget>

class QBSearchTableViewController;
class QLineEdit;
class QPushButton;
class QToolButton;

class QBSHARED_EXPORT QBSearchTableViewControllerDelegate {
public:
    virtual ~QBSearchTableViewControllerDelegate() = default;
    // Called for Done and for Escape; the bar stays visible unless the delegate hides it.
    virtual void searchTableViewControllerFinished(QBSearchTableViewController* bar) = 0;
    // One search step; true when something was found.
    virtual bool searchForString(const QString& text, bool searchForward, qint32 searchType) = 0;
};

// The find bar: a search field, backward and forward, Done. The searching
// itself is the delegate's.
class QBSHARED_EXPORT QBSearchTableViewController : public QWidget {
    Q_OBJECT

public:
    enum SearchType : qint32 { SearchContents = 0, SearchColumns = 1 };

    explicit QBSearchTableViewController(QWidget* parent = nullptr);
    ~QBSearchTableViewController() override;

    void setSearchType(qint32 type);
    qint32 searchType() const { return m_searchType; }
    void activate();
    bool isHidden() const;
    void onSearchForward();
    void onSearchBackwards();
    // Segment 0 searches backwards, any other value forwards.
    void onForwardBackwardSegment(int segment);
    void onDone();
    void requestSearchForString(const QString& text, bool searchForwards);

    QLineEdit* searchField() const { return m_searchField; }
    QBSearchTableViewControllerDelegate* searchTableViewControllerDelegate() const { return m_delegate; }
    void setSearchTableViewControllerDelegate(QBSearchTableViewControllerDelegate* d) { m_delegate = d; }
    // Beeps so far; the sound itself is the platform's.
    int beepCount() const { return m_beeps; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beep();

    QLineEdit* m_searchField = nullptr;
    // Starts as SearchContents, matching the placeholder set in the constructor.
    qint32 m_searchType = 0;
    QBSearchTableViewControllerDelegate* m_delegate = nullptr;
    int m_beeps = 0;
};
