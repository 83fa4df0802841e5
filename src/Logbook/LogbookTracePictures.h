#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QTransform>

#include <cstddef>
#include <vector>

/**
 * The outing thumbnails already drawn, kept by what they show: the outing, its track, the size
 * and transform they were drawn at and the theme. The logbook screen is made again at each
 * visit; its cards find their drawing here instead of drawing their tracks again. Holds at most
 * `kBytes` of pictures, letting the least recently used go first. Main thread, or the render
 * thread while it syncs the scene and the main thread waits (where the canvases paint).
 */
class LogbookTracePictures
{
public:
    static constexpr qsizetype kBytes = 8 * 1024 * 1024;

    struct Key
    {
        QString outing;
        /** A digest of the track as drawn, and its number of points. */
        std::size_t track = 0;
        std::size_t points = 0;
        /** The device drawn on, in pixels, and the painter's transform and hints. */
        QSize device{};
        QTransform transform{};
        int hints = 0;
        int theme = 0;

        bool operator==(const Key &) const = default;
    };

    /** The picture kept for `key`, now the most recently used; null when there is none. */
    [[nodiscard]] const QImage *find(const Key &key);
    /** Keeps `picture` for `key`, letting the least recently used go past the bound. */
    void keep(Key key, QImage picture);
    void clear();
    [[nodiscard]] std::size_t size() const { return m_pictures.size(); }

private:
    struct Picture
    {
        Key key;
        QImage image;
    };
    /** Least recently used first. */
    std::vector<Picture> m_pictures;
    qsizetype m_bytes = 0;
};
