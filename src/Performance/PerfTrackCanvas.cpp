/*
 * Gathers the samples, manoeuvres, focus and colouring from the session and passes them to the
 * shared track drawing; without a session the track stays empty and the background alone is
 * painted.
 */
#include "Performance/PerfTrackCanvas.h"

#include "Performance/PerfTrackDrawing.h"

PerfTrackCanvas::PerfTrackCanvas(QQuickItem *parent)
    : PerfPaintedItem(parent)
{
}

PerfPaintedItem::Parts PerfTrackCanvas::drawnParts() const
{
    return {&PerfSessionState::analysisChanged, &PerfSessionState::focusChanged, &PerfSessionState::colorByPosChanged};
}

void PerfTrackCanvas::draw(QPainter &painter)
{
    PerfTrackDrawing::Track track;
    if (const PerfSessionState *s = session()) {
        track = {s->analysis().samples, s->analysis().maneuvers, s->focus(), s->colorByPos()};
    }
    PerfTrackDrawing::paintTrack(painter, size(), track);
}
