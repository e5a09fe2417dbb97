#pragma once

// Node tag of every open panel; the screens' back-key handling looks for it among the running scene's
// children and hands the key to that node.
inline constexpr int PANEL_TAG = 16716340;

// What the back key is given to while a panel is open.
class RHKeyBackListener {
public:
    virtual ~RHKeyBackListener() = default;
    virtual void onKeyBackHandle() = 0;
};
