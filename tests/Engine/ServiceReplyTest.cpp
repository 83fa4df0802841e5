/*
 * Feeds reply envelopes to MapEngine::serviceReply and checks what comes back. A row with a value
 * expects that JSON text returned; a row without one expects an EngineError with the given message
 * and code. Only a boolean true in "ok" counts as success: the string "true", the number 1 and a
 * reply that is no object fail with the general message.
 */
#include "Engine/MapEngine.h"

#include <gtest/gtest.h>

namespace {

struct ServiceReplyCase
{
    const char *name;
    const char *reply;
    const char *value;   ///< the value as JSON text on success, else nullptr
    const char *message; ///< the error's text on failure
    const char *code;    ///< the error's code, nullptr for none
};

class ServiceReplyTest : public ::testing::TestWithParam<ServiceReplyCase>
{
};

TEST_P(ServiceReplyTest, ReadsTheEnvelope)
{
    const ServiceReplyCase &row = GetParam();
    // The parse result is dereferenced here, so each row's reply has to be valid JSON.
    const JSONValue reply = *JSONValue::from(QByteArray(row.reply));
    if (row.value) {
        EXPECT_EQ(MapEngine::serviceReply(reply).data(), QByteArray(row.value));
        return;
    }
    try {
        (void)MapEngine::serviceReply(reply);
        // Reached only when serviceReply returned instead of throwing.
        FAIL() << "no error";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(row.message));
        // A row without a code requires the error's code to be absent, which an empty string would
        // not satisfy.
        EXPECT_EQ(error.code(), row.code ? std::optional(QString::fromUtf8(row.code)) : std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Envelopes, ServiceReplyTest,
    ::testing::Values(
        ServiceReplyCase{"Number", R"({"ok":true,"value":3})", "3", nullptr, nullptr},
        ServiceReplyCase{"MissingValueIsNull", R"({"ok":true})", "null", nullptr, nullptr},
        ServiceReplyCase{"ErrorAndCode", R"({"ok":false,"error":"Zone trop grande.","code":"TOO_BIG"})", nullptr,
                         "Zone trop grande.", "TOO_BIG"},
        ServiceReplyCase{"CodeWithoutError", R"({"ok":false,"code":"UNAVAILABLE"})", nullptr, "Opération impossible.",
                         "UNAVAILABLE"},
        ServiceReplyCase{"OkAsString", R"({"ok":"true","value":1})", nullptr, "Opération impossible.", nullptr},
        ServiceReplyCase{"OkAsNumber", R"({"ok":1,"value":1})", nullptr, "Opération impossible.", nullptr},
        ServiceReplyCase{"BareString", R"("fini")", nullptr, "Opération impossible.", nullptr},
        ServiceReplyCase{"Null", "null", nullptr, "Opération impossible.", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
