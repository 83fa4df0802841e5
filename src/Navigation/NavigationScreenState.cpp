/*
 * Keeps the navigation screen's layout state between QML and the NavigationModel, and turns
 * shortcut ids into actions on that model. A new model, a panel change, a resize or a changed flag
 * ends in updateInsets(), which sends the map's margins to the model when they differ from the
 * last ones sent. Panel answers are worked out on demand from the model's open panel and the
 * compact rule, so layoutChanged must be emitted when either of them changes.
 */
#include "Navigation/NavigationScreenState.h"

#include "Core/NetworkMonitor.h"
#include "Navigation/NavShortcuts.h"
#include "Navigation/NavUIState.h"
#include "Navigation/NavigationModel.h"
#include "Shared/NavDataStore.h"

using namespace Qt::StringLiterals;

namespace {

QString navScreenPanelId(const std::optional<RailPanel> &panel)
{
    return panel ? RailPanels::id(*panel) : QString();
}

} // namespace

NavigationScreenState::NavigationScreenState(QObject *parent)
    : NavigationScreenState(NetworkMonitor::shared(), parent)
{
}

// Both statistics flags are read once, here in the initialiser list; after that the members are
// the truth and the setters write through to NavUIState.
NavigationScreenState::NavigationScreenState(NetworkMonitor &network, QObject *parent)
    : QObject(parent)
    , m_showStats(initialStats())
    , m_statsWide(NavUIState::flag(NavKeys::statsWide(NavUIState::scope()), false))
{
    connect(&NavDataStore::shared(), &NavDataStore::libraryChanged, this, &NavigationScreenState::waypointActiveChanged);
    // The connection outlives any one model, so the model is looked up at the moment of the
    // change; m_model is a QPointer and is null once the model is destroyed.
    connect(&network, &NetworkMonitor::isOnlineChanged, this, [this] {
        if (m_model)
            m_model->configureMap();
    });
}

bool NavigationScreenState::initialStats()
{
    return NavUIState::flag(NavKeys::stats(NavUIState::scope()), true);
}

void NavigationScreenState::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    // Without this, the previous model's panel changes would still emit layoutChanged here. On the
    // first call the connection is empty and disconnecting it does nothing.
    QObject::disconnect(m_panelConnection);
    m_model = model;
    if (model) {
        m_panelConnection = connect(model, &NavigationModel::panelChanged, this, [this] {
            Q_EMIT layoutChanged();
            updateInsets();
        });
    }
    // a new model's map has been told nothing yet
    m_insets.reset();
    Q_EMIT modelChanged();
    Q_EMIT layoutChanged();
    updateInsets();
}

void NavigationScreenState::setSize(QSizeF size)
{
    if (m_size == size)
        return;
    // compact() is computed from m_size, so the old answer has to be taken before the new size is
    // stored; afterwards the comparison below could never differ.
    const bool wasCompact = compact();
    m_size = size;
    Q_EMIT sizeChanged();
    // Crossing the compact limit can move an open panel between floating and sheet, hence
    // layoutChanged too; other resizes leave both signals silent.
    if (wasCompact != compact()) {
        Q_EMIT compactChanged();
        Q_EMIT layoutChanged();
    }
    updateInsets();
}

void NavigationScreenState::setShowStats(bool show)
{
    if (m_showStats == show)
        return;
    m_showStats = show;
    NavUIState::setFlag(NavKeys::stats(NavUIState::scope()), show);
    Q_EMIT showStatsChanged();
    updateInsets();
}

void NavigationScreenState::setStatsWide(bool wide)
{
    if (m_statsWide == wide)
        return;
    m_statsWide = wide;
    NavUIState::setFlag(NavKeys::statsWide(NavUIState::scope()), wide);
    Q_EMIT statsWideChanged();
    updateInsets();
}

void NavigationScreenState::setShowWeather(bool show)
{
    if (m_showWeather == show)
        return;
    // Unlike the two statistics flags, this one is not written to NavUIState: it mirrors the
    // model.
    m_showWeather = show;
    Q_EMIT showWeatherChanged();
    updateInsets();
}

std::optional<RailPanel> NavigationScreenState::openPanel() const
{
    return m_model ? m_model->panel() : std::nullopt;
}

QString NavigationScreenState::floatingPanel() const
{
    return navScreenPanelId(NavScreenLayout::floatingPanel(openPanel(), compact()));
}

QString NavigationScreenState::sheetPanel() const
{
    return navScreenPanelId(NavScreenLayout::sheetPanel(openPanel(), compact()));
}

bool NavigationScreenState::showsMeasureCard() const
{
    return NavScreenLayout::showsMeasureCard(openPanel());
}

double NavigationScreenState::railMaxHeight() const
{
    return NavScreenLayout::railMaxHeight(compact(), m_size.height());
}

