/*
 * Takes a file or pasted text through detection and review to one save in the library. A reading
 * runs on a worker that holds copies, and its reports come back as queued calls on the main
 * thread, where they count only while their job is still `m_job`. Changes to rows, destination or
 * symbol withdraw the confirmation, which canImport() requires before commit() builds the new
 * library and hands it to the store.
 */
#include "Waypoints/WaypointImportModel.h"

#include "Core/Fmt.h"
#include "Core/PoolWork.h"

#include "Shared/NavDataStore.h"
#include "Waypoints/ImportError.h"
#include "Waypoints/NavStyle.h"
#include "Waypoints/WaypointImportParser.h"
#include "Waypoints/WaypointLibraryRules.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

namespace {

const QString kImportUnreadable = QStringLiteral("Impossible de lire le fichier.");

} // namespace

/** One reading: the main thread marks it cancelled, its worker sees only the stop request. */
struct WaypointImportModel::Job
{
    std::stop_source stop;
    // A plain bool is enough: it is written in cancelJob() and read in queued calls and
    // finished(), all on the main thread.
    bool cancelled = false;
};

WaypointImportModel::WaypointImportModel(QObject *parent) : WaypointImportModel(NavDataStore::shared(), parent) {}

WaypointImportModel::WaypointImportModel(NavDataStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_reader([](const QString &path, const WaypointFileReader::Progress &progress, std::stop_token stop) {
        return WaypointFileReader::extract(path, progress, std::move(stop));
    })
    , m_runner([](std::function<void()> job) { PoolWork::start(std::move(job)); })
{
    m_rows.setLibrary(m_store.library().waypoints);
    // A library change can alter both the duplicates and the lists on offer, so the keys are
    // reloaded before the views are told.
    connect(&m_store, &NavDataStore::libraryChanged, this, [this] {
        m_rows.setLibrary(m_store.library().waypoints);
        Q_EMIT destinationsChanged();
        Q_EMIT canImportChanged();
    });
    connect(&m_rows, &WaypointImportListModel::edited, this, [this] { setReviewed(false); });
    connect(&m_rows, &WaypointImportListModel::selectionChanged, this, &WaypointImportModel::canImportChanged);
    // rowsHeader is notified through canImportChanged too, hence the link from the row count.
    connect(&m_rows, &WaypointImportListModel::countChanged, this, &WaypointImportModel::canImportChanged);
}

WaypointImportModel::~WaypointImportModel()
{
    // The worker is not joined. Reports it posts later find the guard empty and are dropped.
    cancelJob();
}

void WaypointImportModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

bool WaypointImportModel::canDetect() const
{
    for (const QChar c : m_text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
    }
    return false;
}

void WaypointImportModel::setDestination(const QString &destination)
{
    if (m_destination == destination)
        return;
    m_destination = destination;
    Q_EMIT destinationChanged();
    // The confirmation was given for the former destination, so it has to be given again.
    setReviewed(false);
    Q_EMIT canImportChanged();
}

void WaypointImportModel::setListName(const QString &name)
{
    if (m_listName == name)
        return;
    m_listName = name;
    Q_EMIT listNameChanged();
    Q_EMIT canImportChanged();
}

QString WaypointImportModel::symbol() const
{
    return WaypointSymbols::text(m_symbol);
}

void WaypointImportModel::setSymbol(const QString &symbol)
{
    // The comparison is made on the converted symbol, so two texts that convert to the same one
    // count as no change.
    const WaypointSymbol chosen = WaypointSymbols::fromText(symbol);
    if (m_symbol == chosen)
        return;
    m_symbol = chosen;
    Q_EMIT symbolChanged();
    setReviewed(false);
}

void WaypointImportModel::setReviewed(bool reviewed)
{
    if (m_reviewed == reviewed)
        return;
    m_reviewed = reviewed;
    Q_EMIT reviewedChanged();
    Q_EMIT canImportChanged();
}

bool WaypointImportModel::canImport() const
{
    // The list name counts for a new list alone: with "new" and a blank name this is false, while
    // with an existing list the name is ignored.
    return m_reviewed && m_rows.selectedCount() > 0 && !m_rows.invalid()
           && (m_destination != kNewList || !WaypointLibraryRules::trimBlanks(m_listName).isEmpty());
}

QString WaypointImportModel::importTitle() const
{
    return QStringLiteral("Importer ") + Fmt::count(m_rows.selectedCount(), QStringLiteral("point"), QStringLiteral("points"));
}

QString WaypointImportModel::importLabel() const
{
    return importTitle() + (m_rows.invalid() ? QStringLiteral(" · coordonnées à corriger") : QString());
}

QString WaypointImportModel::rowsHeader() const
{
    const qint64 count = m_rows.count();
    // French keeps the singular for 0 and 1, so the participle turns plural from 2.
    return Fmt::count(count, QStringLiteral("point"), QStringLiteral("points")) + (count < 2 ? QStringLiteral(" détecté") : QStringLiteral(" détectés"));
}

QVariantList WaypointImportModel::destinations() const
{
    QVariantList choices{QVariantMap{{QStringLiteral("value"), kNewList},
                                     {QStringLiteral("label"), QStringLiteral("Créer une nouvelle liste")}}};
    for (const WaypointList &list : m_store.library().lists)
        choices.append(QVariantMap{{QStringLiteral("value"), list.id}, {QStringLiteral("label"), list.name}});
    return choices;
}

QVariantList WaypointImportModel::symbols() const
{
    QVariantList choices;
    for (const WaypointSymbol symbol : WaypointSymbols::kAll) {
        choices.append(QVariantMap{{QStringLiteral("value"), WaypointSymbols::text(symbol)},
                                   {QStringLiteral("label"), NavStyle::symbolLabel(symbol)}});
    }
    return choices;
}

void WaypointImportModel::chooseFile()
{
    // The panel may answer after the wizard is gone, so the callback holds a guarded pointer; a
    // panel closed without a choice gives no path.
    const QPointer<WaypointImportModel> self(this);
    m_fileDialog(QStringLiteral("Importer des waypoints"), QString(), WaypointFileReader::acceptedTypes(),
                 [self](const std::optional<QString> &path) {
                     if (self && path)
                         self->read(QUrl::fromLocalFile(*path));
                 });
}

void WaypointImportModel::read(const QUrl &url)
{
    // Cancelling comes first, so reports of the former reading that are already queued no longer
    // match `m_job` while the state below is reset.
    cancelJob();
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    // The name goes up to the last dot: "parcours.nord.gpx" gives "parcours.nord". It also becomes
    // the list name, replacing one typed earlier, and an empty one gives way to the default.
    if (const QString name = QFileInfo(path).completeBaseName(); name != m_fileName) {
        m_fileName = name;
        Q_EMIT fileNameChanged();
    }
    setListName(m_fileName.isEmpty() ? kDefaultListName : m_fileName);
    setText({});
    m_rows.setRows({});
    setError({});
    setNotice({});
    setReviewed(false);
    setProgress(kReadingLabel, 0);
    setStage(Stage::Reading);

    auto job = std::make_shared<Job>();
    // Set before the runner receives the work, so even the first report finds its job current.
    m_job = job;
    // The worker may outlive the wizard: it posts its reports to the application, and only the
    // main thread looks through the guard at whether the wizard is still there.
    const auto guard = std::make_shared<const QPointer<WaypointImportModel>>(this);
    // Copying the shared pointer on the worker leaves the QPointer inside untouched; it is read on
    // the main thread. The captured `job` also keeps the Job alive after the model has let go of
    // it.
    const auto post = [guard, job](std::function<void(WaypointImportModel &)> apply) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, job, apply = std::move(apply)] {
                WaypointImportModel *model = guard->data();
                // Example: file A is being read when B is chosen. `m_job` is then B's job, so a
                // progress report of A still in the queue fails this test and cannot move B's
                // progress.
                if (model && model->m_job == job && !job->cancelled)
                    apply(*model);
            },
            Qt::QueuedConnection);
    };
    const WaypointFileReader::Progress progress = [post](const QString &label, double fraction) {
        // Label and fraction are captured by value because the call runs later, when the reader's
        // own variables may be gone.
        post([label, fraction](WaypointImportModel &model) { model.setProgress(label, fraction); });
    };
    // The work captures no `this`: the reader is copied, so the model can be destroyed or given
    // another reader meanwhile.
    m_runner([reader = m_reader, path, progress, post, stop = job->stop.get_token()] {
        // Shared so that the posted function stays copyable, as std::function requires, without
        // copying the rows; the result is moved out once on the main thread.
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->extracted = reader(path, progress, stop);
            // Text is parsed here, off the main thread, when the file yields no rows itself;
            // finished() makes the same test to choose between the two sets.
            if (!outcome->extracted.rows)
                outcome->parsed = WaypointImportParser::parse(outcome->extracted.text);
        } catch (const ImportCancelled &) {
            return; // asked to stop: the job was cancelled, nobody waits for it
        } catch (const ImportError &error) {
            // An ImportError carries a message meant for the user; other standard exceptions are
            // replaced by the general text.
            outcome->error = error.message();
        } catch (const std::exception &) {
            outcome->error = kImportUnreadable;
        }
        post([outcome](WaypointImportModel &model) {
            model.finished(model.m_job, std::move(*outcome));
        });
    });
}

