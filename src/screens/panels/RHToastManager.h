#pragma once

#include <string>

#include "engine/base/Types.h"

// Shows toasts on the running scene, above the panels. Without a running scene the toast is made
// but not shown.
class RHToastManager {
public:
    static constexpr int kLocalZOrder = 999;

    // At the window's centre.
    static void showToast(const std::string& text, float duration);
    static void showToast(const std::string& text, const engine::Vec2& position, float duration);
    // The text is looked up by key in the string table.
    static void showToastWithPlist(const std::string& key, float duration);
    static void showToastWithPlist(const std::string& key, const engine::Vec2& position, float duration);

    RHToastManager() = delete;
};
