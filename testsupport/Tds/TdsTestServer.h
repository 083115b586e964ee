#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;
class TdsTestServerWorker;

// Column types of the test server's results. Cell values: integers as
// qint64, Bit as bool, Real and Float as double, Money and SmallMoney as
// qint64 ten-thousandths, Decimal as its digit text ("-12.340") or as a
// qint64 of its digits without the point (-12340 at scale 3), Guid as
// QUuid, character types as QString, VarBinary as QByteArray, Date as QDate,
// SmallDateTime as QVariantList{days since 1900-01-01, minutes}, DateTime as
// QVariantList{days, three-hundredths of a second}, Time as qint64 100 ns
// ticks, DateTime2 and DateTimeOffset as QVariantList{days, ticks[, offset
// minutes]} (DateTimeOffset in UTC, as on the wire). An invalid QVariant is NULL.
enum class TdsType {
    TinyInt, SmallInt, Int, BigInt, Bit, Real, Float, SmallMoney, Money, SmallDateTime, DateTime,
    Decimal, Guid, NVarChar, VarChar, VarBinary, Date, Time, DateTime2, DateTimeOffset,
};

struct TdsColumn {
    QString name;
    TdsType type = TdsType::Int;
    // Decimal precision; scale of Decimal, Time, DateTime2, DateTimeOffset.
    int precision = 18;
    int scale = 0;
};

// One step of an answer: a result set (with COMPUTE rows), an INFO or ERROR
// message, a DONE with a row count, a change of database, or dropping the connection.
struct TdsItem {
    enum Kind { Rows, Message, Count, UseDatabase, Drop, Delay };
    Kind kind = Rows;
    QList<TdsColumn> columns;
    QList<QVariantList> rows;
    // Rows made on demand: generatedRows of them (-1: endless, until attention).
    std::function<QVariantList(qint64)> generator;
    qint64 generatedRows = 0;
    // COMPUTE rows after the rows (ALTMETADATA and ALTROW), one value per compute column.
    QList<TdsColumn> computeColumns;
    QList<QVariantList> computeRows;
    bool isError = false;
    int number = 0;
    int state = 1;
    int severity = 0;
    int line = 1;
    QString text;
    QString procedure;
    // Count, or the milliseconds of a Delay.
    qint64 count = 0;
    QString database;
};

// What the server sends for one batch, in order; ends with DONE (DONE_ERROR
// when failed is set or an error message is in it).
struct TdsReply {
    QList<TdsItem> items;

    TdsReply& rows(const QList<TdsColumn>& columns, const QList<QVariantList>& rows);
    TdsReply& generated(const QList<TdsColumn>& columns, qint64 count, std::function<QVariantList(qint64)> generator);
    TdsReply& endless(const QList<TdsColumn>& columns, std::function<QVariantList(qint64)> generator);
    // COMPUTE rows for the last result of rows.
    TdsReply& compute(const QList<TdsColumn>& columns, const QList<QVariantList>& rows);
    TdsReply& info(int number, const QString& text, int line = 1, int severity = 0);
    TdsReply& error(int number, const QString& text, int line = 1, int severity = 16);
    TdsReply& count(qint64 rows);
    TdsReply& use(const QString& database);
    TdsReply& drop();
    // Nothing sent for a while, as a server busy with the batch.
    TdsReply& delay(int milliseconds);
};

// A recorded login.
struct TdsLoginRecord {
    QString user;
    QString database;
    QString application;
    // The TDS version the client asked for: 0x74000004, 0x730B0003, 0x72090002, 0x71000001.
    quint32 tdsVersion = 0;
    bool integratedSecurity = false;
    bool encrypted = false;
    bool accepted = false;
};

// A TDS 7.x server on 127.0.0.1 in-process, on a thread of its own, for the
// tests of SQL Server clients: PRELOGIN (with TLS inside it when a
// certificate is set), LOGIN7 answered with LOGINACK or ERROR 18456 (or the
// number set for a login), SQL batches answered by script (exact text
// first, then patterns, else a DONE), attention, every batch recorded.
class TdsTestServer {
public:
    TdsTestServer();
    ~TdsTestServer();
    TdsTestServer(const TdsTestServer&) = delete;
    TdsTestServer& operator=(const TdsTestServer&) = delete;

    // Starts listening; false when no port could be had.
    bool start();
    quint16 port() const;
    QString address() const { return QStringLiteral("127.0.0.1"); }

    void addLogin(const QString& user, const QString& password);
    // A login of the user is refused with this message number (18456, 18488).
    void refuseLogin(const QString& user, int number);
    // TLS inside PRELOGIN with this certificate and key (PEM); the server
    // then refuses clients that will not encrypt.
    void setTls(const QByteArray& certificatePem, const QByteArray& keyPem);

    // Asked first about every batch; nothing leaves it to the scripts.
    void setResponder(std::function<std::optional<TdsReply>(const QString& batch)> responder);
    void script(const QString& batch, const TdsReply& reply);
    void scriptPattern(const QRegularExpression& pattern, const TdsReply& reply);

    // Recorded so far; batches in the order they arrived.
    QStringList batches() const;
    QList<TdsLoginRecord> logins() const;
    int attentions() const;
    void clearRecords();

    // What the worker asks.
    TdsReply replyFor(const QString& batch);
    bool checkLogin(const QString& user, const QString& password, int* refusal) const;
    void recordBatch(const QString& batch);
    void recordLogin(const TdsLoginRecord& login);
    void recordAttention();
    QByteArray certificatePem() const;
    QByteArray keyPem() const;

private:
    mutable std::mutex m_mutex;
    QList<std::pair<QString, QString>> m_logins;
    QList<std::pair<QString, int>> m_refusals;
    std::function<std::optional<TdsReply>(const QString&)> m_responder;
    QList<std::pair<QString, TdsReply>> m_scripts;
    QList<std::pair<QRegularExpression, TdsReply>> m_patterns;
    QStringList m_batches;
    QList<TdsLoginRecord> m_loginRecords;
    int m_attentions = 0;
    QByteArray m_certificate;
    QByteArray m_key;
    QThread* m_thread = nullptr;
    TdsTestServerWorker* m_worker = nullptr;
    quint16 m_port = 0;
};

// A CA and a server certificate for the name (its only subject name) signed by it,
// made with the openssl program into a folder; empty texts when that failed.
struct TdsTestCertificates {
    QString caFile;
    QByteArray serverCertificate;
    QByteArray serverKey;
    static TdsTestCertificates make(const QString& folder, const QString& commonName = QStringLiteral("localhost"));
};

// Answers SQL Server browser requests (SVR_RESP) on UDP 127.0.0.1 for the
// instances given, on its own thread.
class TdsBrowserResponder {
public:
    explicit TdsBrowserResponder(const QList<std::pair<QString, quint16>>& instances);
    ~TdsBrowserResponder();
    quint16 port() const { return m_port; }
    // Requests of either kind so far.
    int requests() const;
    // The datagrams sent, in order, in answer to a discovery request
    // (CLNT_BCAST_EX); none: discovery requests go unanswered.
    void setDiscoveryReplies(const QList<QByteArray>& datagrams);
    // One SVR_RESP datagram of the text.
    static QByteArray serverResponse(const QByteArray& text);

private:
    struct State;
    std::shared_ptr<State> m_state;
    QThread* m_thread = nullptr;
    quint16 m_port = 0;
};
