#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLayout.h"
#include "engine/textures/TexturePage.h"

namespace engine {

class Texture2D;

using TextHAlignment = TextAlignment;
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text in a TrueType font, with an optional outline and wrapping. The content size is the measured
// text, or the fixed dimensions when they are set (a dimension of 0 follows the text). The text is
// measured when a property changes and rasterised when it is next drawn, only if something that
// shows changed: string, font, size, colour, outline, wrapping or alignment, or the screen's pixel
// density (text is rasterised at the size it is shown, so it stays sharp on any screen).
class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setTTFConfig(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return _fontFile; }
    float getFontSize() const { return _fontSize; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // An outline of `size` pixels around every glyph; below 1 removes it.
    void enableOutline(const Color4B& color, int size);
    void disableOutline() { enableOutline(_outlineColor, 0); }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }

    // Lines wrap at this width (0: only at line breaks in the text).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // A fixed box; text wraps at its width and is aligned inside it.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // The measured text before any fixed dimensions apply.
    const TextLayout& getTextLayout() const { return _layout; }
    // The shared page the rasterised text is drawn from (null before the first draw or for empty
    // text), and where it lies there; each rasterisation takes a new place.
    Texture2D* getPage() const { return _page.get(); }
    const TexturePage::Slot& getSlot() const { return _slot; }

    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

private:
    Label() = default;
    ~Label() override;
    void releaseSlot();
    TextStyle style() const;
    void rasterise(float pixelsPerUnit);
    void relayout();
    void changedLook();

    std::string _text;
    std::string _fontFile;
    float _fontSize = 0;
    Size _dimensions;
    float _maxLineWidth = 0;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor;
    Color4B _outlineColor{0, 0, 0, 255};
    int _outlineSize = 0;

    TextLayout _layout;
    RefPtr<Texture2D> _page;
    TexturePage::Slot _slot;
    bool _textureStale = true;
    float _textureScale = 1;  // texture pixels per design unit
};

}  // namespace engine
