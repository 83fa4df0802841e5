// Reads the performance workspace of an account's first vessel and that vessel's last day of
// readings from an account server, as the performance module reads them, prints what they
// hold, and writes the workspace back to check that the text equals the server's copy; then
// validates the workspace and prints its polar as a ".pol" grid, the polar's audit and its VMG
// targets at 8, 12 and 20 kn; the analysis of that day against the reference polar (its
// sessions, distance, mean percentage of the polar, legs, tacks and gybes, coaching notes); and
// the polar learning over the vessel's whole recorded history as the polar editor runs it (the
// used, suspect and excluded readings, the suspect groups by day and reason, the moments and
// the proposals per cell with their support, in both modes); and the progress records of the
// vessel's sailed days against its polar (day, score, polar signature) with the time and score
// in each wind × angle cell:
//   pelorinlink-performance --server http://127.0.0.1:PORT --email E --password-file F
// With no account, the five demo sessions of today, each with its distance, mean percentage of
// the built-in polar and coaching notes, and their progress records and cells:
//   pelorinlink-performance
// With --save it then changes one cell of the polar (by default 12 kn, 90°: 0.2 kn faster; with
// --cell TWS,TWA,SPEED the cell nearest TWS and TWA set to SPEED) and saves the workspace back as the performance module does, a new version based on the revision read (or
// on --base-revision N), printing the revision the account gave it or the server's refusal.
// With --sessions it lists instead the vessel's sessions as the performance screens list them
// (navigations, sailed days and the session under way, with their dates, distances and the
// number of readings each one loads), or the demo sessions without an account.
#include "Core/AccountToolOptions.h"
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/PoolWork.h"
#include "Performance/PerfDemo.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfLearning.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfProgress.h"
#include "Performance/PerfSessionAnalysis.h"
#include "Performance/PerfSessions.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfValidation.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSave.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// The id is passed through segment so that it stays one part of the path; leaf is appended
// untouched and must already be valid there, as "performance" and "history" are.
QString vesselPath(const QString &vesselId, const QString &leaf)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + u'/' + leaf;
}

// Prints the workspace as it was decoded, before any validation, so these counts can differ from
// those printPolar gives for the validated copy.
void printWorkspace(const PerfWorkspace &w)
{
    const auto grid = [](const PerfPolar &polar) {
        return QStringLiteral("« %1 » (%2, %3 vents × %4 angles)")
            .arg(polar.name, polar.source)
            .arg(polar.tws.size())
            .arg(polar.twa.size());
    };
    std::printf("workspace: version %lld, saved %s\n", static_cast<long long>(w.version), qPrintable(PerfMath::utcDay(w.savedAt)));
    // The pointer from qPrintable lives only until the end of the statement that makes it, so
    // these strings are built inside the call and not kept in a variable as char pointers.
    std::printf("  polar %s\n  reference %s\n", qPrintable(grid(w.polar)), qPrintable(grid(w.reference)));
    std::printf("  sail chart « %s »: %zu sails, %zu rows of cells\n", qPrintable(w.sailchart.name.value_or(QString())),
                w.sailchart.sails.size(), w.sailchart.cells.size());
    // The navigation review may be absent, in which case its decisions and dismissed entries both
    // count as 0.
    std::printf("  evidence %zu, revisions %zu, review decisions %zu, dismissed %zu, unknown keys %zu\n", w.evidence.size(),
                w.revisions.size(), w.navigationReview ? w.navigationReview->decisions.size() : 0,
                w.navigationReview ? w.navigationReview->dismissed.size() : 0, w.extra.size());
}

