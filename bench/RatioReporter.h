#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

    void printRatio(const std::string &input) const
    {
        const auto ours = m_times.find(m_ours);
        const auto theirs = m_times.find(m_theirs);
        if (ours == m_times.end() || theirs == m_times.end() || ours->second <= 0)
            return;
        std::printf("%s: JSONDecode %.1f ms, QJsonDocument %.1f ms\n", input.c_str(), ours->second, theirs->second);
        std::printf("ratio QJsonDocument/JSONDecode = %.1fx\n", theirs->second / ours->second);
    }

private:
    std::string m_ours;
    std::string m_theirs;
    std::map<std::string, double> m_times;
};
