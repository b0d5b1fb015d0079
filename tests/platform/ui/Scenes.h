#pragma once
// Inline scenes shared by the UI tests (screen 720 × 1280, y up from the bottom edge).
namespace uitest {

// Play:    (210, 590)-(510, 690), a button with a stretched label, pings the probe.
// Level:   (210, 390)-(510, 490), a button calling Level(3) then Ping.
// Overlay: y 890-990 across the screen, an image that takes no hits.
// Hidden:  around (360, 240), inactive.  Off: around (560, 240), its image disabled.
// Badge:   (0, 0)-(100, 100) on a second canvas that sorts above, though created first.
inline const char* kButtons = R"({"objects": [
  {"name": "Popup", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Badge", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "sizeDelta": [100, 100]}, {"type": "Image", "sprite": "circle"}]}]},
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Background", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]}, {"type": "Image", "color": "#202020"}]},
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]},
      {"type": "Image", "sprite": "rounded"},
      {"type": "Button", "onClick": [{"object": "Probe", "component": "UiProbe", "op": "Ping"}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text", "text": "PLAY", "fontSize": 40,
      "alignment": "MiddleCenter", "color": [1, 1, 1]}]}]},
    {"name": "Level", "components": [{"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [300, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Probe", "component": "UiProbe", "op": "Level", "arg": 3},
                                     {"object": "Probe", "component": "UiProbe", "op": "Ping"}]}]},
    {"name": "Overlay", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [720, 100]},
      {"type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": false}]},
    {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [0, -400]},
      {"type": "Image"}]},
    {"name": "Off", "components": [{"type": "RectTransform", "anchoredPosition": [200, -400]},
      {"type": "Image", "enabled": false}]}]}]})";

}  // namespace uitest
