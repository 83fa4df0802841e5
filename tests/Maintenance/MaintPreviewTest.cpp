// The attachment preview offscreen: the demo invoice's PDF downloaded from the stand-in server
// and its first page drawn (its pixels sampled), a PDF of 2,000 pages whose images are kept
// only for the pages in view, a damaged PDF and a file of another kind with their messages, a
// PNG drawn, and an image of 20,000 × 20,000 pixels refused by the allocation limit.
#include "Maintenance/MaintPreview.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintStore.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Opens the preview's QML view in an offscreen themed scene and checks both what its model reports
// and what is drawn. Each test puts a file in the fixture's temporary folder, then passes its path
// to show, which opens the view and returns the model once loading is over. Drawing ends later
// than loading, so a test that samples pixels or counts held images goes through waitDrawn first.
// The scene belongs to the fixture, and a test that shows several files closes it between them.
const QSize kPreviewSize(600, 800);

quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        // The cast matters where char is signed: the byte 0x89 would otherwise widen to 0xffffff89
        // and flip the upper 24 bits too.
        crc ^= quint8(c);
        // The subtraction gives a mask of all ones when the low bit is set and zero when it is
        // not, so the polynomial is applied without a branch: a crc of 1 becomes 0xedb88320, a crc
        // of 2 becomes 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/** A PNG whose header claims `width` × `height` pixels, with no pixel data behind it. */
QByteArray claimedPng(quint32 width, quint32 height)
{
    // The array starts with the chunk's type because a PNG checksum covers type and data but not
    // the length. It ends up 17 bytes long, while the length written before it is 13.
    QByteArray ihdr("IHDR");
    char be[4];
    qToBigEndian(width, be);
    ihdr.append(be, 4);
    qToBigEndian(height, be);
    ihdr.append(be, 4);
    // The explicit count keeps the three zero bytes, at which a plain C string would end.
    ihdr.append("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    qToBigEndian(quint32(13), be);
    png.append(be, 4);
    png.append(ihdr);
    qToBigEndian(pngCrc(ihdr), be);
    png.append(be, 4);
    // a start of pixel data, so that the header is read through
    const QByteArray idat("IDAT\x78\x9c", 6);
    // The length counts the two data bytes only, not the four letters of the type.
    qToBigEndian(quint32(2), be);
    png.append(be, 4);
    png.append(idat);
    qToBigEndian(pngCrc(idat), be);
    png.append(be, 4);
    return png;
}

class MaintPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override { m_scene.setUp(ThemeStore::Preference::Light); }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }

    // The file closes as it goes out of scope, so the bytes are on disk before the caller opens
    // the path. Empty bytes still create a file, of length zero.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString pdf(const QString &name, int pages)
    {
        const QString path = m_folder.filePath(name);
        QPdfWriter writer(path);
        // At 72 dots per inch one painter unit is one point, so the black square below is 300
        // points wide whatever the writer's default resolution.
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            // The writer already has a first page when painting begins; 2,000 pages therefore take
            // 1,999 calls.
            if (page > 0)
                writer.newPage();
            painter.fillRect(QRect(0, 0, 300, 300), Qt::black);
        }
        painter.end();
        return path;
    }
    // Returns null, with a failure recorded, when the view does not open, so callers assert the
    // result before using it. A wait that runs out is recorded too, but the model is still
    // returned.
    MaintPreviewModel *show(const QString &path)
    {
        QQuickItem *root = m_scene.open(QUrl(u"qrc:/PelorinLink/Maintenance/qml/MaintPreviewView.qml"_s),
                                        kPreviewSize, {{u"path"_s, path}});
        EXPECT_TRUE(root);
        if (!root)
            return nullptr;
        auto *preview = root->property("preview").value<MaintPreviewModel *>();
        EXPECT_TRUE(TestAsync::spinUntil([&] { return preview->state() != u"loading"_s; }));
        return preview;
    }
    bool waitDrawn(const char *name)
    {
        // The item is looked up again at every turn, since the page may not exist yet when waiting
        // starts; a page not found counts as not drawn.
        return TestAsync::spinUntil([&] {
            QQuickItem *page = m_scene.item(QString::fromUtf8(name));
            return page && page->property("drawn").toBool();
        });
    }

    TestQuick::ThemedScene m_scene;
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(MaintPreviewTest, TheDemoInvoicesPdfIsDrawn)
{
    DevServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    APIClient api;
    const PLUser user = TestAsync::await(api.login(server.demoEmail(), server.demoPassword()));
    StorageRoot offline(m_folder.filePath(u"offline"_s));
    MaintStore store(api, Clock::shared(), offline);
    TestAsync::await(store.load(user.vessels.at(0).id));
    QString link;
    // The last invoice with a document wins. With none the link stays empty, and the test stops
    // before trying a download.
    for (const MaintInvoice &invoice : store.data().invoices) {
        if (!invoice.documentUrl.isEmpty())
            link = invoice.documentUrl;
    }
    ASSERT_FALSE(link.isEmpty());
    const QString path = TestAsync::await(MaintAPI::downloadDocument(api, link, u"Voilerie"_s, m_folder.filePath(u"docs"_s)));

    MaintPreviewModel *preview = show(path);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->state(), u"pdf"_s);
    ASSERT_GE(preview->rowCount(), 1);
    ASSERT_TRUE(waitDrawn("maintPreviewPage0"));
    m_scene.settle();
    const QImage shot = m_scene.grab();
    QQuickItem *page = m_scene.item(u"maintPreviewPage0"_s);
    const QRectF area = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
    // The page is white paper with something printed on it.
    int light = 0, dark = 0;
    // Every third pixel is sampled on both axes, two pixels inside the page's edges. A page taller
    // than the view is cut at the image's height: with a bottom at 900 and an image 800 high, y
    // stays below 798.
    for (int y = int(area.top()) + 2; y < int(std::min<qreal>(area.bottom(), shot.height())) - 2; y += 3) {
        for (int x = int(area.left()) + 2; x < int(area.right()) - 2; x += 3) {
            const int gray = qGray(shot.pixel(x, y));
            // Grays from 128 to 230 count on neither side, which leaves out the soft edges of the
            // print.
            light += gray > 230;
            dark += gray < 128;
        }
    }
    EXPECT_GT(light, 100);
    EXPECT_GT(dark, 0);
    m_scene.screenshot(u"maintenance"_s, u"preview"_s);
}

