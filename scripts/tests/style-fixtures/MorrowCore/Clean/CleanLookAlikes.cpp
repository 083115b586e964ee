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
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <cstdio>

namespace {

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

private:
    QString m_text;
    QStringList m_rows;
    QAbstractItemModel* m_model = nullptr;
    QTimer m_timer;
};

void CleanLookAlikes::run(QThreadPool& pool, const QVariant& left, const QVariant& right, const QString& name)
{
    // The command line's own usage goes to the standard error stream.
    std::fputs("usage: clean [file]\n", stderr);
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