// Everything after the first step works on the validated copy, never on read. An invalid workspace
// prints its reason and ends the function, so run goes on to its next step without the grid, audit
// and targets.
void printPolar(const PerfWorkspace &read)
{
    PerfWorkspace workspace;
    // Only a PerfError is taken as a verdict on the workspace; any other exception goes on to the
    // caller.
    try {
        workspace = PerfMath::validateWorkspace(read);
    } catch (const PerfError &error) {
        std::printf("validation: %s\n", qPrintable(error.message()));
        return;
    }
    std::printf("validation: valid, %zu evidence kept\n", workspace.evidence.size());
    std::printf("polar « %s » as .pol:\n%s\n", qPrintable(workspace.polar.name), qPrintable(PerfMath::exportPolar(workspace.polar)));
    const PolarAudit audit = PerfMath::auditPolar(workspace.polar);
    std::printf("audit: score %d, %zu findings\n", audit.score, audit.issues.size());
    for (const PolarIssue &issue : audit.issues) {
        // An issue carries positions in the axes, not knots and degrees. With winds of 6, 8 and 12
        // kn, wi = 2 prints as 12 kn. The indices belong to this validated polar and must not be
        // looked up in another one.
        std::printf("  %s at %s kn, %s°: %s. %s\n", qPrintable(issue.kind), qPrintable(PerfMath::js(workspace.polar.tws[size_t(issue.wi)])),
                    qPrintable(PerfMath::js(workspace.polar.twa[size_t(issue.ai)])), qPrintable(issue.title), qPrintable(issue.detail));
    }
    // A side without a target is written as "none" so that it can't be mistaken for a target of 0
    // kn.
    const auto target = [](const std::optional<PolarTarget> &t) {
        return t ? QStringLiteral("%1° %2 kn (VMG %3 kn)").arg(PerfMath::fixed(t->angle, 1), PerfMath::fixed(t->speed, 2), PerfMath::fixed(t->vmg, 2))
                 : QStringLiteral("none");
    };
    // The wind is passed in knots, not as a row number of the grid.
    for (const double tws : {8.0, 12.0, 20.0}) {
        const PolarTargets targets = PerfMath::polarTargets(workspace.polar, tws);
        std::printf("targets at %s kn: upwind %s, downwind %s\n", qPrintable(PerfMath::js(tws)), qPrintable(target(targets.up)),
                    qPrintable(target(targets.down)));
    }
}

// The span is taken from the first and last elements, so it is right only for readings in time
// order; nothing is sorted here.
void printReadings(const std::vector<PerfPoint> &points)
{
    size_t withWind = 0;
    size_t withSpeed = 0;
    for (const PerfPoint &p : points) {
        // True wind needs both its speed and its direction; a reading with one of them is not
        // counted.
        withWind += p.tws && p.twd ? 1 : 0;
        withSpeed += p.sog ? 1 : 0;
    }
    std::printf("history: %zu readings", points.size());
    // front() and back() need at least one reading. With none the line stops at "history: 0
    // readings".
    if (!points.empty()) {
        std::printf(" from %s to %s (UTC days %s to %s), %zu with SOG, %zu with true wind",
                    qPrintable(QDateTime::fromMSecsSinceEpoch(qint64(points.front().t), Qt::UTC).toString(Qt::ISODate)),
                    qPrintable(QDateTime::fromMSecsSinceEpoch(qint64(points.back().t), Qt::UTC).toString(Qt::ISODate)),
                    qPrintable(PerfMath::utcDay(points.front().t)), qPrintable(PerfMath::utcDay(points.back().t)), withSpeed,
                    withWind);
    }
    std::printf("\n");
}

// A missing value becomes a dash so that it stays distinct from a measured 0. The unit is read as
// UTF-8 because of "°" and brings its own leading space where one is wanted: 42 with no digits and
// "°" gives "42°".
QString figure(std::optional<double> value, int digits, const char *unit)
{
    return value ? PerfMath::fixed(*value, digits) + QString::fromUtf8(unit) : QStringLiteral("—");
}

void printInsights(const std::vector<PerfInsight> &insights)
{
    std::printf("  %zu coaching notes\n", insights.size());
    for (const PerfInsight &note : insights) {
        // The gain is optional; its brackets are added with it, so a note without one ends after
        // the detail.
        std::printf("    [%s, %s] %s: %s — %s%s\n", qPrintable(rawValue(note.tone)), qPrintable(note.area), qPrintable(note.id),
                    qPrintable(note.title), qPrintable(note.detail), note.gain ? qPrintable(QStringLiteral(" (") + *note.gain + u')') : "");
    }
}

