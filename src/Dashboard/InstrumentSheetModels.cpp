/*
 * Backs two QML sheets: one offers cards of instruments to add, the other shows and edits the
 * instrument whose settings are open. Neither changes the page itself: additions, patches and
 * removals go to the DashboardScreenModel, whose signals then bring the new state back. The picker
 * caches its cards under a key of type and KPI, and pick() finds only cards that a list has
 * already built. The settings model keeps a snapshot of the instrument and its page, which
 * refresh() alone replaces; its getters read that snapshot, and its setters send a changed copy
 * through edit().
 */
#include "Dashboard/InstrumentSheetModels.h"

#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardScreenModel.h"
#include "Dashboard/InstrumentItem.h"
#include "Dashboard/InstrumentSheets.h"
#include "Dashboard/InstrumentType.h"
#include "Design/Theme.h"
#include "Design/ThemeStore.h"
#include "Kpis/KpiMath.h"
#include "Kpis/KpiSpecs.h"

namespace {

QString pickerText(const char *text)
{
    return QString::fromUtf8(text);
}

// The one key format shared by the cards, counts() and pick(): the type's raw value alone for a
// dial, or followed by ":" and the KPI id for a chart or a value. Badges and taps match their
// cards only while all of them build it here.
QString pickerKey(InstrumentType type, const std::optional<QString> &kpi)
{
    const QString raw = InstrumentTypes::rawValue(type);
    // The explicit QString gives both branches the same type even where `+` yields a string
    // builder expression.
    return kpi ? QString(raw + QLatin1Char(':') + *kpi) : raw;
}

} // namespace

InstrumentPickerModel::InstrumentPickerModel(QObject *parent)
    : QObject(parent)
{
}

void InstrumentPickerModel::setScreen(DashboardScreenModel *screen)
{
    if (m_screen == screen)
        return;
    // Drops every connection from the old screen to this model; otherwise its page changes would
    // still be announced as new counts.
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (m_screen)
        connect(m_screen, &DashboardScreenModel::instrumentsChanged, this, &InstrumentPickerModel::countsChanged);
    Q_EMIT screenChanged();
    // The counts come from the screen, so a new one changes them too, including a null one, for
    // which counts() is empty.
    Q_EMIT countsChanged();
}

void InstrumentPickerModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

// The first request for a key builds the card with its preview, and later ones return it
// unchanged, whatever title or subtitle they pass. Typing in the search therefore doesn't make new
// previews. The reference points into the cache; the callers use it up in shown() before they ask
// for another card.
const InstrumentPickerModel::Card &InstrumentPickerModel::card(const QString &key, InstrumentType type,
                                                               const std::optional<QString> &kpi,
                                                               std::optional<bool> spark, const QString &title,
                                                               const QString &subtitle) const
{
    auto found = m_cards.find(key);
    if (found == m_cards.end())
        found = m_cards.insert(key, Card{type, kpi, spark, title, subtitle, DashboardRules::newInstrument(type, kpi, spark)});
    return *found;
}

InstrumentPickerCard InstrumentPickerModel::shown(const QString &key, const Card &card) const
{
    return {key,        InstrumentTypes::rawValue(card.type),    card.kpi.value_or(QString()),
            card.title, card.subtitle, InstrumentTypes::isDial(card.type), InstrumentVariant::write(card.preview)};
}

QList<InstrumentPickerCard> InstrumentPickerModel::dialCards() const
{
    QList<InstrumentPickerCard> list;
    const QString wind = pickerKey(InstrumentType::wind, std::nullopt);
    list.append(shown(wind, card(wind, InstrumentType::wind, std::nullopt, std::nullopt,
                                   pickerText("Cadran de vent"), pickerText("Vent réel / apparent, secteurs"))));
    const QString compass = pickerKey(InstrumentType::compass, std::nullopt);
    list.append(shown(compass, card(compass, InstrumentType::compass, std::nullopt, std::nullopt,
                                      pickerText("Compas"), pickerText("COG / cap, vent, waypoint"))));
    return list;
}

QList<InstrumentPickerCard> InstrumentPickerModel::chartCards() const
{
    QList<InstrumentPickerCard> list;
    for (const QString &kpi : InstrumentPicker::chartKpis()) {
        const auto spec = KpiSpecs::byId().constFind(kpi);
        // A KPI without a spec still gets its card, titled with its bare id and with an empty
        // subtitle; `spec` must not be dereferenced in that case.
        const bool known = spec != KpiSpecs::byId().cend();
        const QString key = pickerKey(InstrumentType::chart, kpi);
        list.append(shown(key, card(key, InstrumentType::chart, kpi, std::nullopt,
                                      pickerText("Graphique ") + (known ? spec->label : kpi),
                                      known ? spec->name : QString())));
    }
    return list;
}

