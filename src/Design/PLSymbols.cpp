/*
 * Looks symbol names up in a constant table and hands back the glyph to draw, the Material icon's
 * name or the list of names. `codepoint` and `materialName` both go through `find`, a binary
 * search, while `glyph` builds on `codepoint` and puts the placeholder where it finds nothing. The
 * table has to stay sorted by name, for the search as well as for the order that `names` returns.
 * There is no mutable state, so calls may come in any order; `pixelSize` stands apart and only
 * scales a text size for the symbol font.
 */
#include "Design/PLSymbols.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One row of the table. Names are the unique side: several may share a glyph, as "gear",
// "gearshape" and "engine.combustion" do, so a codepoint cannot be turned back into one name.
struct Entry
{
    // The search key, a view into a string literal and so valid for the whole run. Order goes by
    // UTF-16 unit: a full stop sorts before digits and letters, which puts "arrow.up.circle" ahead
    // of "arrowtriangle.down.fill", and a name comes before its own extensions, "bolt" before
    // "bolt.fill". Place a new row by that rule, not by how the words read.
    std::u16string_view name;
    // A single UTF-16 unit, which is enough because the glyphs used here lie in the private use
    // area below U+FFFF. An icon beyond that would need a surrogate pair and would not fit this
    // type, nor the one-character string that `glyph` builds.
    char16_t codepoint;
    // Takes no part in drawing: changing it alters what `materialName` reports, never the glyph.
    // Keep it in step with the codepoint by hand, and in plain ASCII, since it is read as Latin-1.
    const char *material; // the Material icon's own name, for readers and the font check
};

