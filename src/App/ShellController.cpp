/*
 * Feeds the QML shell from the shared stores and passes its commands back to them. Most getters
 * compute their answer at each call, and the constructor relays the stores' signals as the
 * notifications that make QML read again. Commands emit nothing themselves: they change a store,
 * and the views refresh when that store's signal comes back. The bar's module list is the one
 * value cached here, because onSettingsChanged() needs the previous bar to see what left it.
 */
#include "App/ShellController.h"

#include "App/AppRouter.h"
#include "App/AppSession.h"
#include "App/ShellRules.h"
#include "Design/PLMnemonic.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Design/ThemeStore.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "Regatta/RegattaStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"
#include "Tracking/TrackingService.h"
#include <QtQml/QQmlEngine>

namespace {

// Fills the part shared by the bar, utility and menu rows. The shortcut and mnemonic stay empty
// until menuModules() sets them.
ShellModuleRow describe(AppModule module)
{
    return {.id = module.id(),
            .title = module.title(),
            .systemImage = module.systemImage(),
            .shortcut = {},
            .mnemonicTitle = {}};
}

} // namespace

// The struct is copied, but its references and pointers still lead to the caller's objects, which
// must outlive the controller. The bar is computed here without a signal, so the first settings
// change already has a list to be compared with.
ShellController::ShellController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_mainModules(ShellRules::mainModules(services.preferences.settings()))
{
    connect(&services.router, &AppRouter::moduleChanged, this, &ShellController::moduleChanged);
    connect(&services.telemetry, &TelemetryStore::positionSourceChanged, this, &ShellController::positionSourceChanged);
    // A change of source refreshes the dot as well as the label, while new boat data refreshes the
    // dot alone.
    connect(&services.telemetry, &TelemetryStore::positionSourceChanged, this, &ShellController::sourceDotToneChanged);
    connect(&services.telemetry, &TelemetryStore::boatChanged, this, &ShellController::sourceDotToneChanged);
    connect(&services.theme, &ThemeStore::preferenceChanged, this, &ShellController::themeChanged);
    connect(&services.preferences, &PreferencesStore::settingsChanged, this, &ShellController::onSettingsChanged);
    if (services.link) {
        // linkStateLabel() joins the state with the current source, so either signal must refresh
        // it. Without a link nothing is connected, as the link getters then return fixed values.
        connect(services.link, &NMEAConnectionManager::stateChanged, this, &ShellController::linkChanged);
        connect(services.link, &NMEAConnectionManager::currentChanged, this, &ShellController::linkChanged);
    }
    if (services.tracking) {
        // The tip depends on both the tracking flag and the state message, hence two signals for
        // one notification.
        connect(services.tracking, &TrackingService::isTrackingChanged, this, &ShellController::recordingTrackChanged);
        connect(services.tracking, &TrackingService::stateChanged, this, &ShellController::recordingTrackChanged);
    }
}

bool ShellController::isRecordingTrack() const
{
    return m_services.tracking && m_services.tracking->isTracking();
}

QString ShellController::recordingTrackTip() const
{
    // This test also covers a null tracker, so the pointer is used below only when there is one.
    if (!isRecordingTrack())
        return {};
    const QString message = m_services.tracking->stateMessage();
    const QString tip = QStringLiteral("Trace en cours d'enregistrement");
    return message.isEmpty() ? tip : tip + QStringLiteral(" — ") + message;
}

ShellController &ShellController::shared()
{
    // Built at the first call and not deleted here, so no static destructor takes it down at exit.
    // The regatta callback captures nothing and reaches its store only when it is called.
    static ShellController *instance = new ShellController(
        {AppRouter::shared(), PreferencesStore::shared(), ThemeStore::shared(), AppSession::shared(),
         TelemetryStore::shared(), Clock::shared(), &NMEAConnectionManager::shared(), &TrackingService::shared(),
         [] { RegattaStore::shared().close(); }});
    return *instance;
}

