/*
 * Shows a PDF, JPEG or PNG as a list of pages whose images are drawn off the model's thread.
 * Setting a path queues a load on the worker, whose answer fills the list with page sizes; page
 * items then ask for their image at their own width and repaint when it is ready. Each path gets a
 * new generation number, carried by requests and answers, so that late results for a former file
 * are dropped. Requests are queued, but whether a page is still wanted is written directly under a
 * mutex, so a release overtakes drawings still waiting.
 */
#include "Maintenance/MaintPreview.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>
#include <QtQuick/QQuickWindow>

#include <cstdlib>
#include <mutex>

using namespace Qt::StringLiterals;

/**
 * The preview's worker: reads the file, holds the PDF open and draws its pages, one request
 * after the other; a page no longer wanted when its turn comes is skipped. Its own thread.
 */
class MaintPdfWorker : public QObject
{
    Q_OBJECT

public:
    enum Kind { Pdf, Image, Failed };

    // Runs on the worker's thread and answers with one loaded signal whatever the outcome, so the
    // model does not stay in its loading state.
    void load(quint64 generation, const QString &path)
    {
        m_document.reset();
        {
            // The wishes of the former file are dropped here. The model lets new ones through once
            // its state is pdf, which follows the loaded signal and so this clearing.
            std::lock_guard lock(m_mutex);
            m_generation = generation;
            m_wanted.clear();
        }
        QFile file(path);
        QByteArray head;
        // The first bytes decide the kind of file, not its extension. Eight are enough for the
        // longest signature tested, that of PNG. A file that cannot be opened and an empty one
        // both leave head empty.
        if (file.open(QIODevice::ReadOnly))
            head = file.read(8);
        file.close();
        if (head.isEmpty()) {
            Q_EMIT loaded(generation, Failed, {}, MaintPreviewModel::kUnreadableText);
            return;
        }
        if (head.startsWith("%PDF-")) {
            auto document = std::make_unique<QPdfDocument>();
            if (document->load(path) != QPdfDocument::Error::None || document->pageCount() <= 0) {
                Q_EMIT loaded(generation, Failed, {}, MaintPreviewModel::kDamagedText);
                return;
            }
            QList<QSizeF> sizes;
            sizes.reserve(document->pageCount());
            for (int page = 0; page < document->pageCount(); ++page)
                sizes.append(document->pagePointSize(page));
            // Kept once the file has loaded and its sizes are read; after a failure m_document
            // stays empty and render returns early.
            m_document = std::move(document);
            Q_EMIT loaded(generation, Pdf, sizes, {});
            return;
        }
        const bool png = head.startsWith("\x89PNG\r\n\x1a\n");
        const bool jpeg = head.startsWith("\xff\xd8\xff");
        if (!png && !jpeg) {
            Q_EMIT loaded(generation, Failed, {}, MaintPreviewModel::kUnknownText);
            return;
        }
        QString message;
        const QImage image = MaintPreviewModel::readImage(path, &message);
        if (image.isNull()) {
            Q_EMIT loaded(generation, Failed, {}, message);
            return;
        }
        // The sizes are in pixels here, in points for a PDF. The picture is sent at once as page
        // 0, since the model passes on no render request outside the pdf state.
        Q_EMIT loaded(generation, Image, {QSizeF(image.size())}, {});
        Q_EMIT rendered(generation, 0, image);
    }

    void render(quint64 generation, int page, int width)
    {
        {
            // The lock covers this test alone, not the drawing, so that setWanted on the other
            // thread does not wait for a page to be drawn.
            std::lock_guard lock(m_mutex);
            if (generation != m_generation || !m_wanted.contains(page))
                return;
        }
        if (!m_document || page < 0 || page >= m_document->pageCount())
            return;
        const QSizeF points = m_document->pagePointSize(page);
        if (points.width() <= 0 || points.height() <= 0)
            return;
        const int w = qBound(16, width, 4000);
        // The height follows the page's proportions: a page of 595 × 842 points asked at 1000
        // pixels wide is drawn 1415 high. The bounds limit the memory one page can take.
        const int h = qBound(16, int(w * points.height() / points.width()), 8000);
        Q_EMIT rendered(generation, page, m_document->render(page, QSize(w, h)));
    }

