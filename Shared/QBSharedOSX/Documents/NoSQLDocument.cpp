#include "NoSQLDocument.h"

#include "Documents/QBNoSQLTabViewController.h"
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
    noSQLTabFactory() = std::move(factory);
}

TabViewController* NoSQLDocument::makeTabViewController()
{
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

bool NoSQLDocument::validateMenuItem(const QByteArray& action, const QString&) const
{
    if (!isResultCommand(action))
        return true;
    const QBNoSQLTabViewController* controller = noSQLTabViewController();
    return controller && controller->hasResults();
}

QBQueryTabResultsViewController* NoSQLDocument::resultsArea() const
{
    const QBNoSQLTabViewController* controller = noSQLTabViewController();
    return controller ? controller->queryTabResultsViewController() : nullptr;
}

void NoSQLDocument::onCopySelectedResultsWithHeadersAsCSVMainMenuItem(const QVariant& sender)
{
    if (QBQueryTabResultsViewController* results = resultsArea())
        results->onCopySelectedResultsWithHeadersAsCSV(sender);
}

void NoSQLDocument::onExportResultSetAsCSVMainMenuItem(const QVariant& sender)
{
    if (QBQueryTabResultsViewController* results = resultsArea())
        results->onExportCSV(sender);
}

void NoSQLDocument::onExportResultSetAsJSONMainMenuItem(const QVariant& sender)
{
    if (QBQueryTabResultsViewController* results = resultsArea())
        results->onExportJson(sender);
}

void NoSQLDocument::onExportResultSetAsXMLMainMenuItem(const QVariant& sender)
{
    if (QBQueryTabResultsViewController* results = resultsArea())
        results->onExportXML(sender);
}

#include "moc_NoSQLDocument.cpp"
