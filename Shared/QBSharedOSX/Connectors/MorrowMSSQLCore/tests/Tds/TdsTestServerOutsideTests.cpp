/*
 * Runs real client programs against the scripted TdsTestServer and looks for expected text in what
 * they print. The fixture gives each test a fresh server with one login, one typed row and one SQL
 * error. A test may add certificates, then starts the server, writes a freetds.conf if the client
 * needs one, and runs tsql or a Python script as a child process. Afterwards the tsql tests also
 * read the server's own record of logins. The same scripted values are checked through both
 * clients, which format them differently.
 */
#include <Tds/TdsTestServer.h>

#include "MorrowChildProcess.h"
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The test server checked by clients that share no code with it or with the
// connector's own reading: FreeTDS's tsql and python-tds.
class TdsTestServerOutside : public ::testing::Test {
protected:
    // Only prepares replies; each test calls start() itself, so the TLS test can still set its
    // certificates first.
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no client runs without a folder
        // for its configuration.
        ASSERT_TRUE(m_folder.isValid());
        m_server.addLogin(QStringLiteral("sa"), QStringLiteral("Secret#1"));
        // The values are in wire units. Money has four implied decimals, so 123456 is 12.3456. The
        // time counts 100 ns steps: 49510 seconds and 1234567 steps are 13:45:10.1234567, cut to
        // .123 by scale 3. The datetime pair is days since 1900-01-01 and 1/300 seconds: 44281 is
        // 28 March 2021 and 9000 is 30 seconds. The last column is NULL.
        m_server.script(QStringLiteral("SELECT typed"),
                        TdsReply().rows({{QStringLiteral("i"), TdsType::Int},
                                         {QStringLiteral("m"), TdsType::Money},
                                         {QStringLiteral("d"), TdsType::Decimal, 10, 3},
                                         {QStringLiteral("s"), TdsType::NVarChar},
                                         {QStringLiteral("t"), TdsType::Time, 18, 3},
                                         {QStringLiteral("dt"), TdsType::DateTime},
                                         {QStringLiteral("g"), TdsType::Guid},
                                         {QStringLiteral("n"), TdsType::Int}},
                                        {{42, qint64(123456), QStringLiteral("-12.345"), QStringLiteral("Gr\u00f6\u00dfe"),
                                          qint64((13 * 3600 + 45 * 60 + 10) * 10000000LL + 1234567),
                                          QVariantList{44281, 9000},
                                          QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}")), QVariant()}}));
        m_server.script(QStringLiteral("SELECT Foo FROM t"),
                        TdsReply().error(207, QStringLiteral("Invalid column name 'Foo'."), 1));
    }

    // Returns standard output followed by standard error, so a test finds a message on whichever
    // stream the client wrote it. The order between the two streams is lost.
    QString run(const QString& program, const QStringList& arguments, const QByteArray& input)
    {
        MorrowTest::ChildProcess process;
        // Points FreeTDS at the test's own file, so that the machine's settings do not decide the
        // TDS version or the encryption.
        process.setEnvironment({QStringLiteral("FREETDSCONF=") + m_folder.filePath(QStringLiteral("freetds.conf"))});
        const auto finished = process.run(program, arguments, input, std::chrono::seconds(30));
        return QString::fromUtf8(finished.standardOutput + finished.standardError);
    }

    // Returns nothing because ASSERT_TRUE can only be used in a void function. The file is flushed
    // and closed when it goes out of scope, before a client reads it.
    void writeConfig(const QByteArray& text)
    {
        QFile file(m_folder.filePath(QStringLiteral("freetds.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Connects by address and port, so no server section is needed in freetds.conf; the [global]
    // settings still apply.
    QString tsql(const QString& user, const QString& password, const QByteArray& sql)
    {
        return run(QStringLiteral("tsql"),
                   {QStringLiteral("-H"), m_server.address(), QStringLiteral("-p"), QString::number(m_server.port()),
                    QStringLiteral("-U"), user, QStringLiteral("-P"), password},
                   sql);
    }

    // Declared before the server, so it is destroyed after it and the certificate files outlive
    // the server that uses them.
    QTemporaryDir m_folder;
    TdsTestServer m_server;
};

TEST_F(TdsTestServerOutside, TsqlLogsInReadsTypedRowsAndTheErrorLine)
{
    // A missing tool fails the test instead of skipping it, so a machine without it cannot pass
    // unnoticed.
    if (QStandardPaths::findExecutable(QStringLiteral("tsql")).isEmpty())
        GTEST_FAIL() << "tsql (freetds-bin) is missing";
    // The UTF-8 client charset matters because run() decodes the output as UTF-8; the umlaut in
    // the expected row depends on it.
    writeConfig("[global]\n\ttds version = 7.4\n\tencryption = off\n\tclient charset = UTF-8\n");
    ASSERT_TRUE(m_server.start());
    const QString output = tsql(QStringLiteral("sa"), QStringLiteral("Secret#1"), "SELECT typed\ngo\nSELECT Foo FROM t\ngo\nexit\n");
    // tsql prints date and time to the minute, so the 10 seconds of the time and the 30 seconds of
    // the datetime do not show. A time has no date and appears on Jan 1 1900.
    const QString typedRow = QStringLiteral("42\t12.3456\t-12.345\tGr\u00f6\u00dfe\tJan  1 1900 01:45PM\tMar 28 2021 12:00AM\t");
    EXPECT_TRUE(output.contains(typedRow)) << output.toStdString();
    // tsql writes the GUID in capitals; the NULL after the tab is the empty last column.
    EXPECT_TRUE(output.contains(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF\tNULL"))) << output.toStdString();
    const QString invalidColumn = QStringLiteral("Invalid column name 'Foo'.");
    EXPECT_TRUE(output.contains(QStringLiteral("Msg 207")) && output.contains(invalidColumn)) << output.toStdString();
    // Checked before the wrong password is tried below, so just the first session counts.
    ASSERT_EQ(m_server.logins().size(), 1);
    // The login packet's code for TDS 7.4, the version set in the configuration.
    EXPECT_EQ(m_server.logins().first().tdsVersion, 0x74000004u);
    // The line break before "go" may or may not be part of the batch, so both forms pass.
    EXPECT_TRUE(m_server.batches().contains(QStringLiteral("SELECT typed\n")) || m_server.batches().contains(QStringLiteral("SELECT typed")));

    // The number or the message text is enough, as it is the refusal that matters and not how tsql
    // words it.
    const QString refused = tsql(QStringLiteral("sa"), QStringLiteral("wrong"), "exit\n");
    EXPECT_TRUE(refused.contains(QStringLiteral("18456")) || refused.contains(QStringLiteral("Login failed"))) << refused.toStdString();
}

TEST_F(TdsTestServerOutside, TsqlEncryptsWithTheTestCertificate)
{
    const TdsTestCertificates certificates = TdsTestCertificates::make(m_folder.path());
    ASSERT_FALSE(certificates.caFile.isEmpty());
    m_server.setTls(certificates.serverCertificate, certificates.serverKey);
    ASSERT_TRUE(m_server.start());
    // Written after start() because it needs the server's port. The encryption, CA file and host
    // name check stand in a named section, which is why tsql is run with -S here and not through
    // tsql().
    writeConfig(QStringLiteral("[global]\n\ttds version = 7.4\n\tclient charset = UTF-8\n[tlsserver]\n\thost = localhost\n\tport = %1\n"
                               "\tencryption = require\n\tca file = %2\n\tcheck certificate hostname = yes\n")
                    .arg(m_server.port())
                    .arg(certificates.caFile)
                    .toUtf8());
    const QString output = run(QStringLiteral("tsql"),
                               {QStringLiteral("-S"), QStringLiteral("tlsserver"), QStringLiteral("-U"), QStringLiteral("sa"),
                                QStringLiteral("-P"), QStringLiteral("Secret#1")},
                               "SELECT typed\ngo\nexit\n");
    EXPECT_TRUE(output.contains(QStringLiteral("42\t12.3456"))) << output.toStdString();
    ASSERT_EQ(m_server.logins().size(), 1);
    // The rows alone would also arrive over a plain connection; this shows that the login itself
    // was encrypted.
    EXPECT_TRUE(m_server.logins().first().encrypted);
}

TEST_F(TdsTestServerOutside, PythonTdsReadsRowsAndErrors)
{
    ASSERT_TRUE(m_server.start());
    // One arg() call fills both %1 markers with the port. With autocommit python-tds opens no
    // transaction of its own around the scripted batches. Errors are caught and printed, so the
    // script reaches the refused login at its end.
    const QString script = QStringLiteral(
        "import pytds, sys\n"
        "c = pytds.connect(server='127.0.0.1', port=%1, user='sa', password='Secret#1', autocommit=True)\n"
        "cur = c.cursor()\n"
        "cur.execute('SELECT typed')\n"
        "print(repr(cur.fetchall()))\n"
        "try:\n"
        "    cur.execute('SELECT Foo FROM t')\n"
        "except pytds.ProgrammingError as e:\n"
        "    print('ERROR', e.msg_no, e.line, e.text)\n"
        "try:\n"
        "    pytds.connect(server='127.0.0.1', port=%1, user='sa', password='bad', autocommit=True)\n"
        "except pytds.Error as e:\n"
        "    print('LOGIN', e.msg_no)\n")
                               .arg(m_server.port());
    // Uses the system's interpreter by its full path, so pytds must be installed for that one. An
    // import error would show in the output printed on failure.
    const QString output = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, QByteArray());
    // The scale of 3 leaves 123 ms of the scripted fraction, which Python shows as 123000
    // microseconds.
    const QString typedRow =
        QStringLiteral("42, Decimal('12.3456'), Decimal('-12.345'), 'Gr\u00f6\u00dfe', datetime.time(13, 45, 10, 123000)");
    EXPECT_TRUE(output.contains(typedRow)) << output.toStdString();
    // Here the 30 seconds from the 9000 ticks are visible, unlike in tsql's output.
    EXPECT_TRUE(output.contains(QStringLiteral("datetime.datetime(2021, 3, 28, 0, 0, 30)"))) << output.toStdString();
    const QString errorLine = QStringLiteral("ERROR 207 1 Invalid column name 'Foo'.");
    EXPECT_TRUE(output.contains(errorLine)) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("LOGIN 18456"))) << output.toStdString();
}

} // namespace