    /** Any thread. */
    void setWanted(int page, bool wanted)
    {
        std::lock_guard lock(m_mutex);
        if (wanted)
            m_wanted.insert(page);
        else
            m_wanted.remove(page);
    }

Q_SIGNALS:
    void loaded(quint64 generation, int kind, const QList<QSizeF> &sizes, const QString &message);
    void rendered(quint64 generation, int page, const QImage &image);

private:
    std::unique_ptr<QPdfDocument> m_document;
    // Guards m_generation and m_wanted. m_document needs no lock, being used on the worker's
    // thread alone.
    std::mutex m_mutex;
    quint64 m_generation = 0;
    QSet<int> m_wanted;
};

MaintPreviewModel::MaintPreviewModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_worker(new MaintPdfWorker)
{
    m_thread.setObjectName(u"maint-preview"_s);
    // A QObject with a parent cannot change threads, so the worker has none; the connection below
    // deletes it when the thread finishes.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // With the model as context, the function runs on the model's thread and may change the list
    // there.
    connect(m_worker, &MaintPdfWorker::loaded, this,
            [this](quint64 generation, int kind, const QList<QSizeF> &sizes, const QString &message) {
                if (generation != m_generation)
                    return;
                // The state first: the pages the reset makes ask for their images at once.
                setState(kind == MaintPdfWorker::Pdf ? u"pdf"_s : kind == MaintPdfWorker::Image ? u"image"_s : u"failed"_s,
                         message);
                beginResetModel();
                m_sizes.assign(sizes.begin(), sizes.end());
                endResetModel();
            });
    connect(m_worker, &MaintPdfWorker::rendered, this, &MaintPreviewModel::onRendered);
    m_thread.start();
}

MaintPreviewModel::~MaintPreviewModel()
{
    m_thread.quit();
    // Waits for the request being handled to end: destroying a QThread that still runs aborts the
    // program.
    m_thread.wait();
}

void MaintPreviewModel::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    // Raised before anything is queued, so answers still on their way for the former path no
    // longer match and are ignored.
    ++m_generation;
    beginResetModel();
    m_sizes.clear();
    m_images.clear();
    m_widths.clear();
    endResetModel();
    Q_EMIT pathChanged();
    if (path.isEmpty()) {
        setState({});
        return;
    }
    setState(u"loading"_s);
    // The generation and the path are copied into the request, as the members may have changed by
    // the time the worker reaches it.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, generation = m_generation, path] {
        worker->load(generation, path);
    });
}

void MaintPreviewModel::setState(const QString &state, const QString &message)
{
    if (state == m_state && message == m_message)
        return;
    m_state = state;
    m_message = message;
    Q_EMIT stateChanged();
}

int MaintPreviewModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a page has no children.
    return parent.isValid() ? 0 : int(m_sizes.size());
}

QVariant MaintPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_sizes.size()))
        return {};
    const QSizeF size = m_sizes[std::size_t(index.row())];
    switch (role) {
    case PageWidthRole:
        return size.width();
    case PageHeightRole:
        return size.height();
    default:
        return {};
    }
}

QHash<int, QByteArray> MaintPreviewModel::roleNames() const
{
    return {{PageWidthRole, "pageWidth"}, {PageHeightRole, "pageHeight"}};
}

void MaintPreviewModel::want(int page, int pixelWidth)
{
    if (m_state != u"pdf"_s || page < 0 || page >= int(m_sizes.size()) || pixelWidth <= 0)
        return;
    // The noted width alone is not enough: a page whose image has not arrived, or was discarded,
    // is asked for again.
    if (m_widths.value(page) == pixelWidth && m_images.contains(page))
        return;
    // Noted before the request goes out, because onRendered throws away a PDF page that has no
    // width here.
    m_widths.insert(page, pixelWidth);
    m_worker->setWanted(page, true);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, generation = m_generation, page, pixelWidth] {
        worker->render(generation, page, pixelWidth);
    });
}

// A drawing still queued is skipped by the worker; one already under way is dropped on arrival,
// since its width is forgotten. For a JPEG or PNG nothing is released, as its image is sent just
// once.
void MaintPreviewModel::release(int page)
{
    if (m_state != u"pdf"_s)
        return;
    m_worker->setWanted(page, false);
    m_widths.remove(page);
    m_images.remove(page);
}

