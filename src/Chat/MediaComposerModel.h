#pragma once

#include "Chat/ChatRecords.h"
#include "Chat/PickerResult.h"
#include "Core/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtGui/QImage>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ChatStore;
class NetworkMonitor;

/**
 * The sheet that prepares, captions and sends one picked medium through the conversation's
 * store: preparing, failed or preview face, the store's progress and the metered-link warning.
 * "Choisir un autre média" drops the medium and the caption and asks the conversation for the
 * picker again. Main thread.
 */
class MediaComposerModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaComposerModel)
    QML_UNCREATABLE("Made by the conversation for each pick.")
    Q_PROPERTY(Face face READ face NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(QImage previewImage READ previewImage NOTIFY changed)
    Q_PROPERTY(bool hasPreviewImage READ hasPreviewImage NOTIFY changed)
    Q_PROPERTY(QSize previewSize READ previewSize NOTIFY changed)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY changed)
    Q_PROPERTY(QString videoDurationText READ videoDurationText NOTIFY changed)
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool isSending READ isSending NOTIFY storeChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY storeChanged)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY storeChanged)
    Q_PROPERTY(QString progressPercent READ progressPercent NOTIFY storeChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY storeChanged)
    Q_PROPERTY(bool showsMeteredWarning READ showsMeteredWarning NOTIFY networkChanged)

public:
    enum class Face { Preparing, Failed, Preview };
    Q_ENUM(Face)

    MediaComposerModel(ChatStore &store, PickerResult pick, NetworkMonitor &network, QObject *parent = nullptr);
    ~MediaComposerModel() override;

    [[nodiscard]] Face face() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString kindLabel() const;
    [[nodiscard]] QString sizeText() const;
    [[nodiscard]] const QImage &previewImage() const { return m_previewImage; }
    [[nodiscard]] bool hasPreviewImage() const { return !m_previewImage.isNull(); }
    [[nodiscard]] QSize previewSize() const { return m_previewImage.size(); }
    [[nodiscard]] bool isVideo() const { return m_prepared && m_prepared->isVideo(); }
    [[nodiscard]] QString videoDurationText() const;
    [[nodiscard]] QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool isSending() const;
    [[nodiscard]] bool hasProgress() const;
    [[nodiscard]] QString progressLabel() const;
    [[nodiscard]] QString progressPercent() const;
    [[nodiscard]] double progressFraction() const;
    [[nodiscard]] bool showsMeteredWarning() const;
    [[nodiscard]] const std::optional<ChatOutgoingMedia> &prepared() const { return m_prepared; }

    /** Prepares the pick once; the sheet starts it when shown. */
    QCoro::Task<> prepare();
    Q_INVOKABLE void start() { prepare(); }
    /** "Envoyer": sends the caption and the medium; closes the sheet on success. */
    QCoro::Task<> send();
    Q_INVOKABLE void sendNow() { send(); }
    /** "Annuler": stops a running send and closes the sheet. */
    Q_INVOKABLE void cancel();
    /** "Annuler l'envoi": stops the running send, the sheet stays. */
    Q_INVOKABLE void cancelSending();
    /** "Choisir un autre média". */
    Q_INVOKABLE void chooseAnother();

Q_SIGNALS:
    void changed();
    void storeChanged();
    void networkChanged();
    void closeRequested();
    void chooseAnotherRequested();

private:
    void setPrepared(std::optional<ChatOutgoingMedia> media);
    void setError(std::optional<QString> text);

    ChatStore &m_store;
    PickerResult m_pick;
    NetworkMonitor &m_network;
    CancelToken m_preparing;
    bool m_prepareStarted = false;
    std::optional<ChatOutgoingMedia> m_prepared;
    QImage m_previewImage;
    QString m_caption;
    std::optional<QString> m_error;
};