QList<InstrumentPickerCard> InstrumentPickerModel::valueCards() const
{
    QList<InstrumentPickerCard> list;
    // Only the rows matching the query are listed, but a card built under an earlier query stays
    // cached and can still be picked by its key.
    for (const KpiSpec &row : InstrumentPicker::values(m_query)) {
        const QString key = pickerKey(InstrumentType::value, row.id);
        list.append(shown(key, card(key, InstrumentType::value, row.id, row.spark, row.label, row.name)));
    }
    return list;
}

QVariantMap InstrumentPickerModel::counts() const
{
    QVariantMap map;
    if (!m_screen)
        return map;
    const std::vector<DashboardInstrument> present = m_screen->instruments();
    const auto add = [&map, &present](InstrumentType type, const std::optional<QString> &kpi) {
        // Only counts above zero are stored: with two wind dials and no compass, the wind key
        // holds 2 and the compass key is absent. QML must read a missing key as none.
        if (const int n = InstrumentPicker::count(present, type, kpi); n > 0)
            map.insert(pickerKey(type, kpi), n);
    };
    add(InstrumentType::wind, std::nullopt);
    add(InstrumentType::compass, std::nullopt);
    for (const QString &kpi : InstrumentPicker::chartKpis())
        add(InstrumentType::chart, kpi);
    // Goes through the whole catalogue and not the searched rows, so the counts don't depend on
    // the query and need no signal when it changes.
    for (const KpiSpec &row : KpiSpecs::valueCatalog())
        add(InstrumentType::value, row.id);
    return map;
}

QString InstrumentPickerModel::badgeText(int count) const
{
    return InstrumentPicker::badgeText(count);
}

QString InstrumentPickerModel::badgeAccessibleName(int count) const
{
    return InstrumentPicker::badgeAccessibleName(count);
}

void InstrumentPickerModel::pick(const QString &key)
{
    const auto found = m_cards.constFind(key);
    // An unknown key, or a tap while no screen is set, adds nothing.
    if (found == m_cards.cend() || !m_screen)
        return;
    // The screen gets the card's type, KPI and spark choice, not the preview instrument, which
    // serves only for display.
    m_screen->addInstrument(found->type, found->kpi, found->spark);
}

