#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

/**
 * The console report, followed by how many times faster the project's decoding (`ours`) ran
 * than QJsonDocument (`theirs`) on the same input, described by `input`.
 */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter(std::string ours, std::string theirs) : m_ours(std::move(ours)), m_theirs(std::move(theirs)) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const std::string &input) const { printRatio(input, m_ours, m_theirs, "JSONDecode"); }

    /** The same for another pair of runs; `what` names the project's side in the report. */
    void printRatio(const std::string &input, const std::string &ours, const std::string &theirs,
                    const char *what) const
    {
        const auto oursTime = m_times.find(ours);
        const auto theirsTime = m_times.find(theirs);
        if (oursTime == m_times.end() || theirsTime == m_times.end() || oursTime->second <= 0)
            return;
        std::printf("%s: %s %.1f ms, QJsonDocument %.1f ms\n", input.c_str(), what, oursTime->second,
                    theirsTime->second);
        std::printf("ratio QJsonDocument/%s = %.1fx\n", what, theirsTime->second / oursTime->second);
    }

    /** The real time of one run, in the run's unit; none when it did not run. */
    [[nodiscard]] std::optional<double> time(const std::string &name) const
    {
        const auto found = m_times.find(name);
        return found == m_times.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::string m_ours;
    std::string m_theirs;
    std::map<std::string, double> m_times;
};
