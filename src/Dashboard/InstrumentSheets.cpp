/*
 * Computes what the instrument picker and the settings sheet display, and the edited copies the
 * sheet hands back, from the arguments and the KPI tables. An absent field gets its default from
 * the shown functions when it is read, and stays absent in the instrument until a control sets it.
 * The with functions take the instrument by value, check a listed choice against the lists the
 * controls are built from, and return the copy changed or as it came. The result then goes through
 * changed, so a refused choice ends as no edit.
 */
#include "Dashboard/InstrumentSheets.h"

#include "Core/Fmt.h"
#include "Dashboard/DashboardRules.h"
#include "Dashboard/InstrumentType.h"
#include "Kpis/KpiSpecs.h"

#include <algorithm>

namespace {

// Narrower than QChar::isSpace: a line break or a no-break space counts as text here, so searchKey
// stops trimming at it.
bool sheetsIsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Both title and shownKpi fall back to this id, so the heading and the selected KPI agree while an
// instrument stores none. The string is built at the first call and shared by reference
// afterwards.
const QString &sheetsDefaultKpi()
{
    static const QString sog = QStringLiteral("sog");
    return sog;
}

// Compares the option's value, not its label, so a caller has to pass the stored form, such as
// "apparent" rather than "AWA · apparent".
template <typename T>
bool sheetsOffers(const std::vector<InstrumentSettings::Option<T>> &options, const T &value)
{
    return std::any_of(options.begin(), options.end(), [&value](const auto &option) { return option.value == value; });
}

} // namespace

QString InstrumentPicker::searchKey(const QString &query)
{
    qsizetype begin = 0;
    qsizetype end = query.size();
    // The begin < end bound ends the scan on an all-blank query: for three spaces begin reaches 3,
    // the second loop has nothing left to cut, and mid(3, 0) gives an empty key.
    while (begin < end && sheetsIsBlank(query.at(begin)))
        ++begin;
    while (end > begin && sheetsIsBlank(query.at(end - 1)))
        --end;
    return query.mid(begin, end - begin).toLower();
}

std::vector<KpiSpec> InstrumentPicker::values(const QString &query)
{
    const QString key = searchKey(query);
    std::vector<KpiSpec> rows = KpiSpecs::valueCatalog();
    // An empty text is contained in every label, so the filter would keep all rows anyway;
    // returning here skips the lower-casing.
    if (key.isEmpty())
        return rows;
    // The key is already lower-cased, so the row texts must be too for a match. A row goes only
    // when both label and name miss, and erase_if keeps the order of the rest.
    std::erase_if(rows, [&key](const KpiSpec &row) {
        return !row.label.toLower().contains(key) && !row.name.toLower().contains(key);
    });
    return rows;
}

QStringList InstrumentPicker::chartKpis()
{
    QStringList ids;
    // The order written here is the order of the result. A candidate that the KPI table cannot
    // chart is skipped, so the list may hold fewer than six ids.
    for (const char *id : {"sog", "tws", "twa", "cog", "stw", "aws"}) {
        const QString kpi = QString::fromLatin1(id);
        if (KpiSpecs::chartable(kpi))
            ids.append(kpi);
    }
    return ids;
}

int InstrumentPicker::count(const std::vector<DashboardInstrument> &present, InstrumentType type,
                            const std::optional<QString> &kpi)
{
    // For a dial the KPI test is switched off, so `kpi` is ignored. For the other kinds the stored
    // field itself is compared, without the default that shownKpi applies.
    const bool byKpi = !InstrumentTypes::isDial(type);
    return int(std::count_if(present.begin(), present.end(), [&](const DashboardInstrument &item) {
        return item.type == type && (!byKpi || item.kpi == kpi);
    }));
}

QString InstrumentPicker::badgeText(int count)
{
    return QStringLiteral("×%1").arg(count);
}

QString InstrumentPicker::badgeAccessibleName(int count)
{
    return QStringLiteral("Déjà %1 sur la page").arg(count);
}

const std::array<QString, 16> &InstrumentSettings::colorChoices()
{
    // Built once and returned by reference. withColor matches these texts exactly, letter case
    // included, so "#0F766E" is refused where "#0f766e" is accepted.
    static const std::array<QString, 16> choices{
        QStringLiteral("#0f766e"), QStringLiteral("#047857"), QStringLiteral("#14793a"), QStringLiteral("#0e7490"),
        QStringLiteral("#0369a1"), QStringLiteral("#1d4ed8"), QStringLiteral("#4338ca"), QStringLiteral("#6d28d9"),
        QStringLiteral("#a21caf"), QStringLiteral("#be185d"), QStringLiteral("#b91c1c"), QStringLiteral("#bd3f0c"),
        QStringLiteral("#aa4f09"), QStringLiteral("#975c07"), QStringLiteral("#000000"), QStringLiteral("#ffffff")};
    return choices;
}

