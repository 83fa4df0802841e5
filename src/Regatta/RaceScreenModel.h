#pragma once

#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Core/RegattaModels.h"
#include "Core/WeatherCatalog.h"
#include "Engine/MapEngine.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class Clock;
class RegattaStore;

/**
 * The state of one race screen, shared by its map, boat card, replay bar, toolbar and sheets:
 * the selected boat, the panel sheet shown, the forms and confirmations, the local wind asked
 * for and the replay. It derives the displayed boats from the regatta store (live, or at the
 * replay time), runs the replay on the clock while `playing` and sends the local wind to the
 * race map's page when `showWeather` changes. Main thread only.
 */
class RaceScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the race screen")
    Q_PROPERTY(QString selectedBoat READ selectedBoatText WRITE setSelectedBoatText NOTIFY selectedBoatChanged)
    Q_PROPERTY(bool showWeather READ showWeather WRITE setShowWeather NOTIFY showWeatherChanged)
    Q_PROPERTY(QString panel READ panelText WRITE setPanelText NOTIFY panelChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(bool confirmLeave READ confirmLeave WRITE setConfirmLeave NOTIFY confirmLeaveChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(double width READ widthValue WRITE setWidth NOTIFY wideChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY wideChanged)
    Q_PROPERTY(bool isOwner READ isOwner NOTIFY isOwnerChanged)

public:
    /** The sheets of the screen; built from their names, any other name gives none. */
    enum class Panel { leaderboard, chat, info, share };
    [[nodiscard]] static std::optional<Panel> panelFrom(const QString &text);
    [[nodiscard]] static QString text(Panel panel);

    struct Services
    {
        RegattaStore &store;
        Clock &clock;
        /** The server's weather catalogue for the map (APIClient::weatherModels()). */
        std::function<QCoro::Task<WeatherCatalog>()> weatherCatalog;
    };

    explicit RaceScreenModel(Services services, QObject *parent = nullptr);
    /** Over the program's regatta store, clock and API client. */
    explicit RaceScreenModel(QObject *parent = nullptr);
    ~RaceScreenModel() override;

    [[nodiscard]] RegattaStore &store() const { return m_services.store; }
    /** The race map's engine, which receives the "weather" command; none sends nothing. */
    void setEngine(MapEngine *engine) { m_engine = engine; }

    [[nodiscard]] const std::optional<QString> &selectedBoat() const { return m_selectedBoat; }
    void setSelectedBoat(std::optional<QString> vesselId);
    [[nodiscard]] QString selectedBoatText() const { return m_selectedBoat.value_or(QString()); }
    /** An empty text clears the selection. */
    void setSelectedBoatText(const QString &vesselId);
    [[nodiscard]] bool showWeather() const { return m_showWeather; }
    /** Each change asks the page for the wind layer, or hides it (toggleWeather). */
    void setShowWeather(bool show);
    [[nodiscard]] const std::optional<Panel> &panel() const { return m_panel; }
    void setPanel(std::optional<Panel> panel);
    [[nodiscard]] QString panelText() const { return m_panel ? text(*m_panel) : QString(); }
    void setPanelText(const QString &panel) { setPanel(panelFrom(panel)); }
    [[nodiscard]] bool editing() const { return m_editing; }
    void setEditing(bool editing);
    [[nodiscard]] bool confirmLeave() const { return m_confirmLeave; }
    void setConfirmLeave(bool confirm);
    [[nodiscard]] const QString &fittedSignature() const { return m_fittedSignature; }
    void setFittedSignature(QString signature) { m_fittedSignature = std::move(signature); }
    [[nodiscard]] bool playing() const { return m_playing; }
    /** Each change starts the replay loop again (it ends at once when not playing). */
    void setPlaying(bool playing);
    /** Whether the screen is on display: shown, the replay loop runs while playing; hidden, it stops. */
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    /** The width of the race view, in points; none known counts as wide. */
    void setWidth(double width);
    [[nodiscard]] double widthValue() const { return m_width.value_or(0); }
    /** Wide unless the view's width makes it compact (PLSizeClass::regular). */
    [[nodiscard]] bool wide() const;
    /** True only when the selected race says the account owns it. */
    [[nodiscard]] bool isOwner() const;

    /** The program's clock's time, epoch milliseconds. */
    [[nodiscard]] double nowMs() const;
    /** The boats shown now: live, or at the store's replay time (RaceReplay::displayedBoats). */
    [[nodiscard]] std::vector<RegattaBoat> displayedBoats() const;

    /**
     * The replay loop: every tick while playing, moves the store's replay time on by a step,
     * back to live (and not playing) once it would reach the tracks' end or the race state is
     * gone. Ends when `cancel` is cancelled, after the tick in progress.
     */
    QCoro::Task<> play(CancelToken cancel);
    /**
     * Shows the local wind of the race on the map (the model covering the first placed boat, at
     * the current time within its forecast), or hides it. The latest call wins: one that was
     * still reading the catalogue when another came sends nothing.
     */
    QCoro::Task<> toggleWeather(bool show);

Q_SIGNALS:
    void selectedBoatChanged();
    void showWeatherChanged();
    void panelChanged();
    void editingChanged();
    void confirmLeaveChanged();
    void playingChanged();
    void shownChanged();
    void wideChanged();
    void isOwnerChanged();

private:
    /** Starts the replay loop again, cancelling the running one; nothing while hidden. */
    void restartReplay();
    void stopReplay();

    Services m_services;
    QPointer<MapEngine> m_engine;
    std::optional<QString> m_selectedBoat;
    bool m_showWeather = false;
    std::optional<Panel> m_panel;
    bool m_editing = false;
    bool m_confirmLeave = false;
    QString m_fittedSignature;
    bool m_playing = false;
    bool m_shown = false;
    std::optional<double> m_width;
    /** The running replay loop's token. */
    std::optional<CancelToken> m_replay;
    /** Bumped at each change of the local wind: an older one sends nothing more. */
    Generation m_weather;
};
