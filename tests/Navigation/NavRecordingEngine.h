#pragma once

#include "Core/JSONValue.h"
#include "Engine/MapEngine.h"

#include <functional>
#include <utility>
#include <vector>

/** A page-less "navigation" engine that keeps every command the model sends, in order. */
struct NavRecordingEngine
{
    MapEngine engine{QStringLiteral("navigation")};
    std::vector<std::pair<QString, JSONValue>> commands;
    std::function<JSONValue(const QString &, const JSONValue &)> answer;

    NavRecordingEngine()
    {
        engine.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            commands.emplace_back(function, arguments);
            co_return answer ? answer(function, arguments) : JSONValue(true);
        });
        engine.setReady(true);
    }
    void post(JSONValue::Object body)
    {
        engine.postFromPage(QString::fromUtf8(JSONValue(std::move(body)).data()));
    }
    [[nodiscard]] int count(const QString &name, const QString &overlay = {}) const
    {
        int n = 0;
        for (const auto &[function, arguments] : commands) {
            const JSONValue *id = arguments["id"];
            if (function == name && (overlay.isEmpty() || (id && id->asString() == overlay)))
                ++n;
        }
        return n;
    }
    [[nodiscard]] JSONValue log() const
    {
        JSONValue::Array items;
        for (const auto &[function, arguments] : commands)
            items.push_back(JSONValue::object({{"name", function}, {"args", arguments}}));
        return JSONValue(std::move(items));
    }
    /** The arguments of the last command `name` (for `overlay` when given); null when none was sent. */
    [[nodiscard]] JSONValue last(const QString &name, const QString &overlay = {}) const
    {
        for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
            const JSONValue *id = it->second["id"];
            if (it->first == name && (overlay.isEmpty() || (id && id->asString() == overlay)))
                return it->second;
        }
        return {};
    }
    /** The features of the last "setOverlay" of `overlay`; empty when none was sent. */
    [[nodiscard]] JSONValue::Array features(const QString &overlay) const
    {
        const JSONValue set = last(QStringLiteral("setOverlay"), overlay);
        const JSONValue *data = set["data"];
        const JSONValue *list = data ? (*data)["features"] : nullptr;
        return list && list->asArray() ? *list->asArray() : JSONValue::Array{};
    }
    /** The arguments of every command `name` (for `overlay` when given), in order. */
    [[nodiscard]] std::vector<JSONValue> sent(const QString &name, const QString &overlay = {}) const
    {
        std::vector<JSONValue> found;
        for (const auto &[function, arguments] : commands) {
            const JSONValue *id = arguments["id"];
            if (function == name && (overlay.isEmpty() || (id && id->asString() == overlay)))
                found.push_back(arguments);
        }
        return found;
    }
    /** True when a null (a NaN or infinity on its way) appears in any command but "weather", whose options may be null. */
    [[nodiscard]] bool anyNull() const
    {
        for (const auto &[function, arguments] : commands) {
            if (function != QStringLiteral("weather") && arguments.data().contains("null"))
                return true;
        }
        return false;
    }
    /** True when no number sent anywhere is NaN or infinite: the log writes as JSON. */
    [[nodiscard]] bool allFinite() const
    {
        for (const auto &[function, arguments] : commands) {
            if (arguments.data() == "null")
                return false;
        }
        return true;
    }
};

