// The race instructions drawn from their light markup: 10,000 lines of a committee's notice
// (headings, centred titles, bullets with bold and code, links, plain lines) turned into the rich
// text of each line (the goal: under 30 ms). Counter: characters of rich text made.
#include "Regatta/UI/RaceNotice.h"

#include <benchmark/benchmark.h>

namespace {

QString committeeNotice(int lines)
{
    const QString kinds[] = {
        QStringLiteral("[center]**AVIS DE COURSE — Régate des Glénan**[/center]"),
        QStringLiteral("- Départ à **10 h 30**, ligne entre le *comité* et la bouée `D1`"),
        QStringLiteral("Canal VHF 72 pendant toute la course, 16 en veille"),
        QStringLiteral("1. Bouée au vent à laisser à bâbord, voir [le plan](https://club.example.fr/plan)"),
        QStringLiteral(""),
        QStringLiteral("Pénalité de deux tours pour une infraction aux règles du chapitre 2"),
    };
    QString notice;
    for (int i = 0; i < lines; ++i) {
        if (i)
            notice += u'\n';
        notice += kinds[i % 6];
    }
    return notice;
}

void BM_RaceNoticeLines(benchmark::State &state)
{
    const QString notice = committeeNotice(int(state.range(0)));
    qint64 characters = 0;
    for (auto _ : state) {
        const std::vector<RaceNotice::Line> lines = RaceNotice::lines(notice);
        for (const RaceNotice::Line &line : lines)
            characters += line.richText.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["chars"] = benchmark::Counter(double(characters) / double(state.iterations()));
}
BENCHMARK(BM_RaceNoticeLines)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
