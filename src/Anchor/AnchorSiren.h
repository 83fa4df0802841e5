#pragma once

#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

/** One loaded sound that loops until stopped. */
class AnchorSound
{
public:
    virtual ~AnchorSound() = default;
    /** Starts from the beginning and loops without end at full volume. */
    virtual void play() = 0;
    /** Stops and rewinds to the beginning. */
    virtual void stop() = 0;
};

/**
 * The one siren of the process: the looping alarm sound or the looping warning sound, or
 * silence. Sounds load on first need through the opener (the program's plays the "wav"
 * files shipped in the resources through QtMultimedia); a sound that does not load plays
 * nothing and is looked for again at the next change of level. Main thread only.
 */
class AnchorSiren
{
public:
    enum class Level { Alarm, Warning };
    /** Opens the sound of a level; nullptr when it cannot be loaded. */
    using Opener = std::function<std::unique_ptr<AnchorSound>(Level)>;

    explicit AnchorSiren(Opener opener);
    /** The program's siren, over QtMultimedia. */
    [[nodiscard]] static AnchorSiren &shared();
    /** The program's sounds: "anchor-alarm.wav" and "anchor-warning.wav" from the resources. */
    [[nodiscard]] static std::unique_ptr<AnchorSound> openResource(Level level);
    /** The resource path of a level's sound. */
    [[nodiscard]] static QString resourcePath(Level level);

    /** Sounds `level`, or falls silent for none; the level already sounding keeps looping. */
    void update(std::optional<Level> level);
    void stop();
    /** Loads both sounds ahead of need. */
    void prepare();
    [[nodiscard]] std::optional<Level> playing() const { return m_playing; }

private:
    AnchorSound *player(Level level);

    Opener m_opener;
    std::map<Level, std::unique_ptr<AnchorSound>> m_players;
    std::optional<Level> m_playing;
};
