#include "platform/toolkitlog.h"

#include <atomic>

#include <glib.h>

namespace platform
{
namespace
{
std::atomic<ToolkitWarningReport> g_report{nullptr};

void Handler(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data)
{
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
        if (ToolkitWarningReport report = g_report.load())
            report(domain ? domain : "", message ? message : "");
    g_log_default_handler(domain, level, message, data);
}
} // namespace

void WatchToolkitWarnings(ToolkitWarningReport report)
{
    g_report = report;
    // GTK and GLib log through the default handler unless a domain has one of its own.
    g_log_set_default_handler(Handler, nullptr);
}
} // namespace platform