QVariantMap NavigationScreenState::insetsVariant() const
{
    // Empty until insets have been worked out for the current model, so a reader must cope with
    // missing keys.
    if (!m_insets)
        return {};
    return {{u"top"_s, m_insets->top}, {u"bottom"_s, m_insets->bottom}, {u"left"_s, m_insets->left},
            {u"right"_s, m_insets->right}};
}

QList<NavShortcutRow> NavigationScreenState::shortcuts() const
{
    QList<NavShortcutRow> list;
    for (const NavShortcut &shortcut : NavShortcuts::kAll)
        list.push_back({.id = QString::fromUtf16(shortcut.id), .sequence = QString::fromUtf16(shortcut.sequence)});
    return list;
}

bool NavigationScreenState::waypointActive() const
{
    return NavDataStore::shared().activeWaypointId().has_value();
}

bool NavigationScreenState::windyHintDismissed()
{
    return NavUIState::flag(u"pelorin-windy-install-dismissed-v1"_s, false);
}

QString NavigationScreenState::panelTitle(const QString &id)
{
    const std::optional<RailPanel> panel = RailPanels::fromId(id);
    return panel ? RailPanels::title(*panel) : QString();
}

QString NavigationScreenState::panelSymbol(const QString &id)
{
    const std::optional<RailPanel> panel = RailPanels::fromId(id);
    return panel ? RailPanels::systemImage(*panel) : QString();
}

double NavigationScreenState::panelWidth(const QString &id)
{
    const std::optional<RailPanel> panel = RailPanels::fromId(id);
    // An unknown id gets the standard width, not zero, whereas the title, symbol and content
    // lookups fall back to an empty string.
    return panel ? NavScreenLayout::panelWidth(*panel) : NavScreenLayout::kPanelWidth;
}

QStringList NavigationScreenState::sheetDetents(const QString &id)
{
    const std::optional<RailPanel> panel = RailPanels::fromId(id);
    return panel ? NavScreenLayout::sheetDetents(*panel) : QStringList();
}

QString NavigationScreenState::contentView(const QString &id)
{
    const std::optional<RailPanel> panel = RailPanels::fromId(id);
    return panel ? NavScreenLayout::contentView(*panel) : QString();
}

QString NavigationScreenState::countText(int count)
{
    return NavScreenLayout::countText(count);
}

// Statistics are handled before the model check, so that shortcut works with no model set; any
// other id then returns false, even a known one.
bool NavigationScreenState::perform(const QString &id)
{
    if (id == u"stats"_s) {
        setShowStats(!m_showStats);
        return true;
    }
    NavigationModel *model = m_model.data();
    if (!model)
        return false;
    if (id == u"recentre"_s) {
        model->setFollow(true);
        model->centerOnDisplayed(true);
    } else if (id == u"layers"_s || id == u"weather"_s || id == u"measure"_s || id == u"waypoints"_s) {
        model->togglePanel(id);
    } else if (id == u"orientation"_s) {
        model->setHeadingUp(!model->headingUp());
    } else if (id == u"playback"_s) {
        // the forecast playback and its steps are the weather layer's; a model without it ignores the keys
        if (model->metaObject()->indexOfProperty("playing") >= 0)
            model->setProperty("playing", !model->property("playing").toBool());
    } else if (id == u"stepBack"_s || id == u"stepForward"_s) {
        // The step method is looked up by name because only some models have it; invoking a
        // missing one would log a warning. Back passes -1, forward 1.
        if (model->metaObject()->indexOfMethod("step(int)") >= 0)
            QMetaObject::invokeMethod(model, "step", Q_ARG(int, id == u"stepBack"_s ? -1 : 1));
    } else if (id == u"escape"_s) {
        model->closePanel();
        model->setBarEditing(false);
    } else {
        return false;
    }
    // Also reached when playback or a step found no support in the model: the id was recognised,
    // so the key counts as handled.
    return true;
}

void NavigationScreenState::sheetDismissed()
{
    // The sheet is checked again because a dismissal can arrive when the panel is no longer a
    // sheet, for instance after the window has widened; the panel then stays open.
    if (m_model && NavScreenLayout::sheetPanel(m_model->panel(), compact()))
        m_model->setPanel(std::nullopt);
}

void NavigationScreenState::updateInsets()
{
    // Before the first layout the width is zero and margins would be meaningless; the first real
    // setSize() comes back here.
    if (!m_model || m_size.width() <= 0)
        return;
    // Only the width is passed on, so a change of height alone gives the same inputs and sends
    // nothing.
    const NavScreenInsets insets = NavScreenLayout::insets(
        {m_size.width(), m_showStats, m_statsWide, m_showWeather, m_model->panel()});
    // An empty m_insets equals no value, so after setModel() resets it the first result is sent
    // even if the previous model had received the same margins.
    if (m_insets == insets)
        return;
    // Stored before sending, so a nested call that arrives at the same insets returns early
    // instead of sending again.
    m_insets = insets;
    m_model->setPadding(insets.right, insets.bottom, insets.left, insets.top);
    Q_EMIT insetsChanged();
}