// Sorted by name: looked up by binary search.
constexpr std::array kTable{
    Entry{u"anchor", u'\uf1cd', "anchor"},
    Entry{u"antenna.radiowaves.left.and.right", u'\ue8bf', "settings_input_antenna"},
    Entry{u"antenna.radiowaves.left.and.right.slash", u'\ue0ce', "portable_wifi_off"},
    Entry{u"arrow.clockwise", u'\ue5d5', "refresh"},
    Entry{u"arrow.counterclockwise", u'\ue166', "undo"},
    Entry{u"arrow.down", u'\ue5db', "arrow_downward"},
    Entry{u"arrow.down.circle", u'\uf000', "download_for_offline"},
    Entry{u"arrow.down.doc", u'\ue2c4', "file_download"},
    Entry{u"arrow.down.doc.fill", u'\ue2c4', "file_download"},
    Entry{u"arrow.down.right", u'\uf1e4', "south_east"},
    Entry{u"arrow.down.right.and.arrow.up.left", u'\uf1cf', "close_fullscreen"},
    Entry{u"arrow.down.to.line", u'\ue258', "vertical_align_bottom"},
    Entry{u"arrow.left", u'\ue5c4', "arrow_back"},
    Entry{u"arrow.right", u'\ue5c8', "arrow_forward"},
    Entry{u"arrow.right.circle", u'\ueaaa', "arrow_circle_right"},
    Entry{u"arrow.triangle.branch", u'\ue0b6', "call_split"},
    Entry{u"arrow.up", u'\ue5d8', "arrow_upward"},
    Entry{u"arrow.up.arrow.down", u'\ue8d5', "swap_vert"},
    Entry{u"arrow.up.circle", u'\uf182', "arrow_circle_up"},
    Entry{u"arrow.up.forward.app", u'\ue89e', "open_in_new"},
    Entry{u"arrow.up.left.and.arrow.down.right", u'\uf1ce', "open_in_full"},
    Entry{u"arrow.up.left.and.down.right.magnifyingglass", u'\ue56b', "zoom_out_map"},
    Entry{u"arrow.up.right.square", u'\ue89e', "open_in_new"},
    Entry{u"arrow.uturn.backward", u'\ue166', "undo"},
    Entry{u"arrow.uturn.forward", u'\ue15a', "redo"},
    Entry{u"arrowtriangle.down.fill", u'\ue5c5', "arrow_drop_down"},
    Entry{u"backward.end", u'\ue045', "skip_previous"},
    Entry{u"backward.end.fill", u'\ue045', "skip_previous"},
    Entry{u"backward.frame", u'\ue020', "fast_rewind"},
    Entry{u"backward.frame.fill", u'\ue020', "fast_rewind"},
    Entry{u"bell.badge", u'\ue004', "notification_important"},
    Entry{u"bell.slash.fill", u'\ue7f6', "notifications_off"},
    Entry{u"bolt", u'\uea0b', "bolt"},
    Entry{u"bolt.fill", u'\uea0b', "bolt"},
    Entry{u"book", u'\ue865', "book"},
    Entry{u"book.closed", u'\uea19', "menu_book"},
    Entry{u"book.fill", u'\ue865', "book"},
    Entry{u"book.pages", u'\ue666', "auto_stories"},
    Entry{u"bubble.left.and.bubble.right", u'\ue0bf', "forum"},
    Entry{u"calendar", u'\ue935', "calendar_today"},
    Entry{u"calendar.badge.clock", u'\ue614', "event_available"},
    Entry{u"camera", u'\ue412', "photo_camera"},
    Entry{u"camera.fill", u'\ue412', "photo_camera"},
    Entry{u"cart", u'\ue8cc', "shopping_cart"},
    Entry{u"chart.bar", u'\ue26b', "bar_chart"},
    Entry{u"chart.line.uptrend.xyaxis", u'\ue8e5', "trending_up"},
    Entry{u"chart.xyaxis.line", u'\ue6e1', "show_chart"},
    Entry{u"checklist", u'\ue6b1', "checklist"},
    Entry{u"checkmark", u'\ue5ca', "check"},
    Entry{u"checkmark.circle", u'\ue92d', "check_circle_outline"},
    Entry{u"checkmark.circle.fill", u'\ue86c', "check_circle"},
    Entry{u"checkmark.seal", u'\uef76', "verified"},
    Entry{u"checkmark.seal.fill", u'\uef76', "verified"},
    Entry{u"checkmark.shield", u'\ue8e8', "verified_user"},
    Entry{u"checkmark.square.fill", u'\ue834', "check_box"},
    Entry{u"chevron.backward", u'\ue5cb', "chevron_left"},
    Entry{u"chevron.down", u'\ue5cf', "expand_more"},
    Entry{u"chevron.left", u'\ue5cb', "chevron_left"},
    Entry{u"chevron.right", u'\ue5cc', "chevron_right"},
    Entry{u"chevron.up", u'\ue5ce', "expand_less"},
    Entry{u"circle", u'\ue836', "radio_button_unchecked"},
    Entry{u"circle.fill", u'\uef4a', "circle"},
    Entry{u"circle.lefthalf.filled", u'\ueb37', "contrast"},
    Entry{u"clock", u'\ue8b5', "schedule"},
    Entry{u"clock.arrow.circlepath", u'\ue889', "history"},
    Entry{u"clock.badge.checkmark", u'\uf17d', "history_toggle_off"},
    Entry{u"clock.badge.exclamationmark", u'\uf1bb', "pending_actions"},
    Entry{u"cloud.sun", u'\ue42d', "wb_cloudy"},
    Entry{u"cone", u'\ue86b', "change_history"},
    Entry{u"crop", u'\ue3be', "crop"},
    Entry{u"doc", u'\ue873', "description"},
    Entry{u"doc.badge.plus", u'\ue89c', "note_add"},
    Entry{u"doc.on.doc", u'\ue14d', "content_copy"},
    Entry{u"doc.text", u'\uef42', "article"},
    Entry{u"doc.viewfinder", u'\ue5fa', "document_scanner"},
    Entry{u"dot.radiowaves.left.and.right", u'\ue51e', "sensors"},
    Entry{u"dot.radiowaves.up.forward", u'\ue1e2', "wifi_tethering"},
    Entry{u"drop", u'\ue798', "water_drop"},
    Entry{u"ellipsis", u'\ue5d3', "more_horiz"},
    Entry{u"ellipsis.circle", u'\ue5d3', "more_horiz"},
    Entry{u"engine.combustion", u'\ue8b8', "settings"},
    Entry{u"envelope", u'\ue158', "mail"},
    Entry{u"envelope.badge", u'\uf18a', "mark_email_unread"},
    Entry{u"eraser", u'\ue664', "auto_fix_normal"},
    Entry{u"eurosign", u'\uea15', "euro"},
    Entry{u"exclamationmark.circle", u'\ue001', "error_outline"},
    Entry{u"exclamationmark.icloud", u'\ue2c1', "cloud_off"},
    Entry{u"exclamationmark.octagon", u'\ue160', "report"},
    Entry{u"exclamationmark.shield", u'\uf014', "gpp_maybe"},
    Entry{u"exclamationmark.triangle", u'\uf083', "warning_amber"},
    Entry{u"exclamationmark.triangle.fill", u'\ue002', "warning"},
    Entry{u"eye", u'\ue8f4', "visibility"},
    Entry{u"eye.slash", u'\ue8f5', "visibility_off"},
    Entry{u"fanblades.fill", u'\uec17', "mode_fan_off"},
    Entry{u"ferry", u'\ue532', "directions_boat"},
    Entry{u"fish", u'\uf1ea', "set_meal"},
    Entry{u"flag", u'\ue16e', "outlined_flag"},
    Entry{u"flag.checkered", u'\uf06e', "sports_score"},
    Entry{u"flag.fill", u'\ue153', "flag"},
    Entry{u"forward.end.fill", u'\ue044', "skip_next"},
    Entry{u"forward.frame", u'\ue01f', "fast_forward"},
    Entry{u"forward.frame.fill", u'\ue01f', "fast_forward"},
    Entry{u"fuelpump.fill", u'\ue546', "local_gas_station"},
    Entry{u"gauge", u'\ue9e4', "speed"},
    Entry{u"gauge.with.dots.needle.33percent", u'\ue9e4', "speed"},
    Entry{u"gauge.with.dots.needle.67percent", u'\ue9e4', "speed"},
    Entry{u"gauge.with.needle", u'\ue9e4', "speed"},
    Entry{u"gear", u'\ue8b8', "settings"},
    Entry{u"gearshape", u'\ue8b8', "settings"},
    Entry{u"gearshape.2", u'\uf05e', "settings_suggest"},
    Entry{u"hand.raised", u'\ue925', "pan_tool"},
    Entry{u"hand.tap", u'\ue913', "touch_app"},
    Entry{u"heart.fill", u'\ue87d', "favorite"},
    Entry{u"hourglass", u'\ue88b', "hourglass_empty"},
    Entry{u"icloud.and.arrow.up", u'\ue2c3', "cloud_upload"},
    Entry{u"icloud.slash", u'\ue2c1', "cloud_off"},
    Entry{u"info.circle", u'\ue88e', "info"},
    Entry{u"internaldrive", u'\ue1db', "storage"},
    Entry{u"largecircle.fill.circle", u'\ue837', "radio_button_checked"},
    Entry{u"lifepreserver", u'\uef73', "support"},
    Entry{u"link", u'\ue157', "link"},
    Entry{u"link.badge.plus", u'\ue178', "add_link"},
    Entry{u"list.bullet", u'\ue241', "format_list_bulleted"},
    Entry{u"list.bullet.rectangle", u'\ue0ee', "list_alt"},
    Entry{u"location", u'\ue569', "near_me"},
    Entry{u"location.fill", u'\ue569', "near_me"},
    Entry{u"location.north", u'\ue55d', "navigation"},
    Entry{u"location.north.fill", u'\ue55d', "navigation"},
    Entry{u"location.north.line", u'\ue55d', "navigation"},
    Entry{u"location.north.line.fill", u'\ue55d', "navigation"},
    Entry{u"location.slash", u'\ue1b6', "location_disabled"},
    Entry{u"lock.fill", u'\ue897', "lock"},
    Entry{u"magnifyingglass", u'\ue8b6', "search"},
    Entry{u"map", u'\ue55b', "map"},
    Entry{u"mappin", u'\ue55f', "place"},
    Entry{u"mappin.and.ellipse", u'\ue55e', "pin_drop"},
    Entry{u"mappin.circle.fill", u'\ue55f', "place"},
    Entry{u"mic.fill", u'\ue029', "mic"},
    Entry{u"minus", u'\ue15b', "remove"},
    Entry{u"minus.circle", u'\ue15d', "remove_circle_outline"},
    Entry{u"moon", u'\ue3a7', "brightness_2"},
    Entry{u"moon.fill", u'\ue51c', "dark_mode"},
    Entry{u"moon.stars", u'\uea46', "nights_stay"},
    Entry{u"moon.zzz", u'\uef44', "bedtime"},
    Entry{u"nosign", u'\ue14b', "block"},
    Entry{u"paintbrush", u'\ue3ae', "brush"},
    Entry{u"paperclip", u'\ue226', "attach_file"},
    Entry{u"paperplane", u'\ue163', "send"},
    Entry{u"paperplane.fill", u'\ue163', "send"},
    Entry{u"pause.circle", u'\ue036', "pause_circle_outline"},
    Entry{u"pause.fill", u'\ue034', "pause"},
    Entry{u"pencil", u'\ue3c9', "edit"},
    Entry{u"person.2", u'\ue7fb', "people"},
    Entry{u"person.badge.plus", u'\ue7fe', "person_add"},
    Entry{u"person.crop.circle", u'\ue853', "account_circle"},
    Entry{u"photo", u'\ue3f4', "image"},
    Entry{u"photo.on.rectangle", u'\ue413', "photo_library"},
    Entry{u"pin", u'\uf10d', "push_pin"},
    Entry{u"play.circle", u'\ue039', "play_circle_outline"},
    Entry{u"play.fill", u'\ue037', "play_arrow"},
    Entry{u"plus", u'\ue145', "add"},
    Entry{u"plus.circle.fill", u'\ue147', "add_circle"},
    Entry{u"plus.square.on.square", u'\ue02e', "library_add"},
    Entry{u"plus.viewfinder", u'\uef3a', "add_location_alt"},
    Entry{u"point.3.connected.trianglepath.dotted", u'\ue922', "timeline"},
    Entry{u"point.topleft.down.to.point.bottomright.curvepath", u'\ueacd', "route"},
    Entry{u"questionmark.circle", u'\ue8fd', "help_outline"},
    Entry{u"record.circle", u'\ue837', "radio_button_checked"},
    Entry{u"rectangle.grid.2x2", u'\ue9b0', "grid_view"},
    Entry{u"rectangle.portrait.and.arrow.right", u'\ue9ba', "logout"},
    Entry{u"rectangle.split.2x1", u'\ue949', "vertical_split"},
    Entry{u"ruler", u'\ue41c', "straighten"},
    Entry{u"safari", u'\ue87a', "explore"},
    Entry{u"sailboat", u'\ue502', "sailing"},
    Entry{u"sailboat.fill", u'\ue502', "sailing"},
    Entry{u"scope", u'\ue55c', "my_location"},
    Entry{u"scribble", u'\ue155', "gesture"},
    Entry{u"sensor", u'\ue51e', "sensors"},
    Entry{u"server.rack", u'\ue875', "dns"},
    Entry{u"sidebar.left", u'\uf114', "view_sidebar"},
    Entry{u"sidebar.right", u'\uf114', "view_sidebar"},
    Entry{u"sidebar.trailing", u'\uf114', "view_sidebar"},
    Entry{u"slider.horizontal.3", u'\ue429', "tune"},
    Entry{u"square", u'\ue835', "check_box_outline_blank"},
    Entry{u"square.3.layers.3d", u'\ue53b', "layers"},
    Entry{u"square.and.arrow.down", u'\ue171', "save_alt"},
    Entry{u"square.and.arrow.up", u'\ue6b8', "ios_share"},
    Entry{u"square.and.arrow.up.on.square", u'\ue6b8', "ios_share"},
    Entry{u"square.and.pencil", u'\ue745', "edit_note"},
    Entry{u"square.dashed", u'\uef52', "highlight_alt"},
    Entry{u"square.grid.2x2", u'\ue9b0', "grid_view"},
    Entry{u"square.on.square", u'\ue3e0', "filter_none"},
    Entry{u"square.stack.3d.up", u'\ue53b', "layers"},
    Entry{u"star", u'\ue83a', "star_border"},
    Entry{u"star.fill", u'\ue838', "star"},
    Entry{u"stop.circle.fill", u'\uef71', "stop_circle"},
    Entry{u"stop.fill", u'\ue047', "stop"},
    Entry{u"sun.max", u'\ue518', "light_mode"},
    Entry{u"sun.max.fill", u'\ue518', "light_mode"},
    Entry{u"tablecells", u'\ue265', "table_chart"},
    Entry{u"terminal", u'\ueb8e', "terminal"},
    Entry{u"textformat.size", u'\ue245', "format_size"},
    Entry{u"timer", u'\ue425', "timer"},
    Entry{u"tornado", u'\ue199', "tornado"},
    Entry{u"trash", u'\ue92e', "delete_outline"},
    Entry{u"trophy", u'\uea23', "emoji_events"},
    Entry{u"water.waves", u'\ue176', "waves"},
    Entry{u"waveform", u'\ue1b8', "graphic_eq"},
    Entry{u"waveform.path", u'\ue1b8', "graphic_eq"},
    Entry{u"waveform.path.ecg", u'\ueaa2', "monitor_heart"},
    Entry{u"wifi.exclamationmark", u'\ue648', "wifi_off"},
    Entry{u"wifi.slash", u'\ue648', "wifi_off"},
    Entry{u"wind", u'\uefd8', "air"},
    Entry{u"wind.circle", u'\uefd8', "air"},
    Entry{u"wind.snow", u'\ueb3b', "ac_unit"},
    Entry{u"wrench.adjustable", u'\ue869', "build"},
    Entry{u"wrench.and.screwdriver", u'\uf10b', "handyman"},
    Entry{u"xmark", u'\ue5cd', "close"},
    Entry{u"xmark.circle", u'\ue888', "highlight_off"},
    Entry{u"xmark.circle.fill", u'\ue5c9', "cancel"},
    Entry{u"xmark.seal", u'\ue031', "new_releases"},
};