// Splits the readings into sessions, lists each, then joins them into one slice and analyses that.
// The figures below the list are therefore for all sessions together, not for one of them.
void printAnalysis(const std::vector<PerfPoint> &points, const PerfPolar &polar)
{
    // The split takes the same arguments in progressOfDays and printDemoSessions. Change them
    // together, or the figures printed here and the progress records will rest on different
    // sessions.
    const std::vector<PerfSessionSlice> sessions = PerfAnalysis::splitSessions(points, 30, 5, true);
    std::printf("analysis against « %s », sessions: %zu\n", qPrintable(polar.name), sessions.size());
    const auto time = [](double ms) {
        return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC).toString(QStringLiteral("HH:mm:ss"));
    };
    for (const PerfSessionSlice &session : sessions) {
        std::printf("  %s: %s to %s UTC, %zu readings\n", qPrintable(session.id), qPrintable(time(session.start)),
                    qPrintable(time(session.end)), session.points.size());
    }
    const std::optional<PerfSessionSlice> day = PerfAnalysis::combineSessionSlices(sessions);
    // With no session to join there is nothing to analyse, and the output ends at "sessions: 0".
    if (!day)
        return;
    const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(day->points, polar);
    const PerfSummary &s = analysis.summary;
    // inBandShare is a fraction, so 0.42 is shown as 42 %. A missing share is kept missing through
    // the multiplication and ends as a dash.
    std::printf("  %s: %s nm in %s, SOG %s (max %s), TWS %s, %s of the polar, %s of the time within 5 %%\n",
                qPrintable(day->id), qPrintable(PerfMath::fixed(s.distanceNm, 2)), qPrintable(PerfAnalysis::fmtSeconds(s.seconds)),
                qPrintable(figure(s.sog, 2, " kn")), qPrintable(figure(s.maxSog, 2, " kn")), qPrintable(figure(s.tws, 1, " kn")),
                qPrintable(figure(s.pct, 1, " %")), qPrintable(figure(s.inBandShare ? std::optional(*s.inBandShare * 100) : std::nullopt, 0, " %")));
    for (const PerfPointOfSail pos : {PerfPointOfSail::upwind, PerfPointOfSail::reach, PerfPointOfSail::downwind}) {
        const PerfPosStats &p = s.stats(pos);
        // The time lost is tested for presence, not for size, so a loss of 0 s is still printed as
        // a time and only an unknown one as a dash.
        std::printf("  %s: %s, %s of the polar, VMG %s of target, |TWA| %s (target %s), time lost %s\n", qPrintable(rawValue(pos)),
                    qPrintable(PerfAnalysis::fmtSeconds(p.seconds)), qPrintable(figure(p.pct, 1, " %")),
                    qPrintable(figure(p.vmgPct, 1, " %")), qPrintable(figure(p.absTwa, 0, "°")), qPrintable(figure(p.targetTwa, 1, "°")),
                    qPrintable(p.timeLostSeconds ? PerfAnalysis::fmtSeconds(*p.timeLostSeconds) : QStringLiteral("—")));
    }
    std::printf("  %zu legs\n", analysis.legs.size());
    for (const PerfLeg &leg : analysis.legs) {
        std::printf("    %s: %s, %s m, SOG %s, %s of the polar, VMG %s of target, %d manoeuvres\n", qPrintable(leg.id),
                    qPrintable(PerfAnalysis::fmtSeconds(leg.seconds)), qPrintable(PerfMath::fixed(leg.distanceM, 0)),
                    qPrintable(figure(leg.sog, 2, " kn")), qPrintable(figure(leg.pct, 1, " %")), qPrintable(figure(leg.vmgPct, 1, " %")),
                    leg.maneuvers);
    }
    // The counts are always there, but the mean losses and the tack angle may not be and then show
    // a dash. The last figure is the length of the manoeuvre list itself, so it can be held
    // against the summary's tacks and gybes.
    std::printf("  %d tacks (mean loss %s, angle %s), %d gybes (mean loss %s); %zu manoeuvres found\n", s.tacks,
                qPrintable(s.tackLossSeconds ? PerfAnalysis::fmtSeconds(*s.tackLossSeconds) : QStringLiteral("—")),
                qPrintable(figure(s.tackAngle, 0, "°")), s.gybes,
                qPrintable(s.gybeLossSeconds ? PerfAnalysis::fmtSeconds(*s.gybeLossSeconds) : QStringLiteral("—")),
                analysis.maneuvers.size());
    for (const PerfWindBand &band : s.windBands)
        std::printf("  %s (%s–%s kn): %s, %s of the polar\n", qPrintable(band.label), qPrintable(PerfMath::js(band.min)),
                    qPrintable(PerfMath::js(band.max)), qPrintable(PerfAnalysis::fmtSeconds(band.seconds)),
                    qPrintable(figure(band.pct, 1, " %")));
    printInsights(analysis.insights);
}

