/*
 * Takes a snapshot of the running transfer's figures from libcurl and shows it as a line on the
 * console and, while connecting, in two cvars. DL_PrintProgress drives this, and DL_ProgressText
 * formats from the snapshot alone. Taking the snapshot needs a live transfer.easy. The time of the
 * last line outlives the transfer it came from.
 */
#include "client/http/progress.h"

#include "client/http/transfer.h"
#include "client/state.h"
#include "core/print.h"

constexpr double KILOBYTE = 1024, MEGABYTE = 1024 * KILOBYTE;
constexpr double PRINT_INTERVAL_SECONDS = 0.125;
constexpr int SHOW_PROGRESS_IN_PLACE = 2;

static double lastPrintSeconds;

static const char* sizesText(double received, double total)
{
    // The total picks the unit for both numbers, so 1.5 of 5 megabytes reads "1.5/5.0MB". Up to 10
    // KB they stay in bytes.
    if (total > MEGABYTE)
        return Com_Fmt("%.1f/%.1fMB", received / MEGABYTE, total / MEGABYTE);
    if (total > 10 * KILOBYTE)
        return Com_Fmt("%.1f/%.1fKB", received / KILOBYTE, total / KILOBYTE);
    if (total > 0)
        return Com_Fmt("%.0f/%.0fB", received, total);
    if (received > MEGABYTE)
        return Com_Fmt("%.1fMB", received / MEGABYTE);
    return received > 10 * KILOBYTE ? Com_Fmt("%.1fKB", received / KILOBYTE) : Com_Fmt("%.0fB", received);
}

static int32_t limitedToInt(double value)
{
    // Capped while still a double, since 3e9 would not fit an int32; it becomes 2147483647.
    return Math_FloatToInt(std::min<double>(value, INT32_MAX));
}

fixedText_t<128> DL_ProgressText(const dlProgress_t& progress)
{
    const auto [seconds, total, received, speed] = progress;
    fixedText_t<128> text(sizesText(received, total));
    if (speed >= 0)
        VK_strcat(text.chars, Com_Fmt(" @%.1fKB/s", speed / KILOBYTE));
    if (total > 0)
        VK_strcat(text.chars, Com_Fmt(" (%2.1f%%)", 100 * received / total));
    if (total > 0 && seconds > 0 && received > 0) {
        // Assumes the average rate so far: 2 of 8 MB in 10 seconds leaves 10 * 6 / 2 = 30, shown
        // as 0:30.
        const int32_t left = limitedToInt(seconds * (total - received) / received);
        VK_strcat(text.chars, Com_Fmt(" time left: %d:%02d", left / 60, left % 60));
    }
    return text;
}

// Negative when libcurl has none.
static double figure(CURLINFO which)
{
    curl_off_t value;
    return curl_easy_getinfo(transfer.easy, which, &value) == CURLE_OK ? static_cast<double>(value) : -1;
}

static dlProgress_t readProgress()
{
    const double total = std::max(figure(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T), 0.0);
    const double received = std::max(figure(CURLINFO_SIZE_DOWNLOAD_T), 0.0);
    // Microseconds become seconds. More bytes than the announced total count as 0, so no
    // percentage passes 100 and no time left is negative.
    return {.seconds = figure(CURLINFO_TOTAL_TIME_T) / 1e6,
            .total = total,
            .received = total > 0 && received > total ? 0 : received,
            .speed = figure(CURLINFO_SPEED_DOWNLOAD_T)};
}

bool DL_ProgressIsInPlace()
{
    return dlCvars.showProgress->integer == SHOW_PROGRESS_IN_PLACE && !dlCvars.verbose->integer &&
           transfer.activity == DL_BLOCKING;
}

void DL_PrintProgress(bool force)
{
    const dlProgress_t progress = readProgress();
    if (cls.state == CONN_CONNECTED) {
        Cvar_SetForced("cl_downloadSize", Com_Fmt("%i", limitedToInt(progress.total)));
        Cvar_SetForced("cl_downloadCount", Com_Fmt("%i", limitedToInt(progress.received)));
    }
    if (!force || !dlCvars.showProgress->integer || progress.received <= 0)
        return;

    const double sinceLast = progress.seconds - lastPrintSeconds;
    // A new transfer's clock restarts, so 0.2 after a last line at 9.5 gives -9.3 and prints at
    // once. The final figures print whatever the interval.
    if (sinceLast >= 0 && sinceLast <= PRINT_INTERVAL_SECONDS && progress.received != progress.total)
        return;
    lastPrintSeconds = progress.seconds;
    Com_Print(DL_ProgressIsInPlace() ? "\r%s      " : "%s\n", DL_ProgressText(progress).c_str());
}
