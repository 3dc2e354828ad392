#pragma once
// Where a file the user names on the command line is written. A regular file (or none yet) is
// written beside itself and renamed into place, so a reader never sees half of it. Anything else
// (a device, a FIFO, a terminal, or a link to one) is written straight into: renaming over it
// would turn /dev/null into a plain file and leave a FIFO's reader with nothing.
#include <string>

namespace session {

struct OutputFile {
    std::string write_to;  // what to open for writing
    std::string target;    // what write_to is renamed to; empty when written in place
};

// `file` must not be a folder (callers say so in their own words).
OutputFile output_file(const std::string& file);

}  // namespace session
