/*
 * Keeps a working copy of the dashboard layout for the views and turns user operations into edits
 * of it. A page operation copies m_layout, changes the copy and passes it to commit(), which
 * installs it, signals what changed and saves it through the store. Instrument operations first
 * find a position in the shown list with resolveIndex(), then change that position through
 * editPage(), which makes an automatic page custom on the way. Changes from outside arrive by
 * signal from the store, the sync and the KPI engine, and end in the same setters, which stay
 * silent when nothing visible differs. Undo closures receive the layout as it is when they run,
 * not a saved one.
 */
#include "Dashboard/DashboardScreenModel.h"

#include "Dashboard/InstrumentSheets.h"

#include "Core/Async.h"
#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardStore.h"
#include "Dashboard/InstrumentItem.h"
#include "Dashboard/ScreenSaverInhibitor.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiSettings.h"
#include "Kpis/UiStateSync.h"
#include "Shared/NavText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>

#include <algorithm>
#include <cmath>

namespace {

using namespace Qt::StringLiterals;

/** A horizontal swipe shorter than this changes nothing, nor one steeper than the ratio. */
constexpr double kScreenSwipeDistance = 70;
constexpr double kScreenSwipeSlope = 0.6;

// The French source text is the lookup key, under one fixed context. Without a translation,
// translate() returns the source, so the French text shows.
QString screenText(const char *source)
{
    return QCoreApplication::translate("DashboardScreen", source);
}

// The pointer goes into `layout.pages`: it is valid only until a page is inserted or erased, or
// the layout goes away. Null when no page has the id.
DashboardPage *screenFindPage(DashboardLayout &layout, const QString &id)
{
    const auto it = std::find_if(layout.pages.begin(), layout.pages.end(),
                                 [&id](const DashboardPage &page) { return page.id == id; });
    return it == layout.pages.end() ? nullptr : &*it;
}

bool screenHasInstrument(const DashboardPage &page, const QString &id)
{
    return std::any_of(page.instruments.cbegin(), page.instruments.cend(),
                       [&id](const DashboardInstrument &item) { return item.id == id; });
}

} // namespace

DashboardScreenModel::DashboardScreenModel(QObject *parent)
    : DashboardScreenModel(Services{}, parent)
{
}

// The store, sync and clock are kept as references and must outlive the model. The engine sits in
// a QPointer, so it may go first, and its uses check for null.
DashboardScreenModel::DashboardScreenModel(Services services, QObject *parent)
    : QObject(parent)
    , m_store(services.store ? *services.store : DashboardStore::shared())
    , m_uiState(services.uiState ? *services.uiState : UiStateSync::shared())
    , m_engine(services.engine ? services.engine : &KpiEngine::shared())
    , m_clock(services.clock ? *services.clock : Clock::shared())
{
    // Nothing is held yet, even with keep-awake read as true below: m_showing starts false, and
    // setShowing() makes the first request.
    m_inhibitor = new ScreenSaverInhibitor(
        QDBusConnection::sessionBus(),
        services.screenSaverService.isEmpty() ? ScreenSaverInhibitor::kService : services.screenSaverService, this);
    // The stored values go straight into the members: the setters would emit signals and write the
    // same values back.
    const QSettings settings;
    m_keepAwake = settings.value(kKeepAwakeKey, false).toBool();
    m_cockpit = settings.value(kCockpitKey, false).toBool();
    m_layout = m_store.layout();
    m_activeId = m_store.activePageId();
    // A pull that brought changed values replaces the working copy.
    connect(&m_uiState, &UiStateSync::appliedRevisionChanged, this, &DashboardScreenModel::reload);
    // An automatic page follows the KPI settings and the waypoint.
    connect(m_engine, &KpiEngine::displaysChanged, this, &DashboardScreenModel::refreshInstruments);
    // Another account's dashboard, or this one's text changed under the key.
    connect(&m_store, &DashboardStore::layoutChanged, this, [this] { setLayout(m_store.layout()); });
    connect(&m_store, &DashboardStore::errorChanged, this, &DashboardScreenModel::storeErrorChanged);
    // Comes last because instruments() reads the layout, the active id and the engine. Later
    // refreshes are compared with this list.
    m_shown = instruments();
}

