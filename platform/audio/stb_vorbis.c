// On the desktop this comes compiled in Debian's libstb; the browser build compiles it itself
// from the same header.
#include <stb_vorbis.h>
