/*
 * Holds the draft of a new moment (title, note, capture time and one medium) and hands it to the
 * outbox. Media arrive from the pickers through prepare() or from the recorder through
 * stopRecording(), and both end in attach() or setError(). The position is not stored: it is
 * looked up again from the capture time and the live sources whenever it is needed. Changes to the
 * draft are relayed as positionChanged(), so that what is derived from them can be read again.
 * save() fixes the position, enqueues the moment, then flushes the outbox.
 */
#include "Carnet/TrackPostComposerModel.h"

#include "Carnet/TrackPostOutbox.h"
#include "Chat/MediaError.h"
#include "Chat/MediaPickers.h"
#include "Chat/MediaPreparer.h"
#include "Chat/PickerResult.h"
#include "Chat/VoiceRecorder.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"
#include "Shared/PhoneLocation.h"
#include "Shared/TelemetryStore.h"
#include "Tracking/TrackingService.h"

#include <QtCore/QPointer>

namespace {

// Connects the composer to the shared services. The two lambdas query the stores at each call, so
// they return the state of that moment and not the one at construction.
TrackPostComposerModel::Services composerServices()
{
    return {TrackPostOutbox::shared(), NetworkMonitor::shared(), Clock::shared(),
            [](qint64 capturedAtMs) {
                return MomentPosition::nearestTracePoint(TelemetryStore::shared().recent(), capturedAtMs);
            },
            []() -> std::optional<MomentPosition::Coordinate> {
                std::optional<MomentPosition::Coordinate> tracker;
                if (const auto fix = TrackingService::shared().currentCoordinate())
                    tracker = MomentPosition::Coordinate{fix->latitude, fix->longitude};
                std::optional<MomentPosition::Coordinate> computer;
                if (const auto &fix = PhoneLocation::shared().latest())
                    computer = MomentPosition::Coordinate{fix->latitude, fix->longitude};
                // No trace point is passed because resolvedCoordinate() has already tried it; the
                // order left is the boat, the tracker, then this computer.
                return MomentPosition::resolve(std::nullopt, TelemetryStore::shared().boat(), tracker, computer);
            }};
}

} // namespace

// The delegated constructor has finished by the time these connections are made. They report that
// a position source has changed, which the model could not notice by itself since it reads
// positions through plain callbacks.
TrackPostComposerModel::TrackPostComposerModel(QObject *parent)
    : TrackPostComposerModel(composerServices(), new VoiceRecorder(), parent)
{
    const auto follow = [this] { positionSourcesChanged(); };
    connect(&TelemetryStore::shared(), &TelemetryStore::recentChanged, this, follow);
    connect(&TelemetryStore::shared(), &TelemetryStore::boatChanged, this, follow);
    connect(&TrackingService::shared(), &TrackingService::stateChanged, this, follow);
    connect(&PhoneLocation::shared(), &PhoneLocation::latestChanged, this, follow);
}

