/*
 * Adds the UI components to the shared TypeRegistry under their class names; a new component needs
 * its own line here. RectTransform and Scrollbar arrive through ScrollRect.h.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kv {

void registerUiTypes() {
    auto& r = TypeRegistry::instance();
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<Scrollbar>("Scrollbar");
    r.add<ScrollRect>("ScrollRect");
}

}  // namespace kv
