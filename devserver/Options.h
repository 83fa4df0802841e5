#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

/** The server's command line. */
struct Options
{
    int port = 8765; ///< 0 picks a free port
    std::string databasePath; ///< empty: a private in-memory database
    std::string mediaDir; ///< empty: a fresh private temporary folder, removed at exit
    std::string release = "dev";
    bool testHooks = false;
    std::string demoEmail = "demo@pelorinlink.test";
    std::string demoPassword; ///< empty: a random one for this run
    bool help = false;
    /** Minutes the demo vessel lies at anchor before it drags (Voyage's anchoring scenario); none: it sails. */
    std::optional<int> anchorDemoMinutes;
    /** The highest zoom of the coast chart (8 to 14): the extract benchmark asks for a larger one. */
    int coastChartZoom = 12;
    /** The demo account starts with a route sent to navigation (the demo run asks for it). */
    bool demoRoute = false;
    /** The demo account's preferences turn the regatta module on (the demo run's). */
    bool demoRegatta = false;
    /**
     * With the test hooks: the server's clock starts at this instant (Unix ms), before the demo
     * data is seeded, so what is seeded "an hour ago" lies where the test's own clock puts it.
     */
    std::optional<std::int64_t> testNowMs;
    /** The weather grids' worker module; empty: "devserver-weather/worker.mjs" beside the program. */
    std::string weatherScript;
    /** How long the worker may take over one grid. */
    int weatherTimeoutMs = 10'000;

    /** Reads the arguments after the program name; throws OptionsError on an unknown or incomplete one. */
    [[nodiscard]] static Options parse(const std::vector<std::string> &arguments);
    [[nodiscard]] static std::string usage();
};

class OptionsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
