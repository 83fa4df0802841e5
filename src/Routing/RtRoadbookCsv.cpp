#include "Routing/RtRoadbookCsv.h"

#include "Routing/Wire/RoutingVocabulary.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr double kRoadbookWholeLimit = 1e15;

QString roadbookChars(const char *begin, const char *end)
{
    return QString::fromLatin1(begin, end - begin);
}

/** A text field that a spreadsheet reads as one cell of text: never a formula, never split. */
QString roadbookText(const QString &text)
{
    QString field;
    field.reserve(text.size() + 3);
    for (const QChar c : text) {
        // control characters other than the line breaks and the tab have no place in a cell
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c.unicode() == 0x7f)
            continue;
        field += c;
    }
    // what a spreadsheet may take for the start of a formula, a tab and a carriage return included
    static constexpr char16_t kFormulaStarts[] = u"=+-@\t\r";
    if (!field.isEmpty() && std::u16string_view(kFormulaStarts).find(field[0].unicode()) != std::u16string_view::npos)
        field.prepend(u'\'');
    if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')) {
        field.replace(u"\""_s, u"\"\""_s);
        field = u'"' + field + u'"';
    }
    return field;
}

QString roadbookOptional(const std::optional<double> &value)
{
    return value ? RtRoadbookCsv::number(*value) : QString();
}

} // namespace

QString RtRoadbookCsv::number(double value)
{
    // to_chars ignores the locale and gives the shortest digits that read back as the same double.
    char buffer[64];
    if (std::isfinite(value) && value == std::round(value) && std::abs(value) < kRoadbookWholeLimit) {
        const auto whole = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        return roadbookChars(buffer, whole.ptr);
    }
    const auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char *exponent = std::find(buffer, scientific.ptr, 'e');
    if (exponent == scientific.ptr)
        return roadbookChars(buffer, scientific.ptr); // not finite
    int power = 0;
    std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), scientific.ptr, power);
    if (power < -4 || power >= 16)
        return roadbookChars(buffer, scientific.ptr);
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return roadbookChars(buffer, fixed.ptr);
}

RtRoadbookCsv::Roadbook RtRoadbookCsv::make(const RtOptimizedRoute &route)
{
    QString text = u"time,latitude,longitude,heading_deg,cog_deg,stw_kn,sog_kn,tws_kn,twd_from_deg,twa_deg,"
                   u"gust_kn,wave_m,current_kn,mode,manoeuvre"_s;
    text.reserve(text.size() + qsizetype(route.points.size()) * 128);
    for (const RtRoutePoint &point : route.points) {
        text += u'\n' + roadbookText(point.time) + u',' + number(point.lat) + u',' + number(point.lon) + u','
                + number(point.headingDeg) + u',' + number(point.cogDeg) + u',' + number(point.stwKn) + u','
                + number(point.sogKn) + u',' + number(point.twsKn) + u',' + number(point.twdFromDeg) + u','
                + number(point.twaDeg) + u',' + roadbookOptional(point.gustKn) + u','
                + roadbookOptional(point.waveM) + u',' + roadbookOptional(point.currentKn) + u','
                + (point.engine ? u"engine"_s : u"sail"_s) + u',' + roadbookText(point.manoeuvre.value_or(QString()));
    }
    return {text, fileName(route)};
}

QString RtRoadbookCsv::fileName(const RtOptimizedRoute &route)
{
    const QString profile = route.profile == RtRouteProfile::sailing ? u"sailing"_s : u"fastest"_s;
    // the departure is the engine's text: only a calendar day "yyyy-MM-dd" goes into the name,
    // so that no separator or dot of it can lead the save panel to another folder
    const QString day = route.departure.left(10);
    static const QRegularExpression kDay(u"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"_s);
    if (!kDay.match(day).hasMatch())
        return u"pelorin-route-" + profile + u".csv";
    return u"pelorin-route-" + profile + u'-' + day + u".csv";
}
