/*
 * Holds the fixed texts of the settings sections and answers searches over them. Two tables, one
 * of section attributes and one of pane texts, are indexed by the numeric value of the case, so
 * their order must stay that of the enum. A search folds the query with normalize(), splits it
 * into words and looks for them in a text per section that searchedTexts() assembles and folds on
 * first use. fromRawValue() goes the other way, from an id back to a section.
 */
#include "Settings/SettingsSection.h"

#include "Core/Fmt.h"
#include "Kpis/KpiCatalog.h"
#include "Navigation/WeatherFieldStyle.h"
#include "Settings/SettingsPaneRules.h"
#include "Shared/AppModule.h"

#include <QtCore/QSet>

namespace {

// One table row, made of pointers to string literals so that the table can be a compile-time
// constant; the literals live as long as the program, and the getters copy them into QStrings.
struct SectionRow
{
    const char16_t *id;
    const char16_t *title;
    const char16_t *symbol;
    SettingsSection::Group group;
    bool appliesImmediately;
    const char16_t *detail;
    // Search terms separated by spaces, written with their accents since searchedTexts() folds
    // them. The singular is enough for a regular plural, as occurs() strips the ending of the
    // query's word.
    const char16_t *keywords;
};

using G = SettingsSection::Group;

// In the order of SettingsSection::Case.
constexpr std::array<SectionRow, SettingsSection::kCount> kSectionRows{{
    {u"appearance", u"Apparence", u"sun.max", G::Space, true,
     u"Un affichage confortable, à terre comme en navigation.",
     u"thème clair sombre rouge nuit langue panneaux verre classique interface luminosité vision nocturne transparence"},
    {u"modules", u"Modules de l’application", u"square.grid.2x2", G::Space, true,
     u"Gardez à portée de main les outils que vous utilisez.",
     u"dashboard analytics routage régate logbook performance entretien menu masquer activer outils polaires journal"},
    {u"sessions", u"Séances", u"waveform.path.ecg", G::Space, true,
     u"Choisissez les blocs affichés dans vos séances de performance.",
     u"performance blocs résumé kpi trace polaire coaching répartition chronologie bords manœuvres"},
    {u"weather", u"Carte & météo", u"wind", G::Space, true,
     u"Choisissez comment les champs météo sont représentés sur la carte.",
     u"météo vent rafales courant houle vagues crêtes superposition particules flèches barbules grib"},
    {u"models", u"Modèles météo", u"cloud.sun", G::Space, true,
     u"Choisissez les modèles proposés pour la météo, les vagues et le courant.",
     u"modèle résolution maille couverture prévision masquer afficher vagues houle courant"},
    {u"downloads", u"Téléchargements", u"arrow.down.circle", G::Space, false,
     u"Adaptez vos bundles météo avec des presets personnalisés.",
     u"téléchargement bundle multimodèle offline hors ligne preset zones côtières"},
    {u"map", u"Carte & traces", u"point.topleft.down.to.point.bottomright.curvepath", G::Space, true,
     u"Choisissez comment votre parcours apparaît sur la carte.",
     u"couleur trace vecteurs cap compas fond intervalles pointillés trait plein historique heures jours gps"},
    {u"waypoints", u"Routage & waypoints", u"mappin.and.ellipse", G::Space, true,
     u"Définissez le type et la zone de passage par défaut des waypoints.",
     u"soft hard zone passage rayon distance tolérance nm"},
    {u"anchor", u"Mouillage", u"sailboat", G::Space, true,
     u"E-mails d’alerte, délai sans position et relevés du journal de veille.",
     u"ancre alarme mouillage veille dérapage cercle e-mail alerte notification journal position"},
    {u"indicators", u"Instruments & indicateurs", u"gauge.with.dots.needle.33percent", G::Space, true,
     u"Composez votre tableau de bord avec les mesures utiles à votre navigation.",
     u"mesures ordre couleurs emplacement kpi calcul cap cible vmc vmg tendance polaire courant estimé"},
    {u"wind", u"Vent de secours", u"wind.circle", G::Aboard, true,
     u"Utilisez la météo locale lorsque les instruments du bateau ne transmettent plus le vent.",
     u"vent météo secours modèle précis tws twd awa aws twa polaire"},
    {u"device", u"Tracker & connexion", u"antenna.radiowaves.left.and.right", G::Aboard, false,
     u"Gérez l’enregistrement des positions, leur envoi et la connexion de votre tracker.",
     u"tracker échantillonnage envoi gnss gps cache enregistrement sms consommation sim data réseau"},
    {u"ais", u"Source AIS", u"dot.radiowaves.up.forward", G::Aboard, false,
     u"Configurez la source utilisée pour retrouver votre bateau par AIS.",
     u"ais mmsi source position pelyr aisstream suivi bateau réception signal"},
    {u"account", u"Compte & bateau", u"person.crop.circle", G::Account, false,
     u"Votre profil, l’identité de vos bateaux et la sécurité de votre compte, au même endroit.",
     u"profil prénom nom sécurité connexion e-mail mot de passe bateau navire immatriculation indicatif radio port "
     u"pavillon longueur export données supprimer compte déconnexion"},
    {u"sharing", u"Partage du suivi", u"link", G::Account, false,
     u"Choisissez comment vos proches peuvent suivre votre navigation.",
     u"lien suivi public lecture seule confidentialité partager révoquer renouveler"},
    {u"support", u"Aide & support", u"questionmark.circle", G::Account, false,
     u"Contact, confidentialité et conditions d’utilisation.",
     u"aide support contact confidentialité conditions cgu e-mail"},
    {u"about", u"À propos", u"info.circle", G::Account, false, u"Version, sources des données et licences.",
     u"version licences attributions openstreetmap esri shom noaa emodnet gebco météo-france ecmwf maplibre pmtiles "
     u"satoshi navigation"},
}};

const SectionRow &rowOf(SettingsSection section)
{
    // Case::Weather is 3 and takes the fourth row. A row inserted or moved without the same change
    // to the enum would give sections each other's texts; a missing row would still compile and
    // leave null pointers at the end.
    return kSectionRows[static_cast<size_t>(section.value())];
}

// What each pane shows of its own: its headers and the labels of its rows, so that a word
// read on a pane finds it. In the order of SettingsSection::Case; the rows a pane lists from a
// catalogue (modules, indicators, session blocks, weather fields) join them in paneTexts().
constexpr std::array<const char16_t *, SettingsSection::kCount> kPaneTexts{{
    u"Langue · Langue de l’interface · Thème de l’interface · Système · Clair · pour la journée · "
    u"Sombre · une lumière plus douce · Rouge nuit · pour la navigation de nuit · Panneaux de la carte · "
    u"Verre · translucide · Classique · fond plein, contraste maximal",
    u"La vue Navigation reste toujours accessible",
    u"Blocs affichés dans Séances · Afficher tous les blocs",
    u"Champs météo · Particules · Flèches · Barbules · Crêtes",
    u"Modèles météo · Météo · Vagues & houle · Courant · affichés sur · Réessayer",
    u"Ouvrir le centre hors ligne",
    u"Vecteurs de navigation · Caps affichés · Cap fond · COG · cap compas · Intervalles sans position · "
    u"Couleur de la trace · Couleur par défaut · Durée de la trace · Historique affiché",
    u"Points de passage du routage · Type par défaut · Passage exact · sur le point · Zone de passage · "
    u"autour du point · Rayon de la zone par défaut",
    u"Prévenir aussi par e-mail · Alarme « plus de position » après · Journal de veille : un relevé toutes les",
    u"Mesures affichées · Emplacement · Barre et tableau de bord · Barre de navigation · Tableau de bord · "
    u"Calcul des KPI · Fenêtre des KPI calculés · Tendance des KPI · Cap cible VMC",
    u"Vent météo si le vent du bateau manque · Secours par le fichier météo",
    u"Configuration du Zav Aravori · État · Échantillonnage GNSS · Fréquence d’envoi · Cache max (offline) · "
    u"Mode GNSS · GPS · GLONASS · Galileo · BeiDou · Enregistrement · Numéro autorisé pour le secours SMS · "
    u"Consommation data SIM · cellulaire 3G 4G · reçu · envoyé · Actualiser",
    u"Source AIS · MMSI · Source de position · Fraîcheur tracker",
    u"Informations personnelles · Prénom · Nom · Les bateaux de votre compte · Bateau actif · "
    u"Identité du navire · Connexion & sécurité · Adresse e-mail · Modifier l’adresse e-mail · Mot de passe · "
    u"Modifier le mot de passe · Identifiant du compte · Mes données · Exporter mes données · "
    u"Supprimer mon compte · Se déconnecter",
    u"Lien de suivi public · État · Créé le · Dernier accès · Copier le lien · Envoyer par e-mail · Révoquer",
    u"Écrire au support · Politique de confidentialité · Conditions d’utilisation · liste d’attente",
    u"Version · Moteur de carte · Serveur · Avertissement · Sources des données et licences",
}};

/** A pane's own texts with the rows it lists from a catalogue. */
QString paneTexts(SettingsSection section)
{
    // Starts from the fixed labels; the four cases below add texts read from their catalogues, so
    // a new entry there becomes searchable without editing kPaneTexts.
    QStringList texts{QString::fromUtf16(kPaneTexts[static_cast<size_t>(section.value())])};
    switch (section.value()) {
    case SettingsSection::Case::Modules:
        for (const AppModule module : AppModule::allCases()) {
            // A module whose settingsKey() tests false adds nothing, neither its title nor its
            // description.
            if (module.settingsKey())
                texts << module.title() << SettingsPaneRules::moduleDescription(module);
        }
        break;
    case SettingsSection::Case::Sessions:
        for (const SettingsPaneRules::SessionBlock &block : SettingsPaneRules::sessionBlocks())
            texts << block.label << block.detail;
        break;
    case SettingsSection::Case::Weather:
        for (const WeatherFieldStyle::Field &field : WeatherFieldStyle::fields())
            texts << field.label << field.detail;
        break;
    case SettingsSection::Case::Indicators:
        for (const KpiDefinition &kpi : KpiCatalog::all())
            texts << kpi.label << kpi.group;
        break;
    default: break;
    }
    return texts.join(u' ');
}

/**
 * Each section's title, description, keywords and pane texts, folded once: the texts are
 * fixed, so the fold of a keystroke's search is only the query's.
 */
const std::array<QString, SettingsSection::kCount> &searchedTexts()
{
    // Built by the lambda at the first search; a local static is initialised once even when
    // several threads arrive together. The catalogue texts are those of that moment: a later
    // change to them would not be searched.
    static const std::array<QString, SettingsSection::kCount> texts = [] {
        std::array<QString, SettingsSection::kCount> folded;
        for (const SettingsSection section : SettingsSection::allCases())
            folded[static_cast<size_t>(section.value())] = SettingsSection::normalize(
                QString(section.title() + u' ' + section.detail() + u' ' + section.keywords() + u' ' + paneTexts(section)));
        return folded;
    }();
    return texts;
}

/** The short words that tie a French phrase together and tell nothing of a setting ("livre de bord"). */
bool isFunctionWord(QStringView folded)
{
    // Entries are in folded form, so "a" also covers "à"; "d" and "l" are what normalize() leaves
    // of the articles in "d'alerte" and "l'ancre". Skipping them lets a phrase match a section
    // whose text lacks the linking word.
    static const QSet<QString> words{u"a"_qs,  u"au"_qs, u"aux"_qs, u"d"_qs,  u"de"_qs, u"des"_qs, u"du"_qs,
                                     u"en"_qs, u"et"_qs, u"l"_qs,   u"la"_qs, u"le"_qs, u"les"_qs, u"un"_qs,
                                     u"une"_qs};
    return words.contains(folded.toString());
}

/**
 * Whether `word` or, for a French plural ("cartes", "bateaux", "journaux"), its singular
 * occurs in `searched`. Words of three letters or fewer are taken as they are: "ais" or "gps"
 * are no plurals.
 */
bool occurs(const QString &searched, QStringView word)
{
    // A substring is enough, so a half-typed word already finds its section: "mouil" occurs in
    // "mouillage". A word can also match inside a longer one, as "port" does in "export".
    if (searched.contains(word))
        return true;
    if (word.size() < 4)
        return false;
    // "journaux" loses three letters and gains "al", giving "journal"; dropping the "x" alone
    // would leave "journau". For "bateaux" this gives "bateal", so the test below has to find
    // "bateau".
    if (word.endsWith(u"aux") && searched.contains(word.chopped(3).toString() + u"al"))
        return true;
    // Drops one letter: "cartes" becomes "carte". A singular in "s" is cut too, but only after the
    // word as typed was not found, so this step can add a match and never remove one.
    return (word.endsWith(u's') || word.endsWith(u'x')) && searched.contains(word.chopped(1));
}

} // namespace

