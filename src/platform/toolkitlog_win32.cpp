#include "platform/toolkitlog.h"

namespace platform
{
void WatchToolkitWarnings(ToolkitWarningReport)
{
    // The toolkit's Windows port reports through the system, not a log of its own.
}
} // namespace platform
