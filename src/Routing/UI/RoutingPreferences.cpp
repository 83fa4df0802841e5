/*
 * Turns the store's presets into three maps for the pages of the preference sheet, and turns each
 * control's action into a change of the store. Preset edits go through edit() or the link's switch
 * setter, and a successful one is followed by refresh(). The recommendation choices are written
 * straight to the model and refreshed the same way. refresh() rebuilds the sails, polar and
 * weather maps in that order, and update() signals those that differ. The store link is given the
 * same refresh() as its callback, and with no model refresh() leaves the maps as they were.
 */
#include "Routing/UI/RoutingPreferences.h"

#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingFormat.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/RoutingPlannerTexts.h"
#include "Routing/UI/RoutingPreferencesEdits.h"
#include "Routing/UI/RoutingPreferencesSheet.h"
#include "Design/RtFormNumbers.h"

#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>

namespace {

bool contains(const std::vector<QString> &ids, const QString &id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

QVariantList numberList(const std::vector<double> &values)
{
    QVariantList list;
    for (const double value : values)
        list.append(value);
    return list;
}

/** A label as a menu or button draws it: an "&" of the text doubled, so it is no mnemonic. */
QString menuText(const QString &label)
{
    // QString::replace edits in place, so it works on a copy. "A & B" becomes "A && B".
    QString text = label;
    return text.replace(u'&', QStringLiteral("&&"));
}

QVariantList choices(const std::vector<RoutingCatalog::Choice> &options)
{
    QVariantList list;
    // Both forms are kept: "label" for plain text, "menuLabel" for controls that read "&" as a
    // mnemonic.
    for (const RoutingCatalog::Choice &choice : options)
        list.append(QVariantMap{{QStringLiteral("value"), choice.id},
                                {QStringLiteral("label"), choice.label},
                                {QStringLiteral("menuLabel"), menuText(choice.label)}});
    return list;
}

/** The menu text of the region of that id; the id itself for one the catalogue does not hold. */
QString regionMenuText(const QString &id)
{
    for (const RoutingCatalog::Choice &choice : RoutingCatalog::recommendationRegions()) {
        if (choice.id == id)
            return menuText(choice.label);
    }
    return menuText(id);
}

/** Sets `stored` and raises `changed` only when the value differs. */
template<typename Signal>
void update(RoutingPreferences *sheet, QVariantMap &stored, QVariantMap value, Signal changed)
{
    // The comparison goes down into nested lists and rows, so the row types held in a QVariant
    // need an equality operator for an unchanged page to be recognised as such.
    if (stored == value)
        return;
    // The value is stored before the signal, so a handler that reads the property gets the new
    // page.
    stored = std::move(value);
    Q_EMIT(sheet->*changed)();
}

} // namespace

// The id source is a function so that setUuid() can replace it; the default creates a fresh UUID
// on every call.
RoutingPreferences::RoutingPreferences(QObject *parent)
    : QObject(parent)
    , m_uuid([] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); })
{
}

RoutingPreferences::~RoutingPreferences() = default;

QObject *RoutingPreferences::store() const
{
    return m_link.model();
}

void RoutingPreferences::setStore(QObject *store)
{
    // The cast gives null for a null object or one of another type, and setModel() then receives
    // null.
    setModel(qobject_cast<RoutingModel *>(store));
}

void RoutingPreferences::setModel(RoutingModel *model)
{
    if (m_link.set(model))
        Q_EMIT storeChanged();
}