QString InstrumentSettings::title(const DashboardInstrument &item)
{
    const QString kind = InstrumentTypes::title(item.type);
    // Dials return before the KPI lookup, so a KPI stored on one never shows in its title.
    if (InstrumentTypes::isDial(item.type))
        return kind;
    const QString id = item.kpi.value_or(sheetsDefaultKpi());
    // An id the table does not know is shown as it stands: a chart with the KPI "foo" reads
    // "Graphique · foo".
    const auto found = KpiSpecs::byId().constFind(id);
    return kind + QStringLiteral(" · ") + (found != KpiSpecs::byId().constEnd() ? found->label : id);
}

QString InstrumentSettings::hint(InstrumentType type)
{
    // Stays empty for a value instrument, which leaves only the layout sentence. Each shortcut
    // text ends with a space because the two parts are joined without a separator.
    QString shortcut;
    switch (type) {
    case InstrumentType::value:
        break;
    case InstrumentType::chart:
        shortcut = QStringLiteral("Raccourci : cliquer sur l’en-tête du graphique change sa fenêtre. ");
        break;
    case InstrumentType::wind:
        // The dial switches its angle from the centre circle and its boat speed from the
        // top-left reading: the hint names those places.
        shortcut = QStringLiteral("Raccourci : cliquer sur le centre bascule TWA ↔ AWA, la vitesse en haut à gauche "
                                  "STW ↔ SOG. En hauteur « Auto », le cadran grandit avec les valeurs posées de "
                                  "chaque côté. ");
        break;
    case InstrumentType::compass:
        shortcut = QStringLiteral("Raccourci : cliquer sur le centre bascule COG ↔ HDG. ");
        break;
    }
    return shortcut + QStringLiteral("En mode « Modifier la disposition », glissez une tuile pour la déplacer ; "
                                     "poignée du coin bas-droit pour la redimensionner.");
}

std::vector<InstrumentSettings::Group> InstrumentSettings::groups(InstrumentType type)
{
    // The positions matter: the loop below files rows by index 0, 1 or 2, so a change in the order
    // of these titles needs the same change there.
    std::vector<Group> sections{{QStringLiteral("Mesures"), {}},
                                {QStringLiteral("Calculés"), {}},
                                {QStringLiteral("Navigation"), {}}};
    const bool chartsOnly = type == InstrumentType::chart;
    for (const KpiSpec &row : KpiSpecs::valueCatalog()) {
        if (chartsOnly && !KpiSpecs::chartable(row.id))
            continue;
        // The tests run in order of precedence: a navigation-only row goes to section 2 even when
        // it is also calculated, and a textual row goes to section 1 even when it is not
        // calculated.
        const std::size_t index = row.navigationOnly ? 2 : (row.calculated || row.textual) ? 1 : 0;
        sections[index].ids.append(row.id);
    }
    // Runs after the filling, since dropping a section earlier would shift the indexes used above.
    std::erase_if(sections, [](const Group &group) { return group.ids.isEmpty(); });
    return sections;
}

QString InstrumentSettings::kpiRowText(const QString &id)
{
    const auto found = KpiSpecs::byId().constFind(id);
    if (found == KpiSpecs::byId().constEnd())
        return id;
    return found->label + QStringLiteral(" — ") + found->name;
}

QString InstrumentSettings::windowLabel(int minutes)
{
    // past an hour the label keeps the whole hours only
    return Fmt::duration(minutes < 60 ? minutes * 60.0 : minutes / 60 * 3600.0, Fmt::DurationStyle::Minutes);
}

QString InstrumentSettings::smoothingLabel(int seconds)
{
    // Zero stands for no smoothing, so it gets a word instead of a duration.
    if (seconds == 0)
        return QStringLiteral("Aucune");
    // From a minute up, the integer division drops the odd seconds before the product becomes a
    // double: 90 gives 1 * 60.0 = 60 seconds, and 300 stays 300.
    return seconds < 60 ? Fmt::duration(double(seconds)) : Fmt::duration(seconds / 60 * 60.0, Fmt::DurationStyle::WholeMinutes);
}

