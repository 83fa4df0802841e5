#pragma once

// The dashboard screen offscreen over a KPI engine fed with wind, heading and speed, on the
// default layout, in one of the three themes: the fixture of the screen's view tests.

#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardScreenModel.h"
#include "Dashboard/DashboardStore.h"

#include "../Kpis/KpiEngineFixture.h"
#include "Support/ThemedScene.h"

#include <QtCore/QSet>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <vector>

/** The screen given its model and engine as "screenModel" and "kpiEngine". */
inline const char kDashboardScreenScene[] = R"(
import QtQuick
import PelorinLink.Kpis
import PelorinLink.Dashboard
DashboardScreen {
    required property DashboardScreenModel screenModel
    required property KpiEngine kpiEngine
    model: screenModel
    engine: kpiEngine
}
)";

class DashboardScreenScene : public ::testing::TestWithParam<TestQuick::ThemeCase>, protected KpiEngineStores
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        feed({"$IIHDT,010.0,T", "$IIMWD,317.6,T,317.6,M,14.2,N,7.3,M", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"});
        store.save(DashboardRules::defaultLayout());
        model = std::make_unique<DashboardScreenModel>(DashboardScreenModel::Services{
            &store, &uiState, &engine, &time.clock(), QStringLiteral("com.pelorinlink.test.none")});
        root = m_scene.open(kDashboardScreenScene,
                            QSize(1100, 760),
                            {{QStringLiteral("screenModel"), QVariant::fromValue(model.get())},
                             {QStringLiteral("kpiEngine"), QVariant::fromValue(&engine)}});
    }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }

    /**
     * Presses Tab until each of the buttons named in `buttons` has held the keys (80 presses at
     * most), checking that each then shows one focus ring, its own; `reached` sees each one
     * focused. The names Tab reached.
     */
    QSet<QString> tabThrough(const QSet<QString> &buttons, const std::function<void(QQuickItem *)> &reached = {})
    {
        QQuickWindow *window = m_scene.window();
        QSet<QString> ringed;
        for (int press = 0; press < 80 && ringed != buttons; ++press) {
            QTest::keyClick(window, Qt::Key_Tab);
            TestAsync::spin();
            QQuickItem *focused = window->activeFocusItem();
            if (!focused || !buttons.contains(focused->objectName()))
                continue;
            const std::vector<QQuickItem *> shown = m_scene.items(QStringLiteral("focusRing"));
            EXPECT_EQ(shown.size(), 1u) << "one ring, on " << qPrintable(focused->objectName());
            if (shown.size() == 1) {
                EXPECT_EQ(shown.front()->parentItem(), focused) << qPrintable(focused->objectName());
            }
            if (reached)
                reached(focused);
            ringed.insert(focused->objectName());
        }
        return ringed;
    }

    TestQuick::ThemedScene m_scene;
    DashboardStore store{uiState};
    std::unique_ptr<DashboardScreenModel> model;
    QQuickItem *root = nullptr;
};
