// How the moments list is built: order, days, the waiting banner, the card's media area, and
// the list model over a real store and outbox (only the selected vessel's moments, its own
// waiting count, the confirmations).

#include "CarnetServer.h"

#include "Carnet/CarnetListModel.h"
#include "Carnet/MomentCard.h"
#include "Chat/MediaImageCache.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Sets just the id and the capture time, which is what the order and the day grouping are tested
// on.
TrackPost listPost(const QString &id, qint64 capturedAt)
{
    TrackPost post;
    post.id = id;
    post.capturedAt = capturedAt;
    return post;
}

PendingTrackPost listWaiting(const QString &id, qint64 capturedAt)
{
    PendingTrackPost post;
    post.id = id;
    post.vesselId = u"v"_s;
    post.capturedAt = capturedAt;
    return post;
}

// Milliseconds for a local time in June 2026. Using local time keeps the day tests valid in
// whatever time zone they run.
qint64 localMs(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 6, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

TEST(CarnetListTest, EntriesAreNewestFirstPublishedFirstInTheSameMillisecond)
{
    // Both lists hold an id "a" captured at 10. The expected order is 30, 20, then the two at 10
    // with the published one first; the prefixes "p" and "w" in the entry ids keep those two
    // apart.
    const auto entries = CarnetList::entries({listPost(u"a"_s, 10), listPost(u"b"_s, 30)},
                                             {listWaiting(u"a"_s, 10), listWaiting(u"c"_s, 20)});
    QStringList ids;
    for (const MomentEntry &entry : entries)
        ids << entry.id();
    EXPECT_EQ(ids, (QStringList{u"pb"_s, u"wc"_s, u"pa"_s, u"wa"_s}));
}

TEST(CarnetListTest, DaysFollowLocalMidnightNewestFirst)
{
    // Two minutes apart, 23:59 and 00:01, yet on two days, because local midnight lies between
    // them.
    const auto entries =
        CarnetList::entries({listPost(u"late"_s, localMs(3, 23, 59))}, {listWaiting(u"early"_s, localMs(4, 0, 1))});
    const auto days = CarnetList::days(entries);
    // Stops the test here if the count is wrong, since the lines below index both days.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].entries.front().id(), u"wearly"_s);
    // The key is the day's local midnight in seconds since the epoch, not the time of a moment in
    // it.
    EXPECT_EQ(days[0].key, QString::number(QDateTime(QDate(2026, 6, 4), QTime(0, 0)).toSecsSinceEpoch()));
    EXPECT_EQ(days[1].label, u"mercredi 3 juin"_s);
    EXPECT_TRUE(CarnetList::days({}).empty());
}

struct BannerCase
{
    std::string name;
    bool sending;
    int count;
    bool online;
    bool track;
    QString text;
    friend void PrintTo(const BannerCase &c, std::ostream *os) { *os << c.name; }
};

class CarnetBannerTest : public ::testing::TestWithParam<BannerCase>
{
};

TEST_P(CarnetBannerTest, SaysHowManyWaitAndWhatFor)
{
    const BannerCase &c = GetParam();
    EXPECT_EQ(CarnetList::waitingMessage(c.sending, c.count, c.online, c.track), c.text);
}

// The rows fix the order of the rules: sending hides everything else, even being offline with
// three waiting; being offline comes before the track; the track matters only once online. The
// verb follows the count, "attend" for 1 and "attendent" for 2 or 4.
INSTANTIATE_TEST_SUITE_P(
    Messages, CarnetBannerTest,
    ::testing::Values(BannerCase{"sending", true, 3, false, true, u"Envoi en cours…"_s},
                      BannerCase{"offline", false, 1, false, true, u"1 moment attend le retour du réseau."_s},
                      BannerCase{"track", false, 2, true, true,
                                 u"2 moments attendent l'envoi de la trace, pour se poser au bon endroit."_s},
                      BannerCase{"one", false, 1, true, false, u"1 moment attend d'être envoyé."_s},
                      BannerCase{"four", false, 4, true, false, u"4 moments attendent d'être envoyés."_s}),
    [](const auto &info) { return info.param.name; });

// `area` is decided from the whole post, `symbol` from the MIME type alone, so a symbol is
// expected even in rows where no placeholder is drawn.
struct MediaAreaCase
{
    std::string name;
    std::optional<QByteArray> thumbnail;
    std::optional<QString> mediaFile;
    std::optional<QString> mime;
    CarnetList::MediaArea area;
    QString symbol;
    friend void PrintTo(const MediaAreaCase &c, std::ostream *os) { *os << c.name; }
};

class CarnetMediaAreaTest : public ::testing::TestWithParam<MediaAreaCase>
{
};

TEST_P(CarnetMediaAreaTest, PicksTheFirstRuleThatFits)
{
    const MediaAreaCase &c = GetParam();
    PendingTrackPost post = listWaiting(u"x"_s, 1);
    post.thumbnail = c.thumbnail;
    post.mediaFile = c.mediaFile;
    post.mediaMime = c.mime;
    EXPECT_EQ(CarnetList::mediaArea(MomentEntry::waiting(post)), c.area);
    EXPECT_EQ(CarnetList::placeholderSymbol(c.mime), c.symbol);
}

// A thumbnail counts only if it decodes as an image: "pas une image" falls through to the
// placeholder when there is a media file, and to nothing when there is none. The audio symbol
// needs a lower-case type: "audio/mp4" gives "waveform", but "Audio/mp4", a video or a missing
// type gives "photo".
INSTANTIATE_TEST_SUITE_P(
    Rules, CarnetMediaAreaTest,
    ::testing::Values(
        MediaAreaCase{"thumbnailBeforeFile", carnetPhoto().data, u"x.bin"_s, u"image/jpeg"_s, CarnetList::MediaArea::Thumbnail, u"photo"_s},
        MediaAreaCase{"thumbnailAlone", carnetPhoto().data, std::nullopt, std::nullopt, CarnetList::MediaArea::Thumbnail, u"photo"_s},
        MediaAreaCase{"badThumbnailWithFile", QByteArray("pas une image"), u"x.bin"_s, u"audio/mp4"_s, CarnetList::MediaArea::Placeholder, u"waveform"_s},
        MediaAreaCase{"badThumbnailAlone", QByteArray("pas une image"), std::nullopt, std::nullopt, CarnetList::MediaArea::None, u"photo"_s},
        MediaAreaCase{"videoFile", std::nullopt, u"x.bin"_s, u"video/mp4"_s, CarnetList::MediaArea::Placeholder, u"photo"_s},
        MediaAreaCase{"upperCaseAudio", std::nullopt, u"x.bin"_s, u"Audio/mp4"_s, CarnetList::MediaArea::Placeholder, u"photo"_s}),
    [](const auto &info) { return info.param.name; });

TEST(CarnetListModelTest, ShowsOnlyTheSelectedVesselsMomentsAndCountsOnlyItsWaitingOnes)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    // Taken offline before anything is queued, so the moments stay in the outbox. The loads below
    // still reach the server.
    s.setOnline(false);
    outbox->enqueue(s.vessel(), u"Ici"_s, {}, 5, 47, -3, std::nullopt);
    outbox->enqueue(s.vessel(1), u"Ailleurs 1"_s, {}, 6, 47, -3, std::nullopt);
    outbox->enqueue(s.vessel(1), u"Ailleurs 2"_s, {}, 7, 47, -3, std::nullopt);
    TestAsync::await(s.store.load(s.vessel(1), true)); // the store holds the other vessel's (empty) list
    // Loaded last, so the first vessel's published moments are in the store while the list is
    // first set to the other vessel.
    TestAsync::await(s.store.load(s.vessel(), true));

    CarnetListModel list({s.store, *outbox, s.network, s.client(), MediaImageCache::shared()});
    list.setVesselId(s.vessel(1));
    EXPECT_EQ(list.rowCount(), 2) << "the first vessel's published moments are not this vessel's";
    EXPECT_EQ(list.bannerText(), u"2 moments attendent le retour du réseau."_s);
    list.setVesselId(s.vessel());
    // One waiting moment and the two published ones; the other vessel's two waiting moments are
    // left out.
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.bannerText(), u"1 moment attend le retour du réseau."_s);
}