// The capture time starts at the present. It is read through m_services because the services
// parameter has already been moved from, so m_services must be declared before m_capturedAtMs in
// the class.
TrackPostComposerModel::TrackPostComposerModel(Services services, VoiceRecorder *recorder, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_recorder(recorder)
    , m_capturedAtMs(m_services.clock.epochMs())
{
    // The model takes ownership of the recorder, which may be passed without a parent.
    m_recorder->setParent(this);
    // The picker callbacks hold a guarded pointer, so a result that arrives after the model is
    // destroyed is dropped.
    QPointer<TrackPostComposerModel> self(this);
    m_pickers = new MediaPickers(
        [self](PickerResult pick) {
            if (self)
                self->prepare(std::move(pick));
        },
        [self](const QString &failure) {
            if (self)
                self->setError(failure);
        },
        MediaPickers::fileDialogs(), this);
    connect(m_pickers, &MediaPickers::sourceChanged, this, &TrackPostComposerModel::pickerSourceChanged);
    connect(&m_services.network, &NetworkMonitor::isOnlineChanged, this, &TrackPostComposerModel::positionChanged);
    connect(m_recorder, &VoiceRecorder::isRecordingChanged, this, &TrackPostComposerModel::positionChanged);
    connect(m_recorder, &VoiceRecorder::isRecordingChanged, this, &TrackPostComposerModel::recordingChanged);
    connect(m_recorder, &VoiceRecorder::durationChanged, this, &TrackPostComposerModel::recordingChanged);
    // Together with the recording state above, these are inputs of canSave() and summary(). The
    // braced list works because the signals share one signature; a signal with arguments would
    // need its own connect().
    for (auto signal : {&TrackPostComposerModel::titleChanged, &TrackPostComposerModel::noteChanged,
                        &TrackPostComposerModel::mediaChanged, &TrackPostComposerModel::isPreparingChanged,
                        &TrackPostComposerModel::capturedAtChanged})
        connect(this, signal, this, &TrackPostComposerModel::positionChanged);
}

TrackPostComposerModel::~TrackPostComposerModel() = default;

void TrackPostComposerModel::setVesselId(const QString &vesselId)
{
    if (vesselId == m_vesselId)
        return;
    m_vesselId = vesselId;
    Q_EMIT vesselIdChanged();
}

// The limit counts visible characters, as MomentPosition::limited() does, and not UTF-16 units.
void TrackPostComposerModel::setTitle(const QString &title)
{
    const QString kept = MomentPosition::limited(title, kTitleLimit);
    if (kept == m_title) {
        if (kept != title)
            Q_EMIT titleChanged(); // the field shows the cut text again
        return;
    }
    m_title = kept;
    Q_EMIT titleChanged();
}

void TrackPostComposerModel::setNote(const QString &note)
{
    const QString kept = MomentPosition::limited(note, kNoteLimit);
    if (kept == m_note) {
        // Typing past the limit of a full note leaves m_note unchanged, but the signal is still
        // needed for a bound field to drop the excess text.
        if (kept != note)
            Q_EMIT noteChanged();
        return;
    }
    m_note = kept;
    Q_EMIT noteChanged();
}

void TrackPostComposerModel::setCapturedAt(const QDateTime &when)
{
    // A capture time in the future is pulled back to now: at 14:05, a request for 14:30 stores
    // 14:05.
    const qint64 ms = std::min(when.toMSecsSinceEpoch(), m_services.clock.epochMs());
    if (ms == m_capturedAtMs)
        return;
    m_capturedAtMs = ms;
    Q_EMIT capturedAtChanged();
}

QDateTime TrackPostComposerModel::latestCapture() const
{
    return QDateTime::fromMSecsSinceEpoch(m_services.clock.epochMs());
}

QString TrackPostComposerModel::capturedText() const
{
    return Fmt::dateTime(m_capturedAtMs);
}

void TrackPostComposerModel::shiftCapture(int minutes)
{
    // The product is computed in 64 bits, as an int would overflow beyond 35,791 minutes, about 25
    // days. A shift of -5 goes back 300,000 ms; a forward shift is capped at now by
    // setCapturedAt().
    setCapturedAt(QDateTime::fromMSecsSinceEpoch(m_capturedAtMs + qint64(minutes) * 60'000));
}

void TrackPostComposerModel::setEditsDate(bool value)
{
    if (value == m_editsDate)
        return;
    m_editsDate = value;
    Q_EMIT editsDateChanged();
}

QImage TrackPostComposerModel::mediaPreview() const
{
    return m_attached && m_attached->previewData ? QImage::fromData(*m_attached->previewData) : QImage();
}

QString TrackPostComposerModel::mediaSymbol() const
{
    return m_attached && m_attached->kind == PLMediaKind::Audio ? QStringLiteral("waveform") : QStringLiteral("photo");
}

QString TrackPostComposerModel::mediaCaption() const
{
    if (!m_attached)
        return {};
    return PLMediaKinds::label(m_attached->kind) + QStringLiteral(" · ") + Fmt::bytes(m_attached->totalBytes());
}

std::optional<MomentPosition::Coordinate> TrackPostComposerModel::tracePoint() const
{
    // A callback that is not set counts as having no trace point; calling an empty std::function
    // would throw.
    return m_services.tracePoint ? m_services.tracePoint(m_capturedAtMs) : std::nullopt;
}

// The trace point belongs to the capture time, the fallback to the present. With the shared
// services, a moment dated three hours back with no sample within an hour of it is placed at the
// current position. Changing the capture time can therefore move the moment.
std::optional<MomentPosition::Coordinate> TrackPostComposerModel::resolvedCoordinate() const
{
    if (const auto point = tracePoint())
        return point;
    return m_services.currentPosition ? m_services.currentPosition() : std::nullopt;
}

QString TrackPostComposerModel::summary() const
{
    return MomentPosition::summary(m_capturedAtMs, m_services.clock.epochMs(), tracePoint().has_value(), hasPosition());
}

QString TrackPostComposerModel::coordinateText() const
{
    const auto position = resolvedCoordinate();
    return position ? Fmt::coordinate(position->lat, position->lng) : QString();
}

bool TrackPostComposerModel::isOnline() const
{
    return m_services.network.isOnline();
}

bool TrackPostComposerModel::canSave() const
{
    return MomentPosition::canSave(m_title, m_note, hasMedia(), hasPosition(), isPreparing(), m_recorder->isRecording());
}

QString TrackPostComposerModel::recordingTime() const
{
    return Fmt::duration(m_recorder->duration());
}

QString TrackPostComposerModel::pickerSource() const
{
    return m_pickers->sourceText();
}

void TrackPostComposerModel::setPickerSource(const QString &source)
{
    m_pickers->setSourceText(source);
}

// Prepares the picked medium in the background and attaches it, or reports why it failed. The
// preparing signal is emitted at the start only when the counter goes from 0 to 1.
void TrackPostComposerModel::prepare(PickerResult pick)
{
    ++m_preparing;
    if (m_preparing == 1)
        Q_EMIT isPreparingChanged();
    const QPointer<TrackPostComposerModel> self(this);
    // The pointer and the pick are parameters, not captures: parameters are kept in the coroutine
    // frame, whereas captures would vanish with the temporary lambda at the first suspension.
    Async::spawn([](QPointer<TrackPostComposerModel> model, PickerResult picked) -> QCoro::Task<> {
        std::optional<ChatOutgoingMedia> prepared;
        QString failure;
        // No exception from the preparation leaves the task: a MediaError supplies its own
        // message, anything else gets the general one.
        try {
            prepared = co_await MediaPreparer::prepare(std::move(picked));
        } catch (const MediaError &error) {
            failure = error.message();
        } catch (...) {
            failure = QStringLiteral("Ce média n'a pas pu être préparé.");
        }
        // The model may have been destroyed during the co_await, so the pointer is checked before
        // any member is touched.
        if (!model)
            co_return;
        if (prepared)
            model->attach(*std::move(prepared));
        else
            model->setError(failure);
        // The first preparation to end takes the preparing row away.
        model->m_preparing = 0;
        Q_EMIT model->isPreparingChanged();
    }(self, std::move(pick)));
}

// A moment carries a single medium, so a new one replaces the previous one, whether it was picked
// or recorded.
void TrackPostComposerModel::attach(ChatOutgoingMedia media)
{
    m_attached = std::move(media);
    Q_EMIT mediaChanged();
}

void TrackPostComposerModel::removeMedia()
{
    if (!m_attached)
        return;
    m_attached.reset();
    Q_EMIT mediaChanged();
}

void TrackPostComposerModel::startRecording()
{
    (void)m_recorder->start();
}

// Ends the recording and attaches the take. Without a take, the recorder's error is shown if it
// has one; otherwise the draft stays as it was.
void TrackPostComposerModel::stopRecording()
{
    const QPointer<TrackPostComposerModel> self(this);
    Async::spawn([](QPointer<TrackPostComposerModel> model) -> QCoro::Task<> {
        std::optional<ChatOutgoingMedia> take = co_await model->m_recorder->finish();
        // The recorder is a child of the model, so this check also protects the later reads of its
        // error.
        if (!model)
            co_return;
        if (take)
            model->attach(*std::move(take));
        else if (model->m_recorder->error())
            model->setError(*model->m_recorder->error());
    }(self));
}

void TrackPostComposerModel::cancelRecording()
{
    m_recorder->cancel();
}

// Returns false and enqueues nothing when no position is known. The position is resolved once
// here, so latitude and longitude come from the same lookup. The draft itself is not cleared.
bool TrackPostComposerModel::save()
{
    const auto position = resolvedCoordinate();
    if (!position)
        return false;
    (void)m_services.outbox.enqueue(m_vesselId, m_title.trimmed(), m_note.trimmed(), m_capturedAtMs, position->lat,
                                    position->lng, m_attached);
    // The flush comes after enqueue() so that the new moment is already in the outbox when sending
    // is requested.
    m_services.outbox.flush();
    return true;
}

// Keeps the latest message only; setting the same text again emits nothing.
void TrackPostComposerModel::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}
