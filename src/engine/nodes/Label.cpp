/*
 * Lays out text, turns it into a bitmap on a shared texture page and draws that as one quad.
 * Setters that can alter the measured size go through relayout, which measures at once and sets
 * the content size; the others just mark the bitmap stale. The next draw then calls rasterise,
 * which trades the label's slot on the page for a new one. Layout stays in design units, while the
 * bitmap is in pixels at _textureScale, so draw divides by that scale to get back to units.
 */
#include "engine/nodes/Label.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Unowned.h"
#include "engine/renderer/QuadGeometry.h"
#include "engine/renderer/Renderer.h"
#include "engine/text/TextMeasurer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePage.h"

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return makeUnowned(new (std::nothrow) Label(), [&](Label* label) {
        return label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The fields are set directly, not through the setters, so that the text is measured once,
    // with the full set of values in place.
    _text = text;
    _fontFile = fontFile;
    _fontSize = fontSize;
    _dimensions = dimensions;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
    return true;
}

TextStyle Label::style() const {
    TextStyle style;
    style.fontFile = _fontFile;
    style.fontSize = static_cast<int>(std::lround(_fontSize));
    style.outlineWidth = std::max(0, _outlineSize);
    const float wrap = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    style.maxLineWidth = wrap > 0 ? static_cast<int>(wrap) : 0;
    return style;
}

void Label::relayout() {
    // An empty text takes no room, not one empty line.
    _layout = _text.empty() ? TextLayout() : TextMeasurer::measure(_text, style());
    // Each axis is chosen on its own: dimensions of 200 x 0 around text measured at 150 x 40 give
    // a content size of 200 x 40.
    const float width = _dimensions.width > 0 ? _dimensions.width : static_cast<float>(_layout.width);
    const float height = _dimensions.height > 0 ? _dimensions.height : static_cast<float>(_layout.height);
    setContentSize(Size(width, height));
    changedLook();
}

// Sets a flag and nothing more, so several changes before a draw cost a single rasterisation.
void Label::changedLook() {
    _textureStale = true;
}

void Label::setString(const std::string& text) {
    if (text != _text) {
        _text = text;
        relayout();
    }
}

void Label::setTTFConfig(const std::string& fontFile, float fontSize) {
    if (fontFile != _fontFile || fontSize != _fontSize) {
        _fontFile = fontFile;
        _fontSize = fontSize;
        relayout();
    }
}

void Label::setTextColor(const Color4B& color) {
    if (color != _textColor) {
        _textColor = color;
        changedLook();
    }
}

void Label::enableOutline(const Color4B& color, int size) {
    const int outline = std::max(0, size);
    // Sizes below 1 count as 0, so switching off an outline that is already off does nothing. In
    // that case the colour passed in is not stored either.
    if (outline != _outlineSize) {
        _outlineSize = outline;
        _outlineColor = color;
        relayout();  // the outline widens every line
    } else if (outline > 0 && color != _outlineColor) {
        _outlineColor = color;
        changedLook();
    }
}

void Label::setMaxLineWidth(float width) {
    if (width != _maxLineWidth) {
        _maxLineWidth = width;
        relayout();
    }
}

void Label::setDimensions(float width, float height) {
    if (width != _dimensions.width || height != _dimensions.height) {
        _dimensions = Size(width, height);
        relayout();
    }
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _vAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        // Alignment moves the lines without changing the measured size, so no new layout is
        // needed.
        changedLook();
    }
}

Label::~Label() {
    releaseSlot();
}

// Gives the slot back while _page still holds the page, then drops that reference. Without a page
// it does nothing, so it can be called repeatedly; _slot keeps its old numbers and has meaning
// only while _page is set.
void Label::releaseSlot() {
    if (_page) {
        TexturePages::getInstance()->release(_page.get(), _slot);
        _page.reset();
    }
}

