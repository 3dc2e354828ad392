// On the desktop these come compiled in Debian's libstb; the browser build compiles them itself
// from the same headers.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