DashboardScreenModel::~DashboardScreenModel()
{
    // Both timer callbacks capture this model, so they are cancelled before its members go.
    m_clock.cancel(m_toastTimer);
    m_clock.cancel(m_highlightTimer);
}

// The reference points into m_layout and is stale once setLayout() replaces it. An active id that
// names no page is not cleared, so that page becomes active again if the layout regains it.
const DashboardPage &DashboardScreenModel::page() const
{
    if (m_activeId) {
        for (const DashboardPage &candidate : m_layout.pages) {
            if (candidate.id == *m_activeId)
                return candidate;
        }
    }
    // The store never hands out a layout without a page, and no operation removes the last one.
    return m_layout.pages.front();
}

// The 0 for an unknown id looks just like the first page, so operations that change the page they
// are given check with screenFindPage() first.
int DashboardScreenModel::indexOf(const QString &id) const
{
    for (size_t i = 0; i < m_layout.pages.size(); ++i) {
        if (m_layout.pages[i].id == id)
            return int(i);
    }
    return 0;
}

bool DashboardScreenModel::hasWaypointTarget() const
{
    return m_engine && m_engine->waypointTarget().has_value();
}

std::vector<DashboardInstrument> DashboardScreenModel::instruments() const
{
    // Without an engine the default settings stand in, and there is no waypoint target.
    const KpiSettings settings = m_engine ? m_engine->settings() : KpiSettings::defaults();
    return DashboardRules::pageInstruments(page(), settings, hasWaypointTarget());
}

QList<DashboardPageTab> DashboardScreenModel::pages() const
{
    QList<DashboardPageTab> list;
    for (const DashboardPage &p : m_layout.pages)
        list.append(DashboardPageTab{p.id, DashboardRules::displayName(p), p.isAuto()});
    return list;
}

// Returns copies, so that a snapshot taken before a change can still be compared once m_layout has
// been replaced.
std::tuple<QString, int, QString, bool> DashboardScreenModel::activeFacts() const
{
    return {page().id, activeIndex(), activePageName(), activePageIsAuto()};
}

QString DashboardScreenModel::activePageName() const
{
    return DashboardRules::displayName(page());
}

// Reads m_shown rather than a fresh instruments(), so the views get exactly the list that the last
// instrumentsChanged announced.
QVariantList DashboardScreenModel::instrumentMaps() const
{
    QVariantList list;
    for (const DashboardInstrument &item : m_shown)
        list.append(InstrumentVariant::write(item));
    return list;
}

void DashboardScreenModel::refreshInstruments()
{
    // The views rebuild their tiles from the list: it changes only when an instrument does.
    std::vector<DashboardInstrument> shown = instruments();
    if (shown == m_shown)
        return;
    // Stored before the signal, because the views read m_shown back while handling it.
    m_shown = std::move(shown);
    Q_EMIT instrumentsChanged();
}

void DashboardScreenModel::setLayoutEditing(bool editing)
{
    if (m_layoutEditing == editing)
        return;
    m_layoutEditing = editing;
    Q_EMIT layoutEditingChanged();
}

void DashboardScreenModel::setShowsPicker(bool shows)
{
    if (m_showsPicker == shows)
        return;
    m_showsPicker = shows;
    Q_EMIT showsPickerChanged();
}

void DashboardScreenModel::setKeepAwake(bool on)
{
    if (m_keepAwake == on)
        return;
    m_keepAwake = on;
    QSettings().setValue(kKeepAwakeKey, on);
    // The display is held only while both conditions are true. setShowing() applies the same pair,
    // so it does not matter which one changes first.
    m_inhibitor->setHeld(m_showing && m_keepAwake);
    Q_EMIT keepAwakeChanged();
}

