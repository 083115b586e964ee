/*
 * Shows SQL from a query loader read-only and, once accepted, runs it on a pooled connection. The
 * setters fill the fields first; the first show event then calls windowDidLoad, which passes them
 * to the highlighter and starts the loader. The loader's answer returns to the main thread and
 * either enables Accept or leaves an error text in the editor. Accept sends the editor's text and
 * copies of the fields to a background queue, and finishRun comes back to the main thread to write
 * the history or raise an alert.
 */
#include "Sheets/QBSQLPreviewSQLConfirmWindowController.h"

#include "Controls/QBSharedImages.h"
#include "Dialogs/QBDialogProvider.h"
#include "Editor/QBTextView.h"
#include <MorrowCore/Grid/QBSQLStatementRunner.h>
#include "Sheets/MorrowPreviewQueryModel.h"
#include "Sheets/QBProgressWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Highlighting/QBKeywordWordSource.h>
#include <MorrowCore/History/MorrowQueryHistoryHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QBSQLPreviewSQLConfirmWindowController::QBSQLPreviewSQLConfirmWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    setWindowTitle(QStringLiteral("SQL Preview"));
    buildInterface();
}

// Members are destroyed before the QObject base deletes its children, so without the explicit
// delete m_wordSource would be gone while the view still held a highlighter pointing to it.
QBSQLPreviewSQLConfirmWindowController::~QBSQLPreviewSQLConfirmWindowController()
{
    // The view's highlighter reads the word source: the view goes first.
    delete m_queryTextView;
}

QBSQLPreviewSQLConfirmWindowController*
QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(const std::shared_ptr<MorrowDBC>& dbc)
{
    // No parent is passed, so no Qt parent owns the controller when it is returned.
    auto* controller = new QBSQLPreviewSQLConfirmWindowController();
    controller->setDbc(dbc);
    return controller;
}

void QBSQLPreviewSQLConfirmWindowController::setModel(const MorrowPreviewQueryModel& model)
{
    // The loader is replaced even by a null one, whereas a model without a connection leaves the
    // present connection and its keywords in place.
    setTitle(model.title, model.information, model.acceptTitle, model.progressTitle, model.queryHistoryTitle);
    setQueryLoader(model.queryLoader);
    if (model.dbc)
        setDbc(model.dbc);
}

void QBSQLPreviewSQLConfirmWindowController::setTitle(const QString& title, const QString& information,
                                                      const QString& acceptTitle, const QString& progressTitle,
                                                      const QString& queryHistoryTitle)
{
    // The texts are kept as well as shown because windowDidLoad writes them to the controls again.
    // The progress and history titles have no control here; they are read when a run starts and
    // when it succeeds.
    m_title = title;
    m_information = information;
    m_acceptTitle = acceptTitle;
    m_progressTitle = progressTitle;
    m_queryHistoryTitle = queryHistoryTitle;
    m_titleTextField->setText(title);
    m_detailsTextField->setText(information);
    m_acceptButton->setText(acceptTitle.isEmpty() ? QStringLiteral("Accept") : acceptTitle);
}

// A null connection clears m_dbc but keeps the keywords, functions and options of the one before.
void QBSQLPreviewSQLConfirmWindowController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc;
    if (dbc)
        setKeywords(dbc->sqlKeywords(), dbc->sqlFunctions(), dbc->createPreParserOptions());
}

// Replaces all three together, so a later setDbc with a connection overwrites lists given here.
// Call it before the first show: windowDidLoad hands the words and options to the highlighter just
// once.
void QBSQLPreviewSQLConfirmWindowController::setKeywords(const QStringList& keywords, const QStringList& functions,
                                                         std::shared_ptr<SQLMetadataTokenizerOptions> options)
{
    m_keywords = keywords;
    m_functions = functions;
    m_options = std::move(options);
}

void QBSQLPreviewSQLConfirmWindowController::setUseTransaction(bool value)
{
    // When the box changes, setChecked fires toggled and onToggleTransaction stores the same value
    // again, so field and box stay equal.
    m_useTransaction = value;
    m_useTransactionButton->setChecked(value);
}

// This changes only whether the box is seen. With the box hidden a run still follows
// m_useTransaction, which starts as true.
void QBSQLPreviewSQLConfirmWindowController::setAllowTransaction(bool value)
{
    m_allowTransaction = value;
    m_useTransactionButton->setVisible(value);
}

