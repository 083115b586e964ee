/*
 * Connects a document to its tab controller, which comes from a replaceable factory or, failing
 * that, is a plain QBNoSQLTabViewController. The other methods reach that controller through
 * noSQLTabViewController() and do without it when it is null.
 */
#include "NoSQLDocument.h"

#include "Query/QBNoSQLTabViewController.h"
#include "Query/QBQueryTabResultsViewController.h"

namespace {

NoSQLDocument::TabFactory& noSQLTabFactory()
{
    static NoSQLDocument::TabFactory factory;
    return factory;
}

} // namespace

NoSQLDocument::NoSQLDocument(QObject* parent)
    : TabDocument(parent)
{
}

NoSQLDocument::~NoSQLDocument() = default;

void NoSQLDocument::setTabFactory(TabFactory factory)
{
    // One factory serves all documents of this class. Replacing it affects only controllers made
    // afterwards.
    noSQLTabFactory() = std::move(factory);
}

TabViewController* NoSQLDocument::makeTabViewController()
{
    // Both an unset factory and one that returns null lead to the default controller, so the
    // result is not null.
    QBNoSQLTabViewController* controller = noSQLTabFactory() ? noSQLTabFactory()() : nullptr;
    return controller ? controller : new QBNoSQLTabViewController();
}

QBNoSQLTabViewController* NoSQLDocument::noSQLTabViewController() const
{
    return qobject_cast<QBNoSQLTabViewController*>(tabViewController());
}

void NoSQLDocument::showServerDatabaseSelector()
{
    if (QBNoSQLTabViewController* controller = noSQLTabViewController())
        controller->showServerDatabaseSelector();
}

bool NoSQLDocument::hasResults() const
{
    const QBNoSQLTabViewController* controller = noSQLTabViewController();
    return controller && controller->hasResults();
}

TabResultsArea* NoSQLDocument::resultsArea() const
{
    const QBNoSQLTabViewController* controller = noSQLTabViewController();
    return controller ? controller->queryTabResultsViewController() : nullptr;
}

void NoSQLDocument::close()
{
    if (isClosed())
        return;
    // Cleanup comes before the base class closes, while the controller can still be asked for. A
    // document already closed does not get here.
    if (QBNoSQLTabViewController* controller = noSQLTabViewController())
        controller->cleanup();
    TabDocument::close();
}

#include "moc_NoSQLDocument.cpp"
