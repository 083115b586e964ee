#include "NoSQLDocument.h"

#include "Documents/QBNoSQLTabViewController.h"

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

bool NoSQLDocument::isResultCommand(const QByteArray& action)
{
    return action == "onCopySelectedResultsWithHeadersAsCSVMainMenuItem" || action == "onExportResultSetAsCSVMainMenuItem"
        || action == "onExportResultSetAsJSONMainMenuItem" || action == "onExportResultSetAsXMLMainMenuItem";
}

bool NoSQLDocument::validateMenuItem(const QByteArray& action, const QString&) const
{
    if (!isResultCommand(action))
        return true;
    const QBNoSQLTabViewController* controller = noSQLTabViewController();
    return controller && controller->hasResults();
}

#include "moc_NoSQLDocument.cpp"