// Runs from the constructor, before any setter can be called, which is why the setters use the
// controls without null tests.
void QBSQLPreviewSQLConfirmWindowController::buildInterface()
{
    m_iconImageView = new QLabel(this);
    // With a large-icon metric of 32 the label is 64 by 64. A 128 by 64 image would be scaled to
    // 64 by 32 in it, as the aspect ratio is kept.
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize) * 2;
    // Connection types carry no icon of their own here: the saved-connection default.
    const QImage icon = SQLRecentConnection::iconLarge();
    if (!icon.isNull())
        m_iconImageView->setPixmap(QPixmap::fromImage(icon).scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_iconImageView->setPixmap(QBSharedImages::applicationIcon().pixmap(iconSize, iconSize));
    m_iconImageView->setFixedSize(iconSize, iconSize);

    m_titleTextField = new QLabel(this);
    QFont bold = m_titleTextField->font();
    bold.setBold(true);
    m_titleTextField->setFont(bold);
    m_titleTextField->setWordWrap(true);
    m_detailsTextField = new QLabel(this);
    m_detailsTextField->setWordWrap(true);

    auto* texts = new QVBoxLayout();
    texts->addWidget(m_titleTextField);
    texts->addWidget(m_detailsTextField);
    texts->addStretch();
    auto* header = new QHBoxLayout();
    header->addWidget(m_iconImageView, 0, Qt::AlignTop);
    header->addLayout(texts, 1);

    m_queryTextView = new QBTextView(this);
    m_queryTextView->setReadOnly(true);

    m_useTransactionButton = new QCheckBox(QStringLiteral("Run inside a transaction"), this);
    // Set before the signal is connected, so the starting value does not go through
    // onToggleTransaction.
    m_useTransactionButton->setChecked(m_useTransaction);
    m_useTransactionButton->setVisible(false);
    connect(m_useTransactionButton, &QCheckBox::toggled, this, [this] { onToggleTransaction(); });

    m_testButton = new QPushButton(QStringLiteral("Test"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_acceptButton = new QPushButton(QStringLiteral("Accept"), this);
    m_acceptButton->setDefault(true);
    // Stays off until queryLoaderLoadedQuery has put a text in the editor.
    m_acceptButton->setEnabled(false);
    // Test is left out of the row: nothing would run, and its code means nothing applied.
    m_testButton->setVisible(false);
    connect(m_testButton, &QPushButton::clicked, this, [this] { onTest(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_useTransactionButton);
    buttons->addStretch();
    buttons->addWidget(m_testButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_queryTextView, 1);
    layout->addLayout(buttons);
    resize(720, 480);
}

// Show events come again whenever the sheet is hidden and shown, so only the first one may start
// the loading.
void QBSQLPreviewSQLConfirmWindowController::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    if (!m_loaded)
        windowDidLoad();
}

void QBSQLPreviewSQLConfirmWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    // Set before the loader starts, so a show event or direct call arriving during the work below
    // cannot load a second time.
    m_loaded = true;

    // An empty range makes the bar a busy indicator. It lies outside the layout and is centred
    // once by hand: at 720 by 480 it sits at x 344 and y 224. A non-null m_spinner is also what
    // isLoading reports.
    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(32, 32);
    m_spinner->move((width() - 32) / 2, (height() - 32) / 2);
    m_spinner->show();
    m_spinner->raise();

    // onAccept runs whatever the editor holds, so the button has to be off while the placeholder
    // text is there.
    m_acceptButton->setEnabled(false);
    m_queryTextView->setString(QStringLiteral("Loading Query"));

    m_acceptButton->setText(m_acceptTitle.isEmpty() ? QStringLiteral("Accept") : m_acceptTitle);
    m_titleTextField->setText(m_title);
    m_detailsTextField->setText(m_information);

    // The editor's theme, font and colours, as in a query tab: the application palette alone leaves it white.
    // Its lines wrap: what is confirmed (a key value at the end of a DELETE) is seen whole.
    m_queryTextView->setAlwaysWrapsLines(true);
    m_queryTextView->applicationPreferencesChanged();
    auto highlighter = std::make_shared<SQLHighlighter>(m_queryTextView->document());
    highlighter->setSqlPreParsingOptions(m_options);
    highlighter->setDelegate(m_highlighterDelegate);
    m_wordSource = std::make_unique<QBKeywordWordSource>(m_keywords, m_functions, m_dbc);
    // The highlighter gets a bare pointer; ownership stays with m_wordSource, which must therefore
    // live longer.
    highlighter->setSqlDelegate(m_wordSource.get());
    highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    m_queryTextView->setSyntaxHighlighter(highlighter);
    m_queryTextView->setReadOnly(true);

    m_useTransactionButton->setChecked(m_useTransaction);
    m_useTransactionButton->setVisible(m_allowTransaction);

    // Without a loader an empty text takes the normal path, which also removes the spinner.
    if (!m_queryLoader) {
        queryLoaderLoadedQuery(QString(), false);
        return;
    }
    // Becomes null if the sheet is deleted before the loader answers. The inner block casts it
    // without a test of its own, so it depends on fc_executeOnMainThread checking self first.
    const QPointer<QObject> self(this);
    m_queryLoader->loadQueryWithCompletionBlock(
        [self](bool success, const QString& query, bool shouldFormat, const QBError& error) {
            fc_executeOnMainThread(self, [self, success, query, shouldFormat, error] {
                auto* controller = static_cast<QBSQLPreviewSQLConfirmWindowController*>(self.data());
                if (success)
                    controller->queryLoaderLoadedQuery(query, shouldFormat);
                else
                    controller->queryLoaderDidFailToLoadQuery(error);
            });
        });
}

// A text that is empty after trimming skips the formatter. The connection, keywords and functions
// are the ones the setters stored, so they must be in place before the loader answers.
void QBSQLPreviewSQLConfirmWindowController::queryLoaderLoadedQuery(const QString& query, bool shouldFormat)
{
    QString text = query.trimmed();
    if (shouldFormat && !text.isEmpty()) {
        const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
        auto settings = std::make_shared<MorrowQueryFormatterSettings>();
        settings->dbc = m_dbc;
        settings->tabString = preferences.tabString();
        settings->keywords = m_keywords;
        settings->functions = m_functions;
        settings->keywordAction = preferences.queryFormatterKeywordsAction();
        settings->functionAction = preferences.queryFormatterFunctionsAction();
        settings->tablesAndColumnsAction = preferences.queryFormatterTablesAndColumnsAction();
        // The result is more than display: onAccept reads the text back from the editor, so the
        // formatter's output is what gets run.
        text = MorrowQueryFormatter::prettyPrintQuery(text, settings);
    }
    m_queryTextView->setFont(CoderTheme::currentTheme()->font());
    m_queryTextView->setString(text);
    m_queryTextView->highlight();
    m_acceptButton->setEnabled(true);
    m_useTransactionButton->setEnabled(true);
    // The spinner is null when this is called without windowDidLoad. Clearing the pointer turns
    // isLoading false at once, though the widget itself lives until the event loop deletes it.
    if (m_spinner) {
        m_spinner->deleteLater();
        m_spinner = nullptr;
    }
}

void QBSQLPreviewSQLConfirmWindowController::queryLoaderDidFailToLoadQuery(const QBError& error)
{
    if (m_spinner) {
        m_spinner->deleteLater();
        m_spinner = nullptr;
    }
    m_queryTextView->setFont(CoderTheme::currentTheme()->font());
    m_queryTextView->setString(error.localizedDescription());
    m_queryTextView->highlight();
    // The editor now holds an error message, which must not be run as SQL.
    m_acceptButton->setEnabled(false);
}

void QBSQLPreviewSQLConfirmWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void QBSQLPreviewSQLConfirmWindowController::onTest()
{
    endSheetWithReturnCode(testReturnCode);
}

// Takes effect at the next Accept, since a run works on a copy of this value.
void QBSQLPreviewSQLConfirmWindowController::onToggleTransaction()
{
    m_useTransaction = m_useTransactionButton->isChecked();
}

void QBSQLPreviewSQLConfirmWindowController::onAccept()
{
    // The method is public, so the button's state is tested here too; a direct call can neither
    // run a placeholder nor start a second run.
    if (m_running || !m_acceptButton->isEnabled())
        return;
    m_running = true;
    // Created without a parent and kept in m_progressWindow, so finishRun has to end and delete
    // it.
    m_progressWindow = new QBProgressWindowController();
    m_progressWindow->setLabelString(m_progressTitle);
    m_progressWindow->beginSheetModalForWindow(this, nullptr);
    runStatements(m_queryTextView->toPlainText());
}

void QBSQLPreviewSQLConfirmWindowController::runStatements(const QString& text)
{
    // Created before the work is queued but waited on in the worker, so stretching a short run to
    // the minimum duration does not freeze the window.
    const QBMinimumDelay delay(minimumRunDuration);
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    const bool useTransaction = m_useTransaction;
    const bool oneRowEach = m_oneRowEach;
    const ExecutedSingleQueryBlock executed = m_executedSingleQueryBlock;
    const FailedStatementBlock failed = m_failedStatementBlock;
    const QString identifier = m_queryHistoryTitle;
    const QPointer<QObject> self(this);
    // The worker gets values only: self is tested on the main thread, where
    // the result is shown; the statements the user confirmed run either way.
    QBDispatch::globalQueue()->async([self, delay, dbc, useTransaction, oneRowEach, executed, failed, identifier, text] {
        // Split once, outside the pool's block, so a second attempt of the block uses the same
        // list.
        const QList<QBQueryDetailsPointer> statements = QBSQLStatementRunner::splitStatements(dbc, text);
        QBError error;
        // The pool runs the block once more after a lost connection, but
        // only when no statement reached the server, so nothing can run twice.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // Declared inside the block, so a second attempt counts from zero again.
                qsizetype ran = 0;
                const auto counted = [&](const QString& statement, const std::shared_ptr<MorrowDatabaseClient>& runner) {
                    ++ran;
                    if (executed)
                        executed(statement, runner);
                };
                // The count doubles as the index of the failed statement. If the second of three
                // fails, ran is 1 and at(1) is that second one. If all three ran and the failure
                // came afterwards, ran is 3, so the size test keeps at() in range and no statement
                // is reported.
                if (!QBSQLStatementRunner::runStatements(client, statements, useTransaction, counted, blockError, oneRowEach)
                    && failed && ran < statements.size())
                    failed(statements.at(ran)->targetQuery(), client);
            },
            identifier, dbc, &error,
            // A grid's changes of a tab in a transaction go into it.
            MorrowDatabaseConnectionPool::onTabSession(dbc, {.retryOnError = true}));
        delay.waitIfNeeded();
        fc_executeOnMainThread(self, [self, error, text] {
            static_cast<QBSQLPreviewSQLConfirmWindowController*>(self.data())->finishRun(error, text);
        });
    });
}

