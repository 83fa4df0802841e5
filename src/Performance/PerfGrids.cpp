#include "Performance/PerfGrids.h"

#include "Core/IcuRegex.h"
#include "Performance/PerfError.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfValidation.h"

#include <QtCore/QSet>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

/** A space or a tab, as the grid format trims them: Unicode space separators and the horizontal tab. */
bool perfGridBlank(QChar c)
{
    if (c.unicode() < 0x80)
        return c == u' ' || c == u'\t'; // most fields: no table look-up
    return c.category() == QChar::Separator_Space;
}

QString perfGridTrimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && perfGridBlank(text[begin]))
        ++begin;
    while (end > begin && perfGridBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QStringList perfSplitOnBlanks(const QString &line)
{
    QStringList fields;
    qsizetype at = 0;
    while (at < line.size()) {
        while (at < line.size() && perfGridBlank(line[at]))
            ++at;
        const qsizetype start = at;
        while (at < line.size() && !perfGridBlank(line[at]))
            ++at;
        if (at > start)
            fields.append(line.mid(start, at - start));
    }
    return fields;
}

QString perfUnquoted(QString field)
{
    if (field.startsWith(u'"'))
        field.remove(0, 1);
    if (field.endsWith(u'"'))
        field.chop(1);
    return field;
}

/** Whether `text` is [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?, all of it. */
bool perfDecimalSyntax(const std::string &text)
{
    size_t at = 0;
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - start;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == text.size();
}

/** Whether a decimal text too large or too small for a double is large (rather than tiny). */
bool perfBeyondDoubles(const std::string &text)
{
    // The decimal exponent of its first significant digit decides.
    const size_t mark = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, mark);
    long long exponent = 0;
    if (mark != std::string::npos) {
        const char *begin = text.data() + mark + 1;
        if (*begin == '+')
            ++begin;
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), exponent);
        if (error == std::errc::result_out_of_range)
            exponent = *begin == '-' ? -1'000'000 : 1'000'000;
    }
    const size_t point = mantissa.find('.');
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return false; // zero
    const long long integerEnd = point == std::string::npos ? (long long)mantissa.size() : (long long)point;
    const long long position = integerEnd > (long long)first ? integerEnd - (long long)first - 1 : integerEnd - (long long)first;
    return position + exponent > 0;
}

QString perfTabbedHeader(const PerfPolar &polar)
{
    QString text = QStringLiteral("TWA/TWS");
    for (const double tws : polar.tws)
        text += u'\t' + PerfMath::js(tws);
    return text;
}

QString perfCodesText()
{
    return QStringLiteral("Codes de voile invalides (20 caractères, 3 voiles par case maximum).");
}

/** The codes of one sail-chart field; throws the codes text for a bad cell. */
std::vector<QString> perfCellCodes(const QString &field)
{
    std::vector<QString> codes;
    if (field.isEmpty() || field == u"-")
        return codes;
    for (const QString &piece : field.split(u'|')) {
        const QString code = perfGridTrimmed(piece);
        if (!PerfMath::validSailId(code))
            throw PerfError(perfCodesText());
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    }
    if (codes.size() > 3)
        throw PerfError(perfCodesText());
    return codes;
}

} // namespace

std::vector<QStringList> PerfMath::readTable(const QString &text)
{
    if (text.size() > 2'000'000)
        throw PerfError(QStringLiteral("Fichier trop volumineux (2 Mo maximum)."));
    QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    for (const QString &raw : body.split(u'\n')) {
        const QString line = perfGridTrimmed(raw);
        if (!line.isEmpty() && !line.startsWith(u'#') && !line.startsWith(QStringLiteral("//")))
            lines.append(line);
    }
    if (lines.size() < 3)
        throw PerfError(QStringLiteral("Le fichier ne contient pas de grille exploitable."));
    const QString &first = lines.front();
    const QChar separator = first.contains(u';') ? QChar(u';') : first.contains(u'\t') ? QChar(u'\t')
                          : first.contains(u',') ? QChar(u',') : QChar();
    std::vector<QStringList> rows;
    rows.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        if (separator.isNull()) {
            rows.push_back(perfSplitOnBlanks(line));
            continue;
        }
        QStringList fields = line.split(separator);
        for (QString &field : fields)
            field = perfUnquoted(perfGridTrimmed(field));
        rows.push_back(std::move(fields));
    }
    return rows;
}

bool PerfMath::headerMatches(const QString &field)
{
    static const IcuRegex rule(QStringLiteral(R"(^(twa(?:[\\/ _-]*tws)?|angle)$)"), true);
    return rule.matchesWhole(field);
}