void DashboardScreenModel::setShowing(bool showing)
{
    if (m_showing == showing)
        return;
    m_showing = showing;
    m_inhibitor->setHeld(m_showing && m_keepAwake);
    Q_EMIT showingChanged();
}

void DashboardScreenModel::setCockpit(bool on)
{
    if (m_cockpit == on)
        return;
    m_cockpit = on;
    QSettings().setValue(kCockpitKey, on);
    Q_EMIT cockpitChanged();
}

void DashboardScreenModel::setSettingsItemId(const std::optional<QString> &id)
{
    if (m_settingsItemId == id)
        return;
    m_settingsItemId = id;
    Q_EMIT settingsItemIdChanged();
}

void DashboardScreenModel::setHighlight(const std::optional<QString> &id)
{
    if (m_highlight == id)
        return;
    m_highlight = id;
    Q_EMIT highlightChanged();
}

void DashboardScreenModel::setLayout(DashboardLayout layout)
{
    // An equal layout ends here without signals. This also absorbs a layoutChanged from the store
    // that only hands back what commit() has just saved.
    if (m_layout == layout)
        return;
    // Taken before the replacement, since page() reads m_layout.
    const auto before = activeFacts();
    m_layout = std::move(layout);
    Q_EMIT layoutChanged();
    // A rename, a move or a change of kind of the active page shows as much as a new one.
    if (activeFacts() != before)
        Q_EMIT activePageChanged();
    refreshInstruments();
}

void DashboardScreenModel::setActiveId(const std::optional<QString> &id)
{
    // What the page shows is compared, not the ids. Going from no active id to the id of the first
    // page emits nothing, as page() already returned that one.
    const auto before = activeFacts();
    m_activeId = id;
    if (activeFacts() != before)
        Q_EMIT activePageChanged();
    refreshInstruments();
}

QString DashboardScreenModel::storeError() const
{
    return m_store.errorText();
}

void DashboardScreenModel::reload()
{
    // The layout goes first, so that the active id is looked up among the new pages. In the other
    // order, an id that only the new layout has would briefly fall back to the first page.
    setLayout(m_store.layout());
    setActiveId(m_store.activePageId());
}

void DashboardScreenModel::appear()
{
    if (m_engine)
        m_engine->activate();
    // The lambda takes parameters instead of captures: a coroutine keeps its parameters in its
    // frame, while captures would die with the temporary lambda at the first suspension. The model
    // may be destroyed during the pull, hence the QPointer tested after it.
    Async::spawn([](QPointer<DashboardScreenModel> self, UiStateSync &sync) -> QCoro::Task<> {
        co_await sync.pull();
        if (self)
            self->reload();
    }(this, m_uiState));
}

void DashboardScreenModel::commit(DashboardLayout layout)
{
    setLayout(std::move(layout));
    // Saves m_layout because the parameter has been moved from. The views have already been told
    // of the change by this point.
    m_store.save(m_layout);
}

void DashboardScreenModel::select(const QString &pageId)
{
    // Callers name a page of m_layout, which a signal on the way may replace: a copy of the id.
    const QString id = pageId;
    // Editing ends before the page changes, so the new page never shows in editing mode.
    setLayoutEditing(false);
    setActiveId(id);
    m_store.setActivePageId(id);
}

void DashboardScreenModel::step(int delta)
{
    // There is no wrap-around: with three pages and the last one active, a delta of 1 gives target
    // 3, which is ignored.
    const int target = indexOf(page().id) + delta;
    if (target >= 0 && target < int(m_layout.pages.size()))
        select(m_layout.pages[size_t(target)].id);
}

