// Forms that look like the forbidden ones and are the one way, or another
// thing altogether: nothing here is a finding.
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <QBCore/Concurrency/QBHandedOver.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/StringOrNil.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <cstdio>

// A macro that adds to what it logs.
#define CLEAN_LOOK_ALIKES_LOG(text) QBLog(QStringLiteral("clean: ") + (text))

namespace {

enum class CleanLookAlikesColumn { Name, Type };

struct CleanLookAlikesRow {
    enum Part { Key, Value };
};

const QString kCleanLookAlikesQueries = QStringLiteral(":/sql/queries.json");

// A wrapper that adds to what it logs, and one that fixes a separator.
void cleanLookAlikesLog(const QString& message)
{
    QBLog(QStringLiteral("clean: ") + message);
}

QStringList cleanLookAlikesPath(const QString& text)
{
    return text.split(u'.');
}

// Named like a string helper, of another type.
bool isNumber(const QVariant& value)
{
    return QBVariant::isNumber(value);
}

} // namespace

class CleanLookAlikes {
public:
    QString trimmedText() const { return m_text.trimmed(); }
    void run(QThreadPool& pool, const QVariant& left, const QVariant& right, const QString& name);
    void refresh();
    void deferred();

private:
    QString m_text;
    QStringList m_rows;
    QAbstractItemModel* m_model = nullptr;
    QTimer m_timer;
    int count = 0;
};

