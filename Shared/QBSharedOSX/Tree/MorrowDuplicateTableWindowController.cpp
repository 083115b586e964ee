/*
 * Runs the duplicate-table sheet: the window side collects a source, a new name and the copy-data
 * choice, and static functions do the database work on a worker queue. Showing the window builds
 * the controls once and starts loading the table list; until that list arrives the pop-up is
 * disabled and nothing can be accepted. onAccept turns the controls into plain values, and the
 * worker reads the column names, scripts the source, rewrites the script and executes it. The
 * outcome returns to the main thread, which closes the sheet or shows an alert. setDbc must come
 * before the first show.
 */
#include "MorrowDuplicateTableWindowController.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/MorrowTableColumnModel.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/SQL/MorrowReplaceTablePathInScriptHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Controls/QBLabel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Prefixes the log lines of the table loading and is passed to the connection pool with the
// duplication's block.
const QString kClassName = QStringLiteral("MorrowDuplicateTableWindowController");

// One constraint name between ADD CONSTRAINT and PRIMARY KEY, quoted in any
// of the usual ways or bare; the statement is not left ([^;]).
const QRegularExpression& primaryKeyExpression()
{
    // Group 1 takes the name with its quotes, so a replacement must bring its own. A doubled
    // closing quote stays inside the name, and the bare form excludes quote characters, so a
    // quoted name with spaces is not cut short. Being static, the pattern is compiled once, even
    // when workers call at the same time.
    static const QRegularExpression expression(
        QStringLiteral(R"(ALTER\s+TABLE\s[^;]*?\bADD\s+CONSTRAINT\s+("(?:[^"]|"")+"|\[(?:[^\]]|\]\])+\]|`(?:[^`]|``)+`|[^\s("`\[;]+)\s+PRIMARY\s+KEY)"),
        QRegularExpression::CaseInsensitiveOption);
    // A mistake in the pattern ends the program at first use instead of quietly matching nothing
    // and leaving constraint names unchanged.
    if (!expression.isValid())
        qFatal("Failed to initialize regular expression.");
    return expression;
}

// The same name at the start of a CREATE TABLE's own PRIMARY KEY clause.
const QRegularExpression& inlinePrimaryKeyExpression()
{
    // Words such as TEMPORARY may stand between CREATE and TABLE. Named UNIQUE or CHECK
    // constraints ahead of the key are passed over, because PRIMARY KEY must follow the name
    // directly.
    static const QRegularExpression expression(
        QStringLiteral(R"(CREATE\s[^;]*?\bTABLE\s[^;]*?\bCONSTRAINT\s+("(?:[^"]|"")+"|\[(?:[^\]]|\]\])+\]|`(?:[^`]|``)+`|[^\s("`\[;]+)\s+PRIMARY\s+KEY)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        qFatal("Failed to initialize regular expression.");
    return expression;
}

// Knows nothing of quoting: every dot separates, so "public.orders" gives two parts. Empty text
// gives one empty part, not an empty list.
QStringList splitPath(const QString& text)
{
    return text.split(u'.');
}

} // namespace

// Only stores the path; the control pointers stay null until windowDidLoad builds them.
MorrowDuplicateTableWindowController::MorrowDuplicateTableWindowController(const QStringList& tablePath, QWidget* parent)
    : QBWindowController(parent)
    , m_initialTablePath(tablePath)
{
    setWindowTitle(tr("Duplicate Table"));
}

MorrowDuplicateTableWindowController::~MorrowDuplicateTableWindowController() = default;

// The window works on its own copy, so it does not share the caller's connection object. Null
// clears it, and windowDidLoad then refuses to run.
void MorrowDuplicateTableWindowController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void MorrowDuplicateTableWindowController::showEvent(QShowEvent* event)
{
    // Built ahead of the base handler so that the layout and size exist when the window appears.
    // Later shows pass through here too and return early on m_loaded.
    windowDidLoad();
    QBWindowController::showEvent(event);
}

void MorrowDuplicateTableWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    if (!m_dbc)
        qFatal("DBC should not be nil.");
    m_loaded = true;

    // Some styles report zero or a negative value here because they compute spacing per control
    // pair; 8 stands in for those.
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing) > 0
                            ? style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing)
                            : 8;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, spacing, 20, spacing);
    layout->setSpacing(spacing);

    auto* sourceRow = new QHBoxLayout;
    m_sourceTableLabel = new QBLabel(tr("Source table:"), this);
    m_loadingProgressIndicator = new QProgressBar(this);
    // An equal minimum and maximum makes the bar a busy indicator, as the number of tables is not
    // known ahead.
    m_loadingProgressIndicator->setRange(0, 0);
    m_loadingProgressIndicator->setTextVisible(false);
    m_loadingProgressIndicator->setFixedSize(18, 18);
    sourceRow->addWidget(m_sourceTableLabel);
    sourceRow->addSpacing(6);
    sourceRow->addWidget(m_loadingProgressIndicator, 0, Qt::AlignVCenter);
    sourceRow->addStretch(1);
    layout->addLayout(sourceRow);

    m_sourceTableListPopupButton = new QComboBox(this);
    layout->addWidget(m_sourceTableListPopupButton);
    layout->addSpacing(spacing / 2);

    m_targetTableLabel = new QBLabel(tr("New table:"), this);
    layout->addWidget(m_targetTableLabel);
    m_newTableNameTextField = new QLineEdit(this);
    m_newTableNameTextField->setPlaceholderText(QStringLiteral("<table name>"));
    layout->addWidget(m_newTableNameTextField);

    m_duplicateContentCheckbox = new QCheckBox(QStringLiteral("Copy data from source"), this);
    m_duplicateContentCheckbox->setChecked(true);
    layout->addWidget(m_duplicateContentCheckbox, 0, Qt::AlignRight);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_acceptButton = new QPushButton(tr("Duplicate"), this);
    for (QPushButton* button : {m_cancelButton, m_acceptButton}) {
        button->setMinimumWidth(82);
        // In a dialog an auto-default button reacts to Return, which would come on top of the
        // field's own returnPressed connection below.
        button->setAutoDefault(false);
    }
    buttons->addWidget(m_cancelButton);
    // Adds what the spacing lacks of 8: a spacing of 6 adds 2, a spacing of 8 or more adds
    // nothing.
    buttons->addSpacing(8 - spacing > 0 ? 8 - spacing : 0);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);

    // Return in the field accepts; leaving the field does not.
    connect(m_newTableNameTextField, &QLineEdit::returnPressed, this, &MorrowDuplicateTableWindowController::onAccept);
    connect(m_acceptButton, &QPushButton::clicked, this, &MorrowDuplicateTableWindowController::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowDuplicateTableWindowController::onCancel);

    const QString joined = m_initialTablePath.join(u'.');
    m_sourceTableListPopupButton->clear();
    // A placeholder only: the loaded list replaces it, and the pop-up is disabled meanwhile, so it
    // cannot be accepted as a source.
    m_sourceTableListPopupButton->addItem(joined.isEmpty() ? QStringLiteral("Loading") : joined);
    if (!m_initialTablePath.isEmpty()) {
        // Beside the source: a dot of the table's own name would read as a
        // database or schema, so it becomes "_"; where a database or schema
        // name holds one, the field shows the table's name alone and the
        // proposal keeps the source's place.
        QStringList containers = m_initialTablePath;
        // With shop, public and order.items, the containers become shop and public and the field
        // shows "shop.public.order_items_copy". With a container my.db, the field shows just
        // "order_items_copy" and my.db is kept in m_nameOnlyContainers.
        QString table = containers.takeLast();
        table = table.replace(u'.', u'_') + QStringLiteral("_copy");
        m_proposedTablePath = containers + QStringList{table};
        // Testing the containers is enough, since the table's own dots were replaced above.
        const bool dotted = std::any_of(containers.cbegin(), containers.cend(), [](const QString& part) { return part.contains(u'.'); });
        m_proposedName = dotted ? table : m_proposedTablePath.join(u'.');
        if (dotted)
            m_nameOnlyContainers = containers;
        m_newTableNameTextField->setText(m_proposedName);
        m_newTableNameTextField->selectAll();
    }
    // Needs the pop-up and the progress bar to exist; it returns at once and the list arrives
    // later on the main thread.
    loadPossibleTables();

    // Measured after all controls are in the layout; the floor of 175 agrees with the minimum size
    // set next.
    const int height = std::max(175, calculatedContentHeightForWidth(480));
    setMinimumSize(480, 175);
    resize(480, height);
}

