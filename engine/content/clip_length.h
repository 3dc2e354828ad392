#pragma once
// Length of a sound file without decoding it.
#include <filesystem>

namespace engine {

// Seconds of a WAV or Ogg Vorbis file; 0 when it cannot be told.
float clip_length(const std::filesystem::path& file);

}  // namespace engine
