#include "devserver/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>

namespace {

int parsePort(const std::string &text)
{
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        throw OptionsError("--port takes a number from 0 to 65535, not \"" + text + '"');
    return port;
}

/** The first line of a file: a secret read this way never shows in the process list. */
std::string firstLine(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line) || line.empty())
        throw OptionsError("--demo-password-file: no password in \"" + path + '"');
    return line;
}

int parseAnchorMinutes(const std::string &text)
{
    int minutes = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
    if (error != std::errc() || end != text.data() + text.size() || minutes < 0 || minutes > 1440)
        throw OptionsError("--anchor-demo takes a number of minutes from 0 to 1440, not \"" + text + '"');
    return minutes;
}

std::int64_t parseTestNow(const std::string &text)
{
    std::int64_t ms = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (error != std::errc() || end != text.data() + text.size() || ms < 0)
        throw OptionsError("--test-now-ms takes an instant in Unix milliseconds, not \"" + text + '"');
    return ms;
}

int parseTimeout(const std::string &text)
{
    int milliseconds = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    if (error != std::errc() || end != text.data() + text.size() || milliseconds < 1 || milliseconds > 600'000)
        throw OptionsError("--weather-timeout-ms takes a number of milliseconds from 1 to 600000, not \"" + text + '"');
    return milliseconds;
}

} // namespace

Options Options::parse(const std::vector<std::string> &arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &name = arguments[i];
        if (name == "--test-hooks") {
            options.testHooks = true;
            continue;
        }
        if (name == "--demo-route") {
            options.demoRoute = true;
            continue;
        }
        if (name == "--demo-regatta") {
            options.demoRegatta = true;
            continue;
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        std::string *text = name == "--db"              ? &options.databasePath
                            : name == "--media-dir"       ? &options.mediaDir
                            : name == "--release"         ? &options.release
                            : name == "--demo-email"      ? &options.demoEmail
                            : name == "--demo-password"   ? &options.demoPassword
                            : name == "--weather-script"  ? &options.weatherScript
                                                          : nullptr;
        const bool passwordFile = name == "--demo-password-file";
        const bool anchorDemo = name == "--anchor-demo";
        const bool testNow = name == "--test-now-ms";
        const bool coastZoom = name == "--coast-chart-zoom";
        const bool weatherTimeout = name == "--weather-timeout-ms";
        if (!text && name != "--port" && !passwordFile && !anchorDemo && !testNow && !coastZoom && !weatherTimeout)
            throw OptionsError("unknown option " + name);
        if (i + 1 >= arguments.size())
            throw OptionsError(name + " needs a value");
        const std::string &value = arguments[++i];
        if (text)
            *text = value;
        else if (passwordFile)
            options.demoPassword = firstLine(value);
        else if (anchorDemo)
            options.anchorDemoMinutes = parseAnchorMinutes(value);
        else if (testNow)
            options.testNowMs = parseTestNow(value);
        else if (coastZoom) {
            if (value.size() > 2 || value.empty() || !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c) != 0; })
                || std::stoi(value) < 8 || std::stoi(value) > 14)
                throw OptionsError("--coast-chart-zoom takes a zoom from 8 to 14, not \"" + value + '"');
            options.coastChartZoom = std::stoi(value);
        }
        else if (weatherTimeout)
            options.weatherTimeoutMs = parseTimeout(value);
        else
            options.port = parsePort(value);
    }
    if (options.demoEmail.empty())
        throw OptionsError("--demo-email cannot be empty");
    if (options.testNowMs && !options.testHooks)
        throw OptionsError("--test-now-ms needs --test-hooks");
    return options;
}

std::string Options::usage()
{
    return "usage: pelorinlink-devserver [--port N] [--db PATH] [--media-dir PATH] [--release TEXT] [--test-hooks]\n"
           "                             [--demo-email EMAIL] [--demo-password PASSWORD | --demo-password-file PATH]\n"
           "                             [--anchor-demo MINUTES] [--demo-route] [--demo-regatta] [--coast-chart-zoom Z] [--test-now-ms MS]\n"
           "                             [--weather-script PATH] [--weather-timeout-ms N]\n"
           "  --port N           port on 127.0.0.1 (default 8765; 0 picks a free one)\n"
           "  --db PATH          SQLite file (default: in memory, gone at exit)\n"
           "  --media-dir PATH   folder of uploaded media, made 0700 (default: a fresh temporary one, removed at exit)\n"
           "  --release TEXT     release reported by /api/v1/health (default dev)\n"
           "  --test-hooks       enable the /__test/ endpoints used by the tests, and hash passwords lightly\n"
           "  --demo-email       e-mail of the demo account (default demo@pelorinlink.test)\n"
           "  --demo-password    password of the demo account (default: random, printed at start)\n"
           "  --demo-password-file PATH  the same, read from the file's first line (kept out of the process list)\n"
           "  --anchor-demo MINUTES  the demo vessel lies at anchor instead of sailing, and its anchor drags\n"
           "                     downwind once MINUTES have passed since the start\n"
           "  --demo-route       the demo account starts with a route sent to navigation, round the Glénan\n"
           "  --demo-regatta     the demo account's preferences show the regatta module\n"
           "  --coast-chart-zoom Z  the coast chart's highest zoom, 8 to 14 (default 12)\n"
           "  --test-now-ms MS   with --test-hooks: the server's clock starts at MS (Unix ms), before the demo data is seeded\n"
           "  --weather-script PATH  the Node module that computes the weather grids (default:\n"
           "                     devserver-weather/worker.mjs beside this program)\n"
           "  --weather-timeout-ms N  how long one weather grid may take (default 10000)\n";
}