TEST_F(MaintPreviewTest, ALongPdfKeepsOnlyThePagesInView)
{
    MaintPreviewModel *preview = show(pdf(u"long.pdf"_s, 2000));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->rowCount(), 2000);
    ASSERT_TRUE(waitDrawn("maintPreviewPage0"));
    EXPECT_LE(preview->heldImages(), 2 * MaintPreviewModel::kKeptPages);
    QQuickItem *pages = m_scene.item(u"maintPreviewPages"_s);
    ASSERT_TRUE(pages);
    // The second argument, 0, is ListView.Beginning, which puts page 1500 at the top. The call's
    // own result is not looked at; the wait that follows shows whether the jump took place.
    QMetaObject::invokeMethod(pages, "positionViewAtIndex", Q_ARG(int, 1500), Q_ARG(int, 0));
    ASSERT_TRUE(waitDrawn("maintPreviewPage1500"));
    EXPECT_LE(preview->heldImages(), 2 * MaintPreviewModel::kKeptPages);
    // the first page's view goes once the list lets it go
    EXPECT_TRUE(TestAsync::spinUntil([&] {
        // Deferred deletions normally wait for control to return to an event loop, so they are
        // delivered by hand at each turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return preview->image(0).isNull();
    }));
}

TEST_F(MaintPreviewTest, FilesThatCannotBeShownSayWhy)
{
    // The bytes decide the message, not the name: text without a PDF header is of unknown kind
    // even when called .pdf, while a header followed by a cut-off body is a damaged PDF. The PNG
    // is 47 bytes long, yet would need 1.6 GB at four bytes a pixel.
    const struct
    {
        QString name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {u"cassé.pdf"_s, QByteArray("%PDF-1.7\n1 0 obj << /Type /Catalog >>\ntronqué"), MaintPreviewModel::kDamagedText},
        {u"note.pdf"_s, QByteArray("Ceci n’est pas un PDF."), MaintPreviewModel::kUnknownText},
        {u"vide.pdf"_s, QByteArray(), MaintPreviewModel::kUnreadableText},
        {u"immense.png"_s, claimedPng(20000, 20000), u"Image trop grande pour être affichée (20000 × 20000 pixels)."_s},
    };
    for (const auto &c : cases) {
        MaintPreviewModel *preview = show(write(c.name, c.bytes));
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->state(), u"failed"_s) << c.name.toStdString();
        EXPECT_EQ(preview->message(), c.message) << c.name.toStdString();
        QQuickItem *message = m_scene.item(u"maintPreviewMessage"_s);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->property("message").toString(), c.message);
        // Every case opens its own view, so the message of one file cannot pass for that of the
        // next.
        m_scene.close();
    }
}

TEST_F(MaintPreviewTest, APngIsDrawn)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = m_folder.filePath(u"photo.png"_s);
    ASSERT_TRUE(image.save(path));
    MaintPreviewModel *preview = show(path);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->state(), u"image"_s);
    ASSERT_TRUE(waitDrawn("maintPreviewPage0"));
    m_scene.settle();
    QQuickItem *page = m_scene.item(u"maintPreviewPage0"_s);
    // One flat colour makes the centre exact at whatever scale the image is drawn, and PNG loses
    // nothing, so the colours can be compared for equality.
    const QPointF centre = page->mapToScene(QPointF(page->width() / 2, page->height() / 2));
    EXPECT_EQ(QColor(m_scene.grab().pixel(centre.toPoint())), QColor(Qt::red));
}
