#include "Anchor/AnchorSiren.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QSoundEffect>

namespace {

/**
 * A resource sound played through QSoundEffect on the default audio output. QSoundEffect plays
 * into nothing when the machine has no output (it only logs it), so the sound watches the
 * outputs itself: one plugged in later becomes the effect's device, and a sound wanted then
 * starts on it.
 */
class AnchorEffectSound : public AnchorSound
{
public:
    explicit AnchorEffectSound(const QString &path)
    {
        m_effect.setSource(QUrl(QStringLiteral("qrc") + path));
        m_effect.setLoopCount(QSoundEffect::Infinite);
        m_effect.setVolume(1.0);
        QObject::connect(&m_effect, &QSoundEffect::statusChanged, &m_effect, [this] { audibleMayHaveChanged(); });
        QObject::connect(&m_devices, &QMediaDevices::audioOutputsChanged, &m_effect, [this] { followOutputs(); });
    }
    void play() override
    {
        m_wanted = true;
        m_effect.stop();
        m_effect.play();
    }
    void stop() override
    {
        m_wanted = false;
        m_effect.stop();
    }
    [[nodiscard]] bool audible() const override
    {
        return m_effect.status() != QSoundEffect::Error && !QMediaDevices::audioOutputs().isEmpty();
    }

private:
    void followOutputs()
    {
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        if (!outputs.isEmpty() && !outputs.contains(m_effect.audioDevice())) {
            m_effect.setAudioDevice(QMediaDevices::defaultAudioOutput());
            if (m_wanted)
                play();
        }
        audibleMayHaveChanged();
    }

    QSoundEffect m_effect;
    QMediaDevices m_devices;
    bool m_wanted = false;
};

} // namespace

AnchorSiren::AnchorSiren(Opener opener, QObject *parent)
    : QObject(parent)
    , m_opener(std::move(opener))
{
}

AnchorSiren::~AnchorSiren()
{
    for (auto &[level, sound] : m_players)
        sound->onAudibleChanged({});
}

AnchorSiren &AnchorSiren::shared()
{
    static AnchorSiren siren(&AnchorSiren::openResource);
    return siren;
}

QString AnchorSiren::resourcePath(Level level)
{
    return level == Level::Alarm ? QStringLiteral(":/PelorinLink/Anchor/sounds/anchor-alarm.wav")
                                 : QStringLiteral(":/PelorinLink/Anchor/sounds/anchor-warning.wav");
}

std::unique_ptr<AnchorSound> AnchorSiren::openResource(Level level)
{
    const QString path = resourcePath(level);
    if (!QFile::exists(path))
        return nullptr;
    return std::make_unique<AnchorEffectSound>(path);
}

void AnchorSiren::update(std::optional<Level> level)
{
    if (!level) {
        if (m_playing)
            stop();
        return;
    }
    if (level == m_playing)
        return;
    // no refresh in between: a change of level is never heard as a moment of silence
    silenceAll();
    m_playing = level;
    if (AnchorSound *sound = player(*level)) {
        m_sounding = sound;
        sound->play();
    }
    refreshUnheard();
}

void AnchorSiren::stop()
{
    silenceAll();
    refreshUnheard();
}

void AnchorSiren::silenceAll()
{
    for (auto &[level, sound] : m_players)
        sound->stop();
    m_playing.reset();
    m_sounding = nullptr;
}

void AnchorSiren::prepare()
{
    player(Level::Alarm);
    player(Level::Warning);
}

AnchorSound *AnchorSiren::player(Level level)
{
    if (const auto it = m_players.find(level); it != m_players.end())
        return it->second.get();
    std::unique_ptr<AnchorSound> sound = m_opener ? m_opener(level) : nullptr;
    if (!sound)
        return nullptr;
    sound->onAudibleChanged([this] { refreshUnheard(); });
    return m_players.emplace(level, std::move(sound)).first->second.get();
}

void AnchorSiren::refreshUnheard()
{
    // a sound loaded after its level began (prepare()) is not playing: still unheard
    const bool unheard = m_playing && (!m_sounding || !m_sounding->audible());
    if (unheard == m_unheard)
        return;
    m_unheard = unheard;
    Q_EMIT unheardChanged();
}
