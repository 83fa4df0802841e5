#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <memory>
#include <vector>

class MaintPdfWorker;

/**
 * What the attachment preview shows of a downloaded document: a PDF's pages, drawn on a worker
 * thread into images at the width they show, only the pages in view kept; or one JPEG or PNG
 * image read on the worker under an allocation limit. A file that is neither, a damaged PDF or
 * an image too large gives a French message instead. Main thread.
 */
class MaintPreviewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    /** "", "loading", "pdf", "image" or "failed". */
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY stateChanged)

public:
    /** The largest image read, in megabytes of decoded pixels. */
    static constexpr int kImageLimitMB = 256;
    /** Pages kept drawn beyond those in view. */
    static constexpr int kKeptPages = 8;
    static inline const QString kDamagedText = QStringLiteral("Ce PDF est illisible ou endommagé.");
    static inline const QString kUnknownText = QStringLiteral("Ce fichier n’est ni un PDF, ni une image JPEG ou PNG.");
    static inline const QString kUnreadableText = QStringLiteral("Ce fichier ne peut pas être lu.");

    enum Role { PageWidthRole = Qt::UserRole + 1, PageHeightRole };

    explicit MaintPreviewModel(QObject *parent = nullptr);
    ~MaintPreviewModel() override;

    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString &path);
    [[nodiscard]] QString state() const { return m_state; }
    [[nodiscard]] QString message() const { return m_message; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /** A page came into view at `pixelWidth`: drawn on the worker unless held at that width. */
    Q_INVOKABLE void want(int page, int pixelWidth);
    /** A page left the view: its image goes. */
    Q_INVOKABLE void release(int page);
    /** The page's image, null until drawn; page 0 is the image of a JPEG or PNG. */
    [[nodiscard]] QImage image(int page) const { return m_images.value(page); }
    [[nodiscard]] int heldImages() const { return int(m_images.size()); }

    /** The image's reading: null and the message when refused. Any thread. */
    static QImage readImage(const QString &path, QString *message, int limitMB = kImageLimitMB);

Q_SIGNALS:
    void pathChanged();
    void stateChanged();
    void pageReady(int page);

private:
    void setState(const QString &state, const QString &message = {});
    void onLoaded(quint64 generation, int status, const QList<QSizeF> &sizes);
    void onRendered(quint64 generation, int page, const QImage &image);

    QString m_path;
    QString m_state;
    QString m_message;
    std::vector<QSizeF> m_sizes;
    QHash<int, QImage> m_images;
    QHash<int, int> m_widths;
    quint64 m_generation = 0;
    QThread m_thread;
    MaintPdfWorker *m_worker = nullptr;
};

/** One page (or the image) of a preview, drawn from the model's image. */
class MaintPreviewPage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MaintPreviewModel *preview READ preview WRITE setPreview NOTIFY changed)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)

public:
    explicit MaintPreviewPage(QQuickItem *parent = nullptr);
    ~MaintPreviewPage() override;

    [[nodiscard]] MaintPreviewModel *preview() const { return m_preview; }
    void setPreview(MaintPreviewModel *preview);
    [[nodiscard]] int page() const { return m_page; }
    void setPage(int page);
    [[nodiscard]] bool drawn() const { return m_drawn; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();
    void drawnChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void ask();

    QPointer<MaintPreviewModel> m_preview;
    int m_page = -1;
    bool m_drawn = false;
};
