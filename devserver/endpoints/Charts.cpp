/*
 * Serves two PMTiles archives, their catalogue, the glyph files and the terms page. Each archive
 * is built in memory by the first request that needs it, then kept unchanged with its entity tag
 * for as long as the routes live. A request goes from the name in the path to a ServedChart, then
 * to serveChart, which settles the conditions and the range itself and streams from that memory.
 * The handlers share the two archives and an atomic switch for weak tags.
 */
#include "Http/ByteRange.h"
#include "devserver/ChartArchive.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace {

constexpr const char *kSampleChartFile = "essai-monde.pmtiles";
constexpr const char *kCoastChartFile = "essai-bretagne.pmtiles";

/** One archive served: its bytes and strong entity tag, made on first need. */
class ServedChart
{
public:
    // Only stores the builder; nothing is built at registration, so the server's start doesn't
    // wait for the archives.
    explicit ServedChart(std::function<std::string()> build) : m_build(std::move(build)) {}

    // The reference stays good for the object's lifetime, since the string is written once and
    // never changed after.
    const std::string &bytes()
    {
        // Handlers may run on several threads: the first caller builds while the others wait here.
        // If the builder throws, the flag stays unset and the next call tries again.
        std::call_once(m_once, [this] {
            m_bytes = m_build();
            // The tag comes from the content, so the same bytes keep the same tag after a restart.
            // The quotes are part of the tag, and header values are compared with them included.
            m_etag = '"' + Crypto::sha256Hex(m_bytes).substr(0, 32) + '"';
        });
        return m_bytes;
    }
    const std::string &etag()
    {
        (void)bytes();
        // Only filled by the call to bytes() above; without it a first request for the tag would
        // read an empty string.
        return m_etag;
    }

private:
    std::function<std::string()> m_build;
    // Guards both strings below: read them only after bytes() has run.
    std::once_flag m_once;
    std::string m_bytes;
    std::string m_etag;
};

/** Whether an "If-Match" list holds the tag by strong comparison (RFC 9110: a weak tag never matches). */
bool chartIfMatch(const std::string &header, const std::string &etag)
{
    // Walks the list comma by comma. For a header of "a", "b" with the quotes written out, 8
    // characters long, the first item ends at 3, the second runs from 4 to 8, and `at` becomes 9,
    // which ends the loop. An empty header gives one empty item, which matches nothing. Splitting
    // at commas works because the tags made here hold only hexadecimal digits and quotes.
    std::size_t at = 0;
    while (at <= header.size()) {
        std::size_t end = header.find(',', at);
        if (end == std::string::npos)
            end = header.size();
        std::string item = header.substr(at, end - at);
        const auto first = item.find_first_not_of(" \t");
        const auto last = item.find_last_not_of(" \t");
        // An item of blanks only has no first character to cut from, so it becomes empty instead
        // of reaching substr with npos.
        item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
        // With weak tags switched on, `etag` itself starts with W/, so even an exact copy is
        // refused and only "*" passes.
        if (item == "*" || (item == etag && !item.starts_with("W/")))
            return true;
        at = end + 1;
    }
    return false;
}

/** The catalogue: the one sample archive, with its terms document under "/charts/". */
Json::Value chartCatalogue(int coastZoom)
{
    // The file names are the constants the download route compares with, so an entry can't point
    // at a name that route refuses. The coast's top zoom is a parameter because it is an option of
    // the server, while the world archive's is fixed.
    return {{"archives",
             Json::Value::array({{{"id", "essai-monde"},
                                  {"kind", "marine"},
                                  {"title", "Carte d’essai (monde)"},
                                  {"bounds", {-180.0, -85.0, 180.0, 85.0}},
                                  {"minzoom", 0},
                                  {"maxzoom", ChartArchive::kMaxZoom},
                                  {"pmtiles", kSampleChartFile},
                                  {"attribution", "PelorinLink (données synthétiques)"},
                                  {"terms_url", "/charts/terms/essai.html"},
                                  {"use_limitations", {"not_for_navigation"}},
                                  {"built_at", "2026-01-01T00:00:00Z"},
                                  {"rank", 1}},
                                 {{"id", "essai-bretagne"},
                                  {"kind", "marine"},
                                  {"title", "Carte d’essai (côtes bretonnes)"},
                                  {"bounds", {ChartArchive::kCoastBounds[0], ChartArchive::kCoastBounds[1],
                                              ChartArchive::kCoastBounds[2], ChartArchive::kCoastBounds[3]}},
                                  {"minzoom", 0},
                                  {"maxzoom", coastZoom},
                                  {"pmtiles", kCoastChartFile},
                                  {"attribution", "PelorinLink (données synthétiques)"},
                                  {"terms_url", "/charts/terms/essai.html"},
                                  {"use_limitations", {"not_for_navigation"}},
                                  {"built_at", "2026-01-01T00:00:00Z"},
                                  {"rank", 2}}})},
            {"generated", "devserver"}};
}

