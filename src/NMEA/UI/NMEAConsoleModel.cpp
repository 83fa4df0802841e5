/*
 * Presents the store's raw log as a filtered list and its figures as header texts. A log change
 * rebuilds the shown lines from the live log, unless paused, when the list stays on m_frozen;
 * setLines() then reduces the difference to row removals and insertions where it can. Store
 * signals and the one-second tick both lead to headerChanged. Recordings and exports are handed to
 * FileExport and report back through callbacks, with m_recordingRun and m_exporting keeping late
 * or overlapping ones apart.
 */
#include "NMEA/UI/NMEAConsoleModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "NMEA/Store/BoatDataStore.h"
#include "NMEA/Model/NMEASourceText.h"
#include "Shared/CacheFile.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

NMEAConsoleLineModel::NMEAConsoleLineModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void NMEAConsoleLineModel::setLines(std::vector<RawSentence> lines)
{
    // The common case: the same lines with some cut from the front and some added at the end.
    const auto sameId = [](const RawSentence &a, const RawSentence &b) { return a.id == b.id; };
    // Finds where the new list begins within the old one. With A B C D shown and C D E given,
    // start points at C, two rows are dropped, two are kept, and E is inserted as row 2.
    const auto start = lines.empty() ? m_lines.end()
                                     : std::ranges::find(m_lines, lines.front().id, &RawSentence::id);
    const size_t dropped = size_t(start - m_lines.begin());
    const size_t kept = m_lines.size() - dropped;
    // Anything that is not a cut and an append falls back to a reset, including an empty list on
    // either side. The size test must precede std::equal, which would otherwise read past the end
    // of `lines`.
    if (start == m_lines.end() || kept > lines.size()
        || !std::equal(start, m_lines.end(), lines.begin(), sameId)) {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
        return;
    }
    if (dropped > 0) {
        beginRemoveRows({}, 0, int(dropped) - 1);
        m_lines.erase(m_lines.begin(), start);
        endRemoveRows();
    }
    if (lines.size() > kept) {
        // After the removal m_lines holds exactly `kept` rows, so the first new row has that
        // number. The last row given to beginInsertRows is inclusive, hence the -1.
        beginInsertRows({}, int(kept), int(lines.size()) - 1);
        m_lines.insert(m_lines.end(), lines.begin() + qsizetype(kept), lines.end());
        endInsertRows();
    }
}

int NMEAConsoleLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant NMEAConsoleLineModel::data(const QModelIndex &index, int role) const
{
    // Guards the unchecked vector access below against a row that is no longer there.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RawSentence &line = m_lines[size_t(index.row())];
    switch (role) {
    case TimeRole: return QDateTime::fromMSecsSinceEpoch(line.receivedAt.epochMs).toLocalTime().toString(u"HH:mm:ss.zzz"_s);
    case TextRole: return line.text;
    case ValidRole: return line.valid;
    }
    return {};
}

QHash<int, QByteArray> NMEAConsoleLineModel::roleNames() const
{
    return {{TimeRole, "time"}, {TextRole, "text"}, {ValidRole, "valid"}};
}

NMEAConsoleModel::NMEAConsoleModel(QObject *parent)
    : NMEAConsoleModel({BoatDataStore::shared(), Clock::shared(), defaultRecordingsFolder(),
                        FileDialogs::saveOne, FileExport::userFile()},
                       parent)
{
}

NMEAConsoleModel::NMEAConsoleModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_tick(NMEAInstant::now(m_services.clock))
{
    BoatDataStore &store = m_services.store;
    // Lines already in the log are not new arrivals, so the first change signal asks the view to
    // follow only if the last line differs from this one.
    if (!store.rawLog().empty())
        m_lastLiveId = store.rawLog().back().id;
    connect(&store, &BoatDataStore::rawLogChanged, this, &NMEAConsoleModel::onRawLogChanged);
    for (const auto signal : {&BoatDataStore::messagesPerSecondChanged, &BoatDataStore::bytesPerSecondChanged,
                              &BoatDataStore::lastMessageAtChanged, &BoatDataStore::lastValidAtChanged,
                              &BoatDataStore::totalMessagesChanged, &BoatDataStore::invalidMessagesChanged,
                              &BoatDataStore::isRecordingChanged})
        connect(&store, signal, this, &NMEAConsoleModel::headerChanged);
    refreshLines();
    // The loop holds a QPointer rather than keeping the console alive, and checks it after each
    // sleep. The clock is held by reference and must outlive the loop.
    Async::spawn([](QPointer<NMEAConsoleModel> self, Clock &clock, CancelToken token) -> QCoro::Task<> {
        while (true) {
            co_await clock.sleep(1s, token); // throws CancelledError once the console goes
            if (!self)
                co_return;
            self->tick();
        }
    }(QPointer(this), m_services.clock, m_clockToken));
}

