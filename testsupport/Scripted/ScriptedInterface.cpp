/*
 * Registers what the windows need in order to show a ScriptedDBC connection, and builds the
 * registry entry through which such a connection is made and saved. registerInterface() ties
 * lambdas to the ScriptedDBC class for the tree root, the tree's context helper and the
 * create-table and designer windows, and registers the connection window. registration() works
 * apart from it and calls none of this, so one call does not bring the other with it.
 */
#include "ScriptedInterface.h"

#include "ScriptedClient.h"
#include "ScriptedConnectionWindow.h"

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Tree/QBCatalogTreeEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

namespace {

// Creates the table it is given the name of; enough for the flows that open it.
class ScriptedCreateTableWindowController : public MorrowCreateTableWindowController {
public:
    // Empty until setCreatedTablePath() has been called, since nothing else fills m_path.
    QStringList createdTablePath() const override { return m_path; }
    void setCreatedTablePath(const QStringList& path) { m_path = path; }

private:
    QStringList m_path;
};

} // namespace

namespace ScriptedInterface {

void registerInterface()
{
    // The initialiser of a function's static runs once, even when threads race to the first call,
    // so later calls skip the whole lambda and nothing is registered twice.
    static const bool registered = [] {
        using namespace QBSharedDBCOperations;
        QBCatalogTreeEntries::registerClasses();
        MorrowClassExtensions::registerOperation<ScriptedDBC>(createRootDatabaseTreeNode, [](MorrowDBC&) {
            return QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
        });
        MorrowClassExtensions::registerOperation<ScriptedDBC>(
            createDatabaseTreeContextHelper,
            [](MorrowDBC&, QBDatabaseTreeViewController* panel) { return new QBDatabaseTreeContextHelper(panel, panel); });
        ScriptedConnectionWindow::registerConnectionWindow();
        MorrowClassExtensions::registerOperation<ScriptedDBC>(
            createTableWindowController,
            [](MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns) {
                auto* window = new ScriptedCreateTableWindowController();
                window->setDefaultColumns(columns);
                window->setDbc(dbc.copyWithZone());
                return window;
            });
        MorrowClassExtensions::registerOperation<ScriptedDBC>(
            createTableDesignerWindowController,
            [](MorrowDBC&, const QStringList& table, bool, const QVariantMap&) {
                auto* window = new QBWindowController();
                // The path parts become one title: {"db", "public", "orders"} shows as
                // db.public.orders.
                window->setWindowTitle(table.join(u'.'));
                return window;
            });
        return true;
    }();
    Q_UNUSED(registered)
}

MorrowConnectionRegistrationObjectPtr registration(std::function<std::shared_ptr<MorrowDBC>()> makeDetails)
{
    MorrowRecentConnectionClass savedClass{QStringLiteral("ScriptedRecentConnection"),
                                           []() -> std::optional<QString> { return connectionType; }};
    savedClass.superclassName = QStringLiteral("SQLRecentConnection");
    // An empty std::function counts as false, so the default argument leads to the plain
    // ScriptedDBC; makeDetails is moved from only in the branch where it was found set.
    savedClass.dbcClass = makeDetails ? std::move(makeDetails)
                                      : std::function<std::shared_ptr<MorrowDBC>()>([] { return ScriptedDBC::make(QString()); });
    const MorrowConnectionWindowControllerClass windowClass = ScriptedConnectionWindow::windowClass();
    return std::make_shared<MorrowConnectionRegistrationObject>(savedClass, windowClass, connectionType);
}

} // namespace ScriptedInterface
