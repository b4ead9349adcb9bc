// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScreenPlacement.h"

#include <QMenu>

#include <functional>
#include <optional>

class TPresentationMode;

// The screens to show the stage on: the window's own first, then every
// screen by name, maker, model and size, the one chosen checked. Built anew
// as screens come and go and whenever it opens.
class TScreenMenu : public QMenu {
    Q_OBJECT

public:
    using TChoose = std::function<void(std::optional<TScreenChoice>)>;

    TScreenMenu(const QString& title, const TPresentationMode& mode, TChoose choose, QWidget* parent = nullptr);

    // Lists the screens there are now.
    void Rebuild();

private:
    const TPresentationMode& mode_;
    TChoose choose_;
};
