/*
 * Runs the NetBIOS lookup against a shell script written into a temporary folder, so that no test
 * needs a real tool or network. The script logs its arguments before doing anything else, and the
 * tests read that log to see whether, how often and with what name the lookup started it. Checks
 * therefore come in pairs: the address returned, and the runs recorded. Time limits are checked
 * with a clock started just before the call.
 */
#include "Network/QBNetBiosHelper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for nmblookup: records each run's arguments, then prints the body's output.
class FakeTool {
public:
    // The logging lines come before the body, so a run that fails or gets killed in its body is
    // still counted. For the argument FILESERVER the log gains the line "FILESERVER|".
    explicit FakeTool(const QByteArray& body)
    {
        m_path = m_dir.filePath(QStringLiteral("nmblookup"));
        QFile script(m_path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s|' \"$@\" >> \"" + QFile::encodeName(runsPath()) + "\"\necho >> \""
                     + QFile::encodeName(runsPath()) + "\"\n" + body);
        // Closed before it can be run: Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString& path() const { return m_path; }
    QString runsPath() const { return m_dir.filePath(QStringLiteral("runs")); }
    // The argument lists of the runs so far, one "arg|" run per line.
    QStringList runs() const
    {
        QFile file(runsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

std::optional<QString> lookup(const QString& name, const QString& tool, int limitMs = 5000)
{
    return QBNetBiosHelper::IPAddressFromNetbios(name, 0, QDeadlineTimer(limitMs), tool);
}

} // namespace

TEST(QBNetBiosHelperTest, AnswerIsTheLastAddressOfTheAnswerLines)
{
    // The "querying" line names the broadcast address, which is no answer.
    FakeTool tool("echo \"querying $1 on 127.255.255.255\"\n"
                  "echo \"127.0.0.5 $1<00>\"\n"
                  "echo \"127.0.0.6 $1<00>\"\n");
    EXPECT_EQ(lookup(QStringLiteral("FILESERVER"), tool.path()), QStringLiteral("127.0.0.6"));
    EXPECT_EQ(tool.runs(), QStringList{QStringLiteral("FILESERVER|")});
}

TEST(QBNetBiosHelperTest, NoAnswerRunsTheToolThreeTimesAQuarterSecondApart)
{
    FakeTool tool("echo \"querying $1 on 127.255.255.255\"\n"
                  "echo \"name_query failed to find name $1\"\n"
                  "echo 'warning on stderr' >&2\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(lookup(QStringLiteral("NOBODY"), tool.path()), std::nullopt);
    // Three runs have two pauses between them, 2 x 250 = 500 ms; 450 leaves room for timer
    // rounding.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(tool.runs().size(), 3);

    FakeTool second("exit 1\n");
    // Starting at 2 instead of 0 leaves one run of the three.
    EXPECT_EQ(QBNetBiosHelper::IPAddressFromNetbios(QStringLiteral("NOBODY"), 2, QDeadlineTimer(5000), second.path()),
              std::nullopt);
    EXPECT_EQ(second.runs().size(), 1);
}

TEST(QBNetBiosHelperTest, NamesNoNetbiosNameCouldBeNeverReachTheTool)
{
    // This tool answers whatever it is asked, so a missing answer below can only come from the
    // name being refused first.
    FakeTool tool("echo \"127.0.0.5 $1<00>\"\n");
    for (const QString& name : {QStringLiteral("-R"), QStringLiteral("--help"), QStringLiteral("db.example.com"),
                                QStringLiteral("*"), QStringLiteral("a b"), QStringLiteral("name#20"),
                                QStringLiteral("$(touch x)"), QStringLiteral("a;b"), QStringLiteral("SIXTEENCHARSLONG"),
                                QStringLiteral("caf\u00e9"), QString(), QStringLiteral("")}) {
        EXPECT_EQ(lookup(name, tool.path()), std::nullopt) << name.toStdString();
    }
    EXPECT_TRUE(tool.runs().isEmpty());

    EXPECT_EQ(lookup(QStringLiteral("LocalHost"), tool.path()), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(lookup(QStringLiteral("WIN-PC_01"), tool.path()), QStringLiteral("127.0.0.5"));
    EXPECT_EQ(tool.runs(), QStringList{QStringLiteral("WIN-PC_01|")});
}

TEST(QBNetBiosHelperTest, MissingToolFailsCleanlyAndASlowOneIsStoppedAtTheDeadline)
{
    QTemporaryDir dir;
    EXPECT_EQ(lookup(QStringLiteral("NAME"), dir.filePath(QStringLiteral("absent"))), std::nullopt);

    // With exec the sleep takes over the shell's process, so stopping the tool stops the sleep too
    // and leaves no child behind.
    FakeTool slow("exec sleep 20\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(lookup(QStringLiteral("NAME"), slow.path(), 500), std::nullopt);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(slow.runs().size(), 1);
}
