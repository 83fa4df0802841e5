#include "NMEA/UI/NMEAConsoleModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Design/FileDialogs.h"
#include "Design/Theme.h"
#include "NMEA/Store/BoatDataStore.h"
#include "NMEA/UI/NMEASourceText.h"
#include "Shared/CacheFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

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
    const auto start = lines.empty() ? m_lines.end()
                                     : std::ranges::find(m_lines, lines.front().id, &RawSentence::id);
    const size_t dropped = size_t(start - m_lines.begin());
    const size_t kept = m_lines.size() - dropped;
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
                        &NMEAConsoleModel::askSavePath},
                       parent)
{
}

NMEAConsoleModel::NMEAConsoleModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_tick(NMEAInstant::now(m_services.clock))
{
    BoatDataStore &store = m_services.store;
    if (!store.rawLog().empty())
        m_lastLiveId = store.rawLog().back().id;
    connect(&store, &BoatDataStore::rawLogChanged, this, &NMEAConsoleModel::onRawLogChanged);
    for (const auto signal : {&BoatDataStore::messagesPerSecondChanged, &BoatDataStore::bytesPerSecondChanged,
                              &BoatDataStore::lastMessageAtChanged, &BoatDataStore::lastValidAtChanged,
                              &BoatDataStore::totalMessagesChanged, &BoatDataStore::invalidMessagesChanged,
                              &BoatDataStore::isRecordingChanged})
        connect(&store, signal, this, &NMEAConsoleModel::headerChanged);
    refreshLines();
    Async::spawn([](QPointer<NMEAConsoleModel> self, Clock &clock, CancelToken token) -> QCoro::Task<> {
        while (true) {
            co_await clock.sleep(1s, token); // throws CancelledError once the console goes
            if (!self)
                co_return;
            self->tick();
        }
    }(QPointer(this), m_services.clock, m_clockToken));
}

QString NMEAConsoleModel::askSavePath(const QString &suggestedName)
{
    QFileDialog dialog(nullptr, u"Exporter"_s, QDir::home().filePath(suggestedName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::LookIn, u"Dossier :"_s);
    dialog.setLabelText(QFileDialog::FileName, u"Nom du fichier :"_s);
    dialog.setLabelText(QFileDialog::FileType, u"Type :"_s);
    dialog.setLabelText(QFileDialog::Accept, u"Enregistrer"_s);
    dialog.setLabelText(QFileDialog::Reject, u"Annuler"_s);
    FileDialogs::dress(&dialog, Theme::shared().theme());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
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
    if (last == m_lastLiveId)
        return;
    m_lastLiveId = last;
    if (!m_paused && m_lines.rowCount() > 0)
        Q_EMIT followRequested();
}

bool NMEAConsoleModel::isFresh() const
{
    const std::optional<NMEAInstant> lastValid = m_services.store.lastValidAt();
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
        if (m_recordingFile) {
            m_recordingFile.reset();
            Q_EMIT recordingFileChanged();
        }
        store.startRecording();
        return;
    }
    m_recordingFile = writeRecording(store.stopRecording());
    Q_EMIT recordingFileChanged();
}

std::optional<QString> NMEAConsoleModel::writeRecording(const QString &text) const
{
    if (text.isEmpty())
        return std::nullopt;
    const QString path = m_services.recordingsFolder + u"/nmea-enregistrement-"_s
        + NMEASourceText::fileStamp(m_services.clock.epochMs()) + u".txt"_s;
    if (!CacheFile::write(path, text.toUtf8()))
        return std::nullopt;
    return path;
}

void NMEAConsoleModel::clear()
{
    m_services.store.clearRawLog();
    m_frozen.clear();
    refreshLines();
}

bool NMEAConsoleModel::exportLog()
{
    if (!canExportLog() || !m_services.chooseSavePath)
        return false;
    const QString text = m_services.store.exportRawLog(); // the log as it is when asked
    const QString path = m_services.chooseSavePath(u"nmea-console.txt"_s);
    return !path.isEmpty() && CacheFile::write(path, text.toUtf8());
}

bool NMEAConsoleModel::exportRecording()
{
    if (!m_recordingFile || !m_services.chooseSavePath)
        return false;
    const std::optional<QByteArray> bytes = CacheFile::read(*m_recordingFile);
    if (!bytes)
        return false;
    const QString path = m_services.chooseSavePath(QFileInfo(*m_recordingFile).fileName());
    return !path.isEmpty() && CacheFile::write(path, *bytes);
}