// Gives 0 before windowDidLoad has installed a layout. A layout whose height depends on its width,
// as with wrapped labels, is asked for that width; otherwise the size hint decides.
int MorrowDuplicateTableWindowController::calculatedContentHeightForWidth(int width)
{
    QLayout* content = layout();
    if (!content)
        return 0;
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return height;
}

// Reads the connection's tables on a worker and fills the pop-up on the main thread. Requires
// m_dbc. The worker holds the helper by shared pointer and the window only weakly, so closing the
// window does not pull the helper away from a running load.
void MorrowDuplicateTableWindowController::loadPossibleTables()
{
    m_importHelper = m_dbc->createDatabaseImportHelper();
    m_loadingProgressIndicator->show();
    m_sourceTableListPopupButton->setEnabled(false);
    const std::shared_ptr<QBDatabaseImportHelper> helper = m_importHelper;
    QPointer<QObject> weakSelf(this);
    const QString name = kClassName + QStringLiteral(":loadPossibleTables");
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([helper, weakSelf, name] {
        QBLog(QStringLiteral("%1 is going to load tables for import.\n").arg(name));
        // Without a helper the list is empty: the pop-up ends up with no rows, and onAccept then
        // reports a missing source.
        QList<QBImportTableModelPtr> tables = helper ? helper->tablesForImportMapper(QVariant()) : QList<QBImportTableModelPtr>();
        QBLog(QStringLiteral("%1 finished loading tables for import. Found %2 tables.\n").arg(name, QString::number(tables.size())));
        // Sorted before it is both stored and shown, so a pop-up row and the entry of
        // m_listOfPossibleTables at the same index are the same table; onAccept relies on that.
        // Names differing only in case keep the order the helper gave them.
        std::stable_sort(tables.begin(), tables.end(), [](const QBImportTableModelPtr& a, const QBImportTableModelPtr& b) {
            return QString::compare(a->display(), b->display(), Qt::CaseInsensitive) < 0;
        });
        fc_executeOnMainThread(weakSelf, [weakSelf, tables] {
            auto* self = static_cast<MorrowDuplicateTableWindowController*>(weakSelf.data());
            self->m_listOfPossibleTables = tables;
            self->m_sourceTableListPopupButton->setEnabled(true);
            self->m_loadingProgressIndicator->hide();
            self->m_sourceTableListPopupButton->clear();
            for (const QBImportTableModelPtr& table : tables)
                self->m_sourceTableListPopupButton->addItem(table->display());
            // Selected before the signal goes out, so whoever listens to tablesLoaded finds the
            // list filled and the source chosen.
            self->selectInitialTableInPopup();
            Q_EMIT self->tablesLoaded();
        });
    });
}