void WaypointImportModel::finished(const std::shared_ptr<Job> &job, Outcome outcome)
{
    if (!job || job->cancelled || job != m_job)
        return;
    // The job is over, so it is released before the signals below; a cancelJob() called from one
    // of their handlers then finds nothing to stop.
    m_job.reset();
    if (outcome.error) {
        setError(*outcome.error);
        // Text and rows stay empty, as read() left them, and the error is shown at the file stage.
        setStage(Stage::File);
        return;
    }
    setText(outcome.extracted.text);
    if (outcome.extracted.rows) {
        // Duplicates are marked now rather than on the worker, so the comparison uses the library
        // as it stands when the reading ends.
        m_rows.setRows(WaypointImportParser::markDuplicates(std::move(*outcome.extracted.rows),
                                                           m_store.library().waypoints));
        setError({});
    } else {
        adoptDetected(WaypointImportParser::markDuplicates(std::move(outcome.parsed), m_store.library().waypoints));
    }
    // Must follow adoptDetected(), which sets or clears the notice itself: the extraction's own
    // notice takes precedence over the row limit's.
    if (outcome.extracted.notice)
        setNotice(*outcome.extracted.notice);
    setStage(Stage::Review);
}

void WaypointImportModel::cancelReading()
{
    cancelJob();
    setStage(Stage::File);
}

