#pragma once

/** The trend arrow of a KPI: rising or falling for speeds, turning left or right for angles. */
enum class KpiTrend { up, down, left, right };
