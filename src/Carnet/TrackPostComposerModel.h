/*
 * Keeps the state of one moment while it is written and shows it to QML. Setters and invokable
 * steps change the private fields, and the signals tell bindings which properties to read again.
 * The position is worked out on each reading from two callbacks instead of being stored, so the
 * screen follows it only if positionChanged is emitted when a source changes. A medium enters
 * through prepare() or, once ready, through attach(), and save() ends the path at the outbox.
 */
#pragma once

#include "Carnet/MomentPosition.h"
#include "Chat/ChatRecords.h"
#include "Chat/VoiceRecorder.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtGui/QImage>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MediaPickers;
class NetworkMonitor;
struct PickerResult;
class TrackPostOutbox;
class Clock;

/**
 * The moment composer of one vessel: title, story, one prepared medium, the capture time and
 * the position it resolves (nearest recorded sample within an hour, else the current position).
 * Saving hands the moment to the outbox and asks it to send; it never calls the server. Main thread.
 */
class TrackPostComposerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString vesselId READ vesselId WRITE setVesselId NOTIFY vesselIdChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QDateTime capturedAt READ capturedAt WRITE setCapturedAt NOTIFY capturedAtChanged)
    Q_PROPERTY(QDateTime latestCapture READ latestCapture NOTIFY positionChanged)
    Q_PROPERTY(QString capturedText READ capturedText NOTIFY capturedAtChanged)
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY isPreparingChanged)
    Q_PROPERTY(bool editsDate READ editsDate WRITE setEditsDate NOTIFY editsDateChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY mediaChanged)
    Q_PROPERTY(QImage mediaPreview READ mediaPreview NOTIFY mediaChanged)
    Q_PROPERTY(bool hasMediaPreview READ hasMediaPreview NOTIFY mediaChanged)
    Q_PROPERTY(QString mediaSymbol READ mediaSymbol NOTIFY mediaChanged)
    Q_PROPERTY(QString mediaCaption READ mediaCaption NOTIFY mediaChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY positionChanged)
    Q_PROPERTY(bool hasPosition READ hasPosition NOTIFY positionChanged)
    Q_PROPERTY(QString coordinateText READ coordinateText NOTIFY positionChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY positionChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY positionChanged)
    Q_PROPERTY(VoiceRecorder *recorder READ recorder CONSTANT)
    Q_PROPERTY(QString recordingTime READ recordingTime NOTIFY recordingChanged)
    Q_PROPERTY(QString pickerSource READ pickerSource WRITE setPickerSource NOTIFY pickerSourceChanged)

