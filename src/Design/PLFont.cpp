/*
 * Builds each font from a family name, a whole-pixel size and a weight. loadFonts() has to run
 * first: it registers families the system does not know from their files, sets the application's
 * font and remembers the symbol family for symbolFamily(). Every font returned goes through
 * sized(); before that, ui() and mono() cap the weight, while display() maps it to one of its
 * faces.
 */
#include "Design/PLFont.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

#include <array>

namespace {

constexpr std::array kInterFiles{"/usr/share/fonts/opentype/inter/Inter-Regular.otf",
                                 "/usr/share/fonts/opentype/inter/Inter-Medium.otf",
                                 "/usr/share/fonts/opentype/inter/Inter-Bold.otf"};
// One list serves both DejaVu families: loading it for the interface face brings in the mono face
// as well.
constexpr std::array kDejaVuFiles{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};
constexpr auto kSymbolFamily = u"Material Icons";
constexpr auto kFallbackFile = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

/** `family`, then the face of the glyphs it lacks. */
QFont withFallback(QStringView family)
{
    QFont font;
    font.setFamilies({family.toString(), QString::fromUtf16(PLFont::kFallbackFamily)});
    return font;
}

// One function-local static that loadFonts() fills and symbolFamily() reads; empty means not
// loaded yet, or that loading failed.
QString &loadedSymbolFamily()
{
    static QString family;
    return family;
}

QString addFontFile(const char *path)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
    // A file that cannot be loaded gives the id -1, for which Qt lists no families, so the result
    // is an empty string.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.constFirst();
}

QFont::Weight displayFace(QFont::Weight weight)
{
    switch (weight) {
    case QFont::Thin:
    case QFont::ExtraLight:
    case QFont::Light:
    case QFont::Normal: return QFont::Normal;
    case QFont::Medium: return QFont::Medium;
    default: return QFont::Bold;
    }
}

template<size_t N>
void loadFamily(QStringView family, const std::array<const char *, N> &files)
{
    if (QFontDatabase::hasFamily(family.toString()))
        return;
    for (const char *path : files)
        addFontFile(path);
}

QFont sized(QFont font, qreal size, QFont::Weight weight)
{
    // Qt takes whole pixels here: 12.5 becomes 13.
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

} // namespace

void PLFont::loadFonts()
{
    loadFamily(kDisplayFamily, kInterFiles);
    loadFamily(kUIFamily, kDejaVuFiles);
    loadFamily(kMonoFamily, kDejaVuFiles);
    loadFamily(kFallbackFamily, std::array{kFallbackFile});
    if (qGuiApp) {
        QFont standard = QGuiApplication::font();
        const QStringList families{QString::fromUtf16(kUIFamily), QString::fromUtf16(kFallbackFamily)};
        // Setting an equal font again would announce a change for nothing, so a repeated call
        // skips it.
        if (standard.families() != families) {
            standard.setFamilies(families);
            QGuiApplication::setFont(standard);
        }
    }
    QString &symbols = loadedSymbolFamily();
    if (!symbols.isEmpty())
        return;
    const QString family = QString::fromUtf16(kSymbolFamily);
    // When the file fails to load this stays empty, and the next call of loadFonts() tries again.
    symbols = QFontDatabase::hasFamily(family) ? family : addFontFile(kSymbolFile);
}

QString PLFont::symbolFamily()
{
    return loadedSymbolFamily();
}

QFont::Weight PLFont::capped(QFont::Weight weight)
{
    switch (weight) {
    case QFont::Bold:
    case QFont::ExtraBold:
    case QFont::Black: return QFont::DemiBold;
    default: return weight;
    }
}

QFont PLFont::ui(qreal size, QFont::Weight weight)
{
    return sized(withFallback(kUIFamily), size, capped(weight));
}

QFont PLFont::mono(qreal size, QFont::Weight weight)
{
    return sized(withFallback(kMonoFamily), size, capped(weight));
}

QFont PLFont::display(qreal size, QFont::Weight weight)
{
    return sized(withFallback(kDisplayFamily), size, displayFace(weight));
}

QFont PLFont::body() { return ui(15, QFont::Normal); }
QFont PLFont::bodyStrong() { return ui(15, QFont::DemiBold); }
QFont PLFont::caption() { return ui(12, QFont::Normal); }
// Semibold has no display face of its own, so displayFace() turns it into bold, here and in
// largeTitle().
QFont PLFont::title() { return display(17, QFont::DemiBold); }
QFont PLFont::largeTitle() { return display(22, QFont::DemiBold); }
QFont PLFont::readout() { return mono(34, QFont::Medium); }
QFont PLFont::monoCaption() { return mono(12, QFont::Medium); }

double PLFont::lineHeight(const QFontMetricsF &metrics)
{
    // The leading, which lineSpacing() would add, is left out.
    return metrics.ascent() + metrics.descent();
}

QFont PLFont::eyebrow()
{
    // Names one family with no fallback behind it; semibold is already within the cap of ui().
    return sized(QFont(QString::fromUtf16(kUIFamily)), 10, QFont::DemiBold);
}
