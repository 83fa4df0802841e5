#include "Anchor/AnchorSiren.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtMultimedia/QSoundEffect>

namespace {

class AnchorEffectSound : public AnchorSound
{
public:
    explicit AnchorEffectSound(const QString &path)
    {
        m_effect.setSource(QUrl(QStringLiteral("qrc") + path));
        m_effect.setLoopCount(QSoundEffect::Infinite);
        m_effect.setVolume(1.0);
    }
    void play() override
    {
        m_effect.stop();
        m_effect.play();
    }
    void stop() override { m_effect.stop(); }

private:
    QSoundEffect m_effect;
};

} // namespace

AnchorSiren::AnchorSiren(Opener opener)
    : m_opener(std::move(opener))
{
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
    stop();
    if (AnchorSound *sound = player(*level))
        sound->play();
    m_playing = level;
}

void AnchorSiren::stop()
{
    for (auto &[level, sound] : m_players)
        sound->stop();
    m_playing.reset();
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
    return m_players.emplace(level, std::move(sound)).first->second.get();
}