void CleanLookAlikes::run(QThreadPool& pool, const QVariant& left, const QVariant& right, const QString& name)
{
    cleanLookAlikesLog(QBString::orNil(name));
    const QString composed = name.normalized(QString::NormalizationForm_C);
    QBUserDefaults::standardUserDefaults();

    // Resources that are no images.
    QFile queries(kCleanLookAlikesQueries);
    QFile script(QStringLiteral(":/sql/script.sql"));
    const QIcon icon = QIcon::fromTheme(QStringLiteral("document-edit"), QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    QIcon themed = QIcon::fromTheme(QStringLiteral("sidebar-show"));
    if (themed.isNull())
        themed = icon;
    const QIcon nested = QIcon::fromTheme(name, QIcon::fromTheme(composed));
    if (nested.isNull())
        themed = icon;
    if (QIcon::hasThemeIcon(name))
        themed = QIcon::fromTheme(name);

    auto work = [name] { cleanLookAlikesLog(name); };
    QBHandedOver::start(pool, work);
    m_timer.start(250);

    const bool ordered = QBVariant::compareNumbers(left, right) < 0;
    const bool port = left.toDouble() > 0 && left.toDouble() < 65536;
    const QHash<int, QString> typeNames{{QMetaType::Int, QStringLiteral("int")}, {QMetaType::Double, QStringLiteral("double")}};

    const QString title = QStringLiteral("%1.%2").arg(name, composed);
    const QString counted = QStringLiteral("%1 of %2").arg(ordered).arg(port);
    const QString comment = QStringLiteral("-- %1\n").arg(SQLEscaper::commentText(name));
    QString braces = title;
    braces.replace(QLatin1Char('{'), QStringLiteral("{{"));
    braces.replace(QStringLiteral("%1"), counted);

    connect(m_model, &QAbstractItemModel::modelReset, this, &CleanLookAlikes::refresh, Qt::QueuedConnection);
    const QPointer<QTableView> view = new QTableView;
    fc_executeOnMainThread([view] {
        if (view)
            view->reset();
    });
    fc_executeOnMainThread([rows = m_rows, typeNames] { cleanLookAlikesLog(rows.join(typeNames.value(0))); });
    fc_executeOnMainThread([=] { cleanLookAlikesLog(comment + braces); });
    cleanLookAlikesPath(comment);
    isNumber(left);
}

bool cleanLookAlikesRead(const QString& path, QString* text, QBError* error = nullptr);

bool cleanLookAlikesCopy(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& statements, QBError* error)
{
    // A client of its own for a transaction of several statements.
    const std::shared_ptr<MorrowDatabaseClient> client = dbc->createNewClient();
    if (!client || !client->connect(error) || !client->beginTransaction(error))
        return false;
    for (const QString& statement : statements)
        client->executeNonQuery(statement, error);
    client->executeQuery(MorrowNamedQuery::filledQuery(dbc, QStringLiteral("Count"), {}, error), error);
    return client->commitTransaction(error);
}

void cleanLookAlikesCounter()
{
    int plantedCounter = 0;
    ++plantedCounter;
}

void cleanLookAlikesGuards(QTableView* table)
{
    // A name held raw in one function and as a guard where a block takes it.
    table->reset();
}

void cleanLookAlikesGuarded(QTableView* source)
{
    auto table = QPointer<QTableView>(source);
    fc_executeOnMainThread([table] {
        if (table)
            table->reset();
    });
}

void CleanLookAlikes::deferred()
{
    // The application held for a call of its own; a name given the
    // application and then another object defers on that object.
    auto* app = qApp;
    app->setProperty("clean", true);
    QObject* target = qApp;
    target = m_model;
    QTimer::singleShot(0, target, [] {});
    // A member copied first and the copy captured by default.
    const int count = this->count;
    fc_executeOnMainThread([=] { cleanLookAlikesLog(QString::number(count)); });
    // A unique connection to itself, direct; a queued and unique one from another object.
    connect(this, &CleanLookAlikes::deferred, this, &CleanLookAlikes::refresh, Qt::UniqueConnection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CleanLookAlikes::refresh,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    // Timers with the interval of their pause.
    auto* pause = new QTimer(this);
    pause->setSingleShot(true);
    pause->setInterval(400);
    pause->start();
    m_timer.start();
}

void cleanLookAlikesDefaultCapture()
{
    // A free function's block captures its locals by default; no member is near.
    int count = 0;
    fc_executeOnMainThread([=] { cleanLookAlikesLog(QString::number(count)); });
}

// Qt's messages handed to the log: a handler reads the logger's context.
void cleanLookAlikesMessages(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    CLEAN_LOOK_ALIKES_LOG(message + QString::fromLatin1(context.category));
}

int cleanLookAlikesMain(int argc, char** argv)
{
    // The command line's own usage and argument errors, before the application runs.
    if (argc > 2) {
        std::fprintf(stderr, "clean: too many arguments\n");
        std::fputs("usage: clean [file]\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    std::fflush(stderr);
    qInstallMessageHandler(cleanLookAlikesMessages);
    return application.exec();
}

bool cleanLookAlikesInRange(const QVariant& value, QThreadPool& pool)
{
    // A number held once and compared with its bounds; work carried inline.
    const double width = value.toDouble();
    const int limit = 65536;
    QBHandedOver::start(pool, [width] { cleanLookAlikesLog(QString::number(width)); });
    return width > 0 && width < limit;
}

int cleanLookAlikesColumns(const QString& text)
{
    // Marks take no column of their own; nothing is decomposed.
    int columns = 0;
    for (const QChar c : text) {
        if (!c.isMark() && c.decompositionTag() != QChar::Wide)
            ++columns;
    }
    return columns;
}

bool cleanLookAlikesIdentifier(const QString& text)
{
    // Braces and counts in a pattern that reads no placeholder.
    static const QRegularExpression guid(QStringLiteral("^\\{?[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\\}?$"));
    static const QRegularExpression day(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    return guid.match(text).hasMatch() || day.match(text).hasMatch();
}

bool cleanLookAlikesRun(const QStringList& statements, QString* text, QString* failedStatement, QBError* error)
{
    // Texts handed back beside the error: what was read, and which statement failed.
    for (const QString& statement : statements) {
        if (statement.isEmpty()) {
            QBSetError(error, QBError::withDescription("CleanLookAlikes", 2, QStringLiteral("An empty statement.")));
            *failedStatement = statement;
            return false;
        }
    }
    *text = statements.join(u';');
    return true;
}
