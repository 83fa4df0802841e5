#include "devserver/WeatherWorker.h"

#include "devserver/Json.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

extern char **environ;

namespace {

bool writeAll(int fd, const char *data, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= std::size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd wait{fd, POLLOUT, 0};
            if (::poll(&wait, 1, int(left.count())) <= 0 && errno != EINTR)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

WeatherWorker::WeatherWorker(std::string script, std::chrono::milliseconds limit)
    : m_script(std::move(script))
    , m_limit(limit)
{
}

WeatherWorker::~WeatherWorker()
{
    const std::lock_guard lock(m_mutex);
    stopLocked();
}

bool WeatherWorker::startLocked()
{
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The script's path is an argument, never shell text.
    std::string node = "node";
    std::vector<char *> argv{node.data(), m_script.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(input[1]);
        ::close(output[0]);
        return false;
    }
    ::fcntl(input[1], F_SETFL, ::fcntl(input[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_toChild = input[1];
    m_fromChild = output[0];
    m_pending.clear();
    // Node's own start, slow on a busy machine, is not the answer's time: the child says when
    // it is ready, within a limit of its own.
    const auto started = readLineLocked(std::chrono::steady_clock::now() + std::max<std::chrono::milliseconds>(m_limit, kStartLimit));
    if (started != "READY") {
        stopLocked();
        return false;
    }
    return true;
}

void WeatherWorker::stopLocked()
{
    if (m_toChild >= 0)
        ::close(m_toChild);
    if (m_fromChild >= 0)
        ::close(m_fromChild);
    m_toChild = m_fromChild = -1;
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
    m_pending.clear();
}

std::optional<std::string> WeatherWorker::readLineLocked(std::chrono::steady_clock::time_point deadline)
{
    char buffer[65536];
    for (;;) {
        if (const std::size_t end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        if (m_pending.size() > kMaxLine)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd wait{m_fromChild, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        const ssize_t got = ::read(m_fromChild, buffer, sizeof buffer);
        if (got > 0)
            m_pending.append(buffer, std::size_t(got));
        else if (got == 0 || (errno != EINTR && errno != EAGAIN))
            return std::nullopt; // the child ended
    }
}

std::optional<WeatherWorker::Answer> WeatherWorker::ask(const std::string &queryJson)
{
    const std::lock_guard lock(m_mutex);
    if (m_pid <= 0 && !startLocked())
        return std::nullopt;
    const std::uint64_t id = ++m_serial % 1'000'000'000;
    const std::string line = "{\"id\":" + std::to_string(id) + ",\"query\":" + queryJson + "}\n";
    const auto deadline = std::chrono::steady_clock::now() + m_limit;
    std::optional<std::string> answer;
    if (writeAll(m_toChild, line.data(), line.size(), deadline))
        answer = readLineLocked(deadline);
    // "<id> OK <json>" or "<id> ERR <json>"; anything else, or another request's id, and the
    // child is not to be trusted with the next one
    std::optional<Answer> result;
    if (answer) {
        const std::string prefix = std::to_string(id) + ' ';
        if (answer->starts_with(prefix + "OK {"))
            result = Answer{true, answer->substr(prefix.size() + 3)};
        else if (answer->starts_with(prefix + "ERR {"))
            result = Answer{false, answer->substr(prefix.size() + 4)};
        if (result && !Json::Value::accept(result->json))
            result.reset();
    }
    if (!result)
        stopLocked();
    return result;
}