/** The learning view of the polar editor over the readings, in the standard stability. */
void printLearning(const std::vector<PerfPoint> &points, const PerfWorkspace &workspace)
{
    std::printf("learning over %zu readings, polar « %s », reference « %s »\n", points.size(), qPrintable(workspace.polar.name),
                qPrintable(workspace.reference.name));
    // The review runs afresh for each mode. The readings, suspect groups and refusals are printed
    // from the improve pass only; the proposals are printed for both.
    for (const PolarLearningMode mode : {PolarLearningMode::improve, PolarLearningMode::calibrate}) {
        const PolarReviewResult r = PolarLearning::analyzePolarReview(points, workspace, PolarStability::standard, mode);
        if (mode == PolarLearningMode::improve) {
            // Used readings are what remains of the plotted ones: 1000 plotted with 40 suspect and
            // 10 excluded leave 950. The subtraction is unsigned, so it relies on both counts
            // being part of the plot; missing is a separate figure and is not taken off.
            const size_t used = r.plot.size() - size_t(r.suspect) - size_t(r.excluded);
            std::printf("  readings: %zu used, %d suspect, %d excluded, %d missing, %d with weather-model wind\n", used,
                        r.suspect, r.excluded, r.missing, r.weather);
            std::printf("  %zu suspect groups\n", r.groups.size());
            // A group whose action is absent has had no decision yet and is shown as undecided.
            for (const PolarSuspectGroup &g : r.groups)
                std::printf("    %s %s: %d readings, %s (%s)\n", qPrintable(g.day), qPrintable(PerfSuspectReasons::rawValue(g.reason)),
                            g.count, qPrintable(g.action ? QStringLiteral("decided « %1 »").arg(*g.action) : QStringLiteral("undecided")),
                            qPrintable(PolarLearning::reasonTitle(g.reason)));
            const PolarRejections &x = r.rejected;
            // The first refusal counts readings, while the others count possible starts of a
            // moment, so the figures are not parts of one total.
            std::printf("  %d minute samples, %zu moments; refused: %d incomplete readings, starts on duration %d, gap %d, "
                        "manoeuvre %d, wind %d, angle %d, speed %d, grid %d\n",
                        r.samples, r.evidence.size(), x.incomplete, x.duration, x.gap, x.maneuver, x.wind, x.angle, x.speed, x.grid);
        }
        // The proposals are computed again from the same evidence, next to those the review
        // returned. Printing both counts shows how many the editor leaves out, and the loop below
        // lists this full set with the reasons at hand.
        const std::vector<PolarProposal> all =
            PolarLearning::navigationProposals(workspace.polar, workspace.reference, r.evidence, mode);
        std::printf("  mode %s: %zu proposals, %zu shown by the editor\n", qPrintable(rawValue(mode)), all.size(), r.proposals.size());
        for (const PolarProposal &p : all) {
            // wi and ai point into the axes of workspace.polar, the polar the proposals were made
            // from. The four marks at the end are independent, so a cell can show several or none.
            std::printf("    cell %s (%s kn, %s°): %d moments over %zu days (%s), observed %s, proposed %s, current %s, spread %s%s%s%s%s\n",
                        qPrintable(p.id()), qPrintable(PerfMath::js(workspace.polar.tws[size_t(p.wi)])),
                        qPrintable(PerfMath::js(workspace.polar.twa[size_t(p.ai)])), p.count, p.days.size(),
                        qPrintable(QStringList(p.days.begin(), p.days.end()).join(u", ")), qPrintable(PerfMath::fixed(p.observed, 2)),
                        qPrintable(PerfMath::fixed(p.proposed, 2)), qPrintable(PerfMath::fixed(p.current, 2)),
                        qPrintable(PerfMath::fixed(p.spread, 2)), p.ready ? ", ready" : "", p.qualifies ? ", qualifies" : "",
                        p.actionable ? ", actionable" : "", p.limited ? ", capped" : "");
        }
    }
}

/** The progress records as the progress store keeps them, one line each, and the coverage of their cells. */
void printProgress(const std::vector<PerfProgressEntry> &entries, const PerfPolar &polar)
{
    // The polar's own signature heads the list so that it can be compared with the one on each
    // record; a different one means the record was made against another state of the polar.
    std::printf("progress against « %s » (signature %s): %zu records\n", qPrintable(polar.name),
                qPrintable(PerfProgress::polarSignature(polar)), entries.size());
    for (const PerfProgressEntry &entry : entries)
        std::printf("  %s %s: %s of the polar, %s, signature %s\n", qPrintable(PerfProgress::localDate(entry.start)),
                    qPrintable(entry.id), qPrintable(figure(entry.pct, 1, " %")),
                    qPrintable(PerfAnalysis::fmtSeconds(entry.seconds)), qPrintable(entry.polarSig));
    const std::vector<PerfCoverageCell> cells = PerfProgress::aggregateCoverage(entries);
    std::printf("  coverage: %zu cells (wind × angle)\n", cells.size());
    // A cell holds only positions in the axes, and the records are not tied to the size of this
    // polar. An index outside the axis gives "?" instead of reading past the end: index 5 on three
    // angles, for example.
    const auto axis = [](const std::vector<double> &values, int index) {
        return index >= 0 && size_t(index) < values.size() ? PerfMath::js(values[size_t(index)]) : QStringLiteral("?");
    };
    for (const PerfCoverageCell &cell : cells)
        std::printf("    %s kn × %s°: %s at %s of the polar, %d sessions\n", qPrintable(axis(polar.tws, cell.w)),
                    qPrintable(axis(polar.twa, cell.a)), qPrintable(PerfAnalysis::fmtSeconds(cell.seconds)),
                    qPrintable(PerfMath::fixed(cell.pct, 1) + QStringLiteral(" %")), cell.sessions);
}