void DashboardScreenModel::swipe(double dx, double dy)
{
    // With dx = -100 the limit for dy is 60: a dy of 50 passes and 70 does not. The finite check
    // is needed because comparisons with NaN are false, so a NaN would pass both limits and step
    // back a page.
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) < kScreenSwipeDistance
        || std::abs(dy) > kScreenSwipeSlope * std::abs(dx))
        return;
    // A swipe to the left brings the next page, one to the right the previous.
    step(dx < 0 ? 1 : -1);
}

void DashboardScreenModel::show(const QString &text, std::function<DashboardLayout(DashboardLayout)> undo)
{
    m_clock.cancel(m_toastTimer);
    // Read before `undo` is moved into the toast, as it picks the longer delay below.
    const bool withUndo = bool(undo);
    m_toast = Toast{QUuid::createUuid(), text, std::move(undo)};
    // The callback closes only the toast it was scheduled for, so a late one cannot hide a newer
    // message.
    const QUuid id = m_toast->id;
    m_toastTimer = m_clock.schedule(withUndo ? kUndoToastDelay : kToastDelay, this, [this, id] {
        if (m_toast && m_toast->id == id)
            hideToast();
    });
    Q_EMIT toastChanged();
}

void DashboardScreenModel::hideToast()
{
    m_clock.cancel(m_toastTimer);
    m_toastTimer = 0;
    if (!m_toast)
        return;
    m_toast.reset();
    Q_EMIT toastChanged();
}

void DashboardScreenModel::undoToast()
{
    if (!m_toast || !m_toast->undo)
        return;
    // Moved out first, because hideToast() destroys the toast that holds it. The toast is also
    // gone before commit() sends its signals, so the undo cannot run twice.
    const auto undo = std::move(m_toast->undo);
    hideToast();
    commit(undo(m_layout));
    // The undo may leave an active id that no page has; the first page is then selected and
    // stored. Otherwise the active page stays, so undoing a deletion does not switch to the
    // restored page.
    if (!m_activeId || !screenFindPage(m_layout, *m_activeId))
        select(m_layout.pages.front().id);
}

void DashboardScreenModel::addPage(PageTemplate kind)
{
    if (m_layout.pages.size() >= size_t(DashboardRules::kMaxPages)) {
        show(screenText("%1 pages au maximum.").arg(DashboardRules::kMaxPages));
        return;
    }
    DashboardPage added;
    switch (kind) {
    case PageTemplate::empty:
        // The number is the new page's count: with two pages, the proposed name is "Page 3".
        added = DashboardRules::emptyPage(DashboardRules::uniqueName(
            m_layout, screenText("Page %1").arg(m_layout.pages.size() + 1)));
        break;
    case PageTemplate::windDial:
        added = DashboardRules::windDialPage(DashboardRules::uniqueName(m_layout, screenText("Vent")),
                                             DashboardRules::randomPageId());
        break;
    case PageTemplate::fromSettings:
        added = DashboardRules::autoPage(DashboardRules::uniqueName(m_layout, screenText("Indicateurs")),
                                         DashboardRules::randomPageId());
        break;
    case PageTemplate::copyOfCurrent:
        added = duplicate(page());
        break;
    }
    DashboardLayout next = m_layout;
    // The new page goes right after the active one: with index 1 active, it lands at index 2.
    next.pages.insert(next.pages.begin() + indexOf(page().id) + 1, added);
    // Committed before select(), so that the id already names a page of m_layout when it becomes
    // active. `added` was copied into the list and still holds its id.
    commit(std::move(next));
    select(added.id);
}

void DashboardScreenModel::addTemplatePage(int index)
{
    // The range is checked before the cast, with the first and last enumerators as bounds. A kind
    // added after copyOfCurrent would need a new upper bound.
    if (index >= int(PageTemplate::empty) && index <= int(PageTemplate::copyOfCurrent))
        addPage(PageTemplate(index));
}

