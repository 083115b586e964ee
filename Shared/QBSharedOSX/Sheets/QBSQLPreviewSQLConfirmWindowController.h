#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class HighligherDelegate;
class MorrowDBC;
class MorrowDatabaseClient;
class MorrowPreviewQueryModel;
class QBError;
class QBProgressWindowController;
class QBQueryLoader;
class QBTextView;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SQLHighligherDelegate;
class SQLMetadataTokenizerOptions;

// The sheet that shows generated SQL before it changes a database: it loads
// the text from a query loader, shows it read-only, and on Accept runs it
// statement by statement on a pooled client, inside one transaction unless
// the caller turned that off, behind a progress sheet of at least a second.
// It ends with 1 after a successful run and 0 after Cancel; Test ends with
// its own code, so that no caller takes it for an applied change. A failed
// run shows an alert and leaves the sheet open.
class QBSHARED_EXPORT QBSQLPreviewSQLConfirmWindowController : public QBWindowController {
    Q_OBJECT

public:
    // Test closes the sheet with this code: nothing ran.
    static constexpr int testReturnCode = 2;
    static constexpr double minimumRunDuration = 1.0;

    using ExecutedSingleQueryBlock =
        std::function<void(const QString& statement, const std::shared_ptr<MorrowDatabaseClient>& client)>;
    using ReportErrorBlock = std::function<void(const QBError& error, const QString& text)>;
    // Runs on the worker with the statement that failed and its client, before
    // the run ends: what the caller's earlier statements undid can be put back.
    using FailedStatementBlock =
        std::function<void(const QString& statement, const std::shared_ptr<MorrowDatabaseClient>& client)>;

    explicit QBSQLPreviewSQLConfirmWindowController(QWidget* parent = nullptr);
    ~QBSQLPreviewSQLConfirmWindowController() override;

    // A sheet over the connection: its details, words and tokenizer options.
    static QBSQLPreviewSQLConfirmWindowController* createQueryPreviewViewContoller(const std::shared_ptr<MorrowDBC>& dbc);
    // Takes the model's texts, loader and connection.
    void setModel(const MorrowPreviewQueryModel& model);

    void setTitle(const QString& title, const QString& information, const QString& acceptTitle,
                  const QString& progressTitle, const QString& queryHistoryTitle);
    void setQueryLoader(std::shared_ptr<QBQueryLoader> loader) { m_queryLoader = std::move(loader); }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setKeywords(const QStringList& keywords, const QStringList& functions,
                     std::shared_ptr<SQLMetadataTokenizerOptions> options);
    bool useTransaction() const { return m_useTransaction; }
    void setUseTransaction(bool value);
    bool allowTransaction() const { return m_allowTransaction; }
    void setAllowTransaction(bool value);
    // For statements written for grid rows: each UPDATE and DELETE must
    // change exactly one row, or the whole run is rolled back.
    bool requiresOneRowEach() const { return m_oneRowEach; }
    void setRequiresOneRowEach(bool value) { m_oneRowEach = value; }
    void setExecutedSingleQueryBlock(ExecutedSingleQueryBlock block) { m_executedSingleQueryBlock = std::move(block); }
    void setReportErrorBlock(ReportErrorBlock block) { m_reportErrorBlock = std::move(block); }
    void setFailedStatementBlock(FailedStatementBlock block) { m_failedStatementBlock = std::move(block); }
    // After a failed run, on the main thread once the report block ran: the
    // text under the failure's alert, and whether the sheet then ends
    // (cancelled) because what it shows is no longer what is left to run.
    struct FailureOutcome {
        QString details;
        bool endsSheet = false;
    };
    using FailureOutcomeBlock = std::function<FailureOutcome(const QBError& error)>;
    void setFailureOutcomeBlock(FailureOutcomeBlock block) { m_failureOutcomeBlock = std::move(block); }
    void setHighlighterDelegate(HighligherDelegate* delegate) { m_highlighterDelegate = delegate; }

    // Builds the controls and starts loading; called once by the first begin.
    void windowDidLoad();
    // Main thread. The loaded text, trimmed and formatted when asked.
    void queryLoaderLoadedQuery(const QString& query, bool shouldFormat);
    void queryLoaderDidFailToLoadQuery(const QBError& error);

    void onAccept();
    void onCancel();
    void onTest();
    void onToggleTransaction();

    QString titleText() const { return m_title; }
    QString information() const { return m_information; }
    QString acceptTitle() const { return m_acceptTitle; }
    QString progressTitle() const { return m_progressTitle; }
    QString queryHistoryTitle() const { return m_queryHistoryTitle; }
    QBTextView* queryTextView() const { return m_queryTextView; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* testButton() const { return m_testButton; }
    QCheckBox* useTransactionButton() const { return m_useTransactionButton; }
    QLabel* titleTextField() const { return m_titleTextField; }
    QLabel* detailsTextField() const { return m_detailsTextField; }
    bool isLoading() const { return m_spinner != nullptr; }
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // A run ended; the error is null on success.
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildInterface();
    void runStatements(const QString& text);
    void finishRun(const QBError& error, const QString& text);

    QLabel* m_iconImageView = nullptr;
    QLabel* m_titleTextField = nullptr;
    QLabel* m_detailsTextField = nullptr;
    QBTextView* m_queryTextView = nullptr;
    QCheckBox* m_useTransactionButton = nullptr;
    QPushButton* m_testButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QProgressBar* m_spinner = nullptr;
    QBProgressWindowController* m_progressWindow = nullptr;

    QStringList m_keywords;
    QStringList m_functions;
    std::shared_ptr<SQLMetadataTokenizerOptions> m_options;
    std::shared_ptr<QBQueryLoader> m_queryLoader;
    QString m_title;
    QString m_information;
    QString m_acceptTitle;
    QString m_progressTitle;
    QString m_queryHistoryTitle;
    bool m_allowTransaction = false;
    bool m_useTransaction = true;
    bool m_oneRowEach = false;
    bool m_loaded = false;
    bool m_running = false;
    ExecutedSingleQueryBlock m_executedSingleQueryBlock;
    ReportErrorBlock m_reportErrorBlock;
    FailedStatementBlock m_failedStatementBlock;
    FailureOutcomeBlock m_failureOutcomeBlock;
    std::shared_ptr<MorrowDBC> m_dbc;
    HighligherDelegate* m_highlighterDelegate = nullptr;
    // Hands the highlighter the connection's keywords and functions; outlives it.
    std::unique_ptr<SQLHighligherDelegate> m_wordSource;
};
