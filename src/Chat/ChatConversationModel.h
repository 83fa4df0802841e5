#pragma once

#include "Chat/ChatRecords.h"
#include "Chat/ChatStore.h"
#include "Chat/ChatThreadModel.h"
#include "Chat/MediaComposerModel.h"
#include "Chat/MediaPickers.h"
#include "Chat/ShareLinkSheetModel.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class APIClient;
class Clock;
class MediaImageCache;
class NetworkMonitor;
class VoiceInput;
class VoiceRecorder;

/**
 * What a conversation view shows and does over one channel's store: the thread, the composer
 * with its voice bar and banners, the media pickers and the media composer sheet, the edit
 * sheet, the delete confirmation and the share-link sheet (also from the embedded view). The
 * view binds to it and holds no logic. Main thread.
 */
class ChatConversationModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatConversationModel)
    Q_PROPERTY(QString vesselId READ vesselId WRITE setVesselId NOTIFY storeChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(bool hasStore READ hasStore NOTIFY storeChanged)
    Q_PROPERTY(ChatThreadModel *thread READ thread NOTIFY storeChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool acceptsMedia READ acceptsMedia NOTIFY storeChanged)
    Q_PROPERTY(bool hasVessel READ hasVessel NOTIFY storeChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY storeChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY storeChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY stateChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY stateChanged)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY stateChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY draftChanged)
    Q_PROPERTY(bool showMediaNotice READ showMediaNotice NOTIFY mediaNoticeChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY recorderChanged)
    Q_PROPERTY(QString recordingTime READ recordingTime NOTIFY recorderChanged)
    Q_PROPERTY(double levelOpacity READ levelOpacity NOTIFY recorderChanged)
    Q_PROPERTY(MediaPickers *pickers READ pickers CONSTANT)
    Q_PROPERTY(MediaComposerModel *mediaComposer READ mediaComposer NOTIFY mediaComposerChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editChanged)
    Q_PROPERTY(QString editDraft READ editDraft WRITE setEditDraft NOTIFY editChanged)
    Q_PROPERTY(bool canSaveEdit READ canSaveEdit NOTIFY editChanged)
    Q_PROPERTY(bool isConfirmingDelete READ isConfirmingDelete NOTIFY deleteChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deleteChanged)
    Q_PROPERTY(QString pendingDeleteId READ pendingDeleteId NOTIFY deleteChanged)
    Q_PROPERTY(ShareLinkSheetModel *shareModel READ shareModel NOTIFY shareChanged)

