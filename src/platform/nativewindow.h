#pragma once

#include <cstdint>

namespace platform
{
// The id by which other processes know a shown top-level window (an X11 window
// id, a window handle on Windows), given the toolkit's native handle of it; 0
// when it has none yet.
int64_t NativeWindowId(void* nativeHandle);

// A scrolled window's scrollbars, given its native handle, take room of their
// own and stay visible while there is something to scroll, rather than being
// drawn over the content only while the pointer moves.
void KeepScrollbarsVisible(void* nativeHandle);

// Opens the menu of a top-level window's menu bar whose mnemonic is
// `character`, as Alt with that key does; false when no menu has it.
bool ActivateMenuMnemonic(void* nativeTopLevel, wchar_t character);

// Before a top-level window is shown for the first time: lays it out at its
// size. GTK would otherwise lay a never-shown window out at a placeholder size
// of a few pixels while it is realized, too small for a menu bar.
void PrepareFirstShow(void* nativeTopLevel, int width, int height);

// Whether the window system shows the top-level window now. Under a window
// manager this comes later than the toolkit's show, and what is drawn into
// the window before it does is lost.
bool IsOnScreen(void* nativeTopLevel);

// Message boxes of the system's own kind show the icon of their kind (warning,
// error, question, information) from the icon theme, from now on.
void ShowMessageBoxIcons();
} // namespace platform
