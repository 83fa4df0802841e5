#include "WaypointImportParser.h"

#include "Waypoints/GPXReader.h"
#include "Core/IcuRegex.h"

#include <QtCore/QTextBoundaryFinder>

#include <charconv>
#include <cmath>

namespace WaypointImportParser {

namespace {

const QString kMarked = QStringLiteral(R"([+-]?\d{1,3}(?:[.,]\d+)?\s*[°:]\s*\d{1,2}(?:[.,]\d+)?(?:\s*['":]\s*\d{1,2}(?:[.,]\d+)?\s*"?)?\s*['"]?)");
/** Degrees, minutes and seconds apart by spaces alone: "47 12 20.7". */
const QString kSpacedSeconds = QStringLiteral(R"([+-]?\d{1,3}\s+\d{1,2}\s+\d{1,2}(?:[.,]\d+)?\s*"?)");
/** Degrees and minutes joined by a dash: "47-12.345". */
const QString kDashed = QStringLiteral(R"([+-]?\d{1,3}-\d{1,2}(?:[.,]\d+)?\s*'?)");
const QString kSpaced = QStringLiteral(R"([+-]?\d{1,3}(?:[.,]\d+)?\s+\d{1,2}(?:[.,]\d+)?\s*['"]?)");
const QString kDecimal = QStringLiteral(R"([+-]?\d{1,3}(?:[.,]\d+)?\s*°?)");
const QString kDegrees = QStringLiteral(R"([+-]?\d{1,3}(?:[.,]\d+)?\s*°)");
const QString kBare = QStringLiteral(R"([+-]?\d{1,3}(?:[.,]\d+)?)");
/**
 * Not glued to a word or a number before it ("WP3" names a point, its 3 is no coordinate), nor
 * the number of a page ("p. 44", "page 27").
 */
const QString kFreeStart = QStringLiteral(R"((?<![\p{L}\d])(?<!\bp\.\s{0,3})(?<!\bpages?\s{0,3}))");
/** A hemisphere letter standing alone: the n of "nœuds" is none. */
const QString kLetter = QStringLiteral(R"([NSEWO](?!\p{L}))");

QString parserBody()
{
    return u"(?:" + kMarked + u'|' + kSpacedSeconds + u'|' + kDashed + u'|' + kSpaced + u'|' + kDecimal + u')';
}

/**
 * A coordinate with its hemisphere letter after it or before it. A bare number before a letter
 * that a marked coordinate follows ("Bouée 3 N 47°12'") is part of the name: the letter
 * belongs to the coordinate after it.
 */
QString directedPattern()
{
    const QString letterAfter = u"\\s*" + kLetter;
    return u"(?:" + kFreeStart + u"(?:" + kMarked + u'|' + kSpacedSeconds + u'|' + kDashed + u'|' + kSpaced + u'|'
           + kDegrees + u')' + letterAfter + u'|' + kFreeStart + kBare + letterAfter
           + QStringLiteral(R"((?!\s*[+-]?\d{1,3}(?:[.,]\d+)?\s*[°:]))") + u'|' + kFreeStart + kLetter + u"\\s*"
           + parserBody() + u')';
}

