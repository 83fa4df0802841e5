#include "WaypointImportSession.h"

#include "Shared/NavDataStore.h"
#include "Waypoints/ImportError.h"
#include "Waypoints/WaypointImportParser.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <memory>

WaypointImportSession::WaypointImportSession(QObject *parent) : WaypointImportSession(NavDataStore::shared(), parent) {}

WaypointImportSession::WaypointImportSession(NavDataStore &store, QObject *parent)
    : QObject(parent), m_store(store)
{
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &WaypointImportSession::finished);
}

WaypointImportSession::~WaypointImportSession()
{
    m_stop.request_stop();
    m_watcher.disconnect(this);
}

void WaypointImportSession::chooseFile()
{
    const QPointer<WaypointImportSession> self(this);
    m_fileDialog(QStringLiteral("Importer des waypoints"), QString(), fileFilters(),
                 [self](const std::optional<QString> &path) {
                     if (self && path)
                         self->open(QUrl::fromLocalFile(*path));
                 });
}

void WaypointImportSession::open(const QUrl &url)
{
    cancel();
    const quint64 generation = ++m_generation;
    m_stop = std::stop_source();
    setErrorText({});
    setNotice({});
    setExtractedText({});
    m_rows.setRows({});
    setProgress({}, 0);
    setBusy(true);
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    if (const QString name = QFileInfo(path).completeBaseName(); name != m_fileName) {
        m_fileName = name;
        Q_EMIT fileNameChanged();
    }
    const std::vector<SavedWaypoint> existing = m_store.library().waypoints;
    // The worker may outlive the session: it posts its reports to the application, and only the
    // GUI thread looks through the guard at whether the session is still there.
    const auto guard = std::make_shared<const QPointer<WaypointImportSession>>(this);
    const auto progress = [guard, generation](const QString &text, double fraction) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, generation, text, fraction] {
                if (WaypointImportSession *session = guard->data())
                    session->reportProgress(generation, text, fraction);
            },
            Qt::QueuedConnection);
    };
    m_watcher.setFuture(QtConcurrent::run([path, existing, progress, reader = m_reader, stop = m_stop.get_token()]() {
        Outcome outcome;
        try {
            outcome.extracted = reader(path, progress, stop);
            std::vector<WaypointImportRow> rows = outcome.extracted.rows
                                                      ? *outcome.extracted.rows
                                                      : WaypointImportParser::parse(outcome.extracted.text);
            outcome.rows = WaypointImportParser::markDuplicates(std::move(rows), existing);
        } catch (const ImportError &error) {
            outcome.error = error.message();
        } catch (const ImportCancelled &) {
            outcome.cancelled = true;
        }
        return outcome;
    }));
}

void WaypointImportSession::cancel()
{
    ++m_generation; // a result still coming belongs to the cancelled reading
    m_stop.request_stop();
    setBusy(false);
    setProgress({}, 0);
}

void WaypointImportSession::finished()
{
    const QFuture<Outcome> future = m_watcher.future();
    // The future of a reading that was replaced or cancelled: its generation is past.
    if (future.isCanceled() || future.resultCount() == 0)
        return;
    Outcome outcome = future.result();
    if (outcome.cancelled || m_stop.stop_requested())
        return;
    setBusy(false);
    setProgress({}, 1);
    if (!outcome.error.isEmpty()) {
        setErrorText(outcome.error);
        return;
    }
    setExtractedText(outcome.extracted.text);
    setNotice(outcome.extracted.notice.value_or(QString()));
    m_rows.setRows(std::move(outcome.rows));
}

bool WaypointImportSession::importReviewed(const QString &listId, const QString &newListName, const QString &symbol)
{
    try {
        WaypointLibrary library =
            WaypointImportParser::importReviewed(m_store.library(), m_rows.rows(),
                                                 listId.isEmpty() ? std::nullopt : std::optional<QString>(listId),
                                                 newListName, WaypointSymbols::fromText(symbol));
        const int count = m_rows.selectedCount();
        if (!m_store.updateLibrary([&library](WaypointLibrary &current) { current = std::move(library); })) {
            setErrorText(m_store.saveErrorText());
            return false;
        }
        setErrorText({});
        Q_EMIT imported(count);
        return true;
    } catch (const ImportError &error) {
        setErrorText(error.message());
        return false;
    }
}

void WaypointImportSession::reportProgress(quint64 generation, const QString &text, double fraction)
{
    if (generation == m_generation && m_busy)
        setProgress(text, fraction);
}

void WaypointImportSession::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void WaypointImportSession::setProgress(const QString &text, double fraction)
{
    if (m_progressText != text) {
        m_progressText = text;
        Q_EMIT progressTextChanged();
    }
    if (m_progress != fraction) {
        m_progress = fraction;
        Q_EMIT progressChanged();
    }
}

void WaypointImportSession::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void WaypointImportSession::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void WaypointImportSession::setExtractedText(const QString &text)
{
    if (m_extractedText == text)
        return;
    m_extractedText = text;
    Q_EMIT extractedTextChanged();
}
