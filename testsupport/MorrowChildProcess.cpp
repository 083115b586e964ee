/*
 * Runs another program with pipes on its three standard streams and gathers what it writes.
 * start() makes the pipes and spawns; readPipes() is the one place output is read, into two
 * buffers that the readAll methods hand over and empty. reap() collects the exit status once, and
 * kill() and waitForFinished() go through it. A descriptor of -1 means closed, and m_pid with
 * m_finished tells whether there is a process to wait for. run() does all of this in one call.
 */
#include "MorrowChildProcess.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <climits>
#include <unistd.h>
#include <algorithm>
#include <utility>
#include <vector>

extern char** environ;

namespace MorrowTest {

ChildProcess::~ChildProcess()
{
    if (isRunning())
        kill();
    closeFd(m_input);
    closeFd(m_output);
    closeFd(m_error);
}

void ChildProcess::closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // With -1 a second close does nothing, poll skips the entry, and loops that test the
    // descriptor end.
    fd = -1;
}

bool ChildProcess::start(const QString& program, const QStringList& arguments)
{
    const QStringList& environment = m_environment;
    int input[2];
    int output[2];
    int error[2];
    // O_CLOEXEC keeps these ends out of other programs this process starts, which would otherwise
    // hold the pipes open. The dup2 copies on 0, 1 and 2 do not carry the flag, so the child keeps
    // those.
    if (::pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    if (::pipe2(error, O_CLOEXEC) != 0) {
        for (int fd : {input[0], input[1], output[0], output[1]})
            ::close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
    const QByteArray folder = QFile::encodeName(m_workingDirectory);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());

    QList<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        encoded.append(argument.toUtf8());
    // argv holds pointers into encoded, which must stay unchanged until the spawn; envp leans on
    // variables in the same way.
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QList<QByteArray> variables;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        // The name keeps its equals sign: PATH= is replaced by an added PATH=/bin but not by
        // PATHS=/bin.
        const QByteArray name = variable.left(variable.indexOf('=') + 1);
        const bool replaced = std::any_of(environment.cbegin(), environment.cend(), [&name](const QString& added) {
            return added.toLocal8Bit().startsWith(name);
        });
        // A test program started by a test is no shard of ctest's: with these
        // it would run only its share of the tests it was asked for.
        const bool shard = name == "GTEST_TOTAL_SHARDS=" || name == "GTEST_SHARD_INDEX=";
        if (!replaced && !shard)
            variables.append(variable);
    }
    for (const QString& added : environment)
        variables.append(added.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const int spawned = posix_spawnp(&m_pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. While this process held output[1] or error[1] open, reading
    // would never come to an end of file.
    for (int fd : {input[0], output[1], error[1]})
        ::close(fd);
    m_input = input[1];
    m_output = output[0];
    m_error = error[0];
    if (spawned != 0) {
        m_pid = -1;
        closeFd(m_input);
        closeFd(m_output);
        closeFd(m_error);
        return false;
    }
    // A program that ends early must not end the test by SIGPIPE on a write.
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool ChildProcess::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (m_input >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(m_input, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return done == bytes.size();
}

void ChildProcess::closeWriteChannel()
{
    closeFd(m_input);
}

bool ChildProcess::readPipes(int timeoutMs)
{
    pollfd fds[2] = {{m_output, POLLIN, 0}, {m_error, POLLIN, 0}};
    if (m_output < 0 && m_error < 0)
        return false;
    if (::poll(fds, 2, timeoutMs) <= 0)
        return false;
    bool read = false;
    const auto drain = [&read](int& fd, short events, QByteArray& into) {
        if (fd < 0 || !(events & (POLLIN | POLLHUP | POLLERR)))
            return;
        char buffer[65536];
        // One read per call: poll has reported the descriptor, so this returns at once with up to
        // 65536 bytes and leaves the rest for the next call.
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, count);
            read = true;
        } else if (count == 0 || errno != EINTR) {
            closeFd(fd);
        }
    };
    drain(m_output, fds[0].revents, m_standardOutput);
    drain(m_error, fds[1].revents, m_standardError);
    return read;
}

bool ChildProcess::waitForReadyRead(std::chrono::milliseconds timeout)
{
    return readPipes(int(timeout.count()));
}

QByteArray ChildProcess::readAllStandardOutput()
{
    readPipes(0);
    return std::exchange(m_standardOutput, {});
}

QByteArray ChildProcess::readAllStandardError()
{
    readPipes(0);
    return std::exchange(m_standardError, {});
}

void ChildProcess::reap(bool wait)
{
    // Once collected, the process id may belong to another process, so it must not be waited for
    // again.
    if (m_pid <= 0 || m_finished)
        return;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(m_pid, &status, wait ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result != m_pid)
        return;
    m_finished = true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::waitForFinished(std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (m_pid > 0 && !m_finished && timer.elapsed() < timeout.count()) {
        // Output is read before the program's end is looked for; a program stuck on a full pipe
        // would not end.
        if (readPipes(20))
            continue;
        reap(false);
        // With both pipes closed readPipes() returns without waiting, so this sleep keeps the loop
        // from spinning.
        if (!m_finished && m_output < 0 && m_error < 0)
            ::usleep(5000);
    }
    if (m_pid <= 0)
        return false;
    if (!m_finished) {
        kill();
        return false;
    }
    // The program's last output may still lie in the pipes after its end.
    while (readPipes(0)) {
    }
    return true;
}

ChildProcess::Result ChildProcess::run(const QString& program, const QStringList& arguments, const QByteArray& input,
                                       std::chrono::milliseconds timeout)
{
    Result result;
    ChildProcess& child = *this;
    if (!child.start(program, arguments))
        return result;
    QElapsedTimer timer;
    timer.start();
    // Bytes of the input sent so far: with a PIPE_BUF of 4096, 10000 bytes go out as 4096, 4096
    // and 1808, with output read in between.
    qsizetype written = 0;
    while (child.m_input >= 0 && timer.elapsed() < timeout.count()) {
        if (written == input.size()) {
            child.closeWriteChannel();
            break;
        }
        pollfd fds[3] = {{child.m_input, POLLOUT, 0}, {child.m_output, POLLIN, 0}, {child.m_error, POLLIN, 0}};
        if (::poll(fds, 3, 20) <= 0)
            continue;
        if (fds[1].revents || fds[2].revents)
            child.readPipes(0);
        // The program has closed its standard input. That is no failure here: its output and exit
        // code still count.
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            child.closeWriteChannel();
        } else if (fds[0].revents & POLLOUT) {
            // Pipe writes of up to PIPE_BUF never block once poll says writable.
            const ssize_t count = ::write(child.m_input, input.constData() + written,
                                          size_t(std::min<qsizetype>(input.size() - written, PIPE_BUF)));
            if (count > 0)
                written += count;
            else if (errno != EINTR && errno != EAGAIN)
                child.closeWriteChannel();
        }
    }
    child.closeWriteChannel();
    // Feeding and waiting share one time limit: 1500 ms spent of 60000 leave 58500, and 0 makes
    // waitForFinished() kill at once.
    const auto left = std::chrono::milliseconds(std::max<qint64>(0, timeout.count() - timer.elapsed()));
    const bool ended = child.waitForFinished(left);
    result.exitCode = child.exitCode();
    result.ok = ended && result.exitCode == 0;
    result.standardOutput = child.readAllStandardOutput();
    result.standardError = child.readAllStandardError();
    return result;
}

void ChildProcess::kill()
{
    if (m_pid <= 0 || m_finished)
        return;
    ::kill(m_pid, SIGKILL);
    reap(true);
    // Replaces what reap() stored, so a program that exited just before the signal reports -1 too.
    m_exitCode = -1;
}

} // namespace MorrowTest
