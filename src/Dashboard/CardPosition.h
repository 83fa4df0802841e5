#pragma once

/** A rectangle of grid cells: first column and row from 0, width and height in cells. Computed, never stored. */
struct CardPosition
{
    int x = 0;
    int y = 0;
    int w = 1;
    int h = 1;

    friend bool operator==(const CardPosition &, const CardPosition &) = default;
};