// Ratio of the symbol font's pixel size to the text size beside it; `pixelSize` is its only user,
// so changing it resizes each symbol whose size comes from there.
constexpr double kGlyphScale = 1.2;

// The entry for exactly this name, or null. The match is case-sensitive and takes no prefixes, so
// "Trash" and "tras" are both unknown. The pointer leads into the constant table, so it never
// dangles and the caller has nothing to free.
const Entry *find(QStringView name)
{
    // Views the caller's characters without copying, in the type of the table's names so that both
    // compare by the same rule. The explicit length matters because a QStringView need not end in
    // a null; an empty name becomes an empty key, which matches no entry.
    const std::u16string_view key(name.utf16(), size_t(name.size()));
    // Finds the first entry whose name is not less than the key. The comparison takes the entry
    // first and the key second, as `std::lower_bound` calls it. With one row out of order the
    // search can turn the wrong way and miss names that are in the table, without any error.
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), key,
                                     [](const Entry &entry, std::u16string_view k) { return entry.name < k; });
    // A lower bound is only the place where the name would stand, so both tests are needed. "foo"
    // lands on "forward.end.fill", which differs, and gives null; "zebra" lies beyond the last
    // row, where the iterator must not be read.
    return it != kTable.end() && it->name == key ? &*it : nullptr;
}

} // namespace

