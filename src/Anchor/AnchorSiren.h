#pragma once

#include <QtCore/QObject>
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
    /** Whether playing it is heard: it loaded without error and there is an audio output to play on. */
    [[nodiscard]] virtual bool audible() const = 0;
    /** `changed` runs whenever audible() may have changed (an output plugged in or out, the load failing). */
    void onAudibleChanged(std::function<void()> changed) { m_audibleChanged = std::move(changed); }

protected:
    void audibleMayHaveChanged() const
    {
        if (m_audibleChanged)
            m_audibleChanged();
    }

private:
    std::function<void()> m_audibleChanged;
};

/**
 * The one siren of the process: the looping alarm sound or the looping warning sound, or
 * silence. Sounds load on first need through the opener (the program's plays the "wav"
 * files shipped in the resources through QtMultimedia); a sound that does not load plays
 * nothing and is looked for again at the next change of level. It says when the level it
 * sounds cannot be heard (no sound loaded, or no audio output). Main thread only.
 */
class AnchorSiren : public QObject
{
    Q_OBJECT
public:
    enum class Level { Alarm, Warning };
    /** Opens the sound of a level; nullptr when it cannot be loaded. */
    using Opener = std::function<std::unique_ptr<AnchorSound>(Level)>;

    explicit AnchorSiren(Opener opener, QObject *parent = nullptr);
    ~AnchorSiren() override;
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
    /** A level is sounding but nobody hears it: its sound did not load or has no audio output. */
    [[nodiscard]] bool unheard() const { return m_unheard; }

Q_SIGNALS:
    void unheardChanged();

private:
    AnchorSound *player(Level level);
    /** Stops every sound, without saying whether the next level is heard. */
    void silenceAll();
    void refreshUnheard();

    Opener m_opener;
    std::map<Level, std::unique_ptr<AnchorSound>> m_players;
    std::optional<Level> m_playing;
    AnchorSound *m_sounding = nullptr; ///< the playing level's sound, when it loaded and was started
    bool m_unheard = false;
};
