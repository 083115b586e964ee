/*
 * Loads a table's comment into a text field and reports later edits to the designer delegate.
 * initialize locks the field, runs loadComment on a worker and returns to the main thread to fill
 * in the text or show an error. Two flags decide whether a text change counts as an edit:
 * m_hasLoadedComment, set after the first successful load, and m_settingText, set while the code
 * itself fills the field. The connection and table path must be set before initialize, which
 * copies them for the worker.
 */
#include "Designer/PostgresTableCommentViewController.h"

#include "Designer/PostgresTableDesignerDelegate.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

PostgresTableCommentViewController::PostgresTableCommentViewController(QWidget* parent)
    : QBViewController(parent)
{
}

PostgresTableCommentViewController::~PostgresTableCommentViewController() = default;

void PostgresTableCommentViewController::loadView()
{
    m_commentLabel = new QLabel(QStringLiteral("COMMENT"), this);
    QFont bold = m_commentLabel->font();
    bold.setBold(true);
    // Scales the default font instead of fixing a size: 12 points become 10.2.
    bold.setPointSizeF(bold.pointSizeF() * 0.85);
    m_commentLabel->setFont(bold);
    m_commentLabel->setForegroundRole(QPalette::PlaceholderText);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    m_commentTextField = new QPlainTextEdit(this);
    m_commentTextField->setObjectName(QStringLiteral("commentTextField"));
    connect(m_commentTextField, &QPlainTextEdit::textChanged, this, [this] { textDidChange(); });
    // A child of the text field and not part of the layout, so it floats over the text; initialize
    // has to place it by hand.
    m_loadingProgressIndicator = new QProgressBar(m_commentTextField);
    // An empty range makes Qt show a busy bar without a percentage.
    m_loadingProgressIndicator->setRange(0, 0);
    m_loadingProgressIndicator->setTextVisible(false);
    m_loadingProgressIndicator->setFixedSize(64, 12);
    m_loadingProgressIndicator->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 9, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_commentLabel);
    layout->addWidget(m_errorLabel);
    layout->addWidget(m_commentTextField, 1);
}

// Keeps its own copy of the connection object; null is accepted and makes loadComment fail without
// an error text.
void PostgresTableCommentViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void PostgresTableCommentViewController::initialize()
{
    // The widgets used below are created in loadView, so the view must exist first.
    loadViewIfNeeded();
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    // Centres the bar for the field's size at this moment: a field 400 wide puts it at (400 - 64)
    // / 2 = 168.
    m_loadingProgressIndicator->move((m_commentTextField->width() - m_loadingProgressIndicator->width()) / 2,
                                     (m_commentTextField->height() - m_loadingProgressIndicator->height()) / 2);
    m_loadingProgressIndicator->show();
    m_commentTextField->setReadOnly(true);
    QPointer<PostgresTableCommentViewController> self(this);
    QBDispatch::globalQueue()->async([self, dbc = m_dbc, tablePath = m_tablePath] {
        QBError error;
        const std::optional<QString> comment = loadComment(dbc, tablePath, &error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, comment, error] {
            if (!self)
                return;
            self->m_loadingProgressIndicator->hide();
            // setPlainText emits textChanged before it returns. Without this flag a repeated load
            // would report the server's own text as a user's edit.
            self->m_settingText = true;
            self->m_commentTextField->setPlainText(comment.value_or(QString()));
            self->m_settingText = false;
            if (comment) {
                self->m_hasLoadedComment = true;
                self->m_commentTextField->setReadOnly(false);
            } else {
                // Editing a comment that could not be read would replace it unseen.
                const QString reason = error ? error.localizedDescription() : QString();
                self->m_errorLabel->setText(reason.isEmpty() ? QStringLiteral("Failed to load comment.")
                                                             : QStringLiteral("Failed to load comment. %1").arg(reason));
                self->m_errorLabel->show();
            }
            // Balances tabBeganProcessing and runs on success and failure alike, so a failed load
            // does not leave the tab marked as busy.
            if (self->m_delegate)
                self->m_delegate->tabFinishedProcessing();
        });
    });
}

std::optional<QString> PostgresTableCommentViewController::loadComment(const std::shared_ptr<MorrowDBC>& dbc,
                                                                       const QStringList& tablePath, QBError* error)
{
    if (!dbc)
        return std::nullopt;
    QString path = dbc->escaper()->escapeObjectPath(tablePath);
    // The escaped path goes inside a single-quoted literal, so its apostrophes are doubled: a
    // table named it's appears there as it''s.
    path.replace(u'\'', QStringLiteral("''"));
    // The cast to regclass resolves the path to the table's object id, and fails with a server
    // error if there is no such table.
    const QString sql = QStringLiteral("SELECT obj_description('%1'::regclass, 'pg_class') AS obj_description").arg(path);
    std::optional<QString> comment;
    bool found = false;
    MorrowPoolRunOptions options;
    options.retryOnError = true;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(sql, blockError);
            while (rows && rows->next(blockError)) {
                if (!rows->columnNames().contains(QStringLiteral("obj_description")))
                    continue;
                // Tells a table without a comment from a result that never arrived. A NULL comment
                // still sets found and becomes an empty string, which the caller treats as loaded
                // and editable.
                found = true;
                comment = rows->stringForColumn(QStringLiteral("obj_description")).value_or(QString());
            }
        },
        QStringLiteral("PostgresTableCommentViewController:loadComment"), dbc, error, options);
    // An error outweighs a row that was already read, so a partly failed query does not pass for a
    // loaded comment.
    if (error && *error)
        return std::nullopt;
    return found ? comment : std::nullopt;
}

void PostgresTableCommentViewController::textDidChange()
{
    // Before the first successful load the field does not hold the real comment, so its text must
    // not reach the delegate.
    if (!m_hasLoadedComment || m_settingText)
        return;
    if (m_designerDelegate)
        m_designerDelegate->setTableComment(m_commentTextField->toPlainText());
}

#include "moc_PostgresTableCommentViewController.cpp"
