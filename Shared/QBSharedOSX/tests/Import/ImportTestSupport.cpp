#include "Import/ImportTestSupport.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Import/ImportColumnMappingView.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Import/ImportColumnMappingWindowController.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>

#include <QBCore/Platform/QBError.h>

#include "MorrowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QWidget>

#include <optional>

#include <gtest/gtest.h>

namespace ImportTest {

// A file of the same name is emptied first, which lets a test reuse one name for several cases.
// The bytes are on disk when the path comes back, because the QFile closes as it goes out of
// scope. A failed open is recorded as a test failure, but the path is returned all the same.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

bool appear(ImportColumnMappingViewModel& model)
{
    model.onAppear();
    return waitLoaded(model);
}

bool waitLoaded(ImportColumnMappingViewModel& model)
{
    // All three conditions must hold in the same poll; after 20 seconds without that the result is
    // false.
    return MorrowTest::waitUntil([&] { return !model.isLoadingTables() && !model.isLoadingTypes() && model.creationTable(); },
                                 std::chrono::seconds(20));
}

namespace {

// Answers the import's open panel with one file and every alert with its
// first button, keeping the alerts' texts.
class RoundTripDialogs : public QBDialogProvider {
public:
    // The object is the shared provider exactly as long as it lives. Its destructor sets the
    // provider to null and not to an earlier one, so two of these must not overlap.
    explicit RoundTripDialogs(QString file) : m_file(std::move(file)) { QBDialogProvider::setShared(this); }
    ~RoundTripDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        // The text is stored before the completion runs, so code that the completion sets off
        // already finds it in the list.
        alerts.append(alert.messageText + u' ' + alert.informativeText);
        delete alert.accessoryView;
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    using QBDialogProvider::beginOpenPanel;
    void beginOpenPanel(QWidget* parent, const QBOpenPanelOptions& options, OpenCompletion completion) override
    {
        // The CSV options stay as they start, the window their owner.
        if (options.accessoryView) {
            options.accessoryView->setParent(parent);
            options.accessoryView->hide();
        }
        // The answer comes inside the call that opens the panel, not from a later event.
        completion({m_file});
    }
    QStringList alerts;

private:
    QString m_file;
};

} // namespace

// For a column a with values 1 and 2 and a column b with value 'x', the result is one CREATE TABLE
// and four INSERTs: ids 1 and 2 fill a, id 3 fills b, and id 4 sets the id alone.
QStringList roundTripStatements(const QString& table, const QString& idDefinition, const QList<RoundTripColumn>& columns)
{
    QStringList definitions{idDefinition};
    QStringList inserts;
    for (const RoundTripColumn& column : columns) {
        definitions.append(column.name + u' ' + column.type);
        // The id is the number of inserts so far plus one, so it runs on across columns. The value
        // is put in last, so a percent sign with a digit inside it is not taken for a place
        // marker.
        for (const QString& value : column.values)
            inserts.append(QStringLiteral("INSERT INTO %1 (id, %2) VALUES (%3, %4)")
                               .arg(table, column.name)
                               .arg(inserts.size() + 1)
                               .arg(value));
    }
    inserts.append(QStringLiteral("INSERT INTO %1 (id) VALUES (%2)").arg(table).arg(inserts.size() + 1));
    return QStringList{QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(QStringLiteral(", ")))} + inserts;
}

QString exportThenImport(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& source, const QStringList& target,
                         MorrowTableExport::Format format, const QString& folder)
{
    const bool json = format == MorrowTableExport::Format::JSON;
    MorrowTableExport::Request request;
    request.tablePath = source;
    request.dbc = dbc;
    request.file = QDir(folder).filePath(json ? QStringLiteral("export.json") : QStringLiteral("export.csv"));
    request.format = format;
    // Stays empty until the export's callback has run, which is what the wait below looks for.
    std::optional<MorrowTableExport::Outcome> outcome;
    MorrowTableExport::start(request, [&outcome](const MorrowTableExport::Outcome& ended) { outcome = ended; });
    if (!MorrowTest::waitUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)))
        return QStringLiteral("The export did not end.");
    if (outcome->result != MorrowTableExport::Outcome::Result::Exported)
        return QStringLiteral("The export failed: ") + outcome->error.localizedDescription();
    return importFile(dbc, request.file, target, format);
}

QString importFile(const std::shared_ptr<MorrowDBC>& dbc, const QString& file, const QStringList& target,
                   MorrowTableExport::Format format)
{
    const bool json = format == MorrowTableExport::Format::JSON;
    // Declared before the helper, so it is registered when the helper asks for a file and is
    // destroyed only after the helper and the host are gone.
    RoundTripDialogs dialogs(file);
    QWidget host;
    host.resize(900, 600);
    host.show();
    QBCSVImportHelper helper(dbc, &host);
    int finished = 0;
    bool success = false;
    QBError failure;
    const auto finishedBlock = [&](bool ok, const QString&, const QBError& returned) {
        ++finished;
        success = ok;
        failure = returned;
    };
    if (json)
        helper.showJSONImportDialogDefaultTablePath(target, finishedBlock);
    else
        helper.showCSVImportDialogDefaultTablePath(target, finishedBlock);
    // Reading ends in one of two ways: the mapping window exists, or the finished block was called
    // without one, which means the file could not be read.
    if (!MorrowTest::waitUntil([&] { return helper.importTableColumnMappingWindowController() || finished > 0; },
                               std::chrono::seconds(60)))
        return QStringLiteral("The file was not read.");
    ImportColumnMappingWindowController* window = helper.importTableColumnMappingWindowController();
    if (!window)
        return QStringLiteral("The file was not read: ") + failure.localizedDescription() + dialogs.alerts.join(u'\n');
    ImportColumnMappingViewModel* model = window->viewModel();
    const bool loaded = MorrowTest::waitUntil([&] { return !model->isLoadingTables() && !model->isLoadingTypes(); },
                                              std::chrono::seconds(30));
    // The order matters: the selected table is looked at only once an existing table is known to
    // be selected. Its whole path must equal the target, not just the last name.
    if (!loaded || !model->isExistingTableSelected() || model->selectedTable()->tablePath() != target) {
        QStringList tables;
        for (const QBImportTableModelPtr& table : model->tables())
            tables.append(table->tablePath().join(u'.'));
        return QStringLiteral("The mapping window proposed %1 of %2").arg(model->selectedTableID(), tables.join(u' '));
    }
    window->contentView()->importButton()->click();
    // A failed run leaves the window up with its error, which it shows in
    // an alert; a finished one may have closed it, so the model is read
    // only before.
    const bool ended = MorrowTest::waitUntil(
        [&] { return finished > 0 || (!model->isImporting() && (model->errorMessage() || !dialogs.alerts.isEmpty())); },
        std::chrono::seconds(60));
    // A successful import that showed an alert also returns text, so an empty result means success
    // without alerts.
    if (finished > 0)
        return success ? dialogs.alerts.join(u'\n')
                       : QStringLiteral("The import failed: ") + failure.localizedDescription() + dialogs.alerts.join(u'\n');
    if (!ended)
        return QStringLiteral("The import did not end.");
    // The run may have ended on an alert alone, with no error message in the model, hence the
    // empty fallback.
    return QStringLiteral("The import failed: ") + model->errorMessage().value_or(QString()) + dialogs.alerts.join(u'\n');
}

} // namespace ImportTest
