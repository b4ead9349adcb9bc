#pragma once

#include <Qt>

// What a key press does in the main window.
enum class TCommand { None, Open, Select, Exit, ShowMenu, FullScreen };

enum class TMenuState { Attached, Detached };

// While the menu bar is attached its shortcuts match first (key and the
// Shift, Ctrl and Alt state exactly); every other key goes by the window's
// own table, which ignores the modifiers that do not matter. Alt+F4 closes
// the window in both states.
TCommand KeyCommand(TMenuState menu, int key, Qt::KeyboardModifiers modifiers);