QString NMEAConsoleModel::defaultRecordingsFolder()
{
    return CacheFile::dataFolder(u"nmea"_s);
}

NMEAConsoleModel::~NMEAConsoleModel()
{
    m_clockToken.cancel();
}

void NMEAConsoleModel::tick()
{
    // isFresh() and lastMessageText() measure ages against this stored time, so without the tick a
    // silent link would keep looking fresh.
    m_tick = NMEAInstant::now(m_services.clock);
    Q_EMIT headerChanged();
}

void NMEAConsoleModel::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
    refreshLines();
}

bool NMEAConsoleModel::matches(const QString &text, const QString &filter)
{
    const QStringView needle = NMEASourceText::trimBlanks(filter);
    return needle.isEmpty() || text.contains(needle, Qt::CaseInsensitive);
}

// The filter is applied to the frozen copy too, so a search typed while paused works on the lines
// as they were when the pause began.
void NMEAConsoleModel::refreshLines()
{
    const std::vector<RawSentence> &source = m_paused ? m_frozen : m_services.store.rawLog();
    std::vector<RawSentence> shown;
    shown.reserve(source.size());
    std::ranges::copy_if(source, std::back_inserter(shown),
                         [this](const RawSentence &line) { return matches(line.text, m_filter); });
    m_lines.setLines(std::move(shown));
}

void NMEAConsoleModel::onRawLogChanged()
{
    const BoatDataStore::RawLog &log = m_services.store.rawLog();
    const std::optional<QUuid> last = log.empty() ? std::nullopt : std::optional(log.back().id);
    if (!m_paused)
        refreshLines();
    Q_EMIT headerChanged();
    // A log change is not always a new line: trimming signals again with the same last id, which
    // must not ask the view to scroll twice. The id is also updated while paused, so lines
    // received then don't count as new after resuming.
    if (last == m_lastLiveId)
        return;
    m_lastLiveId = last;
    if (!m_paused && m_lines.rowCount() > 0)
        Q_EMIT followRequested();
}

bool NMEAConsoleModel::isFresh() const
{
    const std::optional<NMEAInstant> lastValid = m_services.store.lastValidAt();
    // Exactly kFreshSeconds still counts as fresh; with no valid line yet the link is not fresh.
    return lastValid && m_tick.secondsSince(*lastValid) <= kFreshSeconds;
}

QString NMEAConsoleModel::ratesText() const
{
    return NMEASourceText::consoleRates(m_services.store.messagesPerSecond(), m_services.store.bytesPerSecond());
}

QString NMEAConsoleModel::lastMessageText() const
{
    const std::optional<NMEAInstant> last = m_services.store.lastMessageAt();
    return NMEASourceText::lastMessage(last ? std::optional(m_tick.secondsSince(*last)) : std::nullopt);
}

QString NMEAConsoleModel::totalText() const
{
    return QString::number(m_services.store.totalMessages()) + u" trames"_s;
}

QString NMEAConsoleModel::invalidText() const
{
    const qint64 invalid = m_services.store.invalidMessages();
    return invalid > 0 ? QString::number(invalid) + u" invalides"_s : QString();
}

QString NMEAConsoleModel::recordingText() const
{
    if (!m_services.store.isRecording())
        return {};
    return u"● "_s + QString::number(m_services.store.recordedLineCount()) + u" enregistrées"_s;
}

bool NMEAConsoleModel::isRecording() const
{
    return m_services.store.isRecording();
}

bool NMEAConsoleModel::canExportLog() const
{
    return !m_services.store.rawLog().empty();
}

