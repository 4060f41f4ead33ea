#include "GameSprites.h"

#include "Form1.h"

void CreateEffectSprites(TForm1&)
{
    // The sprite engines and their sprites arrive with the sprite engine and the pictures.
}

platform::Size MenuPlanePictureSize(TForm1&)
{
    // Item 0 of the Plane picture list, once the built-in pictures exist.
    return {0, 0};
}