// Tries the most exact spelling first. For public and orders in database shop it looks for
// "public.orders", then "shop.public.orders", then the latter ignoring case, then the former
// ignoring case, and finally takes the first row. Without an initial path the pop-up keeps its own
// selection.
void MorrowDuplicateTableWindowController::selectInitialTableInPopup()
{
    if (m_initialTablePath.isEmpty())
        return;
    QComboBox* popup = m_sourceTableListPopupButton;
    const QString t1 = m_initialTablePath.join(u'.');
    // Matches the whole text with its case, so "Orders" and "orders" as two tables are told apart
    // before the looser searches run.
    int found = popup->findText(t1, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    const QString database = m_dbc->database();
    // The list may show tables with the database in front while the caller's path leaves it out.
    if (found < 0 && !database.isEmpty()) {
        const QString t2 = (QStringList{database} + m_initialTablePath).join(u'.');
        found = popup->findText(t2, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (found < 0)
            found = popup->findText(t2, Qt::MatchFixedString);
    }
    if (found < 0)
        found = popup->findText(t1, Qt::MatchFixedString);
    // An empty pop-up keeps -1, which onAccept rejects as no source.
    if (found < 0 && popup->count() > 0)
        found = 0;
    popup->setCurrentIndex(found);
}

void MorrowDuplicateTableWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(this, alert, nullptr);
}

// Checks the input, reads every control here on the main thread, then hands the values to a
// worker. The window stays open until the result is back; a failure leaves it open, so the user
// can change the name and try again.
void MorrowDuplicateTableWindowController::onAccept()
{
    const QString newName = m_newTableNameTextField->text().trimmed();
    if (newName.isEmpty()) {
        showAlert(QStringLiteral("Invalid table name"), QStringLiteral("You must specify a valid table name."));
        return;
    }
    // A disabled pop-up means the tables are still loading and its row is only the placeholder or
    // the initial path.
    if (m_sourceTableListPopupButton->currentIndex() < 0 || !m_sourceTableListPopupButton->isEnabled()) {
        showAlert(QStringLiteral("Invalid source table"), QStringLiteral("You must select a source table."));
        return;
    }
    // The table's own path: a name holding a dot is still one part.
    const int sourceIndex = m_sourceTableListPopupButton->currentIndex();
    // Splitting the shown text is the fallback for a row without a table model; it would break a
    // name that holds a dot into two parts.
    const QStringList sourcePath = qsizetype(sourceIndex) < m_listOfPossibleTables.size() && m_listOfPossibleTables.at(sourceIndex)
                                       ? m_listOfPossibleTables.at(sourceIndex)->tablePath()
                                       : splitPath(m_sourceTableListPopupButton->currentText());
    const QStringList newPath = createdTablePath();
    const bool copyContent = m_duplicateContentCheckbox->isChecked();

    m_progressWindowController = new QBProgressWindowController(this);
    // The progress window deletes itself when closed; the QPointers to it then turn null, which is
    // why the completion tests progress first.
    m_progressWindowController->setAttribute(Qt::WA_DeleteOnClose);
    m_progressWindowController->setLabelString(QStringLiteral("Duplicating table. Please wait."));
    m_progressWindowController->beginSheetModalForWindow(this, nullptr);
    // Stays disabled until the result arrives, so the button cannot start a second copy meanwhile.
    m_acceptButton->setEnabled(false);

    // Local copies for the lambda's [=]: naming a member inside it would capture this and tie the
    // worker to the window. The functions it calls are static for the same reason.
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    QPointer<QObject> weakSelf(this);
    QPointer<QBProgressWindowController> progress = m_progressWindowController;
    // The worker gets values only; the window is reached on the main thread.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=] {
        QBError error;
        // The columns come first, so a source whose columns cannot be read fails before anything
        // is created.
        const QStringList columnNames = copiedColumnNames(dbc, sourcePath, &error);
        if (error.isNull()) {
            duplicateTablePath(dbc, sourcePath, newPath, columnNames, copyContent, [](double) {}, &error);
        }
        fc_executeOnMainThread(weakSelf, [weakSelf, progress, error] {
            auto* self = static_cast<MorrowDuplicateTableWindowController*>(weakSelf.data());
            // The progress sheet ends before the window closes or the alert opens, so the two
            // sheets do not overlap. The signal follows last, when the outcome is already visible.
            if (progress)
                progress->endSheetWithReturnCode(QBModalResponseOK);
            self->m_acceptButton->setEnabled(true);
            if (error.isNull()) {
                self->endSheetWithReturnCode(QBModalResponseOK);
            } else {
                self->showAlert(QStringLiteral("Failed to duplicate table"), error.localizedDescription());
            }
            Q_EMIT self->duplicationFinished(error.isNull());
        });
    });
}

void MorrowDuplicateTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

// Only ends the sheet: a duplication already handed to the worker is not stopped and runs on with
// its own values.
void MorrowDuplicateTableWindowController::cancelOperation()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void MorrowDuplicateTableWindowController::keyPressEvent(QKeyEvent* event)
{
    // Handled ahead of the base class, so Escape ends the sheet with the same code as the Cancel
    // button.
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    QBWindowController::keyPressEvent(event);
}

// With container my.db and the proposal "t_copy", unchanged text gives my.db and t_copy, "t2"
// gives my.db and t2, and "other.t2" gives other and t2. Before the controls exist the path is
// empty.
QStringList MorrowDuplicateTableWindowController::createdTablePath() const
{
    if (!m_newTableNameTextField)
        return {};
    const QString name = m_newTableNameTextField->text().trimmed();
    if (!m_proposedName.isEmpty() && name == m_proposedName)
        return m_proposedTablePath;
    // The field shows a name alone where the source's place cannot be
    // typed: an edited name without a dot stays in that place.
    if (!m_nameOnlyContainers.isEmpty() && !name.contains(u'.'))
        return m_nameOnlyContainers + QStringList{name};
    return splitPath(name);
}