// The function to use when a caller must tell an unknown name from a known one, since `glyph`
// answers with something drawable either way.
std::optional<char16_t> PLSymbols::codepoint(QStringView name)
{
    // The entry pointer exists only inside this branch, so a null one cannot be read: "trash"
    // finds its row and returns U+E92E, a misspelt "trahs" goes on to nullopt.
    if (const Entry *entry = find(name))
        return entry->codepoint;
    return std::nullopt;
}

// The result is one character long for any input, the empty name included, so a view can draw it
// without checking. It shows an icon only in the symbol font; a text font has other glyphs, or
// none, at these private codepoints.
QString PLSymbols::glyph(QStringView name)
{
    // No row of the table uses the placeholder's codepoint, so seeing that square outline on
    // screen means that the name was not found.
    return QString(QChar(codepoint(name).value_or(kPlaceholder)));
}

// Answers with the icon's name in the Material set, not the name passed in: "trash" gives
// "delete_outline". Different symbols can give the same answer, as "wifi.slash" and
// "wifi.exclamationmark" both give "wifi_off".
QString PLSymbols::materialName(QStringView name)
{
    const Entry *entry = find(name);
    // The unknown case returns a null QString, for which `isEmpty` is true as well, so callers
    // need only that one test.
    return entry ? QString::fromLatin1(entry->material) : QString();
}

// Builds a new list of copied strings at each call, so a caller that needs it repeatedly does
// better to keep it.
QStringList PLSymbols::names()
{
    QStringList result;
    // The final size is known, so the list allocates its storage once; the cast is there because
    // Qt counts in a signed type.
    result.reserve(qsizetype(kTable.size()));
    // Walks the table in its own order, which is where the sorting of the result comes from:
    // nothing is sorted here. Names that share a glyph are all listed, each under its own
    // spelling.
    for (const Entry &entry : kTable)
        result.append(QString::fromUtf16(entry.name.data(), qsizetype(entry.name.size())));
    return result;
}

// Expects a finite size whose scaled value fits an int; zero gives zero. The result is in whole
// pixels, so sizes that lie close together can come out the same.
int PLSymbols::pixelSize(qreal size)
{
    // Rounds to the nearest pixel, where a bare cast would cut the fraction off: 14 scales to 16.8
    // and gives 17 instead of 16, while 12 scales to 14.4 and gives 14. A half rounds away from
    // zero.
    return int(std::lround(size * kGlyphScale));
}