void QBSQLPreviewSQLConfirmWindowController::finishRun(const QBError& error, const QString& text)
{
    // Cleared before the callbacks and signal below, so they see isRunning as false, and a sheet
    // left open after a failure can be accepted again.
    m_running = false;
    if (m_progressWindow) {
        // The progress sheet goes first, because an alert or the end of this sheet follows on the
        // same window.
        m_progressWindow->endSheetWithReturnCode(QBModalResponseCancel);
        m_progressWindow->deleteLater();
        m_progressWindow = nullptr;
    }
    if (error) {
        // Only the length is logged, so values inside the statements stay out of the log.
        QBLog(
            QStringLiteral("SQL preview run failed (%1 characters).").arg(text.size()));
        if (m_reportErrorBlock)
            m_reportErrorBlock(error, text);
        // Without a block the default outcome has no details and keeps the sheet open.
        const FailureOutcome outcome = m_failureOutcomeBlock ? m_failureOutcomeBlock(error) : FailureOutcome{};
        QBAlert alert;
        alert.messageText = error.localizedDescription();
        alert.informativeText = outcome.details;
        alert.style = QBAlert::Style::Warning;
        // The sheet may be deleted before the alert is answered, so the answer goes through a
        // guarded pointer and a copy of endsSheet.
        QPointer<QBSQLPreviewSQLConfirmWindowController> self(this);
        QBDialogProvider::shared().beginAlert(this, alert, [self, ends = outcome.endsSheet](int) {
            if (self && ends)
                self->endSheetWithReturnCode(QBModalResponseCancel);
        });
        Q_EMIT runFinished();
        return;
    }
    // Only a successful run is recorded, as one entry with the whole text. The entry needs a
    // connection id, so without a connection none is written.
    if (m_dbc)
        MorrowQueryHistoryHelper::sharedInstance().addQueryToHistory(text, m_queryHistoryTitle, m_dbc->connectionId());
    // Directly connected slots run before the sheet gets its return code. They must not delete the
    // controller, as the next line still uses it.
    Q_EMIT runFinished();
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_QBSQLPreviewSQLConfirmWindowController.cpp"
