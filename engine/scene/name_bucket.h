#pragma once
// The name index's bucket, for the world's files that keep the index (names, removal).#include
// <algorithm>
#include <cstdint>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

// Active objects sharing a name, earliest created first. A leaving object leaves a hole that keeps
// its serial, so the same object coming back (shown again, renamed back) takes its place again;
// holes are swept out once they outnumber the objects.
struct World::NameBucket {
    struct Entry {
        std::uint64_t serial;
        GameObject* obj;  // null: a hole
    };
    std::vector<Entry> entries;  // by serial
    std::size_t live = 0;
    std::size_t front = 0;  // no object before this entry

    std::vector<Entry>::iterator at(std::uint64_t serial) {
        return std::lower_bound(entries.begin(), entries.end(), serial,
                                [](const Entry& e, std::uint64_t s) { return e.serial < s; });
    }
    void add(GameObject& obj) {
        const std::uint64_t serial = obj.serial();
        std::vector<Entry>::iterator it;
        if (entries.empty() || entries.back().serial < serial) {
            entries.push_back({serial, &obj});
            ++live;
            return;
        }
        it = at(serial);
        if (it != entries.end() && it->serial == serial) {
            if (it->obj) return;
            it->obj = &obj;
        } else {
            it = entries.insert(it, {serial, &obj});
        }
        ++live;
        front = std::min(front, static_cast<std::size_t>(it - entries.begin()));
    }
    void remove(std::uint64_t serial) {
        auto it = at(serial);
        if (it == entries.end() || it->serial != serial || !it->obj) return;
        it->obj = nullptr;
        --live;
        sweep_if_holey();
    }
    void sweep_if_holey() {
        if (entries.size() - live > live + 16) {
            std::erase_if(entries, [](const Entry& e) { return !e.obj; });
            front = 0;
        }
    }
    // Removed objects never come back, so a frame's removals leave without holes: a few by
    // search, many in one pass over the bucket.
    std::vector<std::uint64_t> leaving;
    void drop_leaving() {
        if (leaving.size() <= 8) {
            for (std::uint64_t s : leaving) remove(s);
        } else {
            std::sort(leaving.begin(), leaving.end());
            auto gone = leaving.begin();
            std::size_t out = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const Entry e = entries[i];
                while (gone != leaving.end() && *gone < e.serial) ++gone;
                if (gone != leaving.end() && *gone == e.serial && e.obj) {
                    --live;
                    continue;
                }
                entries[out++] = e;
            }
            entries.resize(out);
            front = 0;
            sweep_if_holey();
        }
        leaving.clear();
    }
    GameObject* first() {
        while (front < entries.size() && !entries[front].obj) ++front;
        return front < entries.size() ? entries[front].obj : nullptr;
    }
};

}  // namespace engine