/** One record per local day sailed, as the progress store makes them. */
std::vector<PerfProgressEntry> progressOfDays(const std::vector<PerfPoint> &points, const PerfPolar &polar, double now)
{
    // The readings are grouped by the local date of each one, so a sail from 23:50 to 00:10 is cut
    // at midnight and counts towards two days. Within a day they keep the order they came in, and
    // the map hands the days over in key order.
    std::map<QString, std::vector<PerfPoint>> days;
    for (const PerfPoint &point : points)
        days[PerfProgress::localDate(point.t)].push_back(point);
    std::vector<PerfProgressEntry> entries;
    for (const auto &[day, dayPoints] : days) {
        const std::optional<PerfSessionSlice> sailed =
            PerfAnalysis::combineSessionSlices(PerfAnalysis::splitSessions(dayPoints, 30, 5, true));
        // A day with readings but no session gives no record at all, rather than one with zero
        // figures.
        if (!sailed)
            continue;
        // The list is moved in and the updated one taken back, so entries must not be read between
        // the two. The day serves as both id and name of its record, and all records share the
        // same now.
        entries = PerfProgress::upsert(std::move(entries),
                                       PerfProgress::toProgressEntry(day, day, PerfAnalysis::analyzeSession(sailed->points, polar),
                                                                     polar, now));
    }
    return entries;
}

/** The demo sessions as the session list shows them without a vessel, analysed as the progress store does. */
void printDemoSessions()
{
    // With no account there is no vessel polar, so the analysis, the records and the coverage axes
    // all use this example one; they must stay on the same polar for the cells to be read rightly.
    const PerfPolar polar = PerfMath::examplePolar();
    const auto local = [](double ms) {
        return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::systemTimeZone()).toString(Qt::ISODateWithMs);
    };
    std::vector<PerfProgressEntry> progress;
    for (const PerfDemoSession &session : PerfDemo::sessions(Clock::shared().epochMs())) {
        std::printf("%s « %s » (%s): %s to %s, %zu readings\n", qPrintable(session.id), qPrintable(session.name),
                    qPrintable(session.detail), qPrintable(local(session.start)), qPrintable(local(session.end)), session.points.size());
        const std::optional<PerfSessionSlice> sailed =
            PerfAnalysis::combineSessionSlices(PerfAnalysis::splitSessions(session.points, 30, 5, true));
        // Unlike progressOfDays, a demo session with nothing sailed is not skipped: it is analysed
        // as an empty list, so it still gets its line and its record.
        const PerfSessionAnalysis analysis = PerfAnalysis::analyzeSession(sailed ? sailed->points : std::vector<PerfPoint>{}, polar);
        std::printf("  %s nm in %s, %s of the polar, %d tacks, %d gybes\n", qPrintable(PerfMath::fixed(analysis.summary.distanceNm, 2)),
                    qPrintable(PerfAnalysis::fmtSeconds(analysis.summary.seconds)), qPrintable(figure(analysis.summary.pct, 1, " %")),
                    analysis.summary.tacks, analysis.summary.gybes);
        printInsights(analysis.insights);
        progress = PerfProgress::upsert(std::move(progress),
                                        PerfProgress::toProgressEntry(session.id, session.name, analysis, polar,
                                                                      double(Clock::shared().epochMs())));
    }
    printProgress(progress, polar);
}

/** What --save asks: whether to save, and the revision to base the save on (the one read when none). */
struct SaveRequest
{
    bool save = false;
    // Kept optional because 0 is a valid revision and so can't stand for "not given".
    std::optional<qint64> baseRevision;
    // The wind and angle need not be on the polar's axes; saveEdited takes the nearest cell.
    double tws = 12;
    double twa = 90;
    std::optional<double> speed; // none: 0.2 kn faster
};