void MaintPreviewModel::onRendered(quint64 generation, int page, const QImage &image)
{
    if (generation != m_generation)
        return;
    // A page that left the view meanwhile is not kept (the image of a JPEG or PNG always is).
    if (m_state == u"pdf"_s && !m_widths.contains(page))
        return;
    m_images.insert(page, image);
    // Pages whose views are gone but not yet destroyed: the farthest go first.
    while (m_state == u"pdf"_s && m_images.size() > 2 * kKeptPages) {
        // The search starts from the page just received, at distance 0, so a page further off
        // replaces it. When page 10 arrives while 2 and 15 are held, the distances are 8 and 5 and
        // page 2 goes.
        int farthest = page;
        for (auto it = m_images.cbegin(); it != m_images.cend(); ++it) {
            if (std::abs(it.key() - page) > std::abs(farthest - page))
                farthest = it.key();
        }
        m_images.remove(farthest);
        m_widths.remove(farthest);
        m_worker->setWanted(farthest, false);
    }
    Q_EMIT pageReady(page);
}

QImage MaintPreviewModel::readImage(const QString &path, QString *message, int limitMB)
{
    QImageReader reader(path);
    // Applies the orientation stored in the picture, so the size that load reports is that of the
    // image as turned.
    reader.setAutoTransform(true);
    reader.setAllocationLimit(limitMB);
    const QSize size = reader.size();
    // Refuses on the size given by the file's header, before decoding, at 4 bytes per pixel. With
    // a limit of 256 MB, 10000 × 8000 pixels need 320,000,000 bytes against 268,435,456 and are
    // refused. The 64-bit product cannot wrap as an int would.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(limitMB) * 1024 * 1024) {
        if (message)
            *message = u"Image trop grande pour être affichée (%1 × %2 pixels)."_s.arg(size.width()).arg(size.height());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull() && message)
        *message = MaintPreviewModel::kUnreadableText;
    return image;
}

// ---------------------------------------------------------------------------------------------

MaintPreviewPage::MaintPreviewPage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

MaintPreviewPage::~MaintPreviewPage()
{
    if (m_preview && m_page >= 0)
        m_preview->release(m_page);
}

void MaintPreviewPage::setPreview(MaintPreviewModel *preview)
{
    if (preview == m_preview)
        return;
    if (m_preview)
        disconnect(m_preview, nullptr, this, nullptr);
    m_preview = preview;
    if (m_preview) {
        connect(m_preview, &MaintPreviewModel::pageReady, this, [this](int page) {
            // The signal reaches each item connected to the model, so an item reacts to its own
            // page number alone.
            if (page == m_page) {
                m_drawn = true;
                Q_EMIT drawnChanged();
                update();
            }
        });
    }
    Q_EMIT changed();
    ask();
}

void MaintPreviewPage::setPage(int page)
{
    if (page == m_page)
        return;
    // The old page is released before the number changes; afterwards the item would no longer know
    // which one to give back.
    if (m_preview && m_page >= 0)
        m_preview->release(m_page);
    m_page = page;
    m_drawn = false;
    Q_EMIT drawnChanged();
    Q_EMIT changed();
    ask();
}

void MaintPreviewPage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A change of height asks for nothing, since the worker derives the height from the width.
    if (newGeometry.width() != oldGeometry.width())
        ask();
}

void MaintPreviewPage::ask()
{
    if (!m_preview || m_page < 0 || width() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Asks in device pixels to stay sharp on dense screens: 400 units wide at a ratio of 2
    // requests 800 pixels.
    m_preview->want(m_page, int(width() * ratio));
    // The image may already be there, as for a JPEG or PNG received before this item was made. No
    // pageReady would follow, so the item marks itself drawn here.
    if (!m_preview->image(m_page).isNull() && !m_drawn) {
        m_drawn = true;
        Q_EMIT drawnChanged();
    }
    update();
}

void MaintPreviewPage::paint(QPainter *painter)
{
    if (!m_preview)
        return;
    const QImage image = m_preview->image(m_page);
    if (image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches whatever image is held to the item's size, so after a resize the former one fills
    // the page until the new one arrives.
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}

#include "MaintPreview.moc"
