#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;
class NoSQLFilterView;
class NoSQLFilterViewModel;
class QBError;
class QBNoSQLFilter;
class QBNoSQLFilterViewController;
struct QJsonParseError;

// What the filter form asks of its tab.
class QBSHARED_EXPORT QBNoSQLFilterViewControllerDelegate {
public:
    virtual ~QBNoSQLFilterViewControllerDelegate();
    virtual std::shared_ptr<MorrowDBC> dbcForFilterViewController(QBNoSQLFilterViewController* controller) = 0;
    // The field names of the selected collection; empty when they cannot be listed.
    virtual QStringList columnsForCurrentlySelectedCollection() = 0;
};

// Hosts a NoSQL tab's filter form over its model: it gives the model the
// tab's field names and sort walker, checks the form before a run and turns
// it into the filter the client runs. Main thread only.
class QBSHARED_EXPORT QBNoSQLFilterViewController : public QBViewController {
    Q_OBJECT

public:
    static constexpr int kRequiredHeight = 115;
    static const QString& filterErrorDomain();
    static const QString& messageTextKey();
    static const QString& informativeTextKey();

    explicit QBNoSQLFilterViewController(QWidget* parent = nullptr);
    ~QBNoSQLFilterViewController() override;

    NoSQLFilterViewModel* model() const { return m_model; }
    NoSQLFilterView* filterView();
    // Held weakly: the delegate is a QObject as well.
    void setDelegate(QBNoSQLFilterViewControllerDelegate* delegate, QObject* delegateObject);
    int requiredHeightForView();

    // Sort, projection and filter must each be empty or a JSON object or
    // array; limit and skip empty or whole numbers. The first fault is
    // reported in the filter error domain.
    bool validate(QBError* error);
    // The form as a filter without a collection path; the counts as
    // validate read them (0 for a count it refuses).
    QBNoSQLFilter getFilter() const;
    static QBError validationErrorForField(const QString& field, const QString& description);

protected:
    void loadView() override;

private:
    QList<QStringList> sortEntriesOf(const QString& sort) const;

    NoSQLFilterViewModel* m_model = nullptr;
    QPointer<NoSQLFilterView> m_filterView;
    QBNoSQLFilterViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
};