std::vector<InstrumentSettings::Option<int>> InstrumentSettings::windowOptions()
{
    // This list also decides what withWindowMinutes accepts, so a window added here becomes both
    // visible and storable.
    std::vector<Option<int>> options;
    for (int minutes : {5, 15, 30, 60, 180})
        options.push_back({minutes, windowLabel(minutes)});
    return options;
}

std::vector<InstrumentSettings::Option<int>> InstrumentSettings::smoothingOptions()
{
    std::vector<Option<int>> options;
    // withSmoothingSeconds accepts exactly these numbers; 0 has to stay listed for smoothing to be
    // turned off from the sheet.
    for (int seconds : {0, 30, 60, 300})
        options.push_back({seconds, smoothingLabel(seconds)});
    return options;
}

std::vector<InstrumentSettings::Option<QString>> InstrumentSettings::windAngleOptions()
{
    // The first text of each pair is what gets stored, the second is only displayed. "true" is a
    // text naming the wind angle, not a boolean, and it must stay listed because shownWindAngle
    // falls back to it.
    return {{QStringLiteral("true"), QStringLiteral("TWA · réel")},
            {QStringLiteral("apparent"), QStringLiteral("AWA · apparent")}};
}

std::vector<InstrumentSettings::Option<QString>> InstrumentSettings::boatSpeedOptions()
{
    return {{QStringLiteral("sog"), QStringLiteral("SOG · fond")}, {QStringLiteral("stw"), QStringLiteral("STW · surface")}};
}

std::vector<InstrumentSettings::Option<QString>> InstrumentSettings::courseOptions()
{
    return {{QStringLiteral("cog"), QStringLiteral("COG · route fond")},
            {QStringLiteral("heading"), QStringLiteral("HDG · cap compas")}};
}

std::vector<InstrumentSettings::Option<int>> InstrumentSettings::widthOptions()
{
    std::vector<Option<int>> options;
    // The bound is shared with shownWidth and, through heightOptions and withHeight, with the
    // heights, so raising it widens all of them.
    for (int n = 1; n <= DashboardRules::kMaxSize; ++n)
        options.push_back({n, QString::number(n)});
    return options;
}

std::vector<InstrumentSettings::Option<int>> InstrumentSettings::heightOptions(
    const DashboardInstrument &item, const std::vector<DashboardInstrument> &instruments, int columns)
{
    std::vector<Option<int>> options;
    if (InstrumentTypes::isDial(item.type)) {
        // Automatic height is forced on in a copy, so the label tells what Auto would give even
        // while the dial has a fixed height. If the grid answers 3 rows, the first option is 0
        // with the label "Auto (3)".
        DashboardInstrument automatic = item;
        automatic.autoHeight = true;
        const int rows = DashboardRules::effectiveHeight(automatic, instruments, columns);
        options.push_back({0, QStringLiteral("Auto (%1)").arg(rows)});
    }
    // widthOptions returns a fresh vector that lives as long as the loop, so moving its labels out
    // alters nothing shared.
    for (Option<int> &option : widthOptions())
        options.push_back(std::move(option));
    return options;
}

QString InstrumentSettings::shownKpi(const DashboardInstrument &item)
{
    return item.kpi.value_or(sheetsDefaultKpi());
}

bool InstrumentSettings::shownSpark(const DashboardInstrument &item)
{
    return item.spark.value_or(false);
}

int InstrumentSettings::shownWindowMinutes(const DashboardInstrument &item)
{
    return item.windowMinutes.value_or(DashboardRules::kDefaultWindowMinutes);
}

int InstrumentSettings::shownSmoothingSeconds(const DashboardInstrument &item)
{
    return item.smoothingSeconds.value_or(DashboardRules::kDefaultSmoothingSeconds);
}

QString InstrumentSettings::shownWindAngle(const DashboardInstrument &item)
{
    return item.windAngle.value_or(QStringLiteral("true"));
}

QString InstrumentSettings::shownBoatSpeed(const DashboardInstrument &item)
{
    return item.boatSpeed.value_or(QStringLiteral("sog"));
}

bool InstrumentSettings::shownSectors(const DashboardInstrument &item)
{
    return item.sectors.value_or(true);
}

bool InstrumentSettings::shownWaypointMarker(const DashboardInstrument &item)
{
    return item.waypointMarker.value_or(true);
}

