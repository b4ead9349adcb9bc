// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MainForm.h"

// The window's reveal sequence, writable: tests run the fade timer's steps
// by hand instead of waiting for them.
struct TForm1TestHook {
    static presentation::TRevealSequence& Sequence(TForm1& form) { return form.draw_.Sequence(); }
};

namespace support {

// A press of the draw key as the staged draw takes it, without the
// window's sound cue or drum roll: true when it showed a field.
inline bool ShowNextField(TForm1& form)
{
    return TForm1TestHook::Sequence(form).ShowNextField();
}

} // namespace support
