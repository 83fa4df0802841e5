#pragma once

#include "App/ShellRows.h"
#include "Shared/AppModule.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqml.h>

#include <functional>
#include <vector>

class AppRouter;
class AppSession;
class Clock;
class NMEAConnectionManager;
class PreferencesStore;
class TelemetryStore;
class ThemeStore;
class TrackingService;

/**
 * The signed-in shell's state for the views (QML singleton `Shell`): the module on screen,
 * the modules of the bar, the "Affichage" menu and the utility buttons, the theme button,
 * the position source menu over the telemetry store, the instrument link's state, whether this computer is recording the boat's track, and the session start. When the bar's modules change and the module
 * on screen left them, the shell goes back to navigation. Main thread.
 */
class ShellController : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(QString moduleId READ moduleId NOTIFY moduleChanged)
    Q_PROPERTY(QString moduleTitle READ moduleTitle NOTIFY moduleChanged)
    Q_PROPERTY(QString moduleSymbol READ moduleSymbol NOTIFY moduleChanged)
    Q_PROPERTY(QList<ShellModuleRow> mainModules READ mainModules NOTIFY mainModulesChanged)
    Q_PROPERTY(QList<ShellModuleRow> utilityModules READ utilityModules CONSTANT)
    Q_PROPERTY(QList<ShellModuleRow> menuModules READ menuModules CONSTANT)
    Q_PROPERTY(QString themeIcon READ themeIcon NOTIFY themeChanged)
    Q_PROPERTY(QList<ShellPositionSourceRow> positionSources READ positionSources CONSTANT)
    Q_PROPERTY(QString positionSource READ positionSource NOTIFY positionSourceChanged)
    Q_PROPERTY(QString positionSourceLabel READ positionSourceLabel NOTIFY positionSourceChanged)
    Q_PROPERTY(int sourceDotTone READ sourceDotTone NOTIFY sourceDotToneChanged)
    Q_PROPERTY(QString linkStateLabel READ linkStateLabel NOTIFY linkChanged)
    Q_PROPERTY(int linkDotTone READ linkDotTone NOTIFY linkChanged)
    Q_PROPERTY(bool isRecordingTrack READ isRecordingTrack NOTIFY recordingTrackChanged)
    Q_PROPERTY(QString recordingTrackTip READ recordingTrackTip NOTIFY recordingTrackChanged)

public:
    struct Services
    {
        AppRouter &router;
        PreferencesStore &preferences;
        ThemeStore &theme;
        AppSession &session;
        TelemetryStore &telemetry;
        Clock &clock;
        /** The instrument link shown on the instruments button; none shows no link. */
        NMEAConnectionManager *link = nullptr;
        /** The tracker whose recording the toolbar shows; none shows nothing. */
        TrackingService *tracking = nullptr;
        /** Called when the regatta module leaves the bar: a race followed stops being followed. */
        std::function<void()> regattaOff = {};
    };

    explicit ShellController(Services services, QObject *parent = nullptr);

    /** The program's instance over the shared stores. */
    [[nodiscard]] static ShellController &shared();
    /** QML singleton factory: the program's instance, still owned by C++. */
    static ShellController *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] QString moduleId() const;
    [[nodiscard]] QString moduleTitle() const;
    [[nodiscard]] QString moduleSymbol() const;
    /** The bar's modules, each {id, title, systemImage}. */
    [[nodiscard]] QList<ShellModuleRow> mainModules() const;
    /** Instruments, offline and settings, each {id, title, systemImage}. */
    [[nodiscard]] static QList<ShellModuleRow> utilityModules();
    /** Every module in menu order, each {id, title, mnemonicTitle, shortcut}; the mnemonics differ. */
    [[nodiscard]] static QList<ShellModuleRow> menuModules();
    [[nodiscard]] QString themeIcon() const;
    /** Each {id, label}. */
    [[nodiscard]] static QList<ShellPositionSourceRow> positionSources();
    [[nodiscard]] QString positionSource() const;
    [[nodiscard]] QString positionSourceLabel() const;
    /**
     * The tone of the freshness dot (PLTone) from the age of the telemetry's boat state, or
     * -1 for the muted ink without boat data. Read anew when the boat state or the source
     * changes; no timer ages it in between.
     */
    [[nodiscard]] int sourceDotTone() const;
    /** "Connecté", "Reconnexion…" …, followed by the source's address when there is one; empty without a link. */
    [[nodiscard]] QString linkStateLabel() const;
    /** The tone (PLTone) of the instruments button's dot from the link state, or -1 for no dot. */
    [[nodiscard]] int linkDotTone() const;
    /** This computer records the boat's track (also a session resumed at launch). */
    [[nodiscard]] bool isRecordingTrack() const;
    /** "Trace en cours d'enregistrement", followed by the tracker's message when it has one. */
    [[nodiscard]] QString recordingTrackTip() const;

    /** Puts `id` on screen; an unknown id or the module already there changes nothing. */
    Q_INVOKABLE void selectModule(const QString &id);
    /** Next theme of the cycle, on this device and in the account preferences (saved soon). */
    Q_INVOKABLE void cycleTheme();
    Q_INVOKABLE void setPositionSource(const QString &id);
    /** Starts the session work for the selected vessel; overlapping starts are the session's. */
    Q_INVOKABLE void startSession();

Q_SIGNALS:
    void moduleChanged();
    void mainModulesChanged();
    void themeChanged();
    void positionSourceChanged();
    void sourceDotToneChanged();
    void linkChanged();
    void recordingTrackChanged();

private:
    void onSettingsChanged();

    Services m_services;
    std::vector<AppModule> m_mainModules;
};
