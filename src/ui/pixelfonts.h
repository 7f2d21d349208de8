#pragma once

class QWidget;

// A window description can give a font only in points, but the designs give
// some fonts as a height in pixels (the same on every screen density Qt
// scales for). Such controls carry a dynamic `fontPixelSize` property in
// their .ui; this gives each of them, under `window`, its font at that pixel
// size, keeping the rest of the font (bold, family) as the .ui set it.
//
// Style sheets could say the same ("font: bold 13px"), but one style sheet
// makes Qt style that control through its style sheet engine, which cost
// about 0.4 MB before the first frame.
void ApplyFontPixelSizes(QWidget *window);
