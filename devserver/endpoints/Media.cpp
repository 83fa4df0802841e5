#include "Http/ByteRange.h"
#include "devserver/Chat.h"
#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/MediaStore.h"
#include "devserver/Server.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <system_error>

namespace {

constexpr std::int64_t kVideoLimit = 26'214'400; // 25 MiB
constexpr std::int64_t kOtherLimit = 8'388'608; // 8 MiB

/** "type/subtype" and nothing else: the value goes back out as a response header. */
bool isPlainMimeType(const std::string &mime)
{
    static const std::regex kMime("[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,63}/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,63}");
    return std::regex_match(mime, kMime) && !mime.starts_with("multipart/");
}

std::string kindOf(const std::string &mime)
{
    for (const char *kind : {"video", "audio", "image"}) {
        if (mime.starts_with(std::string(kind) + '/'))
            return kind;
    }
    return "file";
}

/**
 * The type a stored file is served with: the photos, films and voice notes the program sends
 * keep theirs; anything else goes out as an opaque download, never as a page a browser would render.
 */
bool isServedAsIs(const std::string &mime)
{
    return mime == "image/jpeg" || mime == "video/mp4" || mime == "audio/mp4" || mime == "audio/mpeg"
        || mime == "audio/wav" || mime == "audio/ogg" || mime == "audio/flac" || mime == "audio/aac"
        || mime == "audio/aiff" || mime == "audio/webm";
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/** The integer of an "X-Media-…" header, nullopt without one; a 400 when it is not a whole number from 0. */
std::optional<std::int64_t> headerInteger(const httplib::Request &request, const char *name)
{
    if (!request.has_header(name))
        return std::nullopt;
    const auto value = parseInteger(request.get_header_value(name));
    if (!value || *value < 0)
        throw HttpError::badRequest(std::string("En-tête « ") + name + " » invalide.");
    return value;
}

struct UploadInfo
{
    std::string mime;
    std::string kind;
    std::optional<std::int64_t> width, height, durationMs;
    std::optional<std::string> posterId;
    /** The client's "Idempotency-Key": a file already stored under it is returned instead. */
    std::optional<std::string> clientKey;
};

UploadInfo readUploadHeaders(Server &server, const httplib::Request &request, const std::string &vesselId)
{
    UploadInfo info;
    info.mime = request.get_header_value("Content-Type");
    if (!isPlainMimeType(info.mime))
        throw HttpError(415, "unsupported_media_type", "Type de fichier non pris en charge.");
    info.kind = kindOf(info.mime);
    info.width = headerInteger(request, "X-Media-Width");
    info.height = headerInteger(request, "X-Media-Height");
    info.durationMs = headerInteger(request, "X-Media-Duration-Ms");
    if (request.has_header("X-Media-Poster-Id")) {
        info.posterId = request.get_header_value("X-Media-Poster-Id");
        const Json::Value poster = Chat::requireMedia(server.db(), vesselId, *info.posterId, "Image d’aperçu");
        if (poster["kind"] != "image")
            throw HttpError::badRequest("L’aperçu d’une vidéo doit être une image.");
    }
    if (const std::string key = request.get_header_value("Idempotency-Key"); !key.empty()) {
        if (key.size() > 128)
            throw HttpError::badRequest("En-tête « Idempotency-Key » trop long.");
        info.clientKey = key;
    }
    return info;
}

void upload(Server &server, const MediaStore &store, const httplib::Request &request, httplib::Response &response,
            const httplib::ContentReader &reader)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    Chat::requireVesselCrew(server.db(), userId, vesselId);
    const UploadInfo info = readUploadHeaders(server, request, vesselId);
    const std::int64_t limit = info.kind == "video" ? kVideoLimit : kOtherLimit;
    // The file already stored under the upload's key, if any.
    const auto storedUnderKey = [&]() -> std::optional<std::string> {
        if (!info.clientKey)
            return std::nullopt;
        const auto known = server.db().queryOne("SELECT id FROM media WHERE vessel_id = ? AND client_key = ?",
                                                {vesselId, *info.clientKey});
        return known ? std::optional(known->text(0)) : std::nullopt;
    };
    const auto answer = [&](const std::string &mediaId) {
        Server::sendJson(response, {{"media", *Chat::media(server.db(), vesselId, mediaId)}}, 201);
    };
    if (const std::optional<std::string> known = storedUnderKey()) {
        // A repeat of an upload already stored: its body is read and dropped, the stored file answers.
        (void)reader([](const char *, std::size_t) { return true; });
        answer(*known);
        return;
    }

    const std::string id = "m-" + Crypto::randomHex(8);
    MediaStore::Upload file(store, id);
    std::int64_t size = 0;
    // A body over the limit is still read to its end (and dropped), so that the client
    // gets the refusal rather than a connection cut in the middle of its upload.
    const bool complete = reader([&](const char *data, std::size_t length) {
        size += std::int64_t(length);
        if (size <= limit)
            file.append(data, length);
        return true;
    });
    // A body announced or sent past the route's limit stops being read before its end: that
    // is a refusal of its size, not an interrupted upload.
    if (size > limit || HttpListener::bodyRefused())
        throw HttpError(413, "payload_too_large", "Fichier trop volumineux.");
    // A client gone before the end of its body leaves nothing: the part file is dropped.
    if (!complete)
        throw HttpError::badRequest("Envoi interrompu.");
    if (size == 0)
        throw HttpError::badRequest("Fichier vide.");
    file.commit();
    const int added = server.db().execute(
        "INSERT INTO media (id, vessel_id, kind, mime, bytes, width, height, duration_ms, poster_id,"
        " created_ms, client_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
        " ON CONFLICT (vessel_id, client_key) WHERE client_key IS NOT NULL DO NOTHING",
        {id, vesselId, info.kind, info.mime, size, info.width ? SqlValue(*info.width) : SqlValue(nullptr),
         info.height ? SqlValue(*info.height) : SqlValue(nullptr),
         info.durationMs ? SqlValue(*info.durationMs) : SqlValue(nullptr),
         info.posterId ? SqlValue(*info.posterId) : SqlValue(nullptr), Database::nowMs(),
         Database::orNull(info.clientKey)});
    if (added == 0) {
        // The same upload sent twice at once (a client resending it before the first reply)
        // was stored by the other request while this one read its body: that one answers.
        std::error_code ignored;
        std::filesystem::remove(store.pathOf(id), ignored);
        answer(storedUnderKey().value());
        return;
    }
    answer(id);
}

void serve(Server &server, const MediaStore &store, const httplib::Request &request, httplib::Response &response)
{
    const std::string userId = server.requireSession(request);
    const std::string vesselId = request.matches[1];
    const std::string mediaId = request.matches[2];
    Chat::requireVesselCrew(server.db(), userId, vesselId);
    const auto media = Chat::media(server.db(), vesselId, mediaId);
    const auto size = media ? store.size(mediaId) : std::nullopt;
    if (!size)
        throw HttpError::notFound("Fichier introuvable.");

    // The range is answered here: keep the HTTP library from cutting the body a second time.
    const std::string rangeHeader = request.get_header_value("Range");
    const_cast<httplib::Request &>(request).ranges.clear();
    // Several ranges are answered with the whole file: no multipart replies here.
    const ByteRange range =
        request.has_header("Range") ? ByteRange::parse(rangeHeader, std::uint64_t(*size)) : ByteRange{};
    const bool partial = range.kind == ByteRange::Kind::Span && !range.several;
    response.set_header("Accept-Ranges", "bytes");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Cache-Control", "private");
    if (range.kind == ByteRange::Kind::Unsatisfiable && !range.several) {
        response.set_header("Content-Range", range.contentRange(std::uint64_t(*size)));
        throw HttpError(416, "range_not_satisfiable", "Plage demandée invalide.");
    }
    const std::int64_t first = partial ? std::int64_t(range.first) : 0;
    const std::int64_t last = partial ? std::int64_t(range.last) : *size - 1;
    response.status = partial ? 206 : 200;
    if (partial)
        response.set_header("Content-Range", range.contentRange(std::uint64_t(*size)));
    const std::string mime = (*media)["mime"].get<std::string>();
    if (!isServedAsIs(mime))
        response.set_header("Content-Disposition", "attachment");
    response.set_content(store.read(mediaId, first, last - first + 1),
                         isServedAsIs(mime) ? mime : "application/octet-stream");
}

} // namespace

void registerMediaEndpoints(Server &server)
{
    // Uploads stream to disk: only they may be large.
    server.http().limitBody("POST", "/api/v1/vessels/([^/]+)/media", std::size_t(kVideoLimit));
    // Shared by the handlers, which live as long as the server: a temporary folder goes with them.
    auto store = std::make_shared<MediaStore>(server.options().mediaDir);
    server.http().Post("/api/v1/vessels/([^/]+)/media",
                       [&server, store](const httplib::Request &request, httplib::Response &response,
                                        const httplib::ContentReader &reader) {
        upload(server, *store, request, response, reader);
    });
    server.http().Get("/api/v1/vessels/([^/]+)/media/([^/]+)",
                      [&server, store](const httplib::Request &request, httplib::Response &response) {
        serve(server, *store, request, response);
    });
}