/** Every pattern of the reader, compiled once for the process. */
struct ParserPatterns
{
    IcuRegex directed{directedPattern(), true};
    IcuRegex labelWords{QStringLiteral(R"(\b(lat(?:itude)?|lon(?:gitude)?|lng)\b)"), true};
    IcuRegex longitudeFirst{QStringLiteral(R"(\b(lon(?:gitude)?|lng)\b.*\blat(?:itude)?\b)"), true};
    IcuRegex digit{QStringLiteral(R"(\d)")};
    IcuRegex decimalPair{QStringLiteral(R"([+-]?\d{1,3}[.,]\d+(?!\d))")};
    IcuRegex headingWords{QStringLiteral(R"(^(page|latitude|longitude|coordonn|parcours|instructions|nom\b))"), true};
    IcuRegex labelRemoval{QStringLiteral(R"(\b(latitude|longitude|lat|lon|lng)\b\s*:?)"), true};
    /** A page reference in a name: "(page 27)", ", p. 44", "p.12-13". */
    IcuRegex pageReference{
        QStringLiteral(R"((?:[,;]\s{0,3})?(?:\(\s{0,3})?\b(?:pages?|p\.)\s{0,3}\d+(?:\s{0,3}[-–]\s{0,3}\d+)?(?:\s{0,3}\))?)"), true};
    /** A coordinate written without any sign of degrees, minutes or seconds. */
    IcuRegex unmarked{QStringLiteral(R"(^[^°'":]*\d[\s-]+\d[^°'":]*$)")};
    IcuRegex edgeSeparators{QStringLiteral(R"(^[\s|;,:\-]+|[\s|;,:\-]+$)")};
    IcuRegex number{QStringLiteral(R"(\d+(?:[.,]\d+)?)")};
    IcuRegex hemisphere{QStringLiteral("[NSEWO]")};
    IcuRegex latitudeLetter{QStringLiteral("[NS]"), true};
    IcuRegex longitudeLetter{QStringLiteral("[EWO]"), true};
    IcuRegex coordinateShape{QStringLiteral(R"(^[+-]?\d[\d.,°'"\s:]*$)")};
    IcuRegex pointOrComma{QStringLiteral("[.,]")};
};

const ParserPatterns &parserPatterns()
{
    static const ParserPatterns patterns;
    return patterns;
}

bool isParserSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isParserNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString trimmedBy(const QString &text, bool newlines)
{
    const auto trim = [newlines](QChar c) { return isParserSpace(c) || (newlines && isParserNewline(c)); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trim(text[begin]))
        ++begin;
    while (end > begin && trim(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

/**
 * The value of a text that is exactly an optional sign, digits, and optionally a point and more
 * digits; none for any other text, or one whose digits do not read as a double.
 */
std::optional<double> parserPlainDecimal(QStringView text)
{
    char ascii[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof ascii))
        return std::nullopt;
    qsizetype at = 0;
    const bool negative = text[0] == u'-';
    if (negative || text[0] == u'+')
        ++at;
    const qsizetype digitsStart = at;
    bool point = false;
    qsizetype lastDigit = -1;
    for (qsizetype i = at; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            lastDigit = i;
        } else if (c == u'.' && !point && i > digitsStart) {
            point = true;
        } else {
            return std::nullopt;
        }
        ascii[i - digitsStart] = char(c);
    }
    if (lastDigit != text.size() - 1 || text.size() == digitsStart)
        return std::nullopt;
    double value = 0;
    const char *end = ascii + (text.size() - digitsStart);
    const auto [ptr, ec] = std::from_chars(ascii, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return negative ? -value : value;
}

QString trimSpaces(const QString &text) { return trimmedBy(text, false); }
QString trimSpacesAndNewlines(const QString &text) { return trimmedBy(text, true); }

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString cleanName(const QString &text)
{
    const ParserPatterns &p = parserPatterns();
    const QString cleaned =
        trimSpacesAndNewlines(p.edgeSeparators.replace(p.labelRemoval.replace(p.pageReference.replace(text))));
    // what a coordinate left inside the name closes up to one space
    QString name;
    name.reserve(cleaned.size());
    for (const QChar c : cleaned) {
        if (isParserSpace(c) && !name.isEmpty() && name.back() == u' ')
            continue;
        name += isParserSpace(c) ? QChar(u' ') : c;
    }
    return name;
}

QString ownName(const QString &text)
{
    return cleanName(parserPatterns().directed.replace(text));
}

std::optional<QString> firstOf(const QStringList &coordinates, const IcuRegex &letter)
{
    for (const QString &coordinate : coordinates)
        if (letter.test(coordinate))
            return coordinate;
    return std::nullopt;
}

std::optional<QString> firstLatitude(const QStringList &coordinates)
{
    return firstOf(coordinates, parserPatterns().latitudeLetter);
}

std::optional<QString> firstLongitude(const QStringList &coordinates)
{
    return firstOf(coordinates, parserPatterns().longitudeLetter);
}

bool ambiguousMinutes(const QString &text)
{
    return text.contains(u'"') && parserPatterns().number.matches(text).size() == 2;
}

/** Degrees and minutes (and seconds) told apart by spaces or a dash alone: read, but worth a look. */
bool unmarkedMinutes(const QString &text)
{
    return parserPatterns().unmarked.test(normalizeText(text));
}

/** The rows of one parse() call and the one way to add to them. */
class RowBuilder
{
public:
    void add(const QString &name, const QString &latText, const QString &lngText, const QString &source,
             const std::optional<QString> &warning)
    {
        const auto lat = parseCoordinate(latText, Axis::Latitude);
        const auto lng = parseCoordinate(lngText, Axis::Longitude);
        WaypointImportRow row;
        row.id = u"row-" + QString::number(m_rows.size());
        const QString cleaned = cleanName(name);
        row.name = cleaned.isEmpty() ? u"Waypoint " + QString::number(m_rows.size() + 1) : cleaned;
        row.lat = coordinateString(lat, latText);
        row.lng = coordinateString(lng, lngText);
        row.source = source;
        if (!lat || !lng)
            row.warning = kUnreadableWarning;
        else if (ambiguousMinutes(latText) || ambiguousMinutes(lngText))
            row.warning = kAmbiguousWarning;
        else if (!warning && (unmarkedMinutes(latText) || unmarkedMinutes(lngText)))
            row.warning = kUnmarkedWarning;
        else
            row.warning = warning;
        row.selected = lat && lng;
        m_rows.push_back(std::move(row));
    }

    void addPending(const QString &pending)
    {
        const QStringList coordinates = parserPatterns().directed.strings(pending);
        add(ownName(pending), firstLatitude(coordinates).value_or(QString()),
            firstLongitude(coordinates).value_or(QString()), pending, std::nullopt);
    }

    [[nodiscard]] bool full() const { return qsizetype(m_rows.size()) >= kMaxRows; }
    std::vector<WaypointImportRow> take() { return std::move(m_rows); }

private:
    std::vector<WaypointImportRow> m_rows;
};

QStringList parserLines(const QString &text)
{
    QStringList lines;
    QString current;
    const auto flush = [&] {
        const QString line = trimSpaces(current);
        if (!line.isEmpty())
            lines.append(line);
        current.clear();
    };
    for (const QChar c : normalizeText(text)) {
        if (isParserNewline(c))
            flush();
        else
            current += c;
    }
    flush();
    return lines;
}

/** A line of at least three cells whose last two read as a position; true when a row was added. */
bool addTableRow(RowBuilder &rows, const QString &line, bool longitudeFirst)
{
    QStringList parts;
    QString cell;
    const auto flush = [&] {
        const QString part = trimSpaces(cell);
        if (!part.isEmpty())
            parts.append(part);
        cell.clear();
    };
    for (const QChar c : line) {
        if (c == u'|' || c == u';' || c == u'\t')
            flush();
        else
            cell += c;
    }
    flush();
    if (parts.size() < 3)
        return false;
    const QString &a = parts[parts.size() - 2];
    const QString &b = parts[parts.size() - 1];
    const Axis aAxis = longitudeFirst ? Axis::Longitude : Axis::Latitude;
    const Axis bAxis = longitudeFirst ? Axis::Latitude : Axis::Longitude;
    if (!parseCoordinate(a, aAxis) || !parseCoordinate(b, bAxis))
        return false;
    const QString name = parts.mid(0, parts.size() - 2).join(u' ');
    rows.add(name, longitudeFirst ? b : a, longitudeFirst ? a : b, line,
             longitudeFirst ? std::nullopt : std::optional<QString>(kOrderWarning));
    return true;
}

} // namespace

QString normalizeText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case 0x2212: case 0x2013: c = u'-'; break;
        case 0x00ba: case 0x02da: c = u'°'; break;
        case 0x2019: case 0x2018: case 0x2032: case 0x0060: c = u'\''; break;
        case 0x201c: case 0x201d: case 0x2033: c = u'"'; break;
        case 0x00a0: c = u' '; break;
        default: break;
        }
    }
    // Two apostrophes are the seconds sign typed without its key.
    out.replace(QStringLiteral("''"), QStringLiteral("\""));
    return out.normalized(QString::NormalizationForm_KC);
}

