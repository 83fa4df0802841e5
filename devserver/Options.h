#pragma once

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
    /** The demo account starts with a route sent to navigation (the demo run asks for it). */
    bool demoRoute = false;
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