DashboardPage DashboardScreenModel::duplicate(const DashboardPage &source) const
{
    // The kind is copied too, so the copy of an automatic page is automatic.
    DashboardPage copy = source;
    copy.id = DashboardRules::randomPageId();
    copy.name = NavText::left(DashboardRules::uniqueName(
                                  m_layout, screenText("%1 (copie)").arg(DashboardRules::displayName(source))),
                              DashboardRules::kMaxNameLength);
    // Instruments are found by id, so the copies get their own: the third one becomes the new page
    // id followed by "-2".
    for (size_t i = 0; i < copy.instruments.size(); ++i)
        copy.instruments[i].id = copy.id + u'-' + QString::number(i);
    return copy;
}

void DashboardScreenModel::duplicatePage(const QString &pageId)
{
    DashboardLayout next = m_layout;
    const DashboardPage *source = screenFindPage(next, pageId);
    if (!source)
        return;
    if (next.pages.size() >= size_t(DashboardRules::kMaxPages)) {
        show(screenText("%1 pages au maximum.").arg(DashboardRules::kMaxPages));
        return;
    }
    // Copied before the insertion, which may move the pages that `source` points into.
    const DashboardPage copy = duplicate(*source);
    next.pages.insert(next.pages.begin() + indexOf(pageId) + 1, copy);
    commit(std::move(next));
    select(copy.id);
}

void DashboardScreenModel::movePage(const QString &pageId, int offset)
{
    // A page deleted elsewhere meanwhile is not there to move; the first page stays put.
    if (!screenFindPage(m_layout, pageId))
        return;
    const int i = indexOf(pageId);
    const int j = i + offset;
    if (j < 0 || j >= int(m_layout.pages.size()) || i == j)
        return;
    DashboardLayout next = m_layout;
    // The two pages trade places and those between stay: moving A by 2 in A B C D gives C B A D.
    // The active page is kept by id, and setLayout() signals it if its index changed.
    std::swap(next.pages[size_t(i)], next.pages[size_t(j)]);
    commit(std::move(next));
}

void DashboardScreenModel::renameFromDialog(const QString &pageId, const QString &draft)
{
    // Trimmed before the cut, so that leading spaces do not use up the allowed length.
    const QString name = NavText::left(NavText::trimmedSpaces(draft), DashboardRules::kMaxNameLength);
    if (name.isEmpty())
        return;
    DashboardLayout next = m_layout;
    if (DashboardPage *renamed = screenFindPage(next, pageId))
        renamed->name = name;
    commit(std::move(next));
}

void DashboardScreenModel::deletePage(const QString &pageId)
{
    // A page deleted elsewhere meanwhile is gone already: the first page is not deleted for it.
    if (m_layout.pages.size() < 2 || !screenFindPage(m_layout, pageId))
        return;
    const int i = indexOf(pageId);
    // A full copy, taken before the page is erased, for the undo to put back.
    const DashboardPage removed = m_layout.pages[size_t(i)];
    DashboardLayout next = m_layout;
    next.pages.erase(next.pages.begin() + i);
    commit(std::move(next));
    // The page before the deleted one becomes active, or the new first page when the first was
    // deleted: i = 2 gives index 1, i = 0 gives index 0.
    select(m_layout.pages[size_t(std::max(i - 1, 0))].id);
    show(screenText("Page « %1 » supprimée.").arg(removed.name), [removed, i](DashboardLayout now) {
        // The page comes back at its place unless another device brought it back or filled the tabs.
        if (screenFindPage(now, removed.id) || now.pages.size() >= size_t(DashboardRules::kMaxPages))
            return now;
        // The old index is capped to the present count: a page deleted at index 3 returns at index
        // 2 if only two pages are left.
        now.pages.insert(now.pages.begin() + std::min(i, int(now.pages.size())), removed);
        return now;
    });
}

// Searches the shown list, not the stored one, so it works on an automatic page as well. Callers
// carry the position, not the id, into editPage().
std::optional<size_t> DashboardScreenModel::resolveIndex(const QString &id) const
{
    const std::vector<DashboardInstrument> shown = instruments();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].id == id)
            return i;
    }
    return std::nullopt;
}