public:
    static constexpr int kTitleLimit = 100;
    static constexpr int kNoteLimit = 5000;

    /* The reference members must outlive the model. They also make the struct non-assignable, so
       the services are fixed once a constructor has run. */
    struct Services
    {
        TrackPostOutbox &outbox;
        NetworkMonitor &network;
        Clock &clock;
        /* An empty result means that no coordinate is known for that time, given in milliseconds
           since the epoch. */
        std::function<std::optional<MomentPosition::Coordinate>(qint64 capturedAtMs)> tracePoint;
        std::function<std::optional<MomentPosition::Coordinate>()> currentPosition;
    };

    /* QML can only create an element that is constructible from a parent alone, so this
       constructor has to stay beside the one that takes its services. */
    explicit TrackPostComposerModel(QObject *parent = nullptr);
    TrackPostComposerModel(Services services, VoiceRecorder *recorder, QObject *parent = nullptr);
    ~TrackPostComposerModel() override;

    [[nodiscard]] const QString &vesselId() const { return m_vesselId; }
    void setVesselId(const QString &vesselId);
    [[nodiscard]] const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] const QString &note() const { return m_note; }
    void setNote(const QString &note);
    [[nodiscard]] QDateTime capturedAt() const { return QDateTime::fromMSecsSinceEpoch(m_capturedAtMs); }
    void setCapturedAt(const QDateTime &when);
    [[nodiscard]] QDateTime latestCapture() const;
    [[nodiscard]] QString capturedText() const;
    /* Derived from a counter, so it stays true until the last of several overlapping preparations
       has ended. */
    [[nodiscard]] bool isPreparing() const { return m_preparing > 0; }
    [[nodiscard]] bool editsDate() const { return m_editsDate; }
    void setEditsDate(bool value);
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool hasMedia() const { return m_attached.has_value(); }
    [[nodiscard]] const std::optional<ChatOutgoingMedia> &attached() const { return m_attached; }
    [[nodiscard]] QImage mediaPreview() const;
    /* Tests the image and not the medium, so it is a separate question from hasMedia(). */
    [[nodiscard]] bool hasMediaPreview() const { return !mediaPreview().isNull(); }
    [[nodiscard]] QString mediaSymbol() const;
    [[nodiscard]] QString mediaCaption() const;
    [[nodiscard]] std::optional<MomentPosition::Coordinate> tracePoint() const;
    [[nodiscard]] std::optional<MomentPosition::Coordinate> resolvedCoordinate() const;
    [[nodiscard]] QString summary() const;
    /* Resolves the coordinate again on every call; nothing here is cached, so two readings may
       differ if the sources changed between them. */
    [[nodiscard]] bool hasPosition() const { return resolvedCoordinate().has_value(); }
    [[nodiscard]] QString coordinateText() const;
    [[nodiscard]] bool isOnline() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] VoiceRecorder *recorder() const { return m_recorder; }
    [[nodiscard]] QString recordingTime() const;
    [[nodiscard]] QString pickerSource() const;
    void setPickerSource(const QString &source);

    /** A picked item: prepared on the pool, then attached; a failure shows in the banner. */
    void prepare(PickerResult pick);
    /** Attaches a prepared medium (a take, a preparation). */
    void attach(ChatOutgoingMedia media);
    Q_INVOKABLE void removeMedia();
    /** The capture-time editor's steps: moves the capture time by `minutes`, never past now. */
    Q_INVOKABLE void shiftCapture(int minutes);
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void cancelRecording();
    /** "Ajouter": queues the moment and asks the outbox to send; true when the sheet may close. */
    Q_INVOKABLE bool save();
    /** The observed sources changed: the summary, the warning and "Ajouter" follow. */
    void positionSourcesChanged() { Q_EMIT positionChanged(); }

Q_SIGNALS:
    void vesselIdChanged();
    void titleChanged();
    void noteChanged();
    /* Covers the time and its text only. The summary and coordinate listen to positionChanged, so
       a new capture time that moves the position needs both signals. */
    void capturedAtChanged();
    void isPreparingChanged();
    void editsDateChanged();
    void errorChanged();
    /* Five properties share this signal; emit it after m_attached has its new value, because
       bindings read the getters at once. */
    void mediaChanged();
    /* Also the notification of latestCapture, isOnline and canSave. Anything that alters one of
       those answers must emit it, or the button keeps its old state. */
    void positionChanged();
    void recordingChanged();
    void pickerSourceChanged();

private:
    void setError(const QString &text);

    Services m_services;
    /* Exposed as a CONSTANT property, which QML reads without expecting a change, so the pointer
       must stay the same for the model's life. */
    VoiceRecorder *m_recorder;
    MediaPickers *m_pickers;
    QString m_vesselId;
    QString m_title;
    QString m_note;
    /* Milliseconds since the epoch; capturedAt() converts them to a local QDateTime for QML. */
    qint64 m_capturedAtMs = 0;
    /* A count rather than a flag: with two preparations running it is 2, and when the first ends
       it is 1, which still reads as preparing. */
    int m_preparing = 0;
    bool m_editsDate = false;
    /* No value means no error; QML receives an empty string in that case. */
    std::optional<QString> m_error;
    std::optional<ChatOutgoingMedia> m_attached;
};
