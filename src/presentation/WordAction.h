// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "draw/DrawSession.h"

#include <QRgb>
#include <QString>
#include <cstdint>
#include <string>

namespace presentation {

constexpr int FadeSteps = 10;
constexpr int NoStep = 9999; // nothing under way since start or load
constexpr int ShownFields = draw::ShownFields;

// The field being faded in.
struct TWordAction {
    TWordAction() = default;
    TWordAction(std::string text, int x, int y, int size, std::uint32_t color)
        : Text(std::move(text)), X(x), Y(y), Size(size), Color(color), Active(true)
    {
    }

    // The field's bytes; of a field far wider than the stage, only the part
    // that can show there.
    std::string Text;
    int Fade = 0;            // fade steps done, 0 to FadeSteps
    int X = 0;               // where Text starts on the stage
    int Y = 0;
    int Size = 0;            // points
    std::uint32_t Color = 0; // target colour, 0xRRGGBB
    bool Active = false;
    QString Shown;           // Text decoded for drawing
};

// Where and how field `step` of an entry appears on a stage `height` pixels high.
struct TFieldLayout {
    int Size = 0;            // points
    int Top = 0;
    bool Centred = false;    // otherwise it ends at a quarter of the width
    std::uint32_t Color = 0; // 0xRRGGBB
    int Interval = 100;      // milliseconds between fade steps
};
TFieldLayout LayoutField(int step, int height);
int LeftEdge(const TFieldLayout& layout, int stageWidth, int textWidth);

// The colour of fade step `fade` (1 to FadeSteps) toward `color`, from white.
QRgb FadeColor(std::uint32_t color, int fade);

// How a field is drawn at fade step `fade` (1 to FadeSteps). On the plain
// backdrop its colour comes in from white; over a picture the field in its
// own colour comes in from the picture, more opaque at each step.
struct TFadeLook {
    QRgb Color = 0;
    int Opacity = 255; // 0 to 255
};
TFadeLook FadeLook(std::uint32_t color, int fade, bool overPicture);

// Over a picture a field gets an outline of the opposite lightness to its
// colour, so it reads on light and dark parts alike; thin, growing with the text.
QRgb OutlineColor(std::uint32_t color);
int OutlineWidth(int pixelSize);

} // namespace presentation
