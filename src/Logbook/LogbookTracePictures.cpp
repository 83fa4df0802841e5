#include "Logbook/LogbookTracePictures.h"

#include <algorithm>

const QImage *LogbookTracePictures::find(const Key &key)
{
    const auto found = std::find_if(m_pictures.begin(), m_pictures.end(),
                                    [&key](const Picture &picture) { return picture.key == key; });
    if (found == m_pictures.end())
        return nullptr;
    std::rotate(found, found + 1, m_pictures.end());
    return &m_pictures.back().image;
}

void LogbookTracePictures::keep(Key key, QImage picture)
{
    const auto same = std::find_if(m_pictures.begin(), m_pictures.end(),
                                   [&key](const Picture &kept) { return kept.key == key; });
    if (same != m_pictures.end()) {
        m_bytes -= same->image.sizeInBytes();
        m_pictures.erase(same);
    }
    m_bytes += picture.sizeInBytes();
    m_pictures.push_back({std::move(key), std::move(picture)});
    std::size_t gone = 0;
    while (m_bytes > kBytes && gone + 1 < m_pictures.size())
        m_bytes -= m_pictures[gone++].image.sizeInBytes();
    m_pictures.erase(m_pictures.begin(), m_pictures.begin() + qsizetype(gone));
}

void LogbookTracePictures::clear()
{
    m_pictures.clear();
    m_bytes = 0;
}