const std::array<SettingsSection, SettingsSection::kCount> &SettingsSection::allCases()
{
    static const std::array<SettingsSection, kCount> cases = [] {
        std::array<SettingsSection, kCount> all;
        // The cast relies on the enumerators running from 0 to kCount - 1 without gaps. A case
        // added to the enum appears here only once kCount grows, which also sizes both tables.
        for (int i = 0; i < kCount; ++i)
            all[static_cast<size_t>(i)] = SettingsSection(static_cast<Case>(i));
        return all;
    }();
    return cases;
}

const std::array<SettingsSection::Group, 3> &SettingsSection::allGroups()
{
    // Browsing lists the groups in this order; a group left out would drop its sections from the
    // sidebar while the result count still included them.
    static constexpr std::array<Group, 3> groups{Group::Space, Group::Aboard, Group::Account};
    return groups;
}

std::optional<SettingsSection> SettingsSection::fromRawValue(QStringView rawValue)
{
    // A linear scan that compares characters, not pointers. No id is empty, so an empty view falls
    // through to nullopt.
    for (const SettingsSection section : allCases()) {
        if (rawValue == QStringView(rowOf(section).id))
            return section;
    }
    return std::nullopt;
}

std::optional<SettingsSection::Group> SettingsSection::groupFromRawValue(int rawValue)
{
    // Checked before the cast, which would accept 3 and yield a Group without a title. The upper
    // bound is written out, so it has to follow the enum.
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<Group>(rawValue);
}