// Replaces one constraint name, the first match. An ALTER TABLE form is preferred: for the new
// path public.a_copy its name becomes MORROWPK_public.a_copy, quoted by the escaper. Only without
// one is the CREATE TABLE form tried, which gets a_copy_pkey. A script with neither comes back
// unchanged.
QString MorrowDuplicateTableWindowController::renamePrimaryKeyConstraint(const QString& script, const QStringList& newTablePath,
                                                                        const MorrowDBC& dbc)
{
    if (script.isEmpty())
        return script;
    QRegularExpressionMatch match = primaryKeyExpression().match(script);
    // Quoted by the connector's own rules, never by brackets an engine may not know.
    QString name = dbc.escaper()->escapeObject(QStringLiteral("MORROWPK_%1").arg(newTablePath.join(u'.')));
    if (!match.hasMatch() || match.capturedStart(1) < 0) {
        // A key named inside the table's definition: its index takes the
        // name, which the source's holds in the same schema.
        match = inlinePrimaryKeyExpression().match(script);
        if (!match.hasMatch() || match.capturedStart(1) < 0)
            return script;
        name = dbc.escaper()->escapeObject(newTablePath.value(newTablePath.size() - 1) + QStringLiteral("_pkey"));
    }
    QString renamed = script;
    // The offsets were measured in script and fit here because renamed is still an identical copy.
    // The quotes belong to the captured part and are replaced along with the name.
    renamed.replace(match.capturedStart(1), match.capturedLength(1), name);
    return renamed;
}

QStringList MorrowDuplicateTableWindowController::copiedColumnNames(const std::shared_ptr<MorrowDBC>& dbc,
                                                                  const QStringList& sourcePath, QBError* error)
{
    QBError failure;
    QStringList columnNames;
    auto* protocol = dynamic_cast<MorrowDBCProtocol*>(dbc.get());
    // A connection that does not implement the protocol gives no columns and ends in the general
    // error below. An empty list counts as a failure too, while an error reported by the loader is
    // kept as it is.
    const std::optional<QVariantList> columns = protocol ? protocol->loadColumnsForTablePath(sourcePath, &failure) : std::nullopt;
    if (columns && !columns->isEmpty()) {
        for (const QVariant& column : *columns) {
            // Column models, or dictionaries with a "columnName".
            if (const auto model = column.value<std::shared_ptr<MorrowTableColumnModel>>()) {
                // Servers compute generated columns themselves and reject values inserted for
                // them.
                if (!model->isGenerated())
                    columnNames.append(model->columnName());
            } else {
                columnNames.append(column.toMap().value(QStringLiteral("columnName")).toString());
            }
        }
    } else if (failure.isNull()) {
        failure = QBError::withDescription(QStringLiteral("com.morrow.bench"), 0, QStringLiteral("Failed to get columns for parent table."));
    }
    QBSetError(error, failure);
    return columnNames;
}

