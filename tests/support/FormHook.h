// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MainForm.h"

// The window's reveal sequence, writable: tests run the fade timer's steps
// by hand instead of waiting for them. Its presentation mode, to choose a
// screen the way the menu does.
struct TForm1TestHook {
    static presentation::TRevealSequence& Sequence(TForm1& form) { return form.draw_.Sequence(); }
    static TPresentationMode& Presentation(TForm1& form) { return form.presentation_; }
};

namespace support {

// A press of the draw key as the staged draw takes it, without the
// window's sound cue or drum roll: true when it showed a field.
inline bool ShowNextField(TForm1& form)
{
    return TForm1TestHook::Sequence(form).ShowNextField();
}

} // namespace support
