#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

/**
 * The console report, followed by how many times faster the project's decoding (`ours`) ran
 * than QJsonDocument (`theirs`) on the same input, described by `input`. A benchmark run with
 * repetitions is taken at its median, one without at its one run.
 */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter(std::string ours, std::string theirs) : m_ours(std::move(ours)), m_theirs(std::move(theirs)) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                m_times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const std::string &input) const { printRatio(input, m_ours, m_theirs, "JSONDecode"); }

    /** The same for another pair of runs; `what` names the project's side in the report. */
    void printRatio(const std::string &input, const std::string &ours, const std::string &theirs,
                    const char *what) const
    {
        const double oursTime = time(ours).value_or(0);
        const double theirsTime = time(theirs).value_or(0);
        if (oursTime <= 0 || theirsTime <= 0)
            return;
        std::printf("%s: %s %.1f ms, QJsonDocument %.1f ms%s\n", input.c_str(), what, oursTime, theirsTime,
                    m_medians.count(ours) ? " (medians)" : "");
        std::printf("ratio QJsonDocument/%s = %.1fx\n", what, theirsTime / oursTime);
    }

    /** The median time of a run with repetitions, else its one time, in the run's unit; none when it did not run. */
    [[nodiscard]] std::optional<double> time(const std::string &name) const
    {
        if (const auto median = m_medians.find(name); median != m_medians.end())
            return median->second;
        const auto one = m_times.find(name);
        return one == m_times.end() ? std::nullopt : std::optional(one->second);
    }

private:
    std::string m_ours;
    std::string m_theirs;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_medians;
};