void NMEAConsoleModel::togglePause()
{
    // The copy is taken before the flag flips, because refreshLines() reads m_frozen as soon as
    // m_paused is set.
    if (!m_paused)
        m_frozen = m_services.store.rawLog();
    m_paused = !m_paused;
    Q_EMIT pausedChanged();
    refreshLines();
}

void NMEAConsoleModel::toggleRecording()
{
    BoatDataStore &store = m_services.store;
    if (!store.isRecording()) {
        ++m_recordingRun; // a file still being written belongs to the recording before
        // Only the path is forgotten here, which withdraws the export of the earlier recording;
        // the file itself is not deleted.
        if (m_recordingFile) {
            m_recordingFile.reset();
            Q_EMIT recordingFileChanged();
        }
        store.startRecording();
        return;
    }
    writeRecording(store.stopRecording());
}

void NMEAConsoleModel::writeRecording(const QString &text)
{
    // A recording without lines writes no file, so recordingFile() stays empty.
    if (text.isEmpty())
        return;
    const QString path = m_services.recordingsFolder + u"/nmea-enregistrement-"_s
        + NMEASourceText::fileStamp(m_services.clock.epochMs()) + u".txt"_s;
    // up to 200,000 lines: encoded and written on the thread pool; the link shows once the file is whole
    FileExport::start(
        this, path, [text] { return text.toUtf8(); },
        [](const QString &to, const QByteArray &bytes) { return CacheFile::write(to, bytes); },
        [this, run = m_recordingRun, path](bool written) {
            // `run` was copied when the recording stopped. If recording 1 is still being written
            // when recording 2 starts, m_recordingRun is 2 and the callback of run 1 leaves the
            // path unset.
            if (!written || run != m_recordingRun)
                return;
            m_recordingFile = path;
            Q_EMIT recordingFileChanged();
        });
}

void NMEAConsoleModel::clear()
{
    m_services.store.clearRawLog();
    m_frozen.clear();
    // Needed while paused, when onRawLogChanged() leaves the list alone.
    refreshLines();
}

void NMEAConsoleModel::exportLog()
{
    if (!canExportLog())
        return;
    const QByteArray text = m_services.store.exportRawLog().toUtf8(); // the log as it is when asked
    offerFile(kLogSaveTitle, u"nmea-console.txt"_s, [text] { return text; });
}

void NMEAConsoleModel::exportRecording()
{
    if (!m_recordingFile)
        return;
    // A copy, since a new recording may reset m_recordingFile before the file is read.
    const QString recording = *m_recordingFile;
    // read with the write, on the thread pool: a recording can hold 200,000 lines
    offerFile(kRecordingSaveTitle, QFileInfo(recording).fileName(),
              [recording] { return CacheFile::read(recording).value_or(QByteArray()); });
}

void NMEAConsoleModel::offerFile(const QString &title, const QString &name, std::function<QByteArray()> make)
{
    // One export at a time: a second request is ignored until the first has been saved, cancelled
    // or has failed.
    if (m_exporting || !m_services.saveFile)
        return;
    setExport(true, QString());
    // an unreadable recording is no empty file saved as if it were one
    const FileExport::Writer whole = [write = m_services.writeFile](const QString &to, const QByteArray &bytes) {
        // A failed read arrives as empty bytes through value_or() in exportRecording(). Returning
        // false makes it end in kWriteFailedText, as does a missing writer.
        return !bytes.isEmpty() && write && write(to, bytes);
    };
    FileExport::saveAndWrite(this, m_services.saveFile, title, name, {u"Texte (*.txt)"_s}, std::move(make), whole,
                             [this](std::optional<bool> written) {
                                 // cancelled: nothing written, nothing said
                                 setExport(false, written.value_or(true) ? QString() : kWriteFailedText);
                             });
}

void NMEAConsoleModel::dismissExportError()
{
    // Passes the present m_exporting on, so hiding an error cannot end an export in progress.
    setExport(m_exporting, QString());
}

void NMEAConsoleModel::setExport(bool exporting, const QString &error)
{
    if (m_exporting == exporting && m_exportError == error)
        return;
    m_exporting = exporting;
    m_exportError = error;
    Q_EMIT exportChanged();
}
