#pragma once
// Everything the generator draws. Headings are in degrees clockwise from "nose up".
#include "Raster.h"

namespace pictures {

enum class Livery { White, Red, Blue };

// Aircraft: the planes, the burning wreck and the rockets.
// `size` x `size`, 64 in the game.
Layer drawPlane(Livery livery, float headingDegrees, int size = 64);
Layer drawWreck();                                           // 147 x 111
Layer drawRocketIcon();                                      // 30 x 30
Layer drawFlyingRocket(float headingDegrees);                // 20 x 20

// Effects and pick-ups.
Layer drawShot();                                            // 6 x 6
Layer drawMine();                                            // 31 x 32
Layer drawHeart();                                           // 41 x 39
Layer drawShield();                                          // 42 x 43
Layer drawExplosionStrip();                                  // 30 frames of 64 x 64
Layer drawBonusBoxStrip();                                   // 16 frames of 64 x 64
Layer drawSwirlStrip();                                      // 16 frames of 64 x 64

// Sky.
Layer drawSkyTile();                                         // 12 x 12
Layer drawCloud(int width, int height, uint32_t seed);
Layer drawSkyBackground();                                   // 450 x 334

// Lettering and the front-end pictures.
Layer drawLogo();                                            // 679 x 135
Layer drawLauncherFace();                                    // 223 x 191
Layer drawUpdaterPanel();                                    // 118 x 218

} // namespace pictures
