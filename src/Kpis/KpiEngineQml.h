#pragma once

#include "Kpis/KpiEngine.h"

#include <QtCore/QObject>
#include <QtQml/qqml.h>

/** The KPI engine as the views name it: the engine itself links no QML. */
struct KpiEngineQml
{
    Q_GADGET
    QML_FOREIGN(KpiEngine)
    QML_NAMED_ELEMENT(KpiEngine)
    QML_UNCREATABLE("The KPI engine is made in C++")
};