double PerfMath::jsNumber(const QString &text)
{
    if (text.isEmpty())
        return 0;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E'))
            return std::numeric_limits<double>::quiet_NaN();
    }
    // Only ASCII is left: narrowed by hand, without the allocations of a UTF-8 conversion.
    std::string ascii(size_t(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        ascii[size_t(i)] = char(text[i].unicode());
    if (!perfDecimalSyntax(ascii))
        return std::numeric_limits<double>::quiet_NaN();
    const char *begin = ascii.data() + (ascii.front() == '+' ? 1 : 0); // from_chars takes no plus sign
    double value = 0;
    const auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (error == std::errc::result_out_of_range) {
        const bool negative = ascii.front() == '-';
        value = perfBeyondDoubles(ascii) ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

double PerfMath::numberCell(const QString &field)
{
    QString text = perfGridTrimmed(field);
    if (text.isEmpty())
        return std::numeric_limits<double>::quiet_NaN(); // a missing value, never 0
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    return jsNumber(perfGridTrimmed(text));
}

PerfPolar PerfMath::parsePolar(const QString &text, const QString &filename)
{
    const std::vector<QStringList> table = readTable(text);
    const QStringList &header = table.front();
    if (!headerMatches(header.front()))
        throw PerfError(QStringLiteral(
            "En-tête attendu : TWA/TWS, suivi des forces de vent. Formats acceptés : grille .pol, .csv ou .txt."));
    PerfPolar polar;
    for (qsizetype i = 1; i < header.size(); ++i)
        polar.tws.push_back(numberCell(header[i]));
    for (size_t row = 1; row < table.size(); ++row) {
        if (table[row].size() != header.size())
            throw PerfError(QStringLiteral("Nombre de colonnes incohérent : vérifiez les séparateurs et les cases manquantes."));
    }
    static const IcuRegex extension(QStringLiteral(R"(\.[^.]+$)"));
    polar.name = leftCharacters(extension.replace(filename), 100);
    polar.source = QStringLiteral("Import · ") + filename;
    polar.speeds.assign(polar.tws.size(), {});
    for (size_t row = 1; row < table.size(); ++row) {
        polar.twa.push_back(numberCell(table[row].front()));
        for (size_t wi = 0; wi < polar.tws.size(); ++wi)
            polar.speeds[wi].push_back(numberCell(table[row][qsizetype(wi) + 1]));
    }
    return validatePolar(polar);
}

QString PerfMath::exportPolar(const PerfPolar &polar)
{
    QString text = perfTabbedHeader(polar);
    for (size_t ai = 0; ai < polar.twa.size(); ++ai) {
        text += u'\n' + js(polar.twa[ai]);
        for (size_t wi = 0; wi < polar.tws.size(); ++wi) {
            const bool present = wi < polar.speeds.size() && ai < polar.speeds[wi].size();
            // A cell the grid lacks is written as missing, which no reader takes for a speed.
            text += u'\t' + (present ? fixed(polar.speeds[wi][ai], 2) : js(std::nan("")));
        }
    }
    return text;
}

PerfSailChart PerfMath::parseSailChart(const QString &text, const PerfPolar &polar)
{
    const std::vector<QStringList> table = readTable(text);
    const QStringList &header = table.front();
    if (!headerMatches(header.front()))
        throw PerfError(QStringLiteral(
            "En-tête attendu : TWA/TWS. Le format Sailect .se nécessite un convertisseur ; utilisez une grille .sail ou .txt."));
    const QString axesText =
        QStringLiteral("La grille Sailchart doit utiliser les mêmes axes que la polaire. Exportez le modèle pour les retrouver.");
    if (size_t(header.size()) != polar.tws.size() + 1 || table.size() - 1 != polar.twa.size())
        throw PerfError(axesText);
    for (size_t wi = 0; wi < polar.tws.size(); ++wi) {
        if (!(numberCell(header[qsizetype(wi) + 1]) == polar.tws[wi])) // NaN never matches
            throw PerfError(axesText);
    }
    for (size_t ai = 0; ai < polar.twa.size(); ++ai) {
        const QStringList &row = table[ai + 1];
        if (row.size() != header.size() || !(numberCell(row.front()) == polar.twa[ai]))
            throw PerfError(axesText);
    }
    PerfSailChart chart;
    QStringList order;
    chart.cells.assign(polar.tws.size(), std::vector<std::vector<QString>>(polar.twa.size()));
    for (size_t wi = 0; wi < polar.tws.size(); ++wi) {
        for (size_t ai = 0; ai < polar.twa.size(); ++ai) {
            std::vector<QString> codes = perfCellCodes(table[ai + 1][qsizetype(wi) + 1]);
            for (const QString &code : codes) {
                if (!order.contains(code))
                    order.append(code);
            }
            chart.cells[wi][ai] = std::move(codes);
        }
    }
    if (order.size() > 12)
        throw PerfError(QStringLiteral("12 voiles maximum."));
    static const char *const palette[] = {"#8ba2c5", "#60a5fa", "#38bdf8", "#16b8a6", "#42b875",
                                          "#a5b843", "#dcab51", "#dd815d", "#c778ac", "#9d83d9"};
    for (qsizetype i = 0; i < order.size(); ++i) {
        const std::vector<PerfSail> &defaults = defaultSails();
        const auto found = std::find_if(defaults.begin(), defaults.end(), [&](const PerfSail &s) { return s.id == order[i]; });
        chart.sails.push_back({order[i], order[i], found != defaults.end() ? found->color : QString::fromLatin1(palette[i % 10]), {}});
    }
    chart.name = QStringLiteral("Grille importée");
    chart.source = QStringLiteral("Grille importée");
    return chart;
}

QString PerfMath::exportSailChart(const PerfPolar &polar, const PerfSailChart &chart)
{
    QString text = perfTabbedHeader(polar);
    for (size_t ai = 0; ai < polar.twa.size(); ++ai) {
        text += u'\n' + js(polar.twa[ai]);
        for (size_t wi = 0; wi < polar.tws.size(); ++wi) {
            const bool present = wi < chart.cells.size() && ai < chart.cells[wi].size() && !chart.cells[wi][ai].empty();
            text += u'\t' + (present ? QStringList(chart.cells[wi][ai].begin(), chart.cells[wi][ai].end()).join(u'|')
                                     : QStringLiteral("-"));
        }
    }
    return text;
}