/** A glyph file of the font and range: a protobuf "glyphs" message with one empty font stack. */
std::string chartGlyphs(const std::string &font, const std::string &range)
{
    // Inner message: field 1 (0x0a) is the font's name and field 2 (0x12) the range, each as a tag
    // byte, a length byte and the text.
    std::string stack;
    stack += '\x0a';
    // One byte holds a protobuf length only up to 127. The route allows 100 bytes of font and 11
    // of range, so the stack is at most 2 + 100 + 2 + 11 = 115 bytes. Longer names in the route
    // would need lengths of several bytes here.
    stack += char(font.size());
    stack += font;
    stack += '\x12';
    stack += char(range.size());
    stack += range;
    // The outer message wraps the stack as its field 1. A font of 4 letters with the range "0-255"
    // gives a stack of 2 + 4 + 2 + 5 = 13 bytes and a file of 15.
    return std::string("\x0a", 1) + char(stack.size()) + stack;
}

/**
 * GET and HEAD of an archive: 200 whole, 206 for one satisfiable range, 416 otherwise; If-Range
 * by ETag; an "If-Match" without the current tag (strong comparison) is 412.
 */
void serveChart(const std::string &archive, const std::string &etag, const httplib::Request &request,
                httplib::Response &response)
{
    const auto size = std::int64_t(archive.size());
    // Decided before any range is looked at: a client resuming a download of an older archive must
    // get the 412, not bytes of the new one.
    if (request.has_header("If-Match") && !chartIfMatch(request.get_header_value("If-Match"), etag)) {
        // This early return skips the clearing further down, so the library's own parsed ranges
        // have to be dropped here too.
        const_cast<httplib::Request &>(request).ranges.clear();
        response.status = 412;
        // The refusal carries the current tag, from which the client can see what the archive has
        // become.
        response.set_header("ETag", etag);
        return;
    }
    const std::string rangeHeader = request.get_header_value("Range");
    const_cast<httplib::Request &>(request).ranges.clear(); // answered here, not by the library
    // A validator that no longer matches asks for the whole current file.
    const bool rangeApplies = request.has_header("Range")
                              && (!request.has_header("If-Range") || request.get_header_value("If-Range") == etag);
    // Several ranges are answered with the whole file: no multipart replies here.
    const ByteRange range = rangeApplies ? ByteRange::parse(rangeHeader, std::uint64_t(size)) : ByteRange{};
    // Only a single satisfiable span is partial. With no Range header, or an If-Range that
    // differs, the default ByteRange stands in and the whole file goes out.
    const bool partial = range.kind == ByteRange::Kind::Span && !range.several;
    response.set_header("Accept-Ranges", "bytes");
    response.set_header("ETag", etag);
    // A list of several ranges never ends here, even when it can't be satisfied: it gets the whole
    // file with a 200.
    if (range.kind == ByteRange::Kind::Unsatisfiable && !range.several) {
        response.status = 416;
        response.set_header("Content-Range", range.contentRange(std::uint64_t(size)));
        return;
    }
    // Both ends are inclusive. For 1000 bytes and "bytes=200-299", first is 200, last 299 and 100
    // bytes are sent with a 206; without a range they are 0 and 999, and all 1000 go out.
    const std::int64_t first = partial ? std::int64_t(range.first) : 0;
    const std::int64_t last = partial ? std::int64_t(range.last) : size - 1;
    response.status = partial ? 206 : 200;
    if (partial)
        response.set_header("Content-Range", range.contentRange(std::uint64_t(size)));
    // Sent straight from the archive held in memory: a range of megabytes is never copied first.
    const char *from = archive.data() + first;
    // The provider is called after this function has returned, so it must not capture locals by
    // reference. Its raw pointer stays good because the route holds the ServedChart, whose bytes
    // no longer change. `offset` counts from the start of the part sent, not of the archive, hence
    // `from + offset`.
    response.set_content_provider(std::size_t(last - first + 1), "application/octet-stream",
                                  [from](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                      return sink.write(from + offset, length);
                                  });
}

} // namespace