std::optional<double> parseCoordinate(const QString &text, Axis axis)
{
    // Rows hold plain decimal degrees once read ("47.6445", "-3.5"): these read as the patterns
    // below would read them, without running the patterns.
    if (const std::optional<double> plain = parserPlainDecimal(text))
        return std::isfinite(*plain) && std::abs(*plain) <= (axis == Axis::Latitude ? 90 : 180) ? plain : std::nullopt;
    const ParserPatterns &p = parserPatterns();
    const QString s = trimSpacesAndNewlines(normalizeText(text)).toUpper();
    if (s.isEmpty())
        return std::nullopt;
    const QStringList letters = p.hemisphere.strings(s);
    if (letters.size() > 1)
        return std::nullopt;
    std::optional<QChar> letter;
    if (letters.size() == 1) {
        letter = letters.first().at(0);
        const QString allowed = axis == Axis::Latitude ? QStringLiteral("NS") : QStringLiteral("EWO");
        if (!allowed.contains(*letter) || (!s.startsWith(*letter) && !s.endsWith(*letter)))
            return std::nullopt;
    }
    QString t = trimSpacesAndNewlines(p.hemisphere.replace(s));
    // a dash between two figures parts degrees from minutes ("47-12.345"); a leading one is a sign
    for (qsizetype i = 1; i + 1 < t.size(); ++i) {
        if (t[i] == u'-' && t[i - 1].isDigit() && t[i + 1].isDigit())
            t[i] = u' ';
    }
    if (!p.coordinateShape.test(t) || p.pointOrComma.test(p.number.replace(t)))
        return std::nullopt;
    std::vector<double> numbers;
    for (QString n : p.number.strings(t))
        // The match is digits with one optional separator: the C reading is strict decimal here.
        if (const auto value = GPXReader::number(n.replace(u',', u'.')))
            numbers.push_back(*value);
    if (numbers.empty() || numbers.size() > 3)
        return std::nullopt;
    const double d = numbers[0];
    const double m = numbers.size() > 1 ? numbers[1] : 0;
    const double sec = numbers.size() > 2 ? numbers[2] : 0;
    if (m >= 60 || sec >= 60)
        return std::nullopt;
    if (numbers.size() > 1 && std::round(d) != d)
        return std::nullopt;
    if (numbers.size() > 2 && std::round(m) != m)
        return std::nullopt;
    double sign = t.startsWith(u'-') ? -1 : 1;
    if (letter) {
        const bool positive = *letter == u'N' || *letter == u'E';
        if ((positive && t.startsWith(u'-')) || (!positive && t.startsWith(u'+')))
            return std::nullopt;
        sign = positive ? 1 : -1;
    }
    const double v = (d + m / 60 + sec / 3600) * sign;
    if (!std::isfinite(v) || std::abs(v) > (axis == Axis::Latitude ? 90 : 180))
        return std::nullopt;
    return v;
}