QString SettingsSection::groupTitle(Group group)
{
    // Without a default, compilers that check enum switches can report a group that has no title;
    // a value outside the enum gets the empty string below.
    switch (group) {
    case Group::Space: return QStringLiteral("Votre espace");
    case Group::Aboard: return QStringLiteral("À bord");
    case Group::Account: return QStringLiteral("Compte & données");
    }
    return {};
}

QString SettingsSection::rawValue() const
{
    return QString::fromUtf16(rowOf(*this).id);
}

QString SettingsSection::title() const
{
    return QString::fromUtf16(rowOf(*this).title);
}

QString SettingsSection::detail() const
{
    return QString::fromUtf16(rowOf(*this).detail);
}

QString SettingsSection::keywords() const
{
    return QString::fromUtf16(rowOf(*this).keywords);
}

QString SettingsSection::systemImage() const
{
    return QString::fromUtf16(rowOf(*this).symbol);
}

SettingsSection::Group SettingsSection::group() const
{
    return rowOf(*this).group;
}

bool SettingsSection::appliesImmediately() const
{
    return rowOf(*this).appliesImmediately;
}

QString SettingsSection::normalize(QStringView text)
{
    QString folded = Fmt::foldDiacritics(text.toString()).toCaseFolded();
    for (QChar &c : folded) {
        // U+2019 is the typographic apostrophe of the French texts; with the straight one also
        // mapped to a space, both spellings of "d'alerte" end as "d alerte". Query and text get
        // the same treatment, so "e-mail" is searched as "e" and "mail".
        if (c == QChar(0x2019) || c == u'\'' || c == u'-' || c == u'/')
            c = u' ';
    }
    return folded;
}

bool SettingsSection::matches(QStringView query) const
{
    // Kept in a named variable, as the words cut from it below are views into its characters.
    const QString words = normalize(query);
    const QString &searched = searchedTexts()[static_cast<size_t>(m_value)];
    // Runs of spaces yield no empty words. The words may come in any order and from different
    // fields: "secours météo" finds the wind section, with "secours" in its title and "meteo" in
    // its description.
    for (const QStringView word : QStringTokenizer(words, u' ', Qt::SkipEmptyParts)) {
        if (!isFunctionWord(word) && !occurs(searched, word))
            return false;
    }
    // Also reached when the query held only spaces or function words: "de la" matches every
    // section.
    return true;
}