void WaypointImportModel::close()
{
    cancelJob();
    Q_EMIT closed();
}

void WaypointImportModel::detectText()
{
    redetect();
    setStage(Stage::Review);
}

void WaypointImportModel::redetect()
{
    // Parses the current text, including corrections typed by the user, on the main thread; edits
    // made in the rows are lost.
    adoptDetected(WaypointImportParser::markDuplicates(WaypointImportParser::parse(m_text), m_store.library().waypoints));
}

void WaypointImportModel::changeFile()
{
    setStage(Stage::File);
}

void WaypointImportModel::commit()
{
    if (!canImport())
        return;
    const bool toNewList = m_destination == kNewList;
    WaypointLibrary library;
    try {
        // Works on a copy of the library and passes either a list name or a list id. It throws,
        // for instance, when the chosen list has been deleted since; the message is shown and the
        // store is unchanged.
        library = WaypointImportParser::importReviewed(m_store.library(), m_rows.rows(),
                                                       toNewList ? std::nullopt : std::optional(m_destination),
                                                       toNewList ? std::optional(m_listName) : std::nullopt, m_symbol);
    } catch (const ImportError &error) {
        setError(error.message());
        return;
    }
    const int count = m_rows.selectedCount();
    // The callback replaces the whole library with the copy built above, so the store must not
    // change between the two steps. A failed save leaves the wizard open with its rows.
    if (!m_store.updateLibrary([&library](WaypointLibrary &current) { current = std::move(library); })) {
        setError(m_store.saveErrorText());
        return;
    }
    Q_EMIT imported(count); // last: the host closes the wizard on it
}

void WaypointImportModel::adoptDetected(std::vector<WaypointImportRow> rows)
{
    m_rows.setRows(std::move(rows));
    setReviewed(false);
    // Both setters run on every detection, so a message from the previous one is cleared when it
    // no longer applies.
    setNotice(m_rows.count() >= WaypointImportParser::kMaxRows ? kLimitNotice : QString());
    setError(m_rows.count() == 0 ? kNothingDetected : QString());
}

void WaypointImportModel::cancelJob()
{
    if (!m_job)
        return;
    // Marking the job drops reports already queued, while the stop request reaches the worker
    // through its token. The worker may run on for a while, without effect here.
    m_job->cancelled = true;
    m_job->stop.request_stop();
    m_job.reset();
}

void WaypointImportModel::setStage(Stage stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    Q_EMIT stageChanged();
}

void WaypointImportModel::setProgress(const QString &label, double fraction)
{
    if (m_progressLabel == label && m_progress == fraction)
        return;
    m_progressLabel = label;
    m_progress = fraction;
    Q_EMIT progressChanged();
}

void WaypointImportModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void WaypointImportModel::setNotice(const QString &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}