ShellController *ShellController::create(QQmlEngine *, QJSEngine *)
{
    ShellController *instance = &shared();
    // Without this the engine would take ownership of the object returned by a singleton factory
    // and could delete the instance that shared() goes on handing out.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString ShellController::moduleId() const { return m_services.router.module().id(); }
QString ShellController::moduleTitle() const { return m_services.router.module().title(); }
QString ShellController::moduleSymbol() const { return m_services.router.module().systemImage(); }

QList<ShellModuleRow> ShellController::mainModules() const
{
    QList<ShellModuleRow> list;
    for (const AppModule module : m_mainModules)
        list.append(describe(module));
    return list;
}

// Depends on the module cases alone and on no setting, which is what lets the property be
// CONSTANT.
QList<ShellModuleRow> ShellController::utilityModules()
{
    QList<ShellModuleRow> list;
    for (const AppModule module : AppModule::allCases()) {
        if (module.isUtility())
            list.append(describe(module));
    }
    return list;
}

QList<ShellModuleRow> ShellController::menuModules()
{
    // The mnemonics can only be made distinct with all titles known, so they are assigned in a
    // first pass. Both loops must walk allCases() in the same order, as titles and rows are
    // matched by index.
    QStringList titles;
    for (const AppModule module : AppModule::allCases())
        titles.append(module.title());
    const QStringList mnemonicTitles = PLMnemonic::assign(titles);
    QList<ShellModuleRow> list;
    for (const AppModule module : AppModule::allCases()) {
        ShellModuleRow entry = describe(module);
        entry.shortcut = ShellRules::menuShortcut(module);
        // The size before the append is the index of the current module: with two rows already in
        // the list, the third module takes at(2).
        entry.mnemonicTitle = mnemonicTitles.at(list.size());
        list.append(entry);
    }
    return list;
}

QString ShellController::themeIcon() const
{
    return ShellRules::themeIcon(m_services.theme.preference());
}

QList<ShellPositionSourceRow> ShellController::positionSources()
{
    QList<ShellPositionSourceRow> list;
    for (const auto &source : ShellRules::positionSources())
        list.append({.id = source.id, .label = source.label});
    return list;
}

QString ShellController::positionSource() const { return m_services.telemetry.positionSource(); }
QString ShellController::positionSourceLabel() const { return ShellRules::sourceLabel(positionSource()); }

int ShellController::sourceDotTone() const
{
    std::optional<double> age;
    // Milliseconds become seconds with their fraction: 90500 ms gives 90.5, which freshnessTone()
    // rates Warn. Without a date the age stays unset and the result is -1. A date ahead of the
    // clock gives a negative age, which counts as under 60 s.
    if (const auto &date = m_services.telemetry.boat().date)
        age = double(date->msecsTo(m_services.clock.now())) / 1000.0;
    const auto tone = ShellRules::freshnessTone(age);
    return tone ? int(*tone) : -1;
}

QString ShellController::linkStateLabel() const
{
    if (!m_services.link)
        return {};
    const QString state = m_services.link->stateLabel();
    const QString source = m_services.link->currentLabel();
    // With state "Connecté" and source "X" the label is "Connecté · X"; the separator is left out
    // when there is no source.
    return source.isEmpty() ? state : state + QStringLiteral(" · ") + source;
}

int ShellController::linkDotTone() const
{
    if (!m_services.link)
        return -1;
    const auto tone = ShellRules::linkTone(m_services.link->state().kind());
    return tone ? int(*tone) : -1;
}

void ShellController::selectModule(const QString &id)
{
    m_services.router.setModuleId(id);
}

void ShellController::cycleTheme()
{
    // Read before setPreference(), which changes the value the cycle starts from. The same result
    // then goes to the theme store and, as a mode string, to the preferences: from Dark both
    // receive night red, the latter as "night-red".
    const auto next = ShellRules::nextTheme(m_services.theme.preference());
    m_services.theme.setPreference(next);
    m_services.preferences.setThemeMode(ShellRules::themeMode(next));
    m_services.preferences.scheduleSave();
}

void ShellController::setPositionSource(const QString &id)
{
    m_services.telemetry.setPositionSource(id);
}

void ShellController::startSession()
{
    Async::spawn(m_services.session.start());
}

void ShellController::onSettingsChanged()
{
    auto modules = ShellRules::mainModules(m_services.preferences.settings());
    // A settings change that leaves the bar as it was ends here, so the views do not rebuild their
    // list and no regatta is closed.
    if (modules == m_mainModules)
        return;
    const auto hasRegatta = [](const std::vector<AppModule> &list) {
        return std::find(list.begin(), list.end(), AppModule(AppModule::Case::Regatta)) != list.end();
    };
    // Needs the old and the new list, so it comes before the move below. It is true only when
    // regatta goes from shown to hidden; switching it on gives false.
    const bool regattaLeft = hasRegatta(m_mainModules) && !hasRegatta(modules);
    // Stored before the signal, because a view reading mainModules() in answer to it must find the
    // new list.
    m_mainModules = std::move(modules);
    Q_EMIT mainModulesChanged();
    // The callback is optional, and calling an empty std::function throws.
    if (regattaLeft && m_services.regattaOff)
        m_services.regattaOff(); // the module switched off: its race polls no more
    // Utilities are never in the bar's list, so the list test alone would throw the user out of
    // the settings screen while switching modules there. With Logbook on screen and its switch
    // turned off, both conditions hold and the shell goes to Navigation, which the bar always has.
    const AppModule current = m_services.router.module();
    const bool listed = std::find(m_mainModules.begin(), m_mainModules.end(), current) != m_mainModules.end();
    if (!listed && !current.isUtility())
        m_services.router.setModule(AppModule::Case::Navigation);
}