/** Changes the cell at 12 kn and 90° and saves the workspace as a new version; false when refused. */
QCoro::Task<bool> saveEdited(APIClient &client, QString vessel, PerfWorkspace read, qint64 revision, SaveRequest saving)
{
    // Validation comes first, so an invalid workspace throws before anything is changed or sent.
    // The workspace and vessel id are parameters by value because the coroutine outlives the call
    // that starts it; the client is a reference and must stay alive until the task ends.
    PerfWorkspace workspace = PerfMath::validateWorkspace(read);
    const size_t wi = PerfMath::nearest(workspace.polar.tws, saving.tws);
    const size_t ai = PerfMath::nearest(workspace.polar.twa, saving.twa);
    // A reference, so that writing to it changes the workspace that is sent. The old speed is
    // copied before that, for the printed line.
    double &cell = workspace.polar.speeds[wi][ai];
    const double before = cell;
    // The speed is rounded to 0.01 kn and then held between 0 and 60: with no speed given, 6.43
    // becomes 6.63; a request for 75 becomes 60 and one for -1 becomes 0.
    cell = std::clamp(std::round(saving.speed.value_or(cell + 0.2) * 100) / 100, 0.0, 60.0);
    std::printf("save: cell %s kn, %s°: %s → %s kn, from revision %lld\n", qPrintable(PerfMath::js(workspace.polar.tws[wi])),
                qPrintable(PerfMath::js(workspace.polar.twa[ai])), qPrintable(PerfMath::js(before)),
                qPrintable(PerfMath::js(cell)), static_cast<long long>(revision));
    // The new version is made after the cell is changed, so that it carries the new speed.
    const PerfWorkspace next = PerfSave::nextVersion(workspace, double(QDateTime::currentMSecsSinceEpoch()));
    APIClient::SendOptions options;
    // The body holds a pointer to next and not a copy, so next has to exist until the encoding is
    // done. The revision sent along is the one this edit is based on, which lets the account
    // refuse it.
    options.raw = PerfCoding::encode(PerfPutBody{&next, revision, true});
    options.contentType = QByteArrayLiteral("application/json");
    options.timeout = 30;
    try {
        const QByteArray reply = co_await client.send(QByteArrayLiteral("PUT"), vesselPath(vessel, QStringLiteral("performance")),
                                                      std::move(options));
        const PerfRevisionResponse response = APIClient::decode<PerfRevisionResponse>(reply);
        // If the reply names no revision, the next number after the base is shown: 7 → 8.
        std::printf("saved: revision %lld → %lld, %zu versions\n", static_cast<long long>(revision),
                    static_cast<long long>(response.revision.value_or(revision + 1)), next.revisions.size());
        co_return true;
    } catch (const APIError &error) {
        // Only an answer from the server counts as a refusal and returns false. Other failures,
        // such as no connection, are thrown on to main's error handler, since they say nothing
        // about the save itself.
        if (error.kind() != APIError::Kind::Server)
            throw;
        std::printf("save refused (%d): %s\n", error.status(), qPrintable(error.payload()));
        co_return false;
    }
}

/** Lists the sessions of `vessel` (the demo sessions when none) through the sessions store, with each one's readings. */
QCoro::Task<> listSessions(APIClient &client, std::optional<QString> vessel)
{
    // The store's files go to a folder of this run, written one after the other as the program's file thread does.
    QTemporaryDir folder;
    // The order of these three locals matters at the end: the store goes first, then the pool,
    // which waits for the work still queued, and the folder is removed last, when nothing writes
    // to it any more.
    QThreadPool files;
    files.setMaxThreadCount(1);
    PerfSessionsStore store(client, Clock::shared(), folder.path(),
                            [&files](std::function<void()> work) { return PoolWork::start(std::move(work), &files); });
    // The lists, the progress sessions and the notice are read below, so attach has to finish
    // first.
    co_await store.attach(vessel, false);
    const auto local = [](double ms) {
        return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::systemTimeZone()).toString(Qt::ISODate);
    };
    std::printf("sessions: %zu listed, %zu for the progress analysis%s%s\n", store.sessions().size(),
                store.progressSessions().size(), store.error().isEmpty() ? "" : ", notice: ", qPrintable(store.error()));
    for (const PerfSessionItem &item : store.sessions()) {
        // This text has no line end: the reading count or the failure printed below completes the
        // line.
        std::printf("%s %s%s « %s » — %s\n  %s to %s, %s nm, TWS %s kn, trace %zu positions", qPrintable(rawValue(item.kind)),
                    qPrintable(item.id), item.isLive ? " (under way)" : "", qPrintable(item.title), qPrintable(item.subtitle),
                    qPrintable(local(item.start)), qPrintable(local(item.end)), qPrintable(figure(item.distanceNm, 2, "")),
                    qPrintable(figure(item.avgTws, 1, "")), item.trace.size());
        // A failure is caught per session, so one whose readings can't be loaded does not stop the
        // list. Only API errors are handled this way; others end the task.
        try {
            const std::vector<PerfPoint> points = co_await store.loadPoints(item);
            // For live and demo sessions no resolution is shown but "kept"; for the others it
            // follows from the session's start and end.
            std::printf(", %zu readings (%s)\n", points.size(),
                        qPrintable(item.kind == PerfSessionKind::live || item.kind == PerfSessionKind::demo
                                       ? QStringLiteral("kept")
                                       : PerfSessionsStore::resolution(item.start, item.end)));
        } catch (const APIError &error) {
            std::printf(", readings unavailable: %s\n", qPrintable(error.localizedDescription()));
        }
    }
    // Leaving the event loop is what ends the program, so this has to remain the last step.
    QCoreApplication::exit(0);
}