// Scripts the source, points the script at the new path, splits it and runs everything on one
// pooled client: existence check, creation statements, finishing step, then the optional row copy.
// The error is written only on failure, so the caller must pass one that starts out null.
void MorrowDuplicateTableWindowController::duplicateTablePath(const std::shared_ptr<MorrowDBC>& dbc,
                                                              const QStringList& sourcePath, const QStringList& newTablePath,
                                                              const QStringList& columnNames, bool copyConent,
                                                              const ProgressBlock& progressBlock, QBError* error)
{
    Q_UNUSED(progressBlock)
    QBError failure;
    auto* protocol = dynamic_cast<MorrowDBCProtocol*>(dbc.get());
    const std::shared_ptr<QBQueryLoader> loader = protocol ? protocol->queryLoaderForDuplicateTable(sourcePath) : nullptr;
    // Loaded here, on the worker, rather than on a second queue this thread would wait for.
    const std::optional<QString> loaded = loader ? loader->loadQuery(&failure) : std::nullopt;
    // A missing loader sets no error by itself; without this line the function would go on with an
    // empty script.
    if (!loader)
        failure = QBError::withDescription(QStringLiteral("com.morrow.bench"), 0, QStringLiteral("The connection cannot script the table."));
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return;
    }
    const QString script = loaded.value_or(QString());
    QBLog(QStringLiteral("[DuplicateTable] Source table path: %1").arg(sourcePath.join(u'.')));
    QBLog(QStringLiteral("[DuplicateTable] New table path: %1").arg(newTablePath.join(u'.')));

    // The constraint is renamed in the text that already carries the new path; the splitter then
    // gets the result of both steps.
    QString modified = MorrowReplaceTablePathInScriptHelper().replaceTablePath(sourcePath, newTablePath, script, dbc.get());
    modified = renamePrimaryKeyConstraint(modified, newTablePath, *dbc);

    // Split because the statements are executed one at a time, which also lets the loop tell
    // whether an earlier one had succeeded.
    const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true);
    QList<QBQueryDetailsPointer> queries;
    if (splitter) {
        splitter->setQueryToSplit(modified);
        queries = splitter->splitQueries();
    }
    // The statements and the server's errors stay out of the log: they carry
    // the table's definition and values.
    QBLog(QStringLiteral("[DuplicateTable] Split into %1 queries to execute.").arg(queries.size()));

    const QString dropCopy = QStringLiteral("DROP TABLE %1").arg(dbc->escaper()->escapeObjectPath(newTablePath));
    // The block captures locals by reference and failure is read right after the call, so the
    // block must have finished when executeQuery returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* poolError) {
            // The script creates only what is missing: over a table of the
            // name it would make nothing and the rows would go into that table.
            {
                QBError absent;
                // The condition is never true, so no rows are fetched; the statement succeeds if
                // the table can be read. Failing is the normal case here, and its error goes to
                // absent so that it does not count as a failure of the duplication.
                if (client->executeQuery(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(dbc->escaper()->escapeObjectPath(newTablePath)), &absent)
                    && absent.isNull()) {
                    QBSetError(poolError, QBError::withDescription(
                                              QStringLiteral("com.morrow.bench"), 0,
                                              QStringLiteral("A table named %1 already exists.").arg(newTablePath.join(u'.'))));
                    return;
                }
            }
            // A failed statement of the script leaves its transaction open
            // (and on some engines unusable): it is rolled back, and a copy
            // half made outside it is removed again.
            const auto undo = [&](bool created) {
                // Errors of the cleanup are dropped, so poolError keeps the failure that caused it
                // and the user sees that one.
                QBError ignored;
                // Rolled back before the drop, since a transaction left in a failed state could
                // refuse the DROP as well.
                client->executeNonQuery(QStringLiteral("ROLLBACK"), &ignored);
                if (created)
                    client->executeNonQuery(dropCopy, &ignored);
            };
            // Tells undo whether there is anything to drop. A failure at index 0 only rolls back;
            // a failure at index 1 rolls back and drops the new table.
            bool created = false;
            for (qsizetype index = 0; index < queries.size(); ++index) {
                const QString text = queries.at(index)->targetQuery();
                if (!client->executeNonQuery(text, poolError)) {
                    QBLog(QStringLiteral("[DuplicateTable] Creation query %1 failed: %2").arg(index).arg(poolError->logSummary()));
                    undo(created);
                    return;
                }
                created = true;
            }
            // From here on the whole script has run, so both remaining failures undo with the
            // drop.
            if (!client->finishDuplicatedTable(sourcePath, newTablePath, poolError)) {
                QBLog(QStringLiteral("[DuplicateTable] Finishing the copy failed: %1").arg(poolError->logSummary()));
                undo(true);
                return;
            }
            if (copyConent) {
                // The names are those from copiedColumnNames, so generated columns take no part in
                // the copy.
                const QString copy = client->queryForCopyDataFromTablePath(sourcePath, newTablePath, columnNames);
                if (!client->executeNonQuery(copy, poolError)) {
                    QBLog(QStringLiteral("[DuplicateTable] Copying the data failed: %1").arg(poolError->logSummary()));
                    undo(true);
                    return;
                }
                QBLog(QStringLiteral("[DuplicateTable] Data copy completed successfully."));
            }
            // Announced once the copy is whole, so the tree never shows a table that goes away again.
            fc_executeOnMainThread([newTablePath, dbc] {
                MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(newTablePath, SQLObjectTypeTable, dbc);
            });
        },
        kClassName, dbc, &failure);
    if (!failure.isNull())
        QBSetError(error, failure);
}

#include "moc_MorrowDuplicateTableWindowController.cpp"
