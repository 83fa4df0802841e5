#include "Http/ByteRange.h"
#include "devserver/ChartArchive.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/Server.h"

#include <memory>

namespace {

constexpr const char *kSampleChartFile = "essai-monde.pmtiles";

/** The catalogue: the one sample archive, with its terms document under "/charts/". */
Json::Value chartCatalogue()
{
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
                                  {"rank", 1}}})},
            {"generated", "devserver"}};
}

/** A glyph file of the font and range: a protobuf "glyphs" message with one empty font stack. */
std::string chartGlyphs(const std::string &font, const std::string &range)
{
    std::string stack;
    stack += '\x0a';
    stack += char(font.size());
    stack += font;
    stack += '\x12';
    stack += char(range.size());
    stack += range;
    return std::string("\x0a", 1) + char(stack.size()) + stack;
}

/** GET and HEAD of an archive: 200 whole, 206 for one satisfiable range, 416 otherwise; If-Range by ETag. */
void serveChart(const std::string &archive, const std::string &etag, const httplib::Request &request,
                httplib::Response &response)
{
    const auto size = std::int64_t(archive.size());
    const std::string rangeHeader = request.get_header_value("Range");
    const_cast<httplib::Request &>(request).ranges.clear(); // answered here, not by the library
    // A validator that no longer matches asks for the whole current file.
    const bool rangeApplies = request.has_header("Range")
                              && (!request.has_header("If-Range") || request.get_header_value("If-Range") == etag);
    // Several ranges are answered with the whole file: no multipart replies here.
    const ByteRange range = rangeApplies ? ByteRange::parse(rangeHeader, std::uint64_t(size)) : ByteRange{};
    const bool partial = range.kind == ByteRange::Kind::Span && !range.several;
    response.set_header("Accept-Ranges", "bytes");
    response.set_header("ETag", etag);
    if (range.kind == ByteRange::Kind::Unsatisfiable && !range.several) {
        response.status = 416;
        response.set_header("Content-Range", range.contentRange(std::uint64_t(size)));
        return;
    }
    const std::int64_t first = partial ? std::int64_t(range.first) : 0;
    const std::int64_t last = partial ? std::int64_t(range.last) : size - 1;
    response.status = partial ? 206 : 200;
    if (partial)
        response.set_header("Content-Range", range.contentRange(std::uint64_t(size)));
    response.set_content(archive.substr(std::size_t(first), std::size_t(last - first + 1)), "application/octet-stream");
}

} // namespace

void registerChartEndpoints(Server &server)
{
    auto archive = std::make_shared<const std::string>(ChartArchive::build());
    const std::string etag = '"' + Crypto::sha256Hex(*archive).substr(0, 32) + '"';
    server.http().Get("/charts/index.json", [](const httplib::Request &, httplib::Response &response) {
        Server::sendJson(response, chartCatalogue());
    });
    server.http().Get(R"(/charts/([A-Za-z0-9._-]+\.pmtiles))",
                      [archive, etag](const httplib::Request &request, httplib::Response &response) {
                          if (request.matches[1] != kSampleChartFile)
                              throw HttpError::notFound("Carte introuvable.");
                          serveChart(*archive, etag, request, response);
                      });
    server.http().Get(R"(/charts/glyphs/([^/]{1,100})/(\d{1,5}-\d{1,5})\.pbf)",
                      [](const httplib::Request &request, httplib::Response &response) {
                          response.set_content(chartGlyphs(request.matches[1], request.matches[2]),
                                               "application/x-protobuf");
                      });
    server.http().Get("/charts/terms/essai.html", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("<!doctype html><meta charset=\"utf-8\"><title>Conditions</title>"
                             "<p>Carte d’essai : ne pas utiliser pour la navigation.</p>",
                             "text/html; charset=utf-8");
    });
}
