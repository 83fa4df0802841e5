#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

/**
 * `items` ordered by `before` (true when its first argument goes before its second); items
 * that compare equal keep their input order. A merge sort of its own: whatever `before`
 * answers (a NaN key, an inconsistent order), it reads no element outside the list and ends.
 * T must be default-constructible and movable.
 */
template<typename T, typename Before>
[[nodiscard]] std::vector<T> perfStableSorted(std::vector<T> items, Before before)
{
    const std::size_t count = items.size();
    if (count < 2)
        return items;
    std::vector<T> spare(count);
    std::vector<T> *from = &items;
    std::vector<T> *to = &spare;
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t low = 0; low < count; low += 2 * width) {
            const std::size_t middle = std::min(low + width, count);
            const std::size_t high = std::min(low + 2 * width, count);
            std::size_t left = low;
            std::size_t right = middle;
            std::size_t out = low;
            while (left < middle && right < high) {
                // The right run's element goes first only when strictly before: equal ones keep order.
                if (before((*from)[right], (*from)[left]))
                    (*to)[out++] = std::move((*from)[right++]);
                else
                    (*to)[out++] = std::move((*from)[left++]);
            }
            while (left < middle)
                (*to)[out++] = std::move((*from)[left++]);
            while (right < high)
                (*to)[out++] = std::move((*from)[right++]);
        }
        std::swap(from, to);
    }
    return std::move(*from);
}
