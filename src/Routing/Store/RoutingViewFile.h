#pragma once

#include "Core/AtomicFile.h"
#include "Routing/Store/RoutingState.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;

/**
 * The routing screen's view file, "view-<account>.json": the form, result, selection, tabs,
 * switches, names, stars, visibility, comparison and camera of the shared RoutingState, saved a
 * second after the last change asked and restored once, whole or not at all. Main thread only.
 */
class RoutingViewFile
{
public:
    struct Services
    {
        Clock &clock;
        /** The signed-in account's id; none while nobody is signed in. */
        std::function<std::optional<QString>()> userId;
        /** The bytes of a file of the routing folder; none when missing or unreadable. */
        std::function<std::optional<QByteArray>(const QString &fileName)> readRoutingFile;
        /** Moves a file of the routing folder that cannot be read out of the way of the next write. */
        std::function<void(const QString &fileName)> setAsideRoutingFile;
        /**
         * Replaces a file of the routing folder with what `encode` gives, both off the main thread,
         * after every write asked before; none from `encode` writes nothing, and a failed write
         * keeps the old file and says why.
         */
        std::function<QCoro::Task<AtomicFile::WriteError>(QString fileName, std::function<std::optional<QByteArray>()> encode)>
            writeRoutingFile;
    };

    /** A view file is written this long after the last persist(). */
    static constexpr std::chrono::milliseconds kPersistDelay{1000};
    /** A view file larger than this is not read. */
    static constexpr qsizetype kViewFileLimit = 64 * 1024 * 1024;

    RoutingViewFile(RoutingState &state, Services services);
    RoutingViewFile(const RoutingViewFile &) = delete;
    RoutingViewFile &operator=(const RoutingViewFile &) = delete;

    /**
     * Saves the screen as it stands now into the view file of the account signed in now,
     * kPersistDelay after the last call, encoded and written off the main thread. Nothing
     * before restore().
     */
    void persist();
    /**
     * The text of everything the view file keeps: a change of any of them changes it. Reading
     * it inside an observer records every value it reads.
     */
    [[nodiscard]] static QString persistKey(const RoutingState &state);
    /** Puts back the screen the view file of the signed-in account holds; a bad file is set aside. */
    void restore();
    /** "view-" and the signed-in account's name for files ("anonymous" signed out), ".json". */
    [[nodiscard]] QString viewFile() const;

private:
    RoutingState &m_state;
    Services m_services;
    /** restore() has run: from then on persist() writes. */
    bool m_restored = false;
    /** The pending write of the view file. */
    std::optional<quint64> m_persistTimer;
    /** Held while this file's store lives: a write that ends later tells it only while it is there. */
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
