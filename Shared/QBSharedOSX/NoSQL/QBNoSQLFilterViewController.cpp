#include "QBNoSQLFilterViewController.h"

#include "NoSQL/NoSQLFilterView.h"
#include "NoSQL/NoSQLFilterViewModel.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCCollection.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVBoxLayout>

QBNoSQLFilterViewControllerDelegate::~QBNoSQLFilterViewControllerDelegate() = default;

const QString& QBNoSQLFilterViewController::filterErrorDomain()
{
    static const QString domain = QBApplicationIdentifier + QStringLiteral(".nosql.filterErrorDomain");
    return domain;
}

const QString& QBNoSQLFilterViewController::messageTextKey()
{
    static const QString key = QStringLiteral("kFilterErrorMessageText");
    return key;
}

const QString& QBNoSQLFilterViewController::informativeTextKey()
{
    static const QString key = QStringLiteral("kFilterErrorInformativeText");
    return key;
}

QBNoSQLFilterViewController::QBNoSQLFilterViewController(QWidget* parent)
    : QBViewController(parent)
    , m_model(new NoSQLFilterViewModel(this))
{
    const QPointer<QBNoSQLFilterViewController> self(this);
    m_model->setFetchColumns([self]() -> QStringList {
        if (!self || !self->m_delegate || !self->m_delegateObject)
            return {};
        return self->m_delegate->columnsForCurrentlySelectedCollection();
    });
    m_model->setFetchSortEntries([self](const QString& sort) -> QList<QStringList> {
        return self ? self->sortEntriesOf(sort) : QList<QStringList>();
    });
}

QBNoSQLFilterViewController::~QBNoSQLFilterViewController() = default;

void QBNoSQLFilterViewController::setDelegate(QBNoSQLFilterViewControllerDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

void QBNoSQLFilterViewController::loadView()
{
    resize(480, 130);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_filterView = new NoSQLFilterView(m_model, this);
    layout->addWidget(m_filterView);
}

NoSQLFilterView* QBNoSQLFilterViewController::filterView()
{
    loadViewIfNeeded();
    return m_filterView;
}

int QBNoSQLFilterViewController::requiredHeightForView()
{
    loadViewIfNeeded();
    return kRequiredHeight;
}

QList<QStringList> QBNoSQLFilterViewController::sortEntriesOf(const QString& sort) const
{
    QList<QStringList> pairs;
    if (!m_delegate || !m_delegateObject)
        return pairs;
    const std::shared_ptr<MorrowDBC> dbc =
        m_delegate->dbcForFilterViewController(const_cast<QBNoSQLFilterViewController*>(this));
    const auto* collection = dynamic_cast<const MorrowDBCCollection*>(dbc.get());
    if (!collection)
        return pairs;
    collection->enumareSortEntries(
        [&](const QString& column, const QString& order) {
            QString direction = order;
            if (order == QStringLiteral("1"))
                direction = QStringLiteral("ASC");
            else if (order == QStringLiteral("-1"))
                direction = QStringLiteral("DESC");
            pairs.append({column, direction});
        },
        sort);
    return pairs;
}

QBError QBNoSQLFilterViewController::validationErrorForField(const QString& field, const QString& description)
{
    const QString message = QStringLiteral("%1 is invalid").arg(field);
    return QBError(filterErrorDomain(), 0,
                   {{QBLocalizedDescriptionKey, description},
                    {messageTextKey(), message},
                    {informativeTextKey(), description}});
}

bool QBNoSQLFilterViewController::validate(QBError* error)
{
    if (!error)
        return false;
    const QList<std::pair<QString, QString>> documents = {{QStringLiteral("Sort by"), m_model->sort()},
                                                         {QStringLiteral("Projection"), m_model->projection()},
                                                         {QStringLiteral("Filter"), m_model->filter()}};
    for (const auto& [label, text] : documents) {
        if (text.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            *error = validationErrorForField(
                label, QStringLiteral("%1 at offset %2.").arg(parseError.errorString(), QString::number(parseError.offset)));
            return false;
        }
        if (!document.isObject() && !document.isArray()) {
            *error = validationErrorForField(label, QStringLiteral("The text is not a JSON object or array."));
            return false;
        }
    }
    // A count that is not a number would otherwise become 0, which fetches
    // every document.
    QBNoSQLFilter counts;
    QBError countError;
    if (!counts.setLimitText(m_model->limit(), &countError)) {
        *error = validationErrorForField(QStringLiteral("Limit"), countError.localizedDescription());
        return false;
    }
    if (!counts.setSkipText(m_model->skip(), &countError)) {
        *error = validationErrorForField(QStringLiteral("Skip"), countError.localizedDescription());
        return false;
    }
    return true;
}

QBNoSQLFilter QBNoSQLFilterViewController::getFilter() const
{
    QBNoSQLFilter filter;
    filter.setSort(m_model->sort());
    filter.setFilter(m_model->filter());
    filter.setProjection(m_model->projection());
    filter.setLimitText(m_model->limit());
    filter.setSkipText(m_model->skip());
    return filter;
}

#include "moc_QBNoSQLFilterViewController.cpp"
