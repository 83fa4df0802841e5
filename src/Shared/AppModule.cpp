/*
 * Maps each module to its texts through one constant table indexed by the enum's numeric value.
 * The raw value serves as the key for lookup, the preference name and the hash, so changing one
 * changes all three.
 */
#include "Shared/AppModule.h"

namespace {

struct ModuleInfo
{
    const char16_t *rawValue;
    const char16_t *title;
    const char16_t *systemImage;
};

// Rows must follow the order of AppModule::Case, as info() indexes without a check: Routing has
// the value 3 and takes the fourth row. A new case needs its row here and its entry in allCases().
constexpr ModuleInfo kModules[] = {
    {u"navigation", u"Navigation", u"map"},
    {u"dashboard", u"Tableau de bord", u"gauge.with.dots.needle.67percent"},
    {u"analytics", u"Analyse", u"chart.xyaxis.line"},
    {u"routing", u"Routage", u"point.topleft.down.to.point.bottomright.curvepath"},
    {u"regatta", u"Régate", u"flag.checkered"},
    {u"logbook", u"Livre de bord", u"book.closed"},
    {u"performance", u"Performance", u"sailboat"},
    {u"maintenance", u"Entretien", u"wrench.and.screwdriver"},
    {u"instruments", u"Instruments", u"antenna.radiowaves.left.and.right"},
    {u"offline", u"Hors ligne", u"arrow.down.circle"},
    {u"settings", u"Réglages", u"gearshape"},
};

const ModuleInfo &info(AppModule module)
{
    return kModules[int(module.value())];
}

} // namespace

std::optional<AppModule> AppModule::fromRawValue(QStringView rawValue)
{
    for (const AppModule module : allCases()) {
        if (rawValue == QStringView(info(module).rawValue))
            return module;
    }
    return std::nullopt;
}

const std::array<AppModule, 11> &AppModule::allCases()
{
    // The size is written out, so an entry left out would compile and become Navigation, the
    // default case.
    static const std::array<AppModule, 11> cases = {
        Case::Navigation, Case::Dashboard, Case::Analytics, Case::Routing,     Case::Regatta,  Case::Logbook,
        Case::Performance, Case::Maintenance, Case::Instruments, Case::Offline, Case::Settings};
    return cases;
}

QString AppModule::rawValue() const
{
    return QString::fromUtf16(info(*this).rawValue);
}

QString AppModule::title() const
{
    return QString::fromUtf16(info(*this).title);
}

QString AppModule::systemImage() const
{
    return QString::fromUtf16(info(*this).systemImage);
}

bool AppModule::isUtility() const
{
    return m_value == Case::Instruments || m_value == Case::Offline || m_value == Case::Settings;
}

std::optional<QString> AppModule::settingsKey() const
{
    if (m_value == Case::Navigation || isUtility())
        return std::nullopt;
    // Dashboard, for example, gives "dashboardModuleEnabled".
    return rawValue() + QStringLiteral("ModuleEnabled");
}

size_t qHash(AppModule module, size_t seed)
{
    // Raw values are distinct and fixed per case, so equal modules hash alike.
    return qHash(module.rawValue(), seed);
}
