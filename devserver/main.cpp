// pelorinlink-devserver: the stand-in account server on 127.0.0.1, for the demo and the tests.

#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Options.h"
#include "devserver/Seed.h"
#include "devserver/Server.h"
#include "devserver/Voyage.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

/** How long a stop waits for the requests under way. */
constexpr std::chrono::seconds kStopGrace{5};

/** Blocks SIGINT and SIGTERM in this thread and every thread it starts, so sigwait() takes them. */
sigset_t blockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

int serve(Options options)
{
    const sigset_t stopSignals = blockStopSignals();
    std::signal(SIGPIPE, SIG_IGN); // a client that hangs up must not end the server
    if (options.testHooks)
        Crypto::setPasswordIterations(Crypto::kTestPasswordIterations);
    if (options.testNowMs)
        Database::setTestNowMs(*options.testNowMs);
    if (options.demoPassword.empty())
        options.demoPassword = Crypto::randomPassword(); // the client holds no built-in credential

    Server server(options);
    if (options.anchorDemoMinutes)
        Voyage::startAnchoring(Database::nowMs(), std::int64_t(*options.anchorDemoMinutes) * 60'000);
    const std::string demoUser = Seed::demoAccount(server.db(), options.demoEmail, options.demoPassword);
    if (options.demoRoute)
        Seed::demoRoute(server.db(), demoUser, Database::nowMs());
    if (options.demoRegatta)
        Seed::demoRegatta(server.db(), demoUser);
    if (!options.testHooks)
        Seed::demoLibrary(server.db(), demoUser);
    const Seed::DemoInvitation invitation = Seed::demoInvitation(server.db());
    registerHealthEndpoints(server);
    registerTestingEndpoints(server);
    registerAuthEndpoints(server);
    registerAccountEndpoints(server);
    registerWeatherEndpoints(server);
    registerAISShareEndpoints(server);
    registerAccountSettingsEndpoints(server);
    registerPasswordResetEndpoints(server);
    registerMediaEndpoints(server);
    registerTrackPostEndpoints(server);
    registerMessageEndpoints(server);
    registerChatShareEndpoints(server);
    registerSyncEndpoints(server);
    registerTelemetryEndpoints(server);
    registerLogbookEndpoints(server);
    registerTrackingEndpoints(server);
    registerPerformanceEndpoints(server);
    registerSavedRouteEndpoints(server);
    registerAnchorEndpoints(server);
    registerChartEndpoints(server);
    registerWindObservationEndpoints(server);
    registerNavServicesEndpoints(server);
    registerBasemapEndpoints(server);
    registerSpeedRecordEndpoints(server);
    registerMaintenanceEndpoints(server);
    registerRegattaEndpoints(server);
    registerVesselSettingsEndpoints(server);

    const int port = server.bind();
    std::cout << "listening on http://" << Server::kHost << ':' << port << std::endl;
    std::cout << "demo account: " << options.demoEmail << " / " << options.demoPassword << std::endl;
    std::cout << "invitation: " << invitation.email << " / " << invitation.token << std::endl;
    if (options.anchorDemoMinutes) {
        const auto [lat, lng] = Voyage::anchorPosition();
        std::cout << "anchor demo: the demo vessel lies at anchor at " << lat << ", " << lng << " and drags after "
                  << *options.anchorDemoMinutes << " min" << std::endl;
    }

    std::atomic<bool> failed = false;
    server.start([&failed] {
        // Listening ended without a stop signal: wake the wait below and report it.
        failed = true;
        kill(getpid(), SIGTERM);
    });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // The stop waits for the requests under way; one that would hold it longer is not waited
    // for: the database keeps every committed change whatever the way out.
    std::thread([&failed] {
        std::this_thread::sleep_for(kStopGrace);
        std::cerr << "stop: requests still under way after " << kStopGrace.count() << " s, left unfinished" << std::endl;
        std::_Exit(failed ? 1 : 0);
    }).detach();
    server.stop();
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Two heaps for all the connection threads rather than one per thread: each heap keeps what
    // a large request freed, so with one per thread a few megabytes' bodies on many threads
    // held a gigabyte (30 saved routings of 2 MB: 1.1 GB, against 140 MB with two).
    mallopt(M_ARENA_MAX, 2);
    Options options;
    try {
        options = Options::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const OptionsError &error) {
        std::cerr << "pelorinlink-devserver: " << error.what() << '\n' << Options::usage();
        return 2;
    }
    if (options.help) {
        std::cout << Options::usage();
        return 0;
    }
    try {
        return serve(std::move(options));
    } catch (const std::exception &error) {
        std::cerr << "pelorinlink-devserver: " << error.what() << std::endl;
        return 1;
    }
}