TEST(CarnetListModelTest, TheConfirmationsActOnTheMomentTheyWereOpenedFor)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    s.setOnline(false);
    // A capture time far in the future puts this moment ahead of the published ones, so front()
    // below is the waiting entry and back() a published one.
    outbox->enqueue(s.vessel(), u"En attente"_s, {}, 4'000'000'000'000, 47, -3, std::nullopt);
    TestAsync::await(s.store.load(s.vessel(), false));
    CarnetListModel list({s.store, *outbox, s.network, s.client(), MediaImageCache::shared()});
    list.setVesselId(s.vessel());
    ASSERT_EQ(list.rowCount(), 3);
    const QString waitingId = list.entries().front().id();
    const QString publishedId = list.entries().back().id();

    // The same call opens either confirmation: a waiting moment asks about abandoning, a published
    // one, further down, about deleting.
    list.requestDelete(waitingId);
    EXPECT_TRUE(list.confirmsAbandon());
    list.dismissConfirmation(); // "Garder"
    EXPECT_FALSE(list.confirmsAbandon());
    EXPECT_EQ(outbox->count(), 1);

    list.requestDelete(waitingId);
    list.dismissConfirmation(); // the dialog closes, then reports "Abandonner"
    // Comes after the dismissal, so the model must still remember which moment was meant once the
    // dialog is closed.
    list.confirmAbandon();
    EXPECT_EQ(outbox->count(), 0);
    EXPECT_EQ(list.rowCount(), 2) << "abandoned at once";

    list.requestDelete(publishedId);
    EXPECT_TRUE(list.confirmsDelete());
    list.dismissConfirmation();
    list.confirmDelete();
    // Checked before the event loop runs again: unlike an abandon, which is local, a delete has to
    // wait for the server's answer.
    EXPECT_EQ(list.rowCount(), 2) << "the row stays until the server confirmed";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return list.rowCount() == 1; }));
    // Asks the server itself, to show that the moment is gone there and not just from the list:
    // one of the two published moments remains.
    EXPECT_EQ(s.serverPosts(s.vessel()).size(), 1u);
}

} // namespace