namespace {

// Works for any option value that converts implicitly to QVariant, so one function serves numbers
// and texts; the order of the options is kept.
template <typename T>
QVariantList settingsOptions(const std::vector<InstrumentSettings::Option<T>> &options)
{
    QVariantList list;
    for (const auto &option : options)
        list.append(QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
    return list;
}

} // namespace

InstrumentSettingsModel::InstrumentSettingsModel(QObject *parent)
    : QObject(parent)
{
    // swatches() reads both the light or dark preference and the palette, so either one makes the
    // drawn colours stale.
    connect(&ThemeStore::shared(), &ThemeStore::preferenceChanged, this, &InstrumentSettingsModel::swatchesChanged);
    connect(&Theme::shared(), &Theme::paletteChanged, this, &InstrumentSettingsModel::swatchesChanged);
}

void InstrumentSettingsModel::setScreen(DashboardScreenModel *screen)
{
    if (m_screen == screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (m_screen) {
        // An edit that turns an automatic page custom gives its instruments new ids, then points
        // the screen at the edited one's: read the page once the screen has done both, so that
        // the sheet never sees its instrument gone in between.
        connect(m_screen, &DashboardScreenModel::instrumentsChanged, this, &InstrumentSettingsModel::refresh,
                Qt::QueuedConnection);
        // Not queued, unlike the one above: opening another instrument's settings or closing them
        // is read at once. A queued refresh() that comes later finds the same state and emits
        // nothing.
        connect(m_screen, &DashboardScreenModel::settingsItemIdChanged, this, &InstrumentSettingsModel::refresh);
    }
    Q_EMIT screenChanged();
    refresh();
}

void InstrumentSettingsModel::refresh()
{
    std::optional<DashboardInstrument> item;
    std::vector<DashboardInstrument> instruments;
    if (m_screen && m_screen->settingsItemId()) {
        instruments = m_screen->instruments();
        for (const DashboardInstrument &shown : instruments) {
            if (shown.id == *m_screen->settingsItemId())
                item = shown;
        }
    }
    // With no open instrument, or an id that is no longer on the page, the page is forgotten as
    // well. State and snapshot are then both empty, so page changes behind a closed sheet emit
    // nothing.
    if (!item)
        instruments.clear();
    // The other instruments count too, because heightOptions() depends on the whole page: a
    // neighbour's change must reach the sheet even when the edited instrument stays the same.
    if (item == m_item && instruments == m_instruments)
        return;
    // Both halves of the snapshot are replaced before the signals, since QML reads the getters
    // from within them.
    m_item = std::move(item);
    m_instruments = std::move(instruments);
    Q_EMIT itemChanged();
    Q_EMIT swatchesChanged();
}

// The target is the id in the snapshot, whatever id `edited` carries. The snapshot isn't touched
// here: the getters follow once the screen announces the change and refresh() runs.
void InstrumentSettingsModel::edit(const DashboardInstrument &edited)
{
    if (m_screen && m_item)
        m_screen->patch(m_item->id, edited);
}

// With no instrument open, this getter and those down to height() give an empty map, text or list,
// false or 0, so bindings can stay in place while the sheet is closed.
QVariantMap InstrumentSettingsModel::itemMap() const
{
    return m_item ? InstrumentVariant::write(*m_item) : QVariantMap();
}

QString InstrumentSettingsModel::type() const
{
    return m_item ? InstrumentTypes::rawValue(m_item->type) : QString();
}

bool InstrumentSettingsModel::isDial() const
{
    return m_item && InstrumentTypes::isDial(m_item->type);
}

QString InstrumentSettingsModel::title() const
{
    return m_item ? InstrumentSettings::title(*m_item) : QString();
}

QString InstrumentSettingsModel::hint() const
{
    return m_item ? InstrumentSettings::hint(m_item->type) : QString();
}

QList<InstrumentKpiGroup> InstrumentSettingsModel::groups() const
{
    QList<InstrumentKpiGroup> list;
    if (!m_item)
        return list;
    // Taken through kpi() and not from the stored field, so the marked row is the one kpiText()
    // names.
    const QString shown = kpi();
    for (const InstrumentSettings::Group &group : InstrumentSettings::groups(m_item->type)) {
        QList<InstrumentKpiRow> rows;
        for (const QString &id : group.ids)
            rows.append(InstrumentKpiRow{id, InstrumentSettings::kpiRowText(id), id == shown});
        list.append(InstrumentKpiGroup{group.title, rows});
    }
    return list;
}

QString InstrumentSettingsModel::kpi() const
{
    return m_item ? InstrumentSettings::shownKpi(*m_item) : QString();
}

QString InstrumentSettingsModel::kpiText() const
{
    return m_item ? InstrumentSettings::kpiRowText(kpi()) : QString();
}

bool InstrumentSettingsModel::spark() const
{
    return m_item && InstrumentSettings::shownSpark(*m_item);
}

int InstrumentSettingsModel::windowMinutes() const
{
    return m_item ? InstrumentSettings::shownWindowMinutes(*m_item) : 0;
}

int InstrumentSettingsModel::smoothingSeconds() const
{
    return m_item ? InstrumentSettings::shownSmoothingSeconds(*m_item) : 0;
}

QString InstrumentSettingsModel::windAngle() const
{
    return m_item ? InstrumentSettings::shownWindAngle(*m_item) : QString();
}

QString InstrumentSettingsModel::boatSpeed() const
{
    return m_item ? InstrumentSettings::shownBoatSpeed(*m_item) : QString();
}

bool InstrumentSettingsModel::sectors() const
{
    return m_item && InstrumentSettings::shownSectors(*m_item);
}

bool InstrumentSettingsModel::waypointMarker() const
{
    return m_item && InstrumentSettings::shownWaypointMarker(*m_item);
}

QString InstrumentSettingsModel::course() const
{
    return m_item ? InstrumentSettings::shownCourse(*m_item) : QString();
}

int InstrumentSettingsModel::width() const
{
    return m_item ? InstrumentSettings::shownWidth(*m_item) : 0;
}

int InstrumentSettingsModel::height() const
{
    return m_item ? InstrumentSettings::shownHeight(*m_item) : 0;
}

// This list and the next ones, down to the widths, don't depend on the open instrument and are
// there even without one.
QVariantList InstrumentSettingsModel::windowOptions() const
{
    return settingsOptions(InstrumentSettings::windowOptions());
}

QVariantList InstrumentSettingsModel::smoothingOptions() const
{
    return settingsOptions(InstrumentSettings::smoothingOptions());
}

QVariantList InstrumentSettingsModel::windAngleOptions() const
{
    return settingsOptions(InstrumentSettings::windAngleOptions());
}

QVariantList InstrumentSettingsModel::boatSpeedOptions() const
{
    return settingsOptions(InstrumentSettings::boatSpeedOptions());
}

QVariantList InstrumentSettingsModel::courseOptions() const
{
    return settingsOptions(InstrumentSettings::courseOptions());
}

QVariantList InstrumentSettingsModel::widthOptions() const
{
    return settingsOptions(InstrumentSettings::widthOptions());
}

QVariantList InstrumentSettingsModel::heightOptions() const
{
    // The heights on offer depend on the instrument, the rest of its page and the column count, so
    // without an instrument there are none.
    return m_item ? settingsOptions(InstrumentSettings::heightOptions(*m_item, m_instruments, kColumns)) : QVariantList();
}

// The automatic colour is the absence of one: std::nullopt here, an empty text in setColor().
bool InstrumentSettingsModel::automaticColor() const
{
    return m_item && InstrumentSettings::isSelectedColor(*m_item, std::nullopt);
}

QList<InstrumentSwatch> InstrumentSettingsModel::swatches() const
{
    // Drawn for a dark background unless the preference is light, whatever the system shows,
    // and in the theme's own colours: night red at night.
    const bool dark = ThemeStore::shared().preference() != ThemeStore::Preference::Light;
    const Theme &theme = Theme::shared();
    QList<InstrumentSwatch> list;
    for (const QString &color : InstrumentSettings::colorChoices()) {
        // Each swatch carries the colour twice: the plain choice, which is compared with the
        // instrument's and is the value for setColor(), and the adapted one, which is only drawn.
        // Storing the drawn one would tie the instrument to the current theme. Without an
        // instrument the swatches are listed with none selected.
        list.append(InstrumentSwatch{color, theme.ownColor(KpiMath::readableColor(color, dark)),
                                     m_item && InstrumentSettings::isSelectedColor(*m_item, color),
                                     QString(QStringLiteral("Couleur ") + color)});
    }
    return list;
}

// Like the setters below, makes a changed copy of the snapshot and leaves m_item as it is; the
// check comes first because the copy is made by dereferencing it.
void InstrumentSettingsModel::setKpi(const QString &id)
{
    if (m_item)
        edit(InstrumentSettings::withKpi(*m_item, id));
}

void InstrumentSettingsModel::setSpark(bool on)
{
    if (m_item)
        edit(InstrumentSettings::withSpark(*m_item, on));
}

void InstrumentSettingsModel::setWindowMinutes(int minutes)
{
    if (m_item)
        edit(InstrumentSettings::withWindowMinutes(*m_item, minutes));
}

void InstrumentSettingsModel::setSmoothingSeconds(int seconds)
{
    if (m_item)
        edit(InstrumentSettings::withSmoothingSeconds(*m_item, seconds));
}

void InstrumentSettingsModel::setWindAngle(const QString &angle)
{
    if (m_item)
        edit(InstrumentSettings::withWindAngle(*m_item, angle));
}

void InstrumentSettingsModel::setBoatSpeed(const QString &speed)
{
    if (m_item)
        edit(InstrumentSettings::withBoatSpeed(*m_item, speed));
}

void InstrumentSettingsModel::setSectors(bool on)
{
    if (m_item)
        edit(InstrumentSettings::withSectors(*m_item, on));
}

void InstrumentSettingsModel::setWaypointMarker(bool on)
{
    if (m_item)
        edit(InstrumentSettings::withWaypointMarker(*m_item, on));
}

void InstrumentSettingsModel::setCourse(const QString &course)
{
    if (m_item)
        edit(InstrumentSettings::withCourse(*m_item, course));
}

void InstrumentSettingsModel::setColor(const QString &color)
{
    // QML has no std::nullopt to pass, so an empty text stands for the automatic colour.
    if (m_item)
        edit(InstrumentSettings::withColor(*m_item, color.isEmpty() ? std::nullopt : std::optional(color)));
}

void InstrumentSettingsModel::setWidth(int w)
{
    if (m_item)
        edit(InstrumentSettings::withWidth(*m_item, w));
}

void InstrumentSettingsModel::setHeight(int h)
{
    if (m_item)
        edit(InstrumentSettings::withHeight(*m_item, h));
}

// Takes a whole instrument as a map, the form DialItem::tapped() returns. A tap that switches
// nothing gives an empty map, which has no "type", so read() returns none and no patch is sent.
void InstrumentSettingsModel::change(const QVariantMap &edited)
{
    if (const auto item = InstrumentVariant::read(edited))
        edit(*item);
}

// The snapshot keeps the instrument until refresh() no longer finds its id on the page.
void InstrumentSettingsModel::remove()
{
    if (m_screen && m_item)
        m_screen->remove(m_item->id);
}

// Leaves m_item alone; refresh() empties it once the screen has no settings id.
void InstrumentSettingsModel::close()
{
    if (m_screen)
        m_screen->closeSettings();
}
