/*
 * Gives each test a running devserver, a client logged in to it, and the store and outboxes that
 * share this client. Construction points the application's base URL at the server and then logs
 * in; destruction resets that URL. Tests then steer the conditions an outbox sees through injected
 * faults, the network state and the queued position count, and compare its results with what the
 * server lists. The data folder is emptied once per instance, so a second outbox made from the
 * same instance reads the files left by the first, as after a restart.
 */
#include "CarnetServer.h"

#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtGui/QImage>

namespace {

// Names the folder after the suite and test, so tests do not read each other's files, and empties
// what an earlier run left. GoogleTest has no current test outside a running one, so a
// CarnetServer has to be created inside a test.
QString carnetTestFolder()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromUtf8(info->test_suite_name()) + u'-' + QString::fromUtf8(info->name());
    const QString path = CacheFile::dataFolder(QStringLiteral("carnet-tests/") + CacheFile::safeName(name));
    QDir(path).removeRecursively();
    return path;
}

} // namespace

CarnetServer::CarnetServer()
    : m_client(std::make_unique<APIClient>(Clock::shared()))
    , store(*m_client)
    , folder(carnetTestFolder())
{
    // Has to come before the login, which needs the address of this server.
    EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    m_user = TestAsync::await(m_client->login(server.demoEmail(), server.demoPassword()));
}

CarnetServer::~CarnetServer()
{
    AppConfig::resetBaseURL();
}

QString CarnetServer::postsPath(const QString &vesselId) const
{
    return QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/track-posts");
}

QString CarnetServer::mediaPath(const QString &vesselId) const
{
    return QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/media");
}

std::unique_ptr<TrackPostOutbox> CarnetServer::makeOutbox(std::optional<QString> at)
{
    // The lambda reads queuedPositions at each call, so a test can change it later; it also holds
    // this object, which must outlive the outbox.
    auto outbox = std::make_unique<TrackPostOutbox>(TrackPostOutbox::Services{
        *m_client, time.clock(), network, store, at.value_or(folder), [this] { return queuedPositions; }});
    outbox->setUser(m_user.id);
    return outbox;
}

void CarnetServer::fault(const QString &path, const QString &method, int status, int count, const QString &body)
{
    server.addFault(DevServerFault(path).method(method).status(status).body(body).count(count));
}

void CarnetServer::setOnline(bool online)
{
    network.apply({online ? QNetworkInformation::Reachability::Online : QNetworkInformation::Reachability::Disconnected});
}

void CarnetServer::flushed(TrackPostOutbox &outbox)
{
    // A flush that does not start leaves isFlushing false, and the wait ends at once. A failed
    // ASSERT leaves this helper but not the test that called it.
    outbox.flush();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !outbox.isFlushing(); }));
}

std::vector<TrackPost> CarnetServer::serverPosts(const QString &vesselId)
{
    return TestAsync::await(m_client->trackPosts(vesselId));
}

PLUser CarnetServer::signInAsAnotherAccount()
{
    // Counts across the whole process, so each call registers a different e-mail address.
    static int made = 0;
    const QString email = QStringLiteral("carnet-autre-%1@pelorinlink.test").arg(++made);
    const QString password = QStringLiteral("mot-de-passe-carnet");
    (void)server.callTestHook(QStringLiteral("users"), {{QStringLiteral("email"), email},
                                                        {QStringLiteral("password"), password},
                                                        {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Autre bord")}}});
    // From here user() and vessel() describe the new account; an outbox made earlier keeps its own
    // until setUser is called on it.
    m_user = TestAsync::await(m_client->login(email, password));
    return m_user;
}

ChatOutgoingMedia carnetPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    ChatOutgoingMedia media;
    media.kind = PLMediaKind::Image;
    media.data = bytes;
    media.mime = QStringLiteral("image/jpeg");
    media.width = width;
    media.height = height;
    media.previewData = bytes;
    return media;
}
