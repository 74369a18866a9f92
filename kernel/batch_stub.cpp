// Stand-in for the batch loop until the driver's batch loop is built: it
// reports that there is no input to build, as the loop does for a run
// without script paths. Replaced by the real batch loop.
#include <string>
#include <vector>

#include "kernel/command_line.h"
#include "kernel/console_texts.h"

namespace DRIVER {

int run_batch(const std::vector<std::string>& /*words*/) {
    print_line(TEXT::no_input);
    print_line(TEXT::nothing_to_do);
    return -1;
}

}  // namespace DRIVER