DashboardPage DashboardScreenModel::editPage(const std::function<void(DashboardPage &)> &edit)
{
    // A reference into m_layout, so it must not be used after the commit() below.
    const DashboardPage &current = page();
    const KpiSettings settings = m_engine ? m_engine->settings() : KpiSettings::defaults();
    DashboardPage edited = DashboardRules::materialize(current, settings, hasWaypointTarget());
    // Shown before the edit is saved; a caller that shows its own toast afterwards, as remove()
    // does, replaces this one.
    if (current.isAuto())
        show(screenText("« %1 » est maintenant personnalisée : elle ne suit plus Réglages › Instruments & indicateurs.")
                 .arg(current.name));
    edit(edited);
    DashboardLayout next = m_layout;
    // The page is put back by its id, so materialize() must keep the id of the page it was given.
    if (DashboardPage *target = screenFindPage(next, edited.id))
        *target = edited;
    commit(std::move(next));
    return edited;
}

void DashboardScreenModel::addInstrument(InstrumentType type, const std::optional<QString> &kpi,
                                         std::optional<bool> spark)
{
    // Counts the shown instruments, since those are what an automatic page would store. Returning
    // here also leaves a full automatic page automatic.
    if (instruments().size() >= size_t(DashboardRules::kMaxInstruments)) {
        show(screenText("Une page contient au plus %1 instruments.").arg(DashboardRules::kMaxInstruments));
        return;
    }
    const DashboardInstrument item = DashboardRules::newInstrument(type, kpi, spark);
    editPage([&item](DashboardPage &p) { p.instruments.push_back(item); });
    setShowsPicker(false);
    setHighlight(item.id);
    m_clock.cancel(m_highlightTimer);
    // The highlight ends only if it is still on this instrument; a newer one has its own timer.
    m_highlightTimer = m_clock.schedule(kHighlightDelay, this, [this, id = item.id] {
        if (m_highlight == id)
            setHighlight(std::nullopt);
    });
}

void DashboardScreenModel::addInstrument(const QString &type, const QString &kpi, bool spark)
{
    const auto kind = InstrumentTypes::fromRaw(type);
    if (!kind)
        return;
    // An empty KPI text means none, and `spark` is passed on only for the value type; any other
    // type gets no choice at all.
    addInstrument(*kind, kpi.isEmpty() ? std::nullopt : std::optional(kpi),
                  *kind == InstrumentType::value ? std::optional(spark) : std::nullopt);
}

void DashboardScreenModel::patch(const QString &id, const DashboardInstrument &edited)
{
    const auto i = resolveIndex(id);
    if (!i)
        return;
    // A control pressed again gives the instrument back as it is: nothing to save, and an
    // automatic page stays automatic.
    DashboardInstrument shown = instruments()[*i];
    // Both sides get the same id, so that a differing id alone does not count as a change.
    DashboardInstrument compared = edited;
    compared.id = shown.id;
    if (!InstrumentSettings::changed(shown, compared))
        return;
    // Read now, because editPage() makes the page custom.
    const bool wasAuto = page().isAuto();
    const DashboardPage changed = editPage([&edited, i](DashboardPage &p) {
        if (*i < p.instruments.size()) {
            DashboardInstrument item = edited;
            item.id = p.instruments[*i].id;
            p.instruments[*i] = std::move(item);
        }
    });
    // The instruments stored for a page that was automatic may have other ids than the ones shown
    // before. An open settings sheet therefore follows its instrument by position, and closes if
    // nothing is there.
    if (wasAuto && m_settingsItemId == id)
        setSettingsItemId(*i < changed.instruments.size() ? std::optional(changed.instruments[*i].id) : std::nullopt);
}

void DashboardScreenModel::patch(const QString &id, const QVariantMap &edited)
{
    if (const auto item = InstrumentVariant::read(edited))
        patch(id, *item);
}

