#pragma once
// Shared, immutable resources loaded once by path: templates (prefabs) and audio clips.
#include <memory>
#include <string>

namespace engine {

struct ObjectDesc;  // a validated object tree from content (content.h)

struct PrefabData {
    std::string path;  // "Prefab/eblood"
    std::shared_ptr<const ObjectDesc> root;
};
using Prefab = std::shared_ptr<const PrefabData>;

struct AudioClip {
    std::string path;  // "sound/button"
    std::string file;  // absolute file on disk
    float length = 0;  // seconds; 0 when unknown
};
using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