void Label::rasterise(float pixelsPerUnit) {
    // Both values are recorded before anything can return early. Otherwise an empty text, or one
    // that gets no place on a page, would be rasterised again at each draw.
    _textureStale = false;
    _textureScale = pixelsPerUnit;
    if (_layout.lines.empty()) {
        releaseSlot();
        return;
    }
    TextBitmap bitmap;
    if (pixelsPerUnit == 1.0f) {
        bitmap = TextMeasurer::render(_layout, style(), _hAlignment, _textColor, _outlineColor);
    } else {
        // The same lines as laid out in design units, drawn with a font of the shown size.
        TextStyle scaled = style();
        scaled.fontSize = std::max(1, static_cast<int>(std::lround(_fontSize * pixelsPerUnit)));
        // An outline that is switched on keeps at least one pixel: size 1 at scale 0.25 rounds to
        // 0 and is raised to 1.
        scaled.outlineWidth =
            _outlineSize > 0 ? std::max(1, static_cast<int>(std::lround(_outlineSize * pixelsPerUnit))) : 0;
        // The lines are already broken and get joined with line breaks below. Wrapping again at
        // the scaled font size could break them elsewhere than in the layout that gave the content
        // size.
        scaled.maxLineWidth = 0;
        std::string lines;
        for (size_t i = 0; i < _layout.lines.size(); ++i) {
            lines += (i ? "\n" : "") + _layout.lines[i];
        }
        bitmap = TextMeasurer::render(TextMeasurer::measure(lines, scaled), scaled, _hAlignment, _textColor,
                                      _outlineColor);
    }
    // The new place is taken before the old one is given up, so that the quad changes with the text.
    TexturePage::Slot slot;
    Texture2D* page =
        bitmap.width > 0 && bitmap.height > 0
            ? TexturePages::getInstance()->place(bitmap.rgba.data(), bitmap.width, bitmap.height, slot)
            : nullptr;
    // The old slot goes even when no new one was obtained; the label then draws nothing until it
    // is rasterised again.
    releaseSlot();
    if (page) {
        _page = page;
        _slot = slot;
    }
}

void Label::draw(Renderer& renderer, const Mat4& transform, uint32_t /*flags*/) {
    // Steps of 1/100 keep a slightly different density from rasterising again.
    const float pixelsPerUnit = std::clamp(std::round(renderer.getPixelsPerUnit() * 100) / 100, 0.25f, 4.0f);
    if (_textureStale || pixelsPerUnit != _textureScale) {
        rasterise(pixelsPerUnit);
    }
    if (!_page || getDisplayedOpacity() == 0) {
        return;
    }
    // The text block sits in the content box as the alignments say.
    const Size& box = getContentSize();
    // Slot pixels become design units: a slot 300 pixels wide at scale 1.5 is 200 units wide, and
    // centred in a box of 260 it starts at x = 30.
    const float width = static_cast<float>(_slot.width) / _textureScale;
    const float height = static_cast<float>(_slot.height) / _textureScale;
    const float x = _hAlignment == TextHAlignment::LEFT     ? 0
                    : _hAlignment == TextHAlignment::CENTER ? (box.width - width) * 0.5f
                                                            : box.width - width;
    // y grows upwards, so TOP takes the leftover height as its offset and BOTTOM takes 0.
    const float y = _vAlignment == TextVAlignment::TOP      ? box.height - height
                    : _vAlignment == TextVAlignment::CENTER ? (box.height - height) * 0.5f
                                                            : 0;
    Quad quad;
    setQuadPositions(quad, transform, x, y, x + width, y + height);
    const Rect place(float(_slot.x), float(_slot.y), float(_slot.width), float(_slot.height));
    setQuadTexCoords(
        quad, regionFromPixels(place, false, float(_page->getPixelsWide()), float(_page->getPixelsHigh())));
    // The node's colour and opacity go into the vertices, so a fade needs no new bitmap; the text
    // and outline colours are already in the pixels.
    setQuadColor(quad, vertexColor(getColor(), getDisplayedOpacity()));
    renderer.drawQuad({_page.get(), nullptr, BlendMode::Alpha}, quad);
}

}  // namespace engine
