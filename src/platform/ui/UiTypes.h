#pragma once
// Registers the UI component types under the names scenes use: RectTransform, Canvas, Image, Text,
// Button, Toggle, Scrollbar, ScrollRect. The session adds the EventSystem service beside them.
namespace kv {
void registerUiTypes();
}
