#pragma once

#include "Kpis/KpiEngine.h"

#include <QtCore/QPointer>

/**
 * The KPI engine an instrument item reads, the program's when none is given, and the one
 * connection that makes the item read it again at each change of its data. Main thread.
 */
class EngineLink
{
public:
    [[nodiscard]] KpiEngine *given() const { return m_engine; }
    [[nodiscard]] KpiEngine &engine() const { return m_engine ? *m_engine : KpiEngine::shared(); }
    /** Takes `engine`; false when it is the one already given. */
    bool set(KpiEngine *engine)
    {
        if (m_engine == engine)
            return false;
        m_engine = engine;
        return true;
    }
    /** Calls `read` at each change of the engine's data, in place of the previous engine, and once now. */
    template<typename Receiver, typename Slot>
    void follow(Receiver *receiver, Slot read)
    {
        QObject::disconnect(m_following);
        m_following = QObject::connect(&engine(), &KpiEngine::displaysChanged, receiver, read);
        (receiver->*read)();
    }

private:
    QPointer<KpiEngine> m_engine;
    QMetaObject::Connection m_following;
};