// Logs in, then either lists the sessions or goes through workspace, optional save, last day and
// whole history in that order. The text parameters are copies because they are still needed after
// the caller has moved on. A thrown error is not handled here but by the handler given to
// Async::spawn.
QCoro::Task<> run(APIClient &client, QString email, QString password, SaveRequest saving, bool sessions)
{
    const PLUser user = co_await client.login(email, password);
    // front() needs a vessel to exist; an account without one ends as an error.
    if (user.vessels.empty())
        throw std::runtime_error("the account has no vessel");
    const QString vessel = user.vessels.front().id;
    std::printf("vessel %s\n", qPrintable(vessel));
    if (sessions) {
        // The list ends the program itself, so no workspace or history is requested in this mode.
        co_await listSessions(client, vessel);
        co_return;
    }

    const QByteArray reply = co_await client.data(vesselPath(vessel, QStringLiteral("performance")), {}, 20);
    const PerfRemote remote = JSONDecode::record<PerfRemote>(reply);
    // The revision arrives as a floating-point number. It must be present, at least 0 and whole
    // before it is turned into an integer for the save: 12 passes, 12.5 and -1 are refused.
    if (!remote.revision || *remote.revision < 0 || std::trunc(*remote.revision) != *remote.revision)
        throw std::runtime_error("Révision serveur invalide.");
    std::printf("revision %s\n", qPrintable(PerfMath::js(*remote.revision)));
    // A workspace on the example polar stands in until one is read, so the analysis, learning and
    // progress below also work for an account that has none.
    PerfWorkspace workspace = PerfMath::newWorkspace(PerfMath::examplePolar());
    PerfPolar reference = workspace.reference;
    if (!remote.workspace) {
        std::printf("workspace: none on the account\n");
    } else {
        workspace = JSONDecode::record<PerfWorkspace>(remote.workspace->data());
        // The earlier copy belongs to the example workspace, so it has to be replaced together
        // with it; otherwise the day would be analysed against the wrong polar.
        reference = workspace.reference;
        printWorkspace(workspace);
        const QByteArray written = PerfCoding::encode(workspace);
        // The two are compared as parsed JSON values, not as bytes of text.
        const bool equal = JSONValue::from(written) == remote.workspace;
        std::printf("written back: %s the reply's workspace\n%s\n", equal ? "equal to" : "DIFFERENT from", written.constData());
        if (!equal)
            QCoreApplication::exit(1);
        printPolar(workspace);
        // The save needs a workspace read from the account, so it sits in this branch; where there
        // is none, --save changes nothing.
        if (saving.save) {
            const bool saved = co_await saveEdited(client, vessel, workspace, saving.baseRevision.value_or(qint64(*remote.revision)), saving);
            // A save ends the run here, with exit code 1 when refused, and the history is not
            // read.
            QCoreApplication::exit(saved ? 0 : 1);
            co_return;
        }
    }

    // The time is taken once, so the day's window, the end of the whole history and the progress
    // records all agree.
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    // 86,400,000 ms is 24 × 3600 × 1000, so this is the last 24 hours up to now and not a calendar
    // day.
    const APIClient::Query query{{QStringLiteral("start"), PerfMath::js(std::floor(now - 86'400'000))},
                                 {QStringLiteral("end"), PerfMath::js(std::ceil(now))},
                                 {QStringLiteral("resolution"), QStringLiteral("raw")}};
    const QByteArray history = co_await client.data(vesselPath(vessel, QStringLiteral("history")), query, 60);
    const std::vector<PerfPoint> points = JSONDecode::list<PerfPoint>(history);
    printReadings(points);
    // The day is measured against the workspace's reference polar, whereas the learning and the
    // progress records further down use its own polar.
    printAnalysis(points, reference);

    // The whole recorded history, page by page, as the sessions store reads it for the polar editor.
    std::vector<PerfPoint> recorded;
    std::optional<QString> cursor;
    // The first page is asked for without a cursor, so at least one request is made. With 5000
    // readings to a page, a history of 12,000 takes at least three.
    do {
        // The end stays at the same moment for every page, so readings recorded while the pages
        // load do not extend the range.
        APIClient::Query page{{QStringLiteral("start"), QStringLiteral("0")},
                              {QStringLiteral("end"), PerfMath::js(std::floor(now))},
                              {QStringLiteral("resolution"), QStringLiteral("raw")},
                              {QStringLiteral("source"), QStringLiteral("auto")},
                              {QStringLiteral("pageSize"), QStringLiteral("5000")}};
        if (cursor)
            page.push_back({QStringLiteral("after"), *cursor});
        const PerfHistoryPage read = JSONDecode::record<PerfHistoryPage>(
            co_await client.data(vesselPath(vessel, QStringLiteral("history")), page, 90));
        // Pages are appended as they come, which keeps the server's order across page limits.
        recorded.insert(recorded.end(), read.points.begin(), read.points.end());
        // An empty page ends the loop even if it carries a cursor; otherwise a server that keeps
        // giving one would be asked for ever.
        cursor = read.points.empty() ? std::nullopt : read.nextCursor;
    } while (cursor);
    printLearning(recorded, workspace);
    printProgress(progressOfDays(recorded, workspace.polar, now), workspace.polar);
    // Nothing else stops the event loop after a full run, so this comes after the last print.
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // as the program: French day names and formats unless the system already writes French
    if (QLocale::system().language() != QLocale::French)
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCommandLineParser parser;
    parser.addHelpOption();
    AccountToolOptions::add(parser);
    parser.addOption({QStringLiteral("save"), QStringLiteral("Change one cell of the polar and save the workspace back.")});
    parser.addOption({QStringLiteral("base-revision"), QStringLiteral("The revision the save is based on (the one read by default)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("cell"), QStringLiteral("The cell to change and its new speed (kn)."), QStringLiteral("TWS,TWA,SPEED")});
    parser.addOption({QStringLiteral("sessions"), QStringLiteral("List the vessel's sessions with their readings.")});
    // process() prints the help or an option error and ends the program itself, so the options are
    // known to be valid below this line.
    parser.process(app);
    const bool sessions = parser.isSet(QStringLiteral("sessions"));
    // A single account option is enough to choose the account path; the demo data is used only
    // when all three are absent.
    if (!parser.isSet(QStringLiteral("server")) && !parser.isSet(QStringLiteral("email")) && !parser.isSet(QStringLiteral("password-file"))) {
        if (!sessions) {
            // This prints straight through without a task, so no event loop is needed.
            printDemoSessions();
            return 0;
        }
        // listSessions takes a client even for the demo list. It lives in main's scope so that it
        // outlasts the task, which runs inside exec().
        APIClient offline;
        // Started from the event loop: the demo list needs no request, so the task may end at once.
        QMetaObject::invokeMethod(&app, [&offline] {
            // An exit() called before exec() has begun has no effect, and the program would then
            // never end; that is why this call is queued.
            Async::spawn(listSessions(offline, std::nullopt), [](std::exception_ptr error) { AccountToolOptions::fail("pelorinlink-performance", error); });
        }, Qt::QueuedConnection);
        return app.exec();
    }
    SaveRequest saving;
    if (parser.isSet(QStringLiteral("cell"))) {
        const QStringList parts = parser.value(QStringLiteral("cell")).split(u',');
        // Exactly three parts are needed: "12,90,7.5" is taken, "12,90" is not. Decimals use a
        // point, so "12,90,7,5" splits into four parts and is refused. The loop stops at the first
        // bad part.
        bool ok = parts.size() == 3;
        double values[3] = {};
        for (int i = 0; ok && i < 3; ++i) {
            values[i] = parts[i].toDouble(&ok);
            ok = ok && std::isfinite(values[i]);
        }
        if (!ok) {
            std::fprintf(stderr, "pelorinlink-performance: --cell takes TWS,TWA,SPEED\n");
            return 2;
        }
        // The defaults are replaced only once all three numbers are good, so a bad --cell never
        // leaves a half-filled request.
        saving.tws = values[0];
        saving.twa = values[1];
        saving.speed = values[2];
    }
    // The cell is read and checked even without --save, but it is used only when saving.
    saving.save = parser.isSet(QStringLiteral("save"));
    if (parser.isSet(QStringLiteral("base-revision"))) {
        bool ok = false;
        saving.baseRevision = parser.value(QStringLiteral("base-revision")).toLongLong(&ok);
        // 0 is accepted, while -1, 1.5 and plain text are refused before any request is made.
        if (!ok || *saving.baseRevision < 0) {
            std::fprintf(stderr, "pelorinlink-performance: --base-revision takes a whole number of at least 0\n");
            return 2;
        }
    }
    const std::optional<QString> read = AccountToolOptions::password(parser, "pelorinlink-performance");
    // Without a password no login is tried; the exit code is 2, as for the other wrong arguments.
    if (!read)
        return 2;
    const QString password = *read;
    APIClient client;
    // The task runs on inside exec(), so the client it refers to is a local of main, which lasts
    // until the loop has ended. An exception that leaves run reaches the handler given here.
    Async::spawn(run(client, parser.value(QStringLiteral("email")), password, saving, sessions), [](std::exception_ptr error) { AccountToolOptions::fail("pelorinlink-performance", error); });
    return app.exec();
}
