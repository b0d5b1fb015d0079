#pragma once
// A UI text: a string with a font (by name, "" for the default one), a size in canvas units, a style,
// a colour and an alignment inside its rectangle. Nothing is measured here; the renderer lays it out.
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiFields.h"

namespace kv {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

template <> struct EnumNames<TextAnchor> {
    static constexpr std::array names{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};
template <> struct EnumNames<FontStyle> { static constexpr std::array names{"Normal", "Bold", "Italic", "BoldAndItalic"}; };

class Text : public Graphic {
public:
    Text() : Graphic({0.196f, 0.196f, 0.196f, 1}) {}
    static void reflect(TypeBuilder<Text>& t);

    const std::string& text() const { return text_; }
    void setText(std::string s) { text_ = std::move(s); }
    const std::string& font() const { return font_; }
    void setFont(std::string f) { font_ = std::move(f); }
    int fontSize() const { return fontSize_.value; }
    void setFontSize(int s) { fontSize_.value = std::max(1, s); }
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s) { fontStyle_ = s; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }

private:
    std::string text_;
    std::string font_;
    PositiveInt fontSize_{14};
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace kv
