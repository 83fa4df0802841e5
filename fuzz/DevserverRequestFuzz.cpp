// The stand-in server's readers of request parts on arbitrary bytes: a byte range always lies
// inside the file; a JSON body either reads as an object or is refused with a 400, and so is
// each of its members read as text or integer; a text that passes the name rule holds no
// forbidden character; an AIS sentence relayed by a vessel gives a position within range.
#include "devserver/AISPicture.h"
#include "Http/ByteRange.h"
#include "devserver/HttpError.h"
#include "devserver/Json.h"
#include "devserver/PasswordThrottle.h"
#include "devserver/Text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

template<typename Read>
void refusedWith400Only(Read read)
{
    try {
        read();
    } catch (const HttpError &refusal) {
        if (refusal.status() != 400)
            std::abort();
    }
}

void readMembers(const Json::Value &body)
{
    for (const auto &member : body.items()) {
        const std::string key = member.key();
        refusedWith400Only([&] { (void)Json::optionalInteger(body, key); });
        refusedWith400Only([&] {
            const std::string text = Json::text(body, key);
            if (Json::optionalText(body, key) != text)
                std::abort();
            Text::requireShowableText(text, "Texte invalide.");
            if (Text::hasForbiddenCharacter(text))
                std::abort();
        });
    }
}

void checkText(std::string_view text)
{
    if (Text::characterCount(text) > text.size())
        std::abort();
    const std::string trimmed = Text::trimmed(text);
    if (trimmed.size() > text.size() || (Text::isBlank(text) != trimmed.empty()))
        std::abort();
    (void)Text::isOnlyInvisible(text);
    (void)PasswordThrottle::accountKey(std::string(text));
}

/** Each line as a sentence whose checksum holds, so that the decoding is reached. */
void checkSentences(const std::string &text)
{
    std::vector<AISPicture::Target> targets;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string sentence = "!" + text.substr(start, end - start);
        if (const std::size_t star = sentence.rfind('*'); star != std::string::npos)
            sentence.resize(star);
        unsigned char sum = 0;
        for (std::size_t i = 1; i < sentence.size(); ++i)
            sum ^= static_cast<unsigned char>(sentence[i]);
        char digits[4];
        std::snprintf(digits, sizeof digits, "*%02X", sum);
        sentence += digits;
        if (const auto target = AISPicture::position(sentence)) {
            if (!(std::fabs(target->lat) <= 90) || !(std::fabs(target->lon) <= 180))
                std::abort();
            if (target->course && !(*target->course >= 0 && *target->course < 360))
                std::abort();
            targets.push_back(*target);
        }
        start = end + 1;
    }
    (void)AISPicture::svg(targets, {-90, -180, 90, 180});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::int64_t fileSize = 0;
    if (size >= 4)
        std::memcpy(&fileSize, data, 4);
    fileSize = fileSize & 0x7fffffff;
    if (const ByteRange range = ByteRange::parse(text, std::uint64_t(fileSize)); range.kind == ByteRange::Kind::Span) {
        if (range.first > range.last || range.last >= std::uint64_t(fileSize))
            std::abort();
    }
    try {
        const Json::Value body = Json::parseObject(text);
        if (!body.is_object())
            std::abort();
        (void)Json::write(body);
        readMembers(body);
    } catch (const HttpError &refusal) {
        if (refusal.status() != 400)
            std::abort();
    }
    checkText(text);
    checkSentences(text);
    return 0;
}