public:
    /** The services a conversation works with; tests pass their own. */
    struct Services
    {
        APIClient &client;
        MediaImageCache &cache;
        Clock &clock;
        NetworkMonitor &network;
        std::function<std::unique_ptr<VoiceInput>()> voiceInput;
        MediaPickers::Dialog dialog;
        std::function<ShareLinkSheetModel *(QObject *parent)> shareModel;
    };

    static constexpr std::chrono::seconds kMediaNoticeTime{5};

    /** The program's services; the channel follows `vesselId`. */
    explicit ChatConversationModel(QObject *parent = nullptr);
    ChatConversationModel(Services services, QObject *parent = nullptr);
    ~ChatConversationModel() override;

    /** Shows `store`'s channel (none: nothing). */
    void setStore(ChatStore *store);
    [[nodiscard]] ChatStore *store() const { return m_store; }
    [[nodiscard]] QString vesselId() const;
    void setVesselId(const QString &id);
    [[nodiscard]] QString subject() const { return m_subject; }
    void setSubject(const QString &subject);

    [[nodiscard]] bool hasStore() const { return m_store != nullptr; }
    [[nodiscard]] ChatThreadModel *thread() const { return m_thread.get(); }
    [[nodiscard]] bool hasLoaded() const;
    [[nodiscard]] bool acceptsMedia() const;
    [[nodiscard]] bool hasVessel() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    /** The store's error, else the French text of a microphone that did not start or a picked file that did not load. */
    [[nodiscard]] QString bannerText() const;
    [[nodiscard]] bool isSending() const;
    [[nodiscard]] QString progressLabel() const;
    [[nodiscard]] QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] bool canSend() const;
    [[nodiscard]] bool showMediaNotice() const { return m_noticeTimers > 0; }
    [[nodiscard]] bool isRecording() const;
    [[nodiscard]] QString recordingTime() const;
    [[nodiscard]] double levelOpacity() const;
    [[nodiscard]] VoiceRecorder &recorder() const { return *m_recorder; }
    [[nodiscard]] MediaPickers *pickers() const { return m_pickers; }
    [[nodiscard]] MediaComposerModel *mediaComposer() const { return m_mediaComposer; }
    [[nodiscard]] bool isEditing() const { return m_editingId.has_value(); }
    [[nodiscard]] QString editDraft() const { return m_editDraft; }
    void setEditDraft(const QString &text);
    [[nodiscard]] bool canSaveEdit() const;
    [[nodiscard]] bool isConfirmingDelete() const { return m_confirmDelete.has_value(); }
    [[nodiscard]] QString deleteTitle() const;
    [[nodiscard]] QString pendingDeleteId() const { return m_confirmDelete.value_or(QString()); }
    [[nodiscard]] ShareLinkSheetModel *shareModel() const { return m_shareModel; }

    /** The view is on screen and the application active / no longer. */
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    /** The send button. */
    Q_INVOKABLE void submit();
    /** The microphone: starts a take, or shows the media notice on a text-only channel. */
    Q_INVOKABLE void tapMicrophone();
    /** "Arrêter et envoyer". */
    QCoro::Task<> finishVoice();
    Q_INVOKABLE void stopAndSend() { finishVoice(); }
    /** "Annuler l'enregistrement". */
    Q_INVOKABLE void cancelVoice();
    /** The library ("library") and file ("file") buttons. */
    Q_INVOKABLE void pick(const QString &source);
    /** The dimmed media button of a text-only channel. */
    Q_INVOKABLE void runMediaNotice();
    /** A tap on the error banner. */
    Q_INVOKABLE void clearError();
    /** "Annuler" of the progress row. */
    Q_INVOKABLE void cancelSending();
    Q_INVOKABLE void beginEdit(const QString &entryId);
    Q_INVOKABLE void cancelEdit();
    QCoro::Task<> saveEdit();
    Q_INVOKABLE void save() { saveEdit(); }
    Q_INVOKABLE void requestDelete(const QString &entryId);
    /**
     * The dialog's "Supprimer", given the message it was opened for: the dialog has closed
     * (cancelDelete) before it confirms.
     */
    QCoro::Task<> confirmDelete(QString entryId);
    Q_INVOKABLE void deleteConfirmed(const QString &entryId) { confirmDelete(entryId); }
    /** The dialog closed, by either button. */
    Q_INVOKABLE void cancelDelete();
    /** "Réessayer" and "Supprimer" of a failed message. */
    Q_INVOKABLE void retry(const QString &entryId);
    Q_INVOKABLE void discard(const QString &entryId);
    /** "Créer et partager le lien" and the toolbar's share button: the share-link sheet. */
    Q_INVOKABLE void openShare();
    Q_INVOKABLE void closeShare();
    /** The media composer sheet closed. */
    Q_INVOKABLE void closeMediaComposer();
    /** A picked item opens a fresh media composer sheet. */
    void openMediaComposer(PickerResult pick);

Q_SIGNALS:
    void storeChanged();
    void subjectChanged();
    void stateChanged();
    void draftChanged();
    void mediaNoticeChanged();
    void recorderChanged();
    void mediaComposerChanged();
    void editChanged();
    void deleteChanged();
    void shareChanged();

private:
    void setOwnError(std::optional<QString> text);

    Services m_services;
    QPointer<ChatStore> m_store;
    std::unique_ptr<ChatThreadModel> m_thread;
    std::unique_ptr<VoiceRecorder> m_recorder;
    MediaPickers *m_pickers = nullptr;
    MediaComposerModel *m_mediaComposer = nullptr;
    ShareLinkSheetModel *m_shareModel = nullptr;
    std::optional<MediaComposerSource> m_lastSource;
    QString m_subject;
    QString m_draft;
    int m_noticeTimers = 0;
    std::optional<QString> m_ownError;
    std::optional<QString> m_editingId;
    QString m_editDraft;
    std::optional<QString> m_confirmDelete;
    bool m_started = false;
};