void DashboardScreenModel::remove(const QString &id)
{
    const auto i = resolveIndex(id);
    if (!i)
        return;
    // Copied before editPage(), which may change the page's kind: the undo depends on what the
    // page was.
    const DashboardPage before = page();
    editPage([i](DashboardPage &p) {
        if (*i < p.instruments.size())
            p.instruments.erase(p.instruments.begin() + std::ptrdiff_t(*i));
    });
    setSettingsItemId(std::nullopt);
    std::function<DashboardLayout(DashboardLayout)> undo;
    if (before.isAuto()) {
        // The page follows the KPI settings again, under the name it has now.
        undo = [before](DashboardLayout now) {
            if (DashboardPage *p = screenFindPage(now, before.id)) {
                p->mode = before.mode;
                p->instruments.clear();
            }
            return now;
        };
    } else {
        // The position comes from the shown list but indexes the stored one, so a custom page must
        // show its instruments in stored order.
        undo = [pageId = before.id, item = before.instruments[*i], index = *i](DashboardLayout now) {
            DashboardPage *p = screenFindPage(now, pageId);
            // The undo leaves the layout as it is when the page is gone or automatic, already
            // holds the instrument, or is full.
            if (!p || p->isAuto() || screenHasInstrument(*p, item.id)
                || p->instruments.size() >= size_t(DashboardRules::kMaxInstruments))
                return now;
            // Capped like a page's return: an instrument removed at index 5 goes to the end of a
            // page that now has three.
            p->instruments.insert(p->instruments.begin() + std::ptrdiff_t(std::min(index, p->instruments.size())), item);
            return now;
        };
    }
    show(screenText("Instrument supprimé."), std::move(undo));
}

void DashboardScreenModel::place(const QString &id, const CardPosition &position, int columns)
{
    // Taken before editPage(): `positions` is keyed by these ids, and the stored instruments may
    // have others. Inside the edit the two lists are therefore matched by position.
    const std::vector<DashboardInstrument> items = instruments();
    const auto i = resolveIndex(id);
    if (!i)
        return;
    const DashboardRules::Placement positions = DashboardRules::place(items, columns);
    // Checked before editPage(), so a refused drop saves nothing and leaves an automatic page
    // automatic.
    if (!DashboardRules::fits(id, position, positions, columns))
        return;
    // On the narrow grid only the moved instrument takes its new place: the others keep what
    // they store, so that the wide grid still lays them out as before.
    const bool narrow = columns < DashboardRules::kStoredColumns;
    editPage([&](DashboardPage &p) {
        for (size_t k = 0; k < p.instruments.size(); ++k) {
            DashboardInstrument &item = p.instruments[k];
            if (k == *i) {
                item.x = position.x;
                item.y = position.y;
                item.w = position.w;
                item.h = position.h;
                // The height now comes from the drop, so the dial must stop sizing itself.
                if (InstrumentTypes::isDial(item.type))
                    item.autoHeight = false;
                continue;
            }
            if (narrow || k >= items.size() || !positions.contains(items[k].id))
                continue;
            // On the wide grid each other instrument stores the place it is drawn at, so the saved
            // page matches what is on screen.
            const CardPosition drawn = positions.value(items[k].id);
            item.x = drawn.x;
            item.y = drawn.y;
            item.w = drawn.w;
            item.h = drawn.h;
            // A dial beside keeps the height it is drawn with: were it still sized by its
            // neighbours, the widened one would grow it over the tiles below and push it away.
            if (InstrumentTypes::isDial(item.type))
                item.autoHeight = false;
        }
    });
}

void DashboardScreenModel::place(const QString &id, int x, int y, int w, int h, int columns)
{
    place(id, CardPosition{x, y, w, h}, columns);
}

void DashboardScreenModel::openSettings(const QString &id)
{
    setSettingsItemId(id);
}

void DashboardScreenModel::closeSettings()
{
    setSettingsItemId(std::nullopt);
}