void RoutingPreferences::setSheet(const QString &sheet)
{
    // Setting the same page again raises nothing. The text is not checked here: title() deals with
    // one that names no page.
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

QString RoutingPreferences::title() const
{
    // The title is derived from the raw text at each read, which is why it shares sheetChanged.
    // Text that matches no page gives an empty title.
    const std::optional<RoutingPreferencesSheet> page = RoutingPreferencesSheets::fromRawValue(m_sheet);
    return page ? RoutingPreferencesSheets::title(*page) : QString();
}

QList<RtMenuChoice> RoutingPreferences::regionOptions() const
{
    // The property is declared CONSTANT, so bindings do not read it again: the catalogue's regions
    // must stay the same while the object lives.
    QList<RtMenuChoice> list;
    for (const RoutingCatalog::Choice &choice : RoutingCatalog::recommendationRegions())
        list.append({.value = choice.id, .label = choice.label, .menuLabel = menuText(choice.label)});
    return list;
}

QVariantList RoutingPreferences::scenarioOptions() const
{
    return choices(RoutingCatalog::recommendationScenarios());
}

bool RoutingPreferences::polarSideBySide(double tableWidth, double available)
{
    return RoutingPreferencesEdits::polarSideBySide(tableWidth, available);
}

int RoutingPreferences::cardColumns(double available)
{
    return RoutingPreferencesEdits::cardColumns(available);
}

// The way in for preset changes made by callback. `change` receives the presets to modify and
// returns whether the modification is to be kept; returning false is how the callers refuse an
// edit. After a successful edit the pages are refreshed at once, so they are up to date when the
// control's call returns. The definition can stay out of the header because the member is private
// and used only by the methods below.
template<typename Change>
void RoutingPreferences::edit(Change &&change)
{
    if (m_link.editPresets(std::forward<Change>(change)))
        refresh();
}

void RoutingPreferences::setSailConfigurationEnabled(bool on)
{
    edit([&](RoutingUserPresets &presets) {
        presets.sailConfigurationEnabled = on;
        return true;
    });
}

void RoutingPreferences::setSailChangePenalty(double minutes)
{
    // The test comes before the clamp because std::clamp lets NaN through. Infinity is refused
    // too, not turned into 60.
    if (!std::isfinite(minutes))
        return;
    edit([&](RoutingUserPresets &presets) {
        // The penalty stays between 0 and 60 minutes: 75 is stored as 60, and -5 as 0.
        presets.sailChangePenaltyMinutes = std::clamp(minutes, 0.0, 60.0);
        return true;
    });
}

void RoutingPreferences::addSail()
{
    edit([&](RoutingUserPresets &presets) {
        // The limit is tested on the presets being edited, so the call holds it even if the view
        // ignores "canAdd", which uses the same constant.
        if (presets.sails.size() >= RoutingPreferencesEdits::kMaxSails)
            return false;
        // The id is lowered again because a source given to setUuid() may return upper case.
        presets.sails = RoutingPreferencesEdits::withSailAdded(presets, QStringLiteral("sail-") + m_uuid().toLower());
        return true;
    });
}

void RoutingPreferences::deleteSail(const QString &id)
{
    edit([&](RoutingUserPresets &presets) {
        // The list is moved into the helper and its result assigned back, so `presets.sails` has
        // no usable content in between.
        presets.sails = RoutingPreferencesEdits::withoutSail(std::move(presets.sails), id);
        return true;
    });
}

void RoutingPreferences::setSailRange(const QString &id, const QString &field, double value)
{
    // The field name picks a pointer to member, so one loop serves the four bounds. "minTwsKn"
    // selects the lower wind speed, and a name outside the four gives null and ends the call
    // before any edit.
    double RtSailConfiguration::*member = field == u"minTwaDeg" ? &RtSailConfiguration::minTwaDeg
        : field == u"maxTwaDeg"                                 ? &RtSailConfiguration::maxTwaDeg
        : field == u"minTwsKn"                                  ? &RtSailConfiguration::minTwsKn
        : field == u"maxTwsKn"                                  ? &RtSailConfiguration::maxTwsKn
                                                                : nullptr;
    if (!member)
        return;
    edit([&](RoutingUserPresets &presets) {
        bool found = false;
        for (RtSailConfiguration &sail : presets.sails) {
            if (sail.id != id)
                continue;
            sail.*member = value;
            // The whole sail is normalised after the new bound is written, not the bound alone. A
            // view should therefore take its numbers from `sailsPage` and not reuse the value it
            // sent.
            sail = RoutingPreferencesEdits::normalised(std::move(sail));
            found = true;
        }
        // With no sail of that id the edit is refused and no refresh follows.
        return found;
    });
}

QString RoutingPreferences::setSailName(const QString &id, const QString &name)
{
    // The name is cut once, before the edit, so the text returned is the text stored. It is
    // returned even when no sail matches, which lets the field show the shortened name in every
    // case.
    const QString kept = RoutingUserPresets::cutSailName(name);
    edit([&](RoutingUserPresets &presets) {
        bool found = false;
        for (RtSailConfiguration &sail : presets.sails) {
            if (sail.id == id) {
                sail.name = kept;
                found = true;
            }
        }
        return found;
    });
    return kept;
}

void RoutingPreferences::setCustomPolarEnabled(bool on)
{
    edit([&](RoutingUserPresets &presets) {
        presets.customPolarEnabled = on;
        return true;
    });
}

void RoutingPreferences::setPolarCell(int row, int column, double value)
{
    // The model is tested here, before edit(), because the boats are read from it on the next
    // statement.
    if (!m_link.model() || !std::isfinite(value))
        return;
    const std::vector<RtBoatPolarMetadata> &boats = m_link.model()->boats.peek();
    edit([&](RoutingUserPresets &presets) {
        // The helper builds a whole matrix from the presets, the boats and the one new value. When
        // it returns none, the presets stay untouched.
        std::optional<RoutingUserPresets::PolarMatrix> matrix =
            RoutingPreferencesEdits::withPolarCell(presets, boats, row, column, value);
        if (!matrix)
            return false;
        // Matrices are keyed by boat id, so the custom speeds of other boats are kept when the
        // chosen boat's are replaced.
        presets.customPolarSpeeds[presets.boat] = std::move(*matrix);
        return true;
    });
}

void RoutingPreferences::restorePolar()
{
    // erase() returns the number of entries removed. With no custom matrix for this boat that is
    // 0, and the edit counts as no change. The custom polar switch is left as it is.
    edit([&](RoutingUserPresets &presets) { return presets.customPolarSpeeds.erase(presets.boat) > 0; });
}

void RoutingPreferences::toggleVisibility(const QString &id)
{
    edit([&](RoutingUserPresets &presets) {
        std::optional<std::vector<QString>> next = RoutingPreferencesEdits::toggledVisibility(presets.visibleWeatherModels, id);
        // An empty result means the toggle is not allowed or changes nothing, so the edit is
        // refused.
        if (!next)
            return false;
        presets.visibleWeatherModels = std::move(*next);
        return true;
    });
}

void RoutingPreferences::setRecommendationsOpen(bool open)
{
    // The recommendation state belongs to the model and not to the presets, so this setter and the
    // next two bypass edit(). They have to test the model and call refresh() themselves.
    if (!m_link.model())
        return;
    m_link.model()->recommendationsOpen.set(open);
    refresh();
}

void RoutingPreferences::setRecommendationRegion(const QString &id)
{
    if (!m_link.model())
        return;
    // The id is stored without a look at the catalogue; for one it does not hold, regionMenuText()
    // shows the id itself.
    m_link.model()->recommendationRegion.set(id);
    refresh();
}

void RoutingPreferences::setRecommendationScenario(const QString &id)
{
    if (!m_link.model())
        return;
    m_link.model()->recommendationScenario.set(id);
    refresh();
}

void RoutingPreferences::chooseWaveModel(const QString &id)
{
    // Only an id from the catalogue's wave models reaches the presets; any other leaves the
    // present choice.
    if (!contains(RoutingCatalog::waveModels(), id))
        return;
    edit([&](RoutingUserPresets &presets) {
        presets.waveModel = id;
        return true;
    });
}

void RoutingPreferences::chooseCurrentModel(const QString &id)
{
    // The same rule holds here with the list of current models, so a wave model's id passes only
    // if that list has it too.
    if (!contains(RoutingCatalog::currentModels(), id))
        return;
    edit([&](RoutingUserPresets &presets) {
        presets.currentModel = id;
        return true;
    });
}

void RoutingPreferences::setSwitch(const QString &field, bool on)
{
    // The link maps the field name to the switch, and the pages are refreshed only when it reports
    // success.
    if (m_link.setPresetSwitch(field, on))
        refresh();
}

QVariantMap RoutingPreferences::readSails(const RoutingUserPresets &presets) const
{
    QVariantList sails;
    // The keys are the names the views read, and the four bounds use the same names that
    // setSailRange() accepts. Renaming one means changing both places.
    for (const RtSailConfiguration &sail : presets.sails) {
        sails.append(QVariantMap{{QStringLiteral("id"), sail.id},
                                 {QStringLiteral("name"), sail.name},
                                 {QStringLiteral("minTwaDeg"), sail.minTwaDeg},
                                 {QStringLiteral("maxTwaDeg"), sail.maxTwaDeg},
                                 {QStringLiteral("minTwsKn"), sail.minTwsKn},
                                 {QStringLiteral("maxTwsKn"), sail.maxTwsKn}});
    }
    return {{QStringLiteral("enabled"), presets.sailConfigurationEnabled},
            {QStringLiteral("penalty"), presets.sailChangePenaltyMinutes},
            {QStringLiteral("canAdd"), presets.sails.size() < RoutingPreferencesEdits::kMaxSails},
            {QStringLiteral("sails"), sails}};
}

QVariantMap RoutingPreferences::readPolar(const RoutingUserPresets &presets) const
{
    // Needs a model: refresh() tests it before calling, and this method does not test again.
    const std::vector<RtBoatPolarMetadata> &boats = m_link.model()->boats.get();
    const RtBoatPolarMetadata *boat = RoutingPlannerTexts::selectedBoat(presets, boats);
    const std::optional<RoutingPreferencesEdits::PolarEditor> editor = RoutingPreferencesEdits::polarEditor(presets, boats);
    // "off" wins over the other two, even when an editor could be built. "loading" is left for a
    // custom polar switched on with no editor available yet.
    const QString content = !presets.customPolarEnabled ? QStringLiteral("off")
        : editor                                        ? QStringLiteral("editor")
                                                        : QStringLiteral("loading");
    // The boat may be null here, before the boats arrive or for an id not offered; the switch is
    // then disabled, as it is for a polar without speeds.
    QVariantMap page{{QStringLiteral("boatLine"), RoutingPreferencesEdits::polarBoatLine(boat)},
                     {QStringLiteral("enabled"), presets.customPolarEnabled},
                     {QStringLiteral("switchEnabled"), boat && boat->speeds.has_value()},
                     {QStringLiteral("content"), content}};
    // Content is "editor" only when `editor` holds a value, so this return also guards the
    // dereferences below. The other two contents carry just the four keys above.
    if (content != u"editor")
        return page;

    QVariantList twsLabels;
    for (const double tws : editor->tws)
        twsLabels.append(RoutingPreferencesEdits::twsLabel(tws));
    QVariantList twaLabels;
    for (const double twa : editor->twa)
        twaLabels.append(RoutingPreferencesEdits::twaLabel(twa));
    QVariantList cells;
    QVariantList speeds;
    // Rows follow wind speed and columns wind angle: the cell at i = 2, j = 3 belongs to tws[2]
    // and twa[3]. `shown` and `editable` must have the same shape, with one row per speed and one
    // column per angle, as the indexes are not checked.
    for (size_t i = 0; i < editor->shown.size(); ++i) {
        QVariantList row;
        for (size_t j = 0; j < editor->shown[i].size(); ++j) {
            row.append(QVariantMap{
                {QStringLiteral("value"), editor->shown[i][j]},
                {QStringLiteral("editable"), bool(editor->editable[i][j])},
                {QStringLiteral("name"), QStringLiteral("Vitesse polaire %1 nœuds TWS %2 degrés TWA")
                                             .arg(RoutingFormat::number(editor->tws[i], 0))
                                             .arg(RtFormNumbers::wholeDegrees(editor->twa[j]))}});
        }
        // The row is wrapped in a QVariant because appending a bare QVariantList would add its
        // elements one by one and flatten the table. The speeds below need the same wrapping.
        cells.append(QVariant(row));
        speeds.append(QVariant(numberList(editor->shown[i])));
    }
    page.insert(QStringLiteral("tws"), numberList(editor->tws));
    page.insert(QStringLiteral("twa"), numberList(editor->twa));
    page.insert(QStringLiteral("twsLabels"), twsLabels);
    page.insert(QStringLiteral("twaLabels"), twaLabels);
    page.insert(QStringLiteral("cells"), cells);
    page.insert(QStringLiteral("speeds"), speeds);
    return page;
}

QVariantMap RoutingPreferences::readWeather(const RoutingUserPresets &presets) const
{
    // Dereferences the model directly, relying on the test in refresh().
    const RoutingModel &model = *m_link.model();
    // While the recommendations are closed, no row is flagged as recommended, whatever the region
    // and scenario give.
    const bool open = model.recommendationsOpen.get();
    const RoutingCatalog::Recommendation recommended =
        RoutingCatalog::recommended(model.recommendationRegion.get(), model.recommendationScenario.get());
    const std::optional<RtWeatherModelUpdates> &updates = model.weatherModelUpdates.get();

    QList<RtWeatherModelRow> cards;
    // Each selectable model gets a card, including hidden ones, since this is the page where
    // visibility is switched. "shown" and "selected" are separate flags: one tells what is
    // visible, the other what is chosen in the presets.
    for (const QString &id : RoutingCatalog::selectableWeatherModels()) {
        const RtWeatherModelMeta meta = RoutingCatalog::weatherMeta(id);
        // Designated initialisers must follow the order in which the struct declares its members,
        // so reordering RtWeatherModelRow breaks this call and others like it.
        cards.append({.id = id,
                      .label = meta.label,
                      .region = meta.region,
                      .grid = RoutingPlannerTexts::gridLine(meta, false),
                      .run = RoutingPlannerTexts::runLine(updates, id),
                      .selected = contains(presets.selectedWeatherModels, id),
                      .shown = contains(presets.visibleWeatherModels, id),
                      .recommended = open && contains(recommended.weather, id)});
    }
    // Builds the rows for both waves and currents, which differ only in their ids, chosen id,
    // advised ids and lookup function. `meta` is generic so that either catalogue function fits;
    // its result must split into a label and a detail.
    const auto marine = [&](const std::vector<QString> &ids, const QString &chosen, const std::vector<QString> &advised,
                            auto meta) {
        QList<RtMarineModelRow> rows;
        for (const QString &id : ids) {
            const auto [label, detail] = meta(id);
            rows.append({.id = id,
                         .label = label,
                         .detail = detail,
                         .chosen = id == chosen,
                         .recommended = open && contains(advised, id)});
        }
        return QVariant::fromValue(rows);
    };
    // The two recommended counts are empty text while the recommendations are closed, which a view
    // can tell apart from a count of zero. The region appears twice: as its id, for the selection,
    // and as a label with "&" doubled, for the button.
    return {
        {QStringLiteral("shownCount"), RoutingPreferencesEdits::shownCount(presets.visibleWeatherModels.size())},
        {QStringLiteral("open"), open},
        {QStringLiteral("region"), model.recommendationRegion.get()},
        {QStringLiteral("regionLabel"), regionMenuText(model.recommendationRegion.peek())},
        {QStringLiteral("scenario"), model.recommendationScenario.get()},
        {QStringLiteral("cards"), QVariant::fromValue(cards)},
        {QStringLiteral("waves"), marine(RoutingCatalog::waveModels(), presets.waveModel, recommended.waves,
                                         RoutingCatalog::waveMeta)},
        {QStringLiteral("currents"), marine(RoutingCatalog::currentModels(), presets.currentModel,
                                            recommended.currents, RoutingCatalog::currentMeta)},
        {QStringLiteral("wavesCount"), open ? RoutingPreferencesEdits::recommendedCount(recommended.waves.size()) : QString()},
        {QStringLiteral("currentsCount"),
         open ? RoutingPreferencesEdits::recommendedCount(recommended.currents.size()) : QString()},
        {QStringLiteral("useCurrents"), presets.useCurrents},
        {QStringLiteral("useWaves"), presets.useWaves},
    };
}

void RoutingPreferences::refresh()
{
    // The readers below rely on this test. Without a model the pages keep their last content and
    // no signal is raised.
    if (!m_link.model())
        return;
    const RoutingUserPresets &presets = m_link.model()->settings();
    // Each page is read, stored and signalled before the next is read. A handler called directly
    // on the sails signal therefore still sees the previous polar and weather pages.
    update(this, m_sailsPage, readSails(presets), &RoutingPreferences::sailsPageChanged);
    update(this, m_polarPage, readPolar(presets), &RoutingPreferences::polarPageChanged);
    update(this, m_weatherPage, readWeather(presets), &RoutingPreferences::weatherPageChanged);
}
