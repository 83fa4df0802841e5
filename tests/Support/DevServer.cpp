/*
 * Runs the devserver as a child process and talks to it over two channels. Its standard output is
 * read once, at construction, for the address, the demo account and the invitation; after that,
 * control goes through HTTP posts to its test hooks. Each hook call spins the event loop until the
 * reply is finished, so a call looks synchronous to the test. Startup and hook failures surface as
 * std::runtime_error, while stopping reports by its return value.
 */
#include "Support/DevServer.h"

#include "Support/TestAsync.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

const QByteArray kListeningPrefix = "listening on ";
const QByteArray kDemoPrefix = "demo account: ";
const QByteArray kInvitationPrefix = "invitation: ";

/** "<a> / <b>" as its two halves; nothing when the line has another form. */
std::optional<std::pair<QString, QString>> pairOf(const QByteArray &text)
{
    // "a / b" splits into three parts with the slash in the middle. A further space in either half
    // makes four, and the line is ignored.
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    return std::pair{QString::fromUtf8(parts[0]), QString::fromUtf8(parts[2])};
}

} // namespace

// If this throws, the destructor body does not run, but m_process is already built and its own
// destructor kills a server that is still running.
DevServer::DevServer(const QStringList &extraArguments)
{
    m_process.setProgram(QStringLiteral(PLK_DEVSERVER_PATH));
    // No --db: every server starts on its own empty in-memory database.
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--test-hooks")}
                           + extraArguments);
    m_process.start(QIODevice::ReadOnly);
    if (!m_process.waitForStarted(int(kStartTimeout.count())))
        throw std::runtime_error(failureText(QStringLiteral("did not start")).toStdString());
    waitForAnnouncement();
}

DevServer::~DevServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (!stop()) {
        m_process.kill();
        // Waits for the kill to take effect, so that the QProcess is not destroyed with a live
        // child.
        m_process.waitForFinished(int(kStartTimeout.count()));
    }
}

void DevServer::waitForAnnouncement()
{
    const QDeadlineTimer deadline(kStartTimeout);
    const auto announced = [this] {
        // The password and the invitation's address need no check, as each is set together with a
        // value tested here.
        return !m_baseUrl.isEmpty() && !m_demoEmail.isEmpty() && !m_invitationToken.isEmpty();
    };
    while (!announced()) {
        // Takes complete lines only; half a line stays buffered until its end arrives. The three
        // announcements may come in any order, and other lines are skipped.
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(kListeningPrefix)) {
                m_baseUrl = QUrl(QString::fromUtf8(line.mid(kListeningPrefix.size())));
            } else if (line.startsWith(kDemoPrefix)) {
                if (const auto demo = pairOf(line.mid(kDemoPrefix.size())))
                    std::tie(m_demoEmail, m_demoPassword) = *demo;
            } else if (line.startsWith(kInvitationPrefix)) {
                if (const auto invitation = pairOf(line.mid(kInvitationPrefix.size())))
                    std::tie(m_invitationEmail, m_invitationToken) = *invitation;
            }
        }
        // Without this second look the loop would wait for more output after the last announcement
        // and fail although everything had arrived.
        if (announced())
            break;
        // The wait is at least 1 ms, because the deadline can run out between the check and the
        // call.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning
            || !m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            throw std::runtime_error(failureText(QStringLiteral("did not announce itself")).toStdString());
    }
    // The server was started with port 0, so it has to name the real one; QUrl gives -1 when there
    // is none.
    if (!m_baseUrl.isValid() || m_baseUrl.port() <= 0)
        throw std::runtime_error(failureText(QStringLiteral("announced no usable address")).toStdString());
}

QUrl DevServer::url(const QString &path) const
{
    QUrl url = m_baseUrl;
    url.setPath(path);
    return url;
}

bool DevServer::holds(int count)
{
    // Every poll is a full request, and one that fails throws out of here instead of giving false.
    // The match is exact, so more waiting requests than count do not pass.
    return TestAsync::spinUntil(
        [&] { return callTestHook(QStringLiteral("clock")).value(QStringLiteral("waiting")).toInt() == count; });
}

QJsonObject DevServerFault::toJson() const
{
    QJsonObject body{{QStringLiteral("path"), m_path}};
    if (!m_method.isEmpty())
        body.insert(QStringLiteral("method"), m_method);
    if (m_status != 0)
        body.insert(QStringLiteral("status"), m_status);
    if (!m_body.isEmpty())
        body.insert(QStringLiteral("body"), m_body);
    if (m_delayMs != 0)
        body.insert(QStringLiteral("delayMs"), m_delayMs);
    if (m_count != 1)
        body.insert(QStringLiteral("count"), m_count);
    // Unset is -1 and not 0, so that a cut after 0 bytes, which leaves no body at all, can still
    // be asked for.
    if (m_cutAfterBytes >= 0)
        body.insert(QStringLiteral("cutAfterBytes"), m_cutAfterBytes);
    return body;
}

void DevServer::addFault(const DevServerFault &fault)
{
    (void)callTestHook(QStringLiteral("faults"), fault.toJson());
}

QJsonObject DevServer::callTestHook(const QString &hook, const QJsonObject &body)
{
    if (!m_hookNetwork)
        m_hookNetwork = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url(QStringLiteral("/__test/") + hook));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Owned here, so the reply is also freed when one of the throws below is taken.
    const std::unique_ptr<QNetworkReply> reply(
        m_hookNetwork->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    if (!TestAsync::spinUntil([&] { return reply->isFinished(); }))
        throw std::runtime_error("test hook " + hook.toStdString() + ": no reply");
    const QByteArray answer = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without any HTTP answer, as when the connection is refused, the attribute is missing and
    // reads as 0, which lands here too.
    if (status < 200 || status > 299)
        throw std::runtime_error("test hook " + hook.toStdString() + ": HTTP " + std::to_string(status) + " "
                                 + answer.toStdString());
    // An answer that is not a JSON object comes back as an empty one, not as an error.
    return QJsonDocument::fromJson(answer).object();
}

bool DevServer::stop(std::chrono::milliseconds limit)
{
    // A server that has already ended is judged by its recorded exit, so stopping twice gives the
    // same answer.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    if (!m_process.waitForFinished(int(limit.count())))
        return false;
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString DevServer::failureText(const QString &what)
{
    // Reading takes the error output out of the process, so a second call would no longer contain
    // it.
    return QStringLiteral("pelorinlink-devserver ") + what + QStringLiteral(": ")
        + QString::fromUtf8(m_process.readAllStandardError()) + m_process.errorString();
}