QString InstrumentSettings::shownCourse(const DashboardInstrument &item)
{
    return item.course.value_or(QStringLiteral("cog"));
}

int InstrumentSettings::shownWidth(const DashboardInstrument &item)
{
    // A stored width above the limit selects the largest option instead of none: 8 is shown as 6.
    // The stored `w` is left alone.
    return std::min(item.w, DashboardRules::kMaxSize);
}

int InstrumentSettings::shownHeight(const DashboardInstrument &item)
{
    // An absent autoHeight does not equal true, so a dial without the field shows its `h`. The 0
    // matches the value of the Auto entry in heightOptions.
    return InstrumentTypes::isDial(item.type) && item.autoHeight == true ? 0 : item.h;
}

bool InstrumentSettings::isSelectedColor(const DashboardInstrument &item, const std::optional<QString> &color)
{
    // Two absent colours are equal, which is how the automatic choice is found selected.
    return item.color == color;
}

DashboardInstrument InstrumentSettings::withKpi(DashboardInstrument item, const QString &id)
{
    // The sections are built for the instrument's own kind, so a chart refuses a KPI that a value
    // instrument would accept.
    if (!(std::ranges::any_of(groups(item.type), [&id](const Group &group) { return group.ids.contains(id); })))
        return item;
    item.kpi = id;
    return item;
}

DashboardInstrument InstrumentSettings::withSpark(DashboardInstrument item, bool on)
{
    // Stores the choice even when it equals the default: after switching off, the field holds
    // false and is no longer absent.
    item.spark = on;
    return item;
}

DashboardInstrument InstrumentSettings::withWindowMinutes(DashboardInstrument item, int minutes)
{
    if (!(sheetsOffers(windowOptions(), minutes)))
        return item;
    item.windowMinutes = minutes;
    return item;
}

DashboardInstrument InstrumentSettings::withSmoothingSeconds(DashboardInstrument item, int seconds)
{
    if (!(sheetsOffers(smoothingOptions(), seconds)))
        return item;
    item.smoothingSeconds = seconds;
    return item;
}

DashboardInstrument InstrumentSettings::withWindAngle(DashboardInstrument item, const QString &angle)
{
    if (!(sheetsOffers(windAngleOptions(), angle)))
        return item;
    item.windAngle = angle;
    return item;
}

DashboardInstrument InstrumentSettings::withBoatSpeed(DashboardInstrument item, const QString &speed)
{
    if (!(sheetsOffers(boatSpeedOptions(), speed)))
        return item;
    item.boatSpeed = speed;
    return item;
}

DashboardInstrument InstrumentSettings::withSectors(DashboardInstrument item, bool on)
{
    item.sectors = on;
    return item;
}

DashboardInstrument InstrumentSettings::withWaypointMarker(DashboardInstrument item, bool on)
{
    item.waypointMarker = on;
    return item;
}

DashboardInstrument InstrumentSettings::withCourse(DashboardInstrument item, const QString &course)
{
    if (!(sheetsOffers(courseOptions(), course)))
        return item;
    item.course = course;
    return item;
}

DashboardInstrument InstrumentSettings::withColor(DashboardInstrument item, const std::optional<QString> &color)
{
    // The colour is dereferenced only once `!color` has failed, so an absent colour passes without
    // being read.
    if (!(!color || std::ranges::find(colorChoices(), *color) != colorChoices().end()))
        return item;
    item.color = color;
    return item;
}

DashboardInstrument InstrumentSettings::withWidth(DashboardInstrument item, int w)
{
    if (!(sheetsOffers(widthOptions(), w)))
        return item;
    item.w = w;
    // A refused width has returned above, so the position is lost only when a width is really set.
    item.x.reset();
    item.y.reset();
    return item;
}

DashboardInstrument InstrumentSettings::withHeight(DashboardInstrument item, int h)
{
    if (!(h == 0 ? InstrumentTypes::isDial(item.type) : sheetsOffers(widthOptions(), h)))
        return item;
    // A wind dial with `h` 3 switched to Auto still holds 3, while shownHeight reports 0.
    if (h == 0) {
        item.autoHeight = true;
        return item;
    }
    item.h = h;
    if (InstrumentTypes::isDial(item.type))
        item.autoHeight = false;
    else
        item.autoHeight.reset();
    return item;
}

std::optional<DashboardInstrument> InstrumentSettings::changed(const DashboardInstrument &stored,
                                                               const DashboardInstrument &edited)
{
    if (edited == stored)
        return std::nullopt;
    return edited;
}