QString coordinateString(std::optional<double> value, const QString &raw)
{
    if (!value)
        return raw;
    const double r = std::round(*value * 100000000) / 100000000;
    if (r == std::trunc(r))
        return QString::number(qint64(r));
    return GPXReader::shortestText(r);
}

std::vector<WaypointImportRow> parse(const QString &text)
{
    const ParserPatterns &p = parserPatterns();
    RowBuilder rows;
    QString pending;
    QString remembered;
    bool longitudeFirst = false;
    for (const QString &line : parserLines(text)) {
        if (rows.full())
            break;
        if (p.labelWords.test(line) && !p.digit.test(line)) {
            longitudeFirst = p.longitudeFirst.test(line);
            remembered.clear();
            continue;
        }
        const QStringList found = p.directed.strings(line);
        if (!pending.isEmpty()) {
            const QString combined = pending + u" | " + line;
            const QStringList both = p.directed.strings(combined);
            const auto lat = firstLatitude(both);
            const auto lng = firstLongitude(both);
            if (found.size() == 1 && lat && lng) {
                rows.add(ownName(combined), *lat, *lng, combined, std::nullopt);
                pending.clear();
                remembered.clear();
                continue;
            }
            rows.addPending(std::exchange(pending, QString()));
            if (rows.full())
                break;
        }
        if (!found.isEmpty()) {
            const auto lat = firstLatitude(found);
            const auto lng = firstLongitude(found);
            const QString own = ownName(line);
            if (lat && lng) {
                rows.add(own.isEmpty() ? remembered : own, *lat, *lng, line,
                         found.size() > 2 ? std::optional<QString>(kSeveralWarning) : std::nullopt);
            } else {
                pending = (!own.isEmpty() || remembered.isEmpty()) ? line : remembered + u" | " + line;
            }
            remembered.clear();
            continue;
        }
        if (addTableRow(rows, line, longitudeFirst)) {
            remembered.clear();
            continue;
        }
        const std::vector<IcuRegex::Match> pair = p.decimalPair.matches(line);
        if (pair.size() == 2) {
            const QString name = cleanName(line.left(pair[0].start));
            if (!name.isEmpty() || !remembered.isEmpty()) {
                const QString first = line.mid(pair[0].start, pair[0].end - pair[0].start);
                const QString second = line.mid(pair[1].start, pair[1].end - pair[1].start);
                rows.add(name.isEmpty() ? remembered : name, longitudeFirst ? second : first,
                         longitudeFirst ? first : second, line, kOrderWarning);
                remembered.clear();
                continue;
            }
        }
        if (graphemeCount(line) <= 100 && !p.headingWords.test(line))
            remembered = line;
    }
    if (!pending.isEmpty() && !rows.full())
        rows.addPending(pending);
    return rows.take();
}

bool nameValid(const QString &name)
{
    return !trimSpaces(name).isEmpty();
}

bool rowValid(const WaypointImportRow &row)
{
    return nameValid(row.name) && parseCoordinate(row.lat, Axis::Latitude) && parseCoordinate(row.lng, Axis::Longitude);
}

} // namespace WaypointImportParser