void registerChartEndpoints(Server &server)
{
    auto sample = std::make_shared<ServedChart>([] { return ChartArchive::build(); });
    // Read once and given to both the builder and the catalogue, so the zoom announced is the one
    // the archive was built with.
    const int coastZoom = server.options().coastChartZoom;
    auto coast = std::make_shared<ServedChart>([coastZoom] { return ChartArchive::buildCoast(coastZoom); });
    // Test hook: the archives' tags go out weak ("W/" before them), as some servers send them.
    auto weakTags = std::make_shared<std::atomic<bool>>(false);
    if (server.options().testHooks) {
        server.http().Post("/__test/chart-etag", [weakTags](const httplib::Request &request, httplib::Response &response) {
            const auto body = Json::parseObject(request.body);
            // Anything but a boolean true, a missing key included, switches back to strong tags.
            weakTags->store(body.contains("weak") && body["weak"].is_boolean() && body["weak"].get<bool>());
            Server::sendJson(response, {{"weak", weakTags->load()}});
        });
    }
    server.http().Get("/charts/index.json", [coastZoom](const httplib::Request &, httplib::Response &response) {
        Server::sendJson(response, chartCatalogue(coastZoom));
    });
    server.http().Get(R"(/charts/([A-Za-z0-9._-]+\.pmtiles))",
                      [sample, coast, weakTags](const httplib::Request &request, httplib::Response &response) {
                          const std::string name = request.matches[1];
                          // The pattern lets through any plain .pmtiles name, but only these two
                          // exact names lead to an archive; the name is never used as a path on
                          // disk.
                          ServedChart *chart = name == kSampleChartFile ? sample.get()
                                               : name == kCoastChartFile ? coast.get()
                                                                         : nullptr;
                          if (!chart)
                              throw HttpError::notFound("Carte introuvable.");
                          // The prefix is added for each request, so the switch takes effect at
                          // once without touching the stored tag. This call is also what builds
                          // the archive on its first request.
                          const std::string etag = (weakTags->load() ? "W/" : "") + chart->etag();
                          serveChart(chart->bytes(), etag, request, response);
                      });
    // The limits on length in this pattern are what chartGlyphs relies on for its one-byte
    // lengths.
    server.http().Get(R"(/charts/glyphs/([^/]{1,100})/(\d{1,5}-\d{1,5})\.pbf)",
                      [](const httplib::Request &request, httplib::Response &response) {
                          response.set_content(chartGlyphs(request.matches[1], request.matches[2]),
                                               "application/x-protobuf");
                      });
    server.http().Get("/charts/terms/essai.html", [](const httplib::Request &, httplib::Response &response) {
        // the agreement in a <pre> block, where the program reads it, as the account server writes it
        response.set_content("<!doctype html><meta charset=\"utf-8\"><title>Conditions</title>"
                             "<h1>Conditions d’utilisation des cartes d’essai</h1><pre>"
                             "Carte d’essai : ne pas utiliser pour la navigation.\n\n"
                             "Ces cartes servent aux essais du programme. Elles ne sont ni complètes ni à jour :\n"
                             "aucune route, aucune sonde et aucun danger qu’elles montrent ne doit guider un bateau.\n\n"
                             "Elles peuvent être téléchargées et gardées sur cet ordinateur pour les essais,\n"
                             "sans être copiées ni diffusées.</pre>",
                             "text/html; charset=utf-8");
    });
}
