// The system console: a window of its own on Windows, the terminal on Linux. These are the rules that both follow.
#pragma once

#include <span>
#include <string_view>

// Of one print, only the last this many characters are shown. Conversion can double them.
constexpr size_t MAX_CONSOLE_PRINT = 16383;
constexpr size_t CONVERTED_TEXT_SIZE = 2 * MAX_CONSOLE_PRINT + 2;

// Drops colour codes and writes each line break as the given one, of at most two characters. The result is terminated.
std::string_view Sys_ConvertConsoleText(const char* text, std::string_view lineBreak,
                                        std::span<char, CONVERTED_TEXT_SIZE> dest);

// Keeps what fits until the next Sys_ConsoleLine.
void Sys_AddTypedLine(std::string_view line);

// The lines typed since the last call, each with its line feed; valid until the next call.
std::string_view Sys_ConsoleLine();

// What the user does to the console window. A true result asks the system to post its quit message.
void Sys_ConsoleActivationChanged(bool minimized);
[[nodiscard]] bool Sys_ConsoleCloseRequested();
[[nodiscard]] bool Sys_ConsoleQuitPressed();
